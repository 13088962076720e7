#pragma once

#include "store/box/box_cipher.h"
#include "store/box/box_key.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace veskar::store {

// One frame of a box file (all numbers little-endian):
//   u32 length of the whole frame, this field and the checksum included
//   u8  key kind: 0 integer key (u32 follows), 1 text key (u8 n, then n bytes of UTF-8)
//   the value: 16-byte vector and AES-256-CBC ciphertext; absent in a deletion frame
//   u32 checksum: CRC-32 of every byte before it, continued from the key checksum
struct BoxFrame {
  BoxKey key;
  std::optional<nlohmann::ordered_json> value; // none: a deletion frame
  uint32_t length = 0;
};

namespace box_frame {

constexpr size_t minLength = 8;

// Appends a value frame for `key` holding the already encoded value `plain`. The key is
// validated first; on any error `out` is left as it was.
void appendValue(Bytes& out, const BoxKey& key, const uint8_t* plain, size_t plainSize,
                 const BoxCipher& cipher, const BoxCipher::Iv& iv);
// Encodes `value` and appends its frame with a fresh random vector (or the given one).
void appendValue(Bytes& out, const BoxKey& key, const nlohmann::ordered_json& value, const BoxCipher& cipher,
                 const std::optional<BoxCipher::Iv>& iv = std::nullopt);
void appendDeletion(Bytes& out, const BoxKey& key, const BoxCipher& cipher);

// The frame at `offset` of a file's bytes, checked and read up to its value: its key,
// its length and where its encrypted value lies (none in a deletion frame). Throws as
// decode() does, except for what only the value's decryption finds.
struct FrameHead {
  BoxKey key;
  uint32_t length = 0;
  size_t valueAt = 0;    // from the frame's start: the vector, then the ciphertext
  size_t valueBytes = 0; // 0: a deletion frame
};
FrameHead decodeHead(const uint8_t* file, size_t fileSize, size_t offset, const BoxCipher& cipher);
// The same for a frame held apart from its file: `frame` points at its first byte, `left`
// bytes of the file start there (only the frame's own bytes are read), `offset` is where
// it starts in the file. Reads nothing past `frame` until the length is checked.
FrameHead decodeHeadAt(const uint8_t* frame, size_t left, size_t offset, const BoxCipher& cipher);
// The length a frame starts with (4 bytes at `frame`).
uint32_t frameLength(const uint8_t* frame);
// The value of a value frame whose head was read at `offset`: decrypted and decoded.
// Throws BoxCannotOpen when it cannot be read.
nlohmann::ordered_json decodeValue(const uint8_t* file, size_t offset, const FrameHead& head,
                                   const BoxCipher& cipher);

// Decodes the frame at `offset` of a file's bytes. Throws BoxTornTail when the file ends
// inside the frame, its length is below the smallest frame, or a frame other than the
// first fails its checksum; BoxCannotOpen when the first frame fails its checksum
// (damage or another key) or a frame that passes it cannot be read.
BoxFrame decode(const uint8_t* file, size_t fileSize, size_t offset, const BoxCipher& cipher);

// The offset of the first complete frame at or after `from` whose checksum is valid, or
// none. Used after a broken frame: a valid frame behind it means the damage is inside
// the file, not at the end of its last write. Every offset is looked at; the checksum
// is tested only where the length, key kind and value size are ones the writer makes,
// and all those checksums are found with one pass over the bytes (CRC-32 combination),
// so the search is linear in the bytes after `from`.
// Whether `fileSize` bytes that hold no whole frame can be the start of the box's
// first write, cut short: fewer bytes than a frame length, or the start of a frame
// the writer makes (a length it writes, longer than the bytes there, a known key kind
// and a key and value layout that fit the length). Zeros, another program's bytes or
// a length no write makes are not.
bool isCutFirstWrite(const uint8_t* file, size_t fileSize);

std::optional<size_t> findValidFrame(const uint8_t* file, size_t fileSize, size_t from,
                                     const BoxCipher& cipher);

} // namespace box_frame
} // namespace veskar::store

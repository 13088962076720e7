#pragma once

// A second, separate reader and writer of box files, written from the file format alone
// and sharing no code with the store (only OpenSSL, zlib and nlohmann::json). Tests use it
// to check that the store's files are readable by another implementation and the other way
// round, and to build damaged frames by hand.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace reference_box {

using Bytes = std::vector<uint8_t>;

uint32_t keyChecksum(const Bytes& key32);
// AES-256-CBC without padding (the caller pads).
Bytes encryptBlocks(const Bytes& key32, const Bytes& iv, const Bytes& plainBlocks);
Bytes pkcs7(Bytes plain);
// A frame from its parts: key kind byte, key bytes, value bytes (vector + ciphertext,
// empty for a deletion), with length and checksum filled in.
Bytes frame(const Bytes& key32, uint8_t keyKind, const Bytes& keyBytes, const Bytes& valueBytes);
Bytes textKey(const std::string& key);
// A text-key value frame over an encoded value.
Bytes valueFrame(const Bytes& key32, const std::string& key, const Bytes& plain, const Bytes& iv);

// Encodes a value, using the typed list tags 6 to 9 for lists whose elements all have
// one of those kinds.
Bytes encode(const nlohmann::ordered_json& value);

// Reads a whole box file: {"live": {key: value, ...} in key order, "superseded": n}.
// Throws std::runtime_error on anything unreadable, a torn tail included.
nlohmann::ordered_json read(const Bytes& file, const Bytes& key32);

} // namespace reference_box

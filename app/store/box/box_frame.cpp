#include "store/box/box_frame.h"

#include "store/box/box_errors.h"
#include "store/box/box_value_codec.h"

#include <limits>

namespace veskar::store::box_frame {
namespace {

void putU32(Bytes& out, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(n >> (8 * i)));
}

void setU32(Bytes& out, size_t at, uint32_t n) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<uint8_t>(n >> (8 * i));
}

uint32_t getU32(const uint8_t* b) {
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void putKey(Bytes& out, const BoxKey& key) {
  if (key.isInteger()) {
    out.push_back(0);
    putU32(out, static_cast<uint32_t>(key.integer()));
  } else {
    out.push_back(1);
    out.push_back(static_cast<uint8_t>(key.text().size()));
    out.insert(out.end(), key.text().begin(), key.text().end());
  }
}

// Fills in the length and appends the checksum of the frame that starts at `start`.
void finish(Bytes& out, size_t start, const BoxCipher& cipher) {
  const size_t length = out.size() - start + 4;
  if (length > std::numeric_limits<uint32_t>::max()) throw BoxRefused("Value too large to store");
  setU32(out, start, static_cast<uint32_t>(length));
  putU32(out, crc32Continue(cipher.keyChecksum(), out.data() + start, out.size() - start));
}

template <typename Fill>
void appendFrame(Bytes& out, const BoxKey& key, const BoxCipher& cipher, Fill fill) {
  key.validate();
  const size_t start = out.size();
  try {
    putU32(out, 0);
    putKey(out, key);
    fill();
    finish(out, start, cipher);
  } catch (...) {
    out.resize(start);
    throw;
  }
}

} // namespace

void appendValue(Bytes& out, const BoxKey& key, const uint8_t* plain, size_t plainSize,
                 const BoxCipher& cipher, const BoxCipher::Iv& iv) {
  appendFrame(out, key, cipher, [&] {
    out.insert(out.end(), iv.begin(), iv.end());
    cipher.encrypt(plain, plainSize, iv, out);
  });
}

void appendValue(Bytes& out, const BoxKey& key, const nlohmann::ordered_json& value, const BoxCipher& cipher,
                 const std::optional<BoxCipher::Iv>& iv) {
  key.validate();
  const Bytes plain = box_value::encode(value);
  appendValue(out, key, plain.data(), plain.size(), cipher, iv ? *iv : BoxCipher::randomIv());
}

void appendDeletion(Bytes& out, const BoxKey& key, const BoxCipher& cipher) {
  appendFrame(out, key, cipher, [] {});
}

BoxFrame decode(const uint8_t* file, size_t fileSize, size_t offset, const BoxCipher& cipher) {
  const size_t left = fileSize - offset;
  if (left < 4) throw BoxTornTail("The file ends inside a frame length", offset);
  const uint8_t* f = file + offset;
  const uint32_t length = getU32(f);
  if (length < minLength || length > left) throw BoxTornTail("The file ends inside a frame", offset);

  const uint32_t stored = getU32(f + length - 4);
  if (crc32Continue(cipher.keyChecksum(), f, length - 4) != stored) {
    if (offset == 0 || offset + length < fileSize)
      throw BoxCannotOpen("Frame checksum mismatch at offset " + std::to_string(offset) +
                          " (damaged file or another key)");
    throw BoxTornTail("The last frame fails its checksum", offset);
  }

  const size_t end = length - 4; // first byte of the checksum, relative to f
  if (end < 5) throw BoxCannotOpen("Frame without a key kind");
  size_t at = 4;
  BoxFrame frame{BoxKey(int64_t{0}), std::nullopt, length};
  const uint8_t kind = f[at++];
  if (kind == 0) {
    if (end - at < 4) throw BoxCannotOpen("Frame key runs past its frame");
    frame.key = BoxKey(getU32(f + at));
    at += 4;
  } else if (kind == 1) {
    if (end - at < 1) throw BoxCannotOpen("Frame key runs past its frame");
    const size_t n = f[at++];
    if (end - at < n) throw BoxCannotOpen("Frame key runs past its frame");
    std::string text(reinterpret_cast<const char*>(f + at), n);
    at += n;
    frame.key = BoxKey(std::move(text));
    try {
      frame.key.validate();
    } catch (const BoxRefused& e) {
      throw BoxCannotOpen(e.what());
    }
  } else {
    throw BoxCannotOpen("Unknown key kind " + std::to_string(kind));
  }

  if (at < end) {
    const size_t valueBytes = end - at;
    if (valueBytes < BoxCipher::ivSize + 16) throw BoxCannotOpen("Value shorter than a vector and one block");
    const Bytes plain = cipher.decrypt(f + at, f + at + BoxCipher::ivSize, valueBytes - BoxCipher::ivSize);
    frame.value = box_value::decode(plain);
  }
  return frame;
}

} // namespace veskar::store::box_frame

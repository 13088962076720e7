#include "store/box/box_frame.h"

#include "store/box/box_errors.h"
#include "store/box/box_value_codec.h"

#include <algorithm>
#include <limits>
#include <vector>
#include <zlib.h>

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

uint32_t frameLength(const uint8_t* frame) {
  return getU32(frame);
}

FrameHead decodeHead(const uint8_t* file, size_t fileSize, size_t offset, const BoxCipher& cipher) {
  return decodeHeadAt(file + offset, fileSize - offset, offset, cipher);
}

FrameHead decodeHeadAt(const uint8_t* f, size_t left, size_t offset, const BoxCipher& cipher) {
  if (left < 4) throw BoxTornTail("The file ends inside a frame length", offset);
  const uint32_t length = getU32(f);
  if (length < minLength || length > left) throw BoxTornTail("The file ends inside a frame", offset);

  const uint32_t stored = getU32(f + length - 4);
  if (crc32Continue(cipher.keyChecksum(), f, length - 4) != stored) {
    // The first frame tells a damaged file or another key; a later one may be the end
    // of a write cut short, which the open tells from damage by what follows it.
    if (offset == 0) throw BoxCannotOpen("Frame checksum mismatch at offset 0 (damaged file or another key)");
    throw BoxTornTail("The frame fails its checksum", offset);
  }

  const size_t end = length - 4; // first byte of the checksum, relative to f
  if (end < 5) throw BoxCannotOpen("Frame without a key kind");
  size_t at = 4;
  FrameHead head{BoxKey(int64_t{0}), length, 0, 0};
  const uint8_t kind = f[at++];
  if (kind == 0) {
    if (end - at < 4) throw BoxCannotOpen("Frame key runs past its frame");
    head.key = BoxKey(getU32(f + at));
    at += 4;
  } else if (kind == 1) {
    if (end - at < 1) throw BoxCannotOpen("Frame key runs past its frame");
    const size_t n = f[at++];
    if (end - at < n) throw BoxCannotOpen("Frame key runs past its frame");
    std::string text(reinterpret_cast<const char*>(f + at), n);
    at += n;
    head.key = BoxKey(std::move(text));
    try {
      head.key.validate();
    } catch (const BoxRefused& e) {
      throw BoxCannotOpen(e.what());
    }
  } else {
    throw BoxCannotOpen("Unknown key kind " + std::to_string(kind));
  }

  if (at < end) {
    head.valueAt = at;
    head.valueBytes = end - at;
    if (head.valueBytes < BoxCipher::ivSize + 16)
      throw BoxCannotOpen("Value shorter than a vector and one block");
  }
  return head;
}

nlohmann::ordered_json decodeValue(const uint8_t* file, size_t offset, const FrameHead& head,
                                   const BoxCipher& cipher) {
  const uint8_t* value = file + offset + head.valueAt;
  const Bytes plain = cipher.decrypt(value, value + BoxCipher::ivSize, head.valueBytes - BoxCipher::ivSize);
  return box_value::decode(plain);
}

BoxFrame decode(const uint8_t* file, size_t fileSize, size_t offset, const BoxCipher& cipher) {
  FrameHead head = decodeHead(file, fileSize, offset, cipher);
  BoxFrame frame{BoxKey(int64_t{0}), std::nullopt, head.length};
  if (head.valueBytes > 0) frame.value = decodeValue(file, offset, head, cipher);
  frame.key = std::move(head.key);
  return frame;
}

bool isCutFirstWrite(const uint8_t* file, size_t fileSize) {
  // No frame the writer makes comes near this; a damaged length usually does.
  constexpr uint32_t largestFrame = 256u << 20;
  if (fileSize < 4) return true;
  const uint32_t length = getU32(file);
  if (length < minLength || length > largestFrame || length <= fileSize) return false;
  if (fileSize < 5) return true;
  size_t header;
  const uint8_t kind = file[4];
  if (kind == 0)
    header = 4 + 1 + 4;
  else if (kind == 1 && fileSize > 5)
    header = 4 + 1 + 1 + size_t{file[5]};
  else
    return kind == 1;
  if (header + 4 > length) return false;
  const size_t value = length - 4 - header;
  return value == 0 || (value >= BoxCipher::ivSize + 16 && value % 16 == 0);
}

namespace {

// zlib's operator that moves a checksum past `length` bytes. Its length type z_off_t
// has 32 bits on Windows, where the 64-bit form is not declared: there the operator of
// a longer length is made as the product of its parts' operators.
uLong boxFrameCrcShift(uint64_t length) {
#ifdef Z_LARGE64
  return ::crc32_combine_gen64(static_cast<z_off64_t>(length));
#else
  constexpr uint64_t step = static_cast<uint64_t>(std::numeric_limits<z_off_t>::max());
  uint64_t part = std::min(length, step);
  uLong shift = ::crc32_combine_gen(static_cast<z_off_t>(part));
  for (length -= part; length > 0; length -= part) {
    part = std::min(length, step);
    shift = ::crc32_combine_op(shift, 0, ::crc32_combine_gen(static_cast<z_off_t>(part)));
  }
  return shift;
#endif
}

// A place where the writer could have put a frame: its start and where its checksum is.
struct Candidate {
  size_t start;
  size_t checksumAt;
};

// The byte layout alone, without the checksum: a length that fits, a known key kind, a
// key inside the frame, and no value or a vector with whole cipher blocks.
std::optional<Candidate> candidateAt(const uint8_t* file, size_t fileSize, size_t at) {
  const size_t left = fileSize - at;
  if (left < minLength) return std::nullopt;
  const uint32_t length = getU32(file + at);
  if (length < minLength || length > left) return std::nullopt;
  size_t header;
  const uint8_t kind = file[at + 4];
  if (kind == 0)
    header = 4 + 1 + 4;
  else if (kind == 1 && left > 5)
    header = 4 + 1 + 1 + size_t{file[at + 5]};
  else
    return std::nullopt;
  if (header + 4 > length) return std::nullopt;
  const size_t value = length - 4 - header;
  if (value != 0 && (value < BoxCipher::ivSize + 16 || value % 16 != 0)) return std::nullopt;
  return Candidate{at, at + length - 4};
}

// The first candidate of `batch` whose checksum is valid. One CRC pass from the first
// candidate's start gives the running checksum at every start and checksum position;
// the checksum of each frame follows from the two by CRC-32 combination.
std::optional<size_t> firstValid(const uint8_t* file, const std::vector<Candidate>& batch,
                                 uint32_t keyChecksum) {
  std::vector<size_t> marks;
  marks.reserve(batch.size() * 2);
  for (const Candidate& c : batch) {
    marks.push_back(c.start);
    marks.push_back(c.checksumAt);
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  std::vector<uint32_t> running(marks.size());
  uLong crc = 0;
  size_t at = marks.front();
  for (size_t i = 0; i < marks.size(); ++i) {
    crc = ::crc32_z(crc, file + at, marks[i] - at);
    at = marks[i];
    running[i] = static_cast<uint32_t>(crc);
  }
  auto runningAt = [&](size_t offset) {
    return running[static_cast<size_t>(std::lower_bound(marks.begin(), marks.end(), offset) - marks.begin())];
  };
  for (const Candidate& c : batch) {
    const uLong shift = boxFrameCrcShift(c.checksumAt - c.start);
    // crc(start..checksumAt) from crc(first..start) and crc(first..checksumAt); then the
    // frame's checksum, which continues from the key checksum over the same bytes.
    const uLong body = ::crc32_combine_op(runningAt(c.start), runningAt(c.checksumAt), shift);
    const uLong frame = ::crc32_combine_op(keyChecksum, body, shift);
    if (static_cast<uint32_t>(frame) == getU32(file + c.checksumAt)) return c.start;
  }
  return std::nullopt;
}

} // namespace

std::optional<size_t> findValidFrame(const uint8_t* file, size_t fileSize, size_t from,
                                     const BoxCipher& cipher) {
  // Candidates are tested in batches, so a file crafted to look like frames everywhere
  // costs memory for one batch and time for a pass per batch.
  constexpr size_t batchSize = size_t{1} << 20;
  std::vector<Candidate> batch;
  for (size_t at = from; at < fileSize; ++at) {
    if (const auto c = candidateAt(file, fileSize, at)) batch.push_back(*c);
    if (batch.size() == batchSize || (at + 1 == fileSize && !batch.empty())) {
      if (const auto found = firstValid(file, batch, cipher.keyChecksum())) return found;
      batch.clear();
    }
  }
  return std::nullopt;
}

} // namespace veskar::store::box_frame

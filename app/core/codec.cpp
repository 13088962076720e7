#include "core/codec.h"

#include <array>
#include <cstdio>
#include <openssl/rand.h>

namespace veskar {
namespace {

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(const uint8_t* d, size_t n, const char* alphabet) {
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < n; i += 3) {
    const uint32_t v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  if (n - i == 1) {
    const uint32_t v = d[i] << 16;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += "==";
  } else if (n - i == 2) {
    const uint32_t v = (d[i] << 16) | (d[i + 1] << 8);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

Bytes decode(std::string_view s, const char* alphabet) {
  std::array<int, 256> value;
  value.fill(-1);
  for (int k = 0; k < 64; ++k)
    value[static_cast<unsigned char>(alphabet[k])] = k;
  if (s.size() % 4 != 0) throw FormatError("base64: length is not a multiple of four");
  size_t pad = 0;
  if (!s.empty() && s.back() == '=') pad = (s.size() >= 2 && s[s.size() - 2] == '=') ? 2 : 1;
  Bytes out;
  out.reserve(s.size() / 4 * 3);
  for (size_t i = 0; i < s.size(); i += 4) {
    const bool last = i + 4 == s.size();
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const unsigned char c = s[i + k];
      if (last && k >= 4 - pad) {
        v <<= 6;
        continue;
      }
      const int x = value[c];
      if (x < 0) throw FormatError("base64: invalid character");
      v = (v << 6) | static_cast<uint32_t>(x);
    }
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (!(last && pad == 2)) out.push_back(static_cast<uint8_t>(v >> 8));
    if (!(last && pad >= 1)) out.push_back(static_cast<uint8_t>(v));
    // Bits under the padding must be zero, or the text is not a canonical encoding.
    if (last && pad == 2 && (v & 0xFFFF) != 0) throw FormatError("base64: non-zero padding bits");
    if (last && pad == 1 && (v & 0xFF) != 0) throw FormatError("base64: non-zero padding bits");
  }
  return out;
}

} // namespace

std::string base64Encode(const uint8_t* data, size_t size) {
  return encode(data, size, kStd);
}
std::string base64UrlEncode(const uint8_t* data, size_t size) {
  return encode(data, size, kUrl);
}
Bytes base64Decode(std::string_view text) {
  return decode(text, kStd);
}
Bytes base64UrlDecode(std::string_view text) {
  return decode(text, kUrl);
}

Bytes secureRandomBytes(size_t count) {
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
    throw std::runtime_error("secure random source failed");
  return out;
}

std::string uuidV4() {
  Bytes b = secureRandomBytes(16);
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  char buf[37];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return std::string(buf, 36);
}

} // namespace veskar

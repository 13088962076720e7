#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace veskar {

using Bytes = std::vector<uint8_t>;

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Standard base64 with padding.
std::string base64Encode(const uint8_t* data, size_t size);
inline std::string base64Encode(const Bytes& b) {
  return base64Encode(b.data(), b.size());
}
inline std::string base64Encode(std::string_view s) {
  return base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
// URL-safe alphabet ("-" and "_"), with padding.
std::string base64UrlEncode(const uint8_t* data, size_t size);
inline std::string base64UrlEncode(const Bytes& b) {
  return base64UrlEncode(b.data(), b.size());
}

// Strict decoders: the length must be a multiple of four, padding only at the end
// and only where needed, and only the alphabet's own characters. Anything else
// throws FormatError.
Bytes base64Decode(std::string_view text);
Bytes base64UrlDecode(std::string_view text);

// Version 4 UUID in lower case, from the secure random source.
std::string uuidV4();

// Bytes from the secure random source; throws std::runtime_error if it fails.
Bytes secureRandomBytes(size_t count);

} // namespace veskar

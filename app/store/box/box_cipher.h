#pragma once

#include "core/codec.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace veskar::store {

// CRC-32 (IEEE 802.3, reflected, as zlib computes it), continued from `start`.
uint32_t crc32Continue(uint32_t start, const uint8_t* data, size_t size);

// The store cipher: AES-256 in CBC mode with PKCS#7 padding over one 32-byte key.
// Also holds the key checksum (CRC-32 of the key's SHA-256 digest) that starts every
// frame checksum, so a file read with another key fails at its first frame.
class BoxCipher {
public:
  static constexpr size_t keySize = 32;
  static constexpr size_t ivSize = 16;
  using Iv = std::array<uint8_t, ivSize>;

  // Throws std::invalid_argument unless the key has 32 bytes.
  explicit BoxCipher(const Bytes& key);
  BoxCipher(const BoxCipher&) = default;
  BoxCipher& operator=(const BoxCipher&) = default;
  ~BoxCipher();

  uint32_t keyChecksum() const { return keyChecksum_; }

  // Appends 16 * (floor(n / 16) + 1) bytes of ciphertext to `out`.
  void encrypt(const uint8_t* plain, size_t size, const Iv& iv, Bytes& out) const;
  // Throws BoxCannotOpen when the ciphertext is not whole blocks or the padding is bad.
  Bytes decrypt(const uint8_t* iv, const uint8_t* cipher, size_t size) const;

  // A fresh vector from the secure random source.
  static Iv randomIv();

private:
  std::array<uint8_t, keySize> key_{};
  uint32_t keyChecksum_ = 0;
};

} // namespace veskar::store

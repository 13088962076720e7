/*
 * Encrypts and decrypts box values through OpenSSL's EVP interface and supplies the CRC-32 used
 * for checksums. The constructor copies the key and derives its checksum once, and both stay
 * unchanged while values are processed. encrypt() appends to the caller's buffer, whereas
 * decrypt() returns a new one; each call makes its own context.
 */
#include "store/box/box_cipher.h"

#include "store/box/box_errors.h"

#include <libdeflate.h>
#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <stdexcept>

namespace veskar::store {
namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

Ctx newCtx() {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("Cannot allocate a cipher context");
  return ctx;
}

} // namespace

uint32_t crc32Continue(uint32_t start, const uint8_t* data, size_t size) {
  // libdeflate's CRC-32 is zlib's, continued the same way, and uses the processor's
  // carry-less multiply: the open of a box checks every frame of its file with it.
  return libdeflate_crc32(start, data, size);
}

BoxCipher::BoxCipher(const Bytes& key) {
  // The check must come before the copy: key_ has a fixed size, and a longer key would write past
  // it.
  if (key.size() != keySize)
    throw std::invalid_argument("Box key must be 32 bytes, got " + std::to_string(key.size()));
  std::copy(key.begin(), key.end(), key_.begin());
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256(key_.data(), key_.size(), digest);
  keyChecksum_ = crc32Continue(0, digest, sizeof digest);
  // A plain memset on a buffer about to go out of scope could be optimized away; OPENSSL_cleanse
  // is not.
  OPENSSL_cleanse(digest, sizeof digest);
}

BoxCipher::~BoxCipher() {
  OPENSSL_cleanse(key_.data(), key_.size());
}

void BoxCipher::encrypt(const uint8_t* plain, size_t size, const Iv& iv, Bytes& out) const {
  // EVP takes and returns lengths as int; the margin of 32 keeps the padded length within that
  // range.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max() - 32))
    throw BoxRefused("Value too large to store");
  Ctx ctx = newCtx();
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key_.data(), iv.data()) != 1)
    throw std::runtime_error("Cannot start encryption");
  const size_t start = out.size();
  // Padding adds 1 to 16 bytes, so 15 plain bytes need 16 and 16 need 32.
  out.resize(start + (size / 16 + 1) * 16);
  int n1 = 0, n2 = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data() + start, &n1, plain, static_cast<int>(size)) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + start + n1, &n2) != 1)
    throw std::runtime_error("Encryption failed");
  out.resize(start + static_cast<size_t>(n1 + n2));
}

Bytes BoxCipher::decrypt(const uint8_t* iv, const uint8_t* cipher, size_t size) const {
  // Even an empty value encrypts to one padding block, so size 0 is never valid ciphertext.
  if (size == 0 || size % 16 != 0 || size > static_cast<size_t>(std::numeric_limits<int>::max()))
    throw BoxCannotOpen("Ciphertext is not a whole number of blocks");
  Ctx ctx = newCtx();
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key_.data(), iv) != 1)
    throw std::runtime_error("Cannot start decryption");
  Bytes out(size + 16);
  int n1 = 0, n2 = 0;
  if (EVP_DecryptUpdate(ctx.get(), out.data(), &n1, cipher, static_cast<int>(size)) != 1)
    throw BoxCannotOpen("Decryption failed");
  // The final step checks the PKCS#7 padding (every padding byte equal to its count).
  if (EVP_DecryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) throw BoxCannotOpen("Bad padding");
  // Drops padding and spare room: 20 plain bytes arrive as 32, the update yields 16 and the final
  // step 4.
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

BoxCipher::Iv BoxCipher::randomIv() {
  Iv iv;
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1)
    throw std::runtime_error("The secure random source failed");
  return iv;
}

} // namespace veskar::store

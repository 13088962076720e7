#pragma once

#include "core/codec.h"

#include <string>

namespace veskar::settings {

// The seal over the store key: PBKDF2-HMAC-SHA256 gives the key-encryption key, and
// AES-256-GCM (12-byte nonce, no associated data, 16-byte tag) seals the key.
struct SealedKey {
  Bytes nonce;
  Bytes cipherText;
  Bytes tag;
};

// 32 bytes; slow by design (hundreds of milliseconds): never call it on the UI thread.
Bytes deriveKeyEncryptionKey(const std::string& passphrase, const Bytes& salt, int iterations);
SealedKey sealKey(const Bytes& kek, const Bytes& key, const Bytes& nonce);
// The opened key; throws BackupWrongPassphraseException for any failure.
Bytes openKey(const Bytes& kek, const SealedKey& sealed);
// The seal covers the key only; the list of box files (names, sizes and digests, which
// vouch for every box's bytes) is covered by this code: HMAC-SHA256 of `listText` under
// a key made from the key-encryption key for this use alone (HMAC-SHA256 of the text
// "veskar backup file list" under the key-encryption key).
Bytes fileListCode(const Bytes& kek, const std::string& listText);

} // namespace veskar::settings

#pragma once

#include "sheet/keyqr/key_qr_payload.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veskar::omr {

// Looks through the images of a scan folder for an answer-key sheet and gives the
// exam structure read from its QR code. Holds nothing but its QR reader.
class FolderIdentityProbe {
public:
  // Other images tried before giving up.
  static constexpr int kMaxOtherImages = 12;

  // The QR text of one page image (the whole image first, then its top strip); none
  // when the image cannot be read or holds no code.
  using QrTextReader = std::function<std::optional<std::string>(const std::filesystem::path&)>;

  // Reads each page with the page pipeline's QR reading.
  FolderIdentityProbe();
  explicit FolderIdentityProbe(QrTextReader readQrText);

  // Images whose name contains "answer_key" first, then at most twelve others; the
  // first one whose QR text is a key payload wins. The exam it names is not checked.
  std::optional<KeyQrPayload> probe(const std::filesystem::path& folderPath) const;

private:
  QrTextReader readQrText_;
};

} // namespace veskar::omr

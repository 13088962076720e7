#include "omr/layout/folder_identity_probe.h"

#include "core/text.h"
#include "omr/paper_processor.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <algorithm>
#include <vector>

namespace veskar::omr {

namespace fs = std::filesystem;

namespace {

bool isKeySheetName(const fs::path& file) {
  return asciiLower(file.stem().string()).find("answer_key") != std::string::npos;
}

} // namespace

FolderIdentityProbe::FolderIdentityProbe()
    : readQrText_(
          [](const fs::path& file) { return PaperProcessor::decodeStructureQrFromFile(file.string()); }) {}

FolderIdentityProbe::FolderIdentityProbe(QrTextReader readQrText) : readQrText_(std::move(readQrText)) {}

std::optional<KeyQrPayload> FolderIdentityProbe::probe(const fs::path& folderPath) const {
  std::error_code ec;
  if (!fs::is_directory(folderPath, ec) || !readQrText_) return std::nullopt;
  std::vector<fs::path> images;
  for (fs::directory_iterator it(folderPath, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string extension = asciiLower(it->path().extension().string());
    if (extension == ".png" || extension == ".jpg" || extension == ".jpeg") images.push_back(it->path());
  }
  // Name order, so that the same folder is probed the same way on every machine.
  std::sort(images.begin(), images.end(), [](const fs::path& a, const fs::path& b) {
    return a.filename().string() < b.filename().string();
  });
  std::stable_partition(images.begin(), images.end(), isKeySheetName);

  int othersTried = 0;
  for (const fs::path& image : images) {
    if (!isKeySheetName(image)) {
      if (othersTried == kMaxOtherImages) break;
      ++othersTried;
    }
    std::optional<std::string> text;
    try {
      text = readQrText_(image);
    } catch (const std::exception&) {
      continue; // an unreadable image is no key sheet
    }
    if (!text) continue;
    if (auto payload = KeyQrCodec::decodeKeyPayload(*text)) return payload;
  }
  return std::nullopt;
}

} // namespace veskar::omr

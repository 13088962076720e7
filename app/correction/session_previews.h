#pragma once

#include "core/codec.h"
#include "model/scan/scanned_paper.h"
#include "model/session/saved_scanned_paper.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The preview images a saved correction session keeps, so that a reopened session
// shows its pages without reading them again: one JPEG per paper in the session's
// folder "<cache>/scan_previews/<session id>".
namespace veskar::correction {

// Which page image was last written to which preview file, so that a paper read again
// (new page bytes) replaces its preview once and an unchanged paper is never written
// twice. Safe to share between threads.
class PreviewWrites {
public:
  // True when these bytes were the last ones written to the file.
  bool wrote(const std::string& file, const std::shared_ptr<const veskar::Bytes>& bytes) const;
  void remember(const std::string& file, const std::shared_ptr<const veskar::Bytes>& bytes);

private:
  mutable std::mutex mutex_;
  std::map<std::string, std::weak_ptr<const veskar::Bytes>> written_;
};

// "<name of the image's folder>_<image file name>.jpg": the extension stays in the
// name, so "p1.png" and "p1.jpg" of one folder keep two previews. A name past the file
// system's 255 bytes is cut at a letter and marked with its whole text
// (store::fitDistinctFileName): the pages of one long-named PDF keep a preview each.
std::string previewFileName(const model::ScannedPaper& paper);

// The preview path to store for a paper: its file in `folder`, written from the page
// bytes in memory (again when they are new), else copied from the paper's own preview
// file, else left as it is; without a folder, or when writing fails (logged), the
// paper's own preview path.
std::optional<std::string> persistPreview(const std::optional<std::filesystem::path>& folder,
                                          const model::ScannedPaper& paper, PreviewWrites& writes);

// The stored form of every paper, each with its persisted preview.
std::vector<model::SavedScannedPaper> storedPapers(const std::optional<std::filesystem::path>& folder,
                                                   const std::vector<model::ScannedPaper>& papers,
                                                   PreviewWrites& writes);

} // namespace veskar::correction

#pragma once

#include "model/scan/scanned_paper.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veskar::review {

class ExamCorrectionScreen;

// The flows the correction screen and its panes start: bringing scans in, scanning or
// adding, announcing, and the corrections of one paper and of the whole correction.
// Every flow acts through the screen's controller and, after each wait, stops quietly
// when the page is no longer shown. Source files are only read, never moved.

// Paths an image or a scanner PDF (by extension, any letter case): images in the given
// order, PDFs sorted by path; pictures of formats the scan does not read (TIFF, BMP, ...)
// kept apart to be told of; other paths dropped.
struct ScannablePaths {
  std::vector<std::filesystem::path> images;
  std::vector<std::filesystem::path> pdfs;
  std::vector<std::filesystem::path> unreadPictures;
  bool empty() const { return images.empty() && pdfs.empty(); }
};
ScannablePaths splitScannablePaths(const std::vector<std::filesystem::path>& paths);
// "لم تُقرأ 3 صور بصيغة TIFF: ..." for pictures of formats the scan does not read; "" for
// none.
QString unreadPicturesMessage(const std::vector<std::filesystem::path>& pictures);
// The file name in `directory` when free, else "<stem>_<micros><ext>".
std::filesystem::path uniqueDestPath(const std::filesystem::path& directory, const std::string& fileName,
                                     std::int64_t micros);

void handleDroppedPaths(ExamCorrectionScreen& screen, const std::vector<std::filesystem::path>& paths);
void pickFolderAndScan(ExamCorrectionScreen& screen, const std::optional<std::string>& defaultDir);
// The first scan (with the preflight) or an addition to the papers read so far.
void scanOrAppend(ExamCorrectionScreen& screen, const std::string& folder);
void announceScanOutcome(ExamCorrectionScreen& screen, std::optional<int> added);

void rescanFlow(ExamCorrectionScreen& screen);
void designateKeyFlow(ExamCorrectionScreen& screen);
void editPaperNoteFlow(ExamCorrectionScreen& screen);
void rotatePaperFlow(ExamCorrectionScreen& screen);
void reprocessFlow(ExamCorrectionScreen& screen);
void confirmDeletePaperFlow(ExamCorrectionScreen& screen);
void deleteCorrectionFlow(ExamCorrectionScreen& screen);
void editKeyFlow(ExamCorrectionScreen& screen);
void exportFlow(ExamCorrectionScreen& screen);
// Replaces paper `index`'s image with a picked file (used where it lies) and reads it
// again; `done` gets whether it was read again.
void pickImageAndRescan(ExamCorrectionScreen& screen, int index, std::function<void(bool)> done);
// Rotating is offered for a failed paper, one that needs review, or one turned or
// mirrored while it was read.
bool paperMayNeedRotate(const model::ScannedPaper* paper);

} // namespace veskar::review

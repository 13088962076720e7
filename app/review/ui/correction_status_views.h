#pragma once

#include "correction/scan/scan_progress.h"
#include "store/exam_dir/exam_folder_records.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QProgressBar;

namespace veskar::review {

class InfoChip;
class ProgressRing;
class ToneText;

// Nothing scanned yet: choose a folder, or correct a batch already in the exam's folder.
// While the batches are still being listed (none given) the folder can be chosen and a
// line says that the batches are loading.
class CorrectionIdleView : public QWidget {
  Q_OBJECT
public:
  static constexpr std::size_t kShownBatches = 4;
  static inline const QString kLoadingText = QStringLiteral("جارٍ البحث عن دفعات جاهزة للتصحيح…");
  CorrectionIdleView(std::function<void()> onPickFolder, std::optional<QString> defaultDir,
                     std::optional<std::vector<store::PrintBatch>> readyBatches,
                     std::function<void(const store::PrintBatch&)> onScanBatch, QWidget* parent = nullptr);
};

// A scan in progress: the ring, the bar and the stop button.
class CorrectionScanningView : public QWidget {
  Q_OBJECT
public:
  CorrectionScanningView(std::optional<correction::ScanProgress> progress, std::function<void()> onStop,
                         QWidget* parent = nullptr);

  // Shows the next report of the scan. A report per page changes the ring, the bar and
  // the texts in place, so that the window keeps up with the pages however fast they
  // come; the view is laid out anew only when a part comes or goes (the first count,
  // the file name).
  void setProgress(std::optional<correction::ScanProgress> progress);

private:
  // The parts a report shows: a count, a file name.
  struct Shape {
    bool reported = false;
    bool counted = false;
    bool file = false;
    bool operator==(const Shape&) const = default;
  };
  static Shape shapeOf(const std::optional<correction::ScanProgress>& progress);
  void build(const std::optional<correction::ScanProgress>& progress);

  std::function<void()> onStop_;
  Shape shape_;
  QWidget* scaffold_ = nullptr;
  ProgressRing* ring_ = nullptr;
  ToneText* message_ = nullptr;
  QProgressBar* bar_ = nullptr;
  InfoChip* chip_ = nullptr;
};

// The scan failed: the message, a retry and the collapsed technical details.
class CorrectionErrorView : public QWidget {
  Q_OBJECT
public:
  CorrectionErrorView(const QString& message, std::function<void()> onRetry, std::optional<QString> details,
                      QWidget* parent = nullptr);
};

// The scan finished without a readable paper.
class CorrectionEmptyView : public QWidget {
  Q_OBJECT
public:
  explicit CorrectionEmptyView(std::function<void()> onPickFolder, QWidget* parent = nullptr);
};

} // namespace veskar::review

#pragma once

#include "kit/services/background_job.h"
#include "model/scan/paper_template.h"
#include "model/scan/scanned_paper.h"
#include "review/ui/failed_view.h"
#include "review/ui/interactive_paper_view.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QStackedLayout;

namespace veskar::review {

// How a pane shows a paper's page: the overlay drawn over it (the score) and whether
// the scanned image is shown in place of the straightened page. The views that follow
// a mode hear of each change.
class PaperViewMode : public QObject {
  Q_OBJECT
public:
  enum class Overlay { score };

  explicit PaperViewMode(QObject* parent = nullptr) : QObject(parent) {}
  Overlay overlay() const { return overlay_; }
  bool showUnprocessed() const { return showUnprocessed_; }
  void setOverlay(Overlay overlay);
  void setShowUnprocessed(bool show);

signals:
  void changed();

private:
  Overlay overlay_ = Overlay::score;
  bool showUnprocessed_ = false;
};

// The page of one scanned paper as every correction pane shows it. Its body is, by
// what can be shown: the straightened page with the score overlay (the reading's page
// bytes, else its preview file; a preview that cannot be read counts as none), else the
// scanned image alone, else the failed view with its one-paper rescan. Page images are
// decoded at most 1600 px wide; the scanned image off the UI thread, and a decoded
// image that arrives for a paper no longer shown is dropped.
// It follows the view mode its pane gives it, else one of its own made when first
// needed and released with the view; the scanned image replaces the page while the
// followed mode asks for it and the image file exists.
class CorrectionPaperDetail : public QWidget {
  Q_OBJECT
public:
  enum class Body { pending, interactive, scan, failed };

  struct Inputs {
    model::ScannedPaper paper;
    model::PaperTemplate paperTemplate;
    bool editMode = false;
    BubbleTapFn onBubbleTap; // only in edit mode
    RescanFn onRescan;
    QPointer<PaperViewMode> mode; // not owned; none: the view's own mode
  };

  explicit CorrectionPaperDetail(Inputs inputs, QWidget* parent = nullptr);
  ~CorrectionPaperDetail() override;

  // New inputs: the page image is decoded again only when its source changed; the
  // view's zoom stays for the same page.
  void setInputs(Inputs inputs);
  const Inputs& inputs() const { return inputs_; }
  // The mode followed: the given one, else the view's own.
  PaperViewMode* mode();

  Body body() const { return body_; }
  InteractivePaperView* interactiveView() const;
  ScanImageView* scanView() const;
  FailedView* failedView() const;

signals:
  // The body was (re)built.
  void bodyChanged();

private:
  struct Source {
    model::PaperProcessingResult::SharedBytes bytes;
    std::string previewPath;
    std::string filePath;
    bool operator==(const Source&) const = default;
  };
  static Source sourceOf(const model::ScannedPaper& paper);
  void follow(PaperViewMode* given);
  void load();
  void showBody(Body body, QImage image);
  void clearBody();

  Inputs inputs_;
  QPointer<PaperViewMode> given_;
  std::unique_ptr<PaperViewMode> own_;
  QMetaObject::Connection following_;
  bool showingUnprocessed_ = false; // what the followed mode asked when the body was chosen
  std::shared_ptr<const model::ScannedPaper> paper_;
  Source source_;
  int generation_ = 0;
  Body body_ = Body::pending;
  QStackedLayout* stack_;
  QPointer<QWidget> current_;
  // Reads the scan; let go (asked to stop) with the view or by the next read.
  kit::BackgroundJob scanReader_;
};

} // namespace veskar::review

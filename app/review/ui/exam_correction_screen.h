#pragma once

#include "correction/correction_args.h"
#include "correction/correction_state.h"
#include "correction/services/correction_controller.h"
#include "model/content/exam_canvas_config.h"
#include "model/library/exam.h"
#include "model/session/saved_scan_session.h"
#include "review/shared_papers.h"
#include "review/ui/correction_score_panel.h"
#include "review/ui/correction_screen_hooks.h"
#include "review/ui/correction_top_bar.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace veskar::kit {
class AppDialogRoute;
class UnsavedChangesGuard;
} // namespace veskar::kit

namespace veskar::review {

class CorrectionResultsBody;
class CompactResultsView;

// What the correction screen is opened with: fresh (content, exam, school), on a saved
// correction, or on a folder to scan at once.
struct CorrectionScreenArgs {
  model::ExamCanvasConfig config;
  model::Exam exam;
  std::string databaseId;
  std::optional<std::string> sourceFolder;
  bool autoScan = false;
  std::shared_ptr<const model::SavedScanSession> savedSession;

  correction::CorrectionArgs toCorrectionArgs() const;
};

// What the leave guard answered.
enum class UnsavedChoice { stay, leaveAnyway, saveThenLeave };

// The page on which one exam's scanned papers are brought in, read, reviewed, corrected
// and finalised. It owns one correction controller and acts only through it; on every
// change of the controller's state the panes are brought up to date in place, so focus,
// scroll positions and hover survive. Every way out (the back button, Alt+Left, the
// mouse's back button, closing the window) passes the leave guard.
class ExamCorrectionScreen : public QWidget {
  Q_OBJECT
public:
  enum class BodyKind { none, idle, scanning, empty, results, error, compact };

  explicit ExamCorrectionScreen(CorrectionScreenArgs args,
                                CorrectionScreenHooks hooks = CorrectionScreenHooks::defaults(),
                                QWidget* parent = nullptr);
  ~ExamCorrectionScreen() override;

  // New arguments: a correction of other arguments gets a new controller.
  void setArgs(CorrectionScreenArgs args);
  const CorrectionScreenArgs& args() const { return args_; }
  const CorrectionScreenHooks& hooks() const { return hooks_; }
  correction::CorrectionController* controller() const { return controller_.get(); }

  // The back action, through the leave guard.
  void back();
  // Leaves now, without asking (the page pops).
  void leave();
  // The page is on screen and has not left: flows stop after a wait when it is not.
  bool isShownPage() const;
  bool hasLeft() const { return left_; }

  BodyKind bodyKind() const { return bodyKind_; }
  // The screen is wide enough for the statistics to stand beside the papers (the results
  // then show them by themselves, and offer no statistics sheet).
  bool showsStatisticsBeside() const;
  // The idle view's ready batches are being listed (off the interface thread).
  bool listingReadyBatches() const { return listing_ != 0; }
  QWidget* body() const { return body_; }
  CorrectionTopBar* topBar() const { return topBar_; }
  CorrectionResultsBody* resultsBody() const;
  CompactResultsView* compactView() const;
  kit::UnsavedChangesGuard* guard() const { return guard_; }

  // The open review issues of the state's papers.
  static int reviewQueueCount(const correction::CorrectionState& state);
  std::vector<CorrectionAction> topActions() const;
  std::vector<CorrectionAction> paperActions() const;

  // What the panes share, each the same object while it does not change.
  SharedPapers sharedPapers() const;
  SharedRoster sharedRoster() const;
  SharedAnswerKey sharedAnswerKey() const;
  SharedObjectives sharedObjectives() const;
  // The student picker sheet over this page; it answers later.
  StudentPickerFn studentPicker();
  // Selects the next paper needing attention, or says there is none.
  void selectNextNeedingAttention();

  // The review queue over this screen; until it is given, a notice.
  void openReviewQueue();
  void setReviewQueueOpener(std::function<void(ExamCorrectionScreen&)> open) {
    reviewQueueOpener_ = std::move(open);
  }

  // The finalize flow: counts, the question, then the controller's finalisation.
  void finalizeFlow();
  // The statistics sheet (a snapshot of the papers).
  void showStatisticsSheet();
  // The papers sheet of the compact layout: follows the controller, closes itself
  // when no paper is left.
  void showPapersSheet();

signals:
  // The page left (just before it is deleted).
  void closed();
  // The panes were brought up to date.
  void refreshed();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // What the screen's size decides: one paper at a time (compact), the statistics beside.
  struct Arrangement {
    bool compact = false;
    bool statisticsBeside = false;
    bool operator==(const Arrangement&) const = default;
  };
  Arrangement arrangement() const;
  void createController();
  void dropController();
  void refresh();
  void setBody(BodyKind kind, QWidget* body);
  QWidget* makeIdleBody();
  void listReadyBatches();
  kit::AppDialogRoute* askLeave(QWidget* context, std::function<void()> leave);

  CorrectionScreenArgs args_;
  correction::CorrectionArgs controllerArgs_;
  CorrectionScreenHooks hooks_;
  std::unique_ptr<correction::CorrectionController> controller_;
  std::function<void(ExamCorrectionScreen&)> reviewQueueOpener_;
  bool left_ = false;
  // The arrangement the panes were last brought up to date in.
  std::optional<Arrangement> arranged_;
  // The ready batches of the next idle body: listed once per idle body, none while the
  // listing runs; `listing_` is the running listing's number (0: none).
  std::optional<std::vector<store::PrintBatch>> listedBatches_;
  int listing_ = 0;
  int listings_ = 0;

  kit::UnsavedChangesGuard* guard_ = nullptr;
  QWidget* content_ = nullptr;
  QVBoxLayout* contentLayout_ = nullptr;
  CorrectionTopBar* topBar_ = nullptr;
  QPointer<QWidget> body_;
  BodyKind bodyKind_ = BodyKind::none;
  // The results view, hidden while a scan runs or the compact arrangement is shown, shown
  // again (brought up to date) when the results come back.
  QPointer<QWidget> parkedResults_;
  QString errorShown_;
  std::optional<correction::ScanProgress> progressShown_;
  mutable SharedRoster roster_;
  mutable SharedAnswerKey answerKey_;
  mutable SharedObjectives objectives_;
};

} // namespace veskar::review

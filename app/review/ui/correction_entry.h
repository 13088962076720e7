#pragma once

#include "kit/ui/print_export/print_export_ports.h"
#include "model/content/exam_canvas_config.h"
#include "model/library/exam.h"
#include "model/school/org_node.h"
#include "model/session/saved_scan_session.h"
#include "review/ui/exam_correction_screen.h"
#include "store/session/scan_session_repository_impl.h"

#include <QFuture>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::review {

// What the correction entry takes from outside: the school's structure and saved
// corrections, the scope question and the way the screen is pushed. `defaults()`
// gives the application's; tests hand in fakes. Reads throw on failure.
struct CorrectionEntryHooks {
  std::function<std::vector<model::OrgNode>(const std::string& schoolId)> loadOrgNodes;
  std::function<void(QWidget* context, const std::string& schoolId, const std::string& className,
                     const std::optional<std::string>& scopeNodeId,
                     std::function<void(std::optional<std::string>)> onResult)>
      askScope;
  // The exam's saved correction in two steps: asked for on the UI thread, the read it
  // gives decodes on a worker (ScanSessionRepositoryImpl::forExamReader).
  std::function<std::function<store::ScanSessionRepositoryImpl::ExamRead()>(const std::string& schoolId,
                                                                            const std::string& examId)>
      loadSaved;
  // Finishes once the corrections' saves under way are written; none: nothing to wait for.
  std::function<QFuture<void>()> savesWritten;
  std::function<void(const std::string& schoolId, const std::string& sessionId)> deleteSaved;
  // Pushes the correction screen as a full page over `context`'s window; `closed` runs
  // once it has been closed.
  std::function<void(QWidget* context, CorrectionScreenArgs args, std::function<void()> closed)> pushScreen;

  // The application's, asking the scope with `scopePicker` (none: no picker is shown).
  static CorrectionEntryHooks defaults(kit::OrgScopePickerFactory scopePicker = {});
};

// The one door into an exam's correction: the exam's scope is asked once, then the
// correction screen opens fresh, on the saved correction, or on a new scan of the
// folder of an interrupted scan, after asking where there is a choice. Keeps no state.
class CorrectionEntry {
public:
  enum class CorrectChoice { reopenSaved, newScan };
  enum class ResumeChoice { keepPartial, discardAndRescan };

  // `onExamChanged` is called once, synchronously, with the exam when a scope was chosen
  // here (before the saved correction is looked up). `onDone` runs when the pushed
  // screen has closed, or at once when nothing was pushed. After every wait the flow
  // stops quietly when `context` is no longer shown.
  static void open(QWidget* context, model::ExamCanvasConfig config, std::string databaseId, model::Exam exam,
                   std::function<void(const model::Exam&)> onExamChanged, std::function<void()> onDone = {},
                   CorrectionEntryHooks hooks = CorrectionEntryHooks::defaults());

  // "اكتُشف مسح متوقف": restore, discard and rescan, or (later / outside) none.
  static kit::AppDialogRoute* showResumeDialog(QWidget* context, const model::SavedScanSession& saved,
                                               std::function<void(std::optional<ResumeChoice>)> onAnswer);
  // The sheet "يوجد تصحيح محفوظ" with the saved-correction chooser.
  static kit::AppDialogRoute*
  showCorrectionChooser(QWidget* context, const model::SavedScanSession& saved,
                        std::function<void(std::optional<CorrectChoice>)> onAnswer);
  // The count of the interrupted-scan message: "7 أوراق" (the noun agreeing with the count), or
  // "7 من 30 ورقة" when the scan's page count was stored.
  static QString interruptedCount(const model::SavedScanSession& saved);
};

// Makes the correction screen for an exam and pushes it over `context` (the page the
// exam folder page hands over); the same door as CorrectionEntry::open, its scope
// question showing `scopePicker`.
void openExamCorrection(QWidget* context, const model::ExamCanvasConfig& config,
                        const std::string& databaseId, const model::Exam& exam,
                        std::function<void(const model::Exam&)> onExamChanged, std::function<void()> onDone,
                        kit::OrgScopePickerFactory scopePicker);

} // namespace veskar::review

// The answer-key and export flows of the correction screen.
#include "core/app_logger.h"
#include "core/failure_text.h"
#include "correction/services/future_continuation.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "review/ui/answer_key_grades_editor.h"
#include "review/ui/correction_flows.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/export_dialogs.h"
#include "review/ui/review_look.h"

#include <QPointer>

namespace veskar::review {

namespace {

using CorrectionKeyExportFlowsScreen = QPointer<ExamCorrectionScreen>;

// Guard for the callbacks below, which run once a dialog has answered or an export has ended. The
// QPointer turns null when the screen is destroyed, so it is tested before anything is called
// through it. The callbacks count on the controller test here and use s->controller() without a
// check of their own.
bool correctionKeyExportFlowsShown(const CorrectionKeyExportFlowsScreen& s) {
  return s && s->isShownPage() && s->controller() != nullptr;
}

// Waits for the written file; then the done dialog, or the refusal with the error.
void afterExport(const CorrectionKeyExportFlowsScreen& screen, QFuture<std::string> future) {
  // The continuation keeps its own copy of the QPointer, because the reference parameter may be
  // gone when the future finishes.
  correction::whenFinished(screen.data(), std::move(future), [screen](QFuture<std::string> done) {
    if (!correctionKeyExportFlowsShown(screen)) return;
    try {
      // result() rethrows an exception stored in the future, so a failed export goes to the catch
      // clauses and the done dialog is skipped.
      const std::string path = done.result();
      showExportDoneDialog(screen, qs(path), screen->hooks().reveal);
    } catch (const std::exception& e) {
      AppLogger::error(std::string("Exporting the results failed: ") + e.what());
      kit::showRefusal(screen, QStringLiteral("فشل التصدير: ") + QString::fromStdString(failureText(e)));
    } catch (...) {
      kit::showRefusal(screen, QStringLiteral("فشل التصدير: ") + QString::fromStdString(failureText("")));
    }
  });
}

} // namespace

void editKeyFlow(ExamCorrectionScreen& screen) {
  auto* controller = screen.controller();
  if (controller == nullptr) return;
  std::optional<ScannedKeyAnswers> scanned;
  // Without a key from a scanned sheet `scanned` stays nullopt, which is distinct from a sheet
  // that gave an empty map.
  if (const auto key = controller->keyFromScannedSheet()) {
    scanned.emplace();
    // The map key joins section and number, so section "A", question 7 becomes "A-7" and equal
    // numbers in two sections stay apart. A repeated pair keeps the last answer.
    for (const auto& answer : key->answers)
      (*scanned)[answer.sectionId + "-" + std::to_string(answer.questionNumber)] = answer.correctOptions;
  }
  CorrectionKeyExportFlowsScreen s(&screen);
  showAnswerKeyGradesEditor(
      &screen, controller->effectiveEditorConfig(), scanned,
      [s](std::optional<model::ExamCanvasConfig> edited) {
        // With nullopt the flow ends here and the controller's configuration is left as it was.
        if (!edited || !correctionKeyExportFlowsShown(s)) return;
        s->controller()->applyEditedConfig(std::move(*edited));
        kit::AppToast::showInfo(QStringLiteral("تم تحديث مفتاح الإجابة والدرجات وإعادة تصحيح جميع الأوراق"));
      });
}

void exportFlow(ExamCorrectionScreen& screen) {
  auto* controller = screen.controller();
  if (controller == nullptr) return;
  // The papers as they are when the action was pressed.
  const std::vector<model::ScannedPaper> papers = controller->state().papers;
  CorrectionKeyExportFlowsScreen s(&screen);
  showExportFormatChoice(&screen, [s, papers](std::optional<ExportKind> format) {
    if (!format || !correctionKeyExportFlowsShown(s)) return;
    auto& exports = s->controller()->resultsExport();
    // This kind and the next need neither a filter nor columns, so they start exporting at once.
    if (*format == ExportKind::itemAnalysis) return afterExport(s, exports.exportItemAnalysis(papers));
    if (*format == ExportKind::committeeErrors)
      return afterExport(s, exports.exportCommitteeErrorReport(papers));
    // `papers` and `format` are copied along, since this callback's own may be gone when the next
    // dialog answers.
    showExportFilterChoice(s, *format, [s, papers, format](std::optional<correction::ResultsFilter> filter) {
      if (!filter || !correctionKeyExportFlowsShown(s)) return;
      auto& exports = s->controller()->resultsExport();
      if (*format == ExportKind::gradesPdf) return afterExport(s, exports.exportGradesSheet(*filter, papers));
      if (*format == ExportKind::studentCards)
        return afterExport(s, exports.exportStudentCards(*filter, papers));
      // Formats not handled above also need columns, so the export starts only after this third
      // answer.
      showExportColumnsSheet(
          s, [s, papers, filter](std::optional<std::vector<correction::ExportColumn>> columns) {
            if (!columns || !correctionKeyExportFlowsShown(s)) return;
            afterExport(s, s->controller()->resultsExport().exportResults(*columns, *filter, papers));
          });
    });
  });
}

} // namespace veskar::review

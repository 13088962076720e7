#pragma once

#include "correction/exam_correction_stats.h"
#include "correction/exam_progress.h"
#include "kit/ui/tap_frame.h"
#include "model/library/exam.h"
#include "model/session/saved_scan_session.h"
#include "store/exam_dir/exam_folder_records.h"

#include <QFrame>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veskar::library {

class ExamFolderController;

// The latest modification among the batch's papers as dd/mm/yyyy.
std::string batchWhen(const store::PrintBatch& batch);

// One row of a step's detail: icon, title, optional subtitle, a count or count label
// at its end, a "خيارات" menu with "حذف" when it can be deleted, an arrow when it can
// be opened (objectName "sectionRow"; the title in "sectionRowTitle"); one that opens is
// reached by Tab and opened by Space or Return too.
class SectionRow : public kit::TapFrame {
  Q_OBJECT
public:
  struct Params {
    QIcon icon;
    QString title;
    int count = 0;
    QString subtitle{};                  // empty: none
    std::optional<QString> countLabel{}; // none: "<count> ورقة"
    std::function<void()> onTap{};       // none: not tappable
    std::function<void()> onDelete{};    // none: no menu
  };
  explicit SectionRow(Params params, QWidget* parent = nullptr);
  const Params& params() const { return params_; }
  QString endText() const;
  void tap();

private:
  Params params_;
};

// A bordered hint with an icon, a text and one text button (objectName "inlineHint").
class InlineHint : public QFrame {
  Q_OBJECT
public:
  InlineHint(const QIcon& icon, const QString& text, const QString& actionLabel, std::function<void()> action,
             QWidget* parent = nullptr);
};

// The three steps of an exam.
enum class ExamStep { design, print, correct };

// What the steps view asks of the exam folder page.
struct ExamStepActions {
  std::function<void(const QString& title, const std::vector<store::ResultPaper>& papers,
                     const std::filesystem::path& folder, const std::vector<std::string>& exportPaths,
                     std::function<void()> onCorrect)>
      openSheet;
  std::function<void(const std::string& path)> deleteAnswerKey;
  std::function<void(const store::PrintBatch& batch)> deleteBatch;
  std::function<void(const std::vector<std::string>& paths)> deleteFiles;
  std::function<void(const std::string& path)> openFile;
  std::function<void(const std::string& path)> revealFile;
  std::function<void()> printAll;
  std::function<void()> printForSome;
  std::function<void()> editDesign;
  std::function<void()> reload;
  std::function<void(const std::filesystem::path& folder)> correctFolder;
  std::function<void()> correct;
  std::function<void(const model::SavedScanSession& session)> reopen;
  std::function<void(const model::SavedScanSession& session)> deleteSaved;
  // Pushes a page for a step's detail (compact layout). `build` makes the detail from the
  // folder's data of the moment: the page builds it again whenever that data changes.
  std::function<void(ExamStep step, const QString& title, std::function<QWidget*()> build)> pushDetail;
};

// The design, print and correct steps of one exam: side by side with a detail pane on
// wide windows, a list with a headline and one call to action on compact ones.
class ExamStepsView : public QWidget {
  Q_OBJECT
public:
  using Step = ExamStep;
  // `onChoose` keeps the user's step choice of the wide layout across rebuilds.
  ExamStepsView(const ExamFolderController& controller, ExamStepActions actions, std::optional<Step> chosen,
                bool compact, std::function<void(Step)> onChoose, QWidget* parent = nullptr);

  const correction::ExamProgress& progress() const { return progress_; }
  Step shownStep() const { return shown_; }
  static QWidget* detailFor(Step step, const ExamFolderController& controller,
                            const ExamStepActions& actions);

private:
  const ExamFolderController& controller_;
  ExamStepActions actions_;
  correction::ExamProgress progress_;
  Step shown_ = Step::design;
};

} // namespace veskar::library

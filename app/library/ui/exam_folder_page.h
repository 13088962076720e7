#pragma once

#include "kit/ui/app_dialog.h"
#include "kit/ui/print_files_run.h"
#include "kit/ui/tap_frame.h"
#include "library/services/exam_folder_controller.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "library/ui/exam_steps_view.h"
#include "library/ui/exams_page.h"
#include "sheet/services/pdf_printer.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace veskar::kit {
class LineClampLabel;
}

namespace veskar::library {

// One file of a paper list: its symbol, its name in a monospace font and a subtitle;
// a tap (or Space or Return once Tab reached it) previews it, its button opens its folder
// (objectName "paperTile").
class PaperTile : public kit::TapFrame {
  Q_OBJECT
public:
  PaperTile(const QIcon& icon, const QString& name, const QString& subtitle, std::function<void()> onTap,
            std::function<void()> onOpenExternally, QWidget* parent = nullptr);
};

// The files of one row in a bottom sheet: "<title> (<n>)", the buttons "تصحيح",
// "طباعة", "فتح المجلد" (each only with its action) and "إغلاق", then the tiles.
class PaperListSheet : public QWidget {
  Q_OBJECT
public:
  struct Params {
    QString title;
    std::vector<QWidget*> tiles;
    std::function<void()> onCorrect;
    std::function<void()> onPrint;
    std::function<void()> onOpenFolder;
    std::function<void()> onClose;
  };
  explicit PaperListSheet(Params params, QWidget* parent = nullptr);
  // Shows the sheet that `params` describes (given the sheet's closer), at most 85 % of
  // the window high, handle included.
  static kit::AppDialogRoute* open(QWidget* context,
                                   std::function<Params(const kit::DialogCloser<int>&)> params);
};

// The bar above the steps: course · class · "<n> سؤال", and the "المزيد" menu.
class ExamFolderHeader : public QFrame {
  Q_OBJECT
public:
  ExamFolderHeader(const model::Exam& exam, std::function<void()> onEditInfo,
                   std::function<void()> onOpenFolder, std::function<void()> onDelete,
                   QWidget* parent = nullptr);
};

// The screen of one exam: its header and its design, print and correct steps, with
// every flow those offer. It owns one ExamFolderController and reloads it after
// every screen it opened has closed.
class ExamFolderPage : public QWidget {
  Q_OBJECT
public:
  // Exports the sheets of chosen students; `onScope` gets the content with a newly
  // chosen scope; `done` runs once, however it ends.
  using ExportForSome = std::function<void(QWidget* context, const model::ExamCanvasConfig& content,
                                           const std::string& schoolId, const QString& schoolName,
                                           std::function<void(const model::ExamCanvasConfig&)> onScope,
                                           std::function<void()> done)>;

  struct Params {
    ExamFolderPageLink link;
    std::optional<store::ExamFolderService> directories; // none: by the school's name
    std::optional<ExamFolderRecords> records;            // none: the record store
    std::shared_ptr<sheet::PdfPrinter> printer;          // none: the print dialog
    ExportForSome exportForSome;                         // none: the print-folder export
    std::function<void(const QString& path)> reveal;     // none: the file manager
    ExamInfoServices infoServices;
    LibraryOpeners openers;            // the designer, the correction and the preview
    kit::PrintExportPorts exportPorts; // the pickers of the print-folder export
  };

  explicit ExamFolderPage(Params params, QWidget* parent = nullptr);
  ~ExamFolderPage() override;

  ExamFolderController& controller() const { return *controller_; }
  const model::Exam& exam() const { return exam_; }
  ExamStepsView* stepsView() const { return steps_; }
  // A print run is on (its progress view shown while pages are drawn).
  bool printing() const { return !printRun_.isNull(); }

  // The flows.
  void editDesign();
  void printAllStudentPapers();
  void printPaths(const std::vector<std::string>& paths, const std::filesystem::path& folder);
  void printForSomeStudents();
  void correct();
  void correctFolder(const std::filesystem::path& folder);
  void reopen(const model::SavedScanSession& session);
  void confirmDeleteSaved(const model::SavedScanSession& session);
  void confirmDeleteFiles(const std::vector<std::string>& paths);
  void confirmDeleteBatch(const store::PrintBatch& batch);
  void confirmDeleteAnswerKey(const std::string& path);
  void openFile(const std::string& path);
  void revealFile(const std::string& path);
  void openPaperListSheet(const QString& title, const std::vector<store::ResultPaper>& papers,
                          const std::filesystem::path& folder, const std::vector<std::string>& exportPaths,
                          std::function<void()> onCorrect);
  void editInfo();
  // What "حفظ" of the information sheet gave: the directory moves to the new name
  // (refused when another exam's directory has it), then the exam is stored.
  void applyEditedInfo(const model::Exam& changed);
  void confirmDelete();
  void openInOs();
  // Closes the page (its route).
  void close();

signals:
  void closed();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void rebuild();
  void scheduleRebuild();
  model::ExamCanvasConfig toCanvasConfig() const { return exam_.configOrDefault(); }
  // Writes the exam's "exam.json" and hands it to the library; false when the library
  // refused it (and said why).
  bool persistExamUpdate(const model::Exam& exam);
  void deleteConfirmedFiles(const std::vector<std::string>& paths, const QString& success);
  ExamStepActions stepActions();
  void rebuildPushedDetail();

  Params params_;
  model::Exam exam_;
  std::unique_ptr<ExamFolderController> controller_;
  std::optional<ExamStepsView::Step> chosen_;
  QVBoxLayout* layout_ = nullptr;
  kit::LineClampLabel* title_ = nullptr;
  QPointer<QWidget> body_;
  QPointer<ExamStepsView> steps_;
  // The step detail pushed as a page of its own (compact layout): its host, its body and
  // how to build the body again from the folder's data.
  QPointer<QVBoxLayout> detailColumn_;
  QPointer<QWidget> detailBody_;
  std::function<QWidget*()> buildDetail_;
  QPointer<kit::PrintFilesRun> printRun_;
  bool rebuildPending_ = false;
  bool compact_ = false;
};

} // namespace veskar::library

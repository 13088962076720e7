#pragma once

#include "correction/exam_correction_stats.h"
#include "kit/ui/print_export/print_export_ports.h"
#include "library/services/exams_controller.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "library/ui/exams_grid_view.h"
#include "library/ui/exams_view_toggle.h"
#include "library/ui/library_openers.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QVBoxLayout;

namespace veskar::store {
class ExamRepository;
class ExternalFileRepository;
class ExamFolderRepository;
} // namespace veskar::store

namespace veskar::library {

class ExamsGridView;

// The static flows of the exam library that the exams page and the exam folder page
// share.
struct ExamsPageActions {
  static inline const QString kNameTaken = QStringLiteral("يوجد امتحان آخر بهذا الاسم — اختر اسمًا مختلفًا");
  // A blank exam with a new id and empty names, created now, in no folder.
  static store::Exam createNewExam();
  // "تأكيد الحذف" / "هل تريد حذف <name>؟"; `onResult` gets true only on "حذف".
  static void showDeleteConfirmation(QWidget* context, const QString& name,
                                     std::function<void(bool)> onResult);
};

// The exams whose normalised name or course contains the normalised query (all of
// them for a query that normalises to nothing), in their order.
std::vector<store::Exam> filterExams(const std::vector<store::Exam>& exams, const std::string& query);

// The confirmation text of a folder deletion.
QString folderDeletionMessage(const store::ExamFolder& folder, const FolderDeletionPreview& preview);

// What the exams page hands to the exam folder page it opens.
struct ExamFolderPageLink {
  store::Exam exam;
  std::string schoolId;
  QString schoolName;
  // Stores a changed exam in the library; false when it was refused (shown already).
  std::function<bool(const store::Exam& changed)> onUpdate;
  // Deletes the exam with its undo toast; false when refused.
  std::function<bool(const store::Exam& exam)> onDelete;
  // The library's name test: true when the name would take another exam's directory.
  std::function<bool(const std::string& name, const std::string& currentName)> nameConflicts;
};

// The exams section of the home shell: the current folder's subfolders, imported
// files and exams, or the school's archive; search; and every change to the library
// through its one ExamsController, whose pending deletions become final when the
// page closes.
class ExamsPage : public QWidget {
  Q_OBJECT
public:
  using StatsLoader =
      std::function<std::map<std::string, omr::ExamCorrectionStats>(const std::string& schoolId)>;
  using FolderPageOpener =
      std::function<void(QWidget* context, ExamFolderPageLink link, std::function<void()> closed)>;

  struct Params {
    std::string schoolId;
    QString schoolName;
    FolderNavController* folders = nullptr; // the shell's, not owned
    // None: the record store's repositories, the school's exam folders on disk and
    // the user-data folder.
    std::optional<ExamLibraryStore> store;
    std::optional<ExamFolderService> directories;
    std::optional<std::filesystem::path> userDataFolder;
    shell::OneShotTimerFactory timers;
    StatsLoader stats;               // none: the saved corrections of the record store
    ExamInfoServices infoServices;   // hasPrintedPapers none: read from `directories`
    FolderPageOpener openFolderPage; // none: the exam folder page
    // The designer, the correction and the preview, and the print export's pickers;
    // the exam folder page it opens gets the same.
    LibraryOpeners openers;
    sheet::PrintExportPorts exportPorts;
  };

  explicit ExamsPage(Params params, QWidget* parent = nullptr);
  ~ExamsPage() override;

  ExamsController& controller() const { return *controller_; }
  ExamsView view() const { return view_; }
  QLineEdit* searchField() const { return search_; }
  ExamsGridView* grid() const { return grid_; }
  const std::map<std::string, omr::ExamCorrectionStats>& correctionStats() const { return stats_; }

  // The flows (also reached through the page's buttons, tiles and cards).
  void createFolder();
  void addExam();
  void openExam(const store::Exam& exam);
  void showExamActions(const store::Exam& exam);
  void showArchivedActions(const store::Exam& exam);
  void dropExamOnFolder(const store::ExamFolder& folder, const store::Exam& exam);
  void showFolderMenu(const store::ExamFolder& folder, const QPoint& globalPos);
  void showFileMenu(const store::ExternalFile& file, const QPoint& globalPos);
  void openFile(const store::ExternalFile& file);
  void setView(ExamsView view);

  // Runs a write; the write-block refusal instead when the library refuses it.
  bool write(const std::function<void()>& action);
  // Stores a changed exam (archived ones in their archive entry); false when refused.
  bool updateExam(const std::string& id, const store::Exam& changed,
                  const std::optional<store::Exam>& oldExam = std::nullopt);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void load();
  void loadCorrectionStats();
  void scheduleRebuild();
  void rebuild();
  // The cards of the current search, without rebuilding the tool line.
  void refilter();
  QWidget* buildToolLine(bool compact);
  QWidget* buildFolderBar();
  QWidget* buildEmptyContent();
  void showWriteBlockedRefusal();
  std::vector<store::Exam> visibleExams() const;
  std::optional<store::Exam> examById(const std::string& id) const;
  bool isArchived(const std::string& id) const;
  bool deleteExamWithUndo(const store::Exam& exam);

  // Item flows.
  void editExamInfo(const store::Exam& exam);
  void moveExamToFolder(const store::Exam& exam);
  void duplicateExam(const store::Exam& exam);
  void archiveExam(const store::Exam& exam);
  void deleteExam(const store::Exam& exam);
  void restoreExam(const store::Exam& exam);
  void deleteArchivedExam(const store::Exam& exam);
  void renameFolder(const store::ExamFolder& folder);
  void moveFolder(const store::ExamFolder& folder);
  void deleteFolder(const store::ExamFolder& folder);
  void renameFile(const store::ExternalFile& file);
  void moveFile(const store::ExternalFile& file);
  void deleteFile(const store::ExternalFile& file);

  Params params_;
  std::unique_ptr<store::ExamRepository> examRepo_;
  std::unique_ptr<store::ExternalFileRepository> fileRepo_;
  std::unique_ptr<store::ExamFolderRepository> folderRepo_;
  std::unique_ptr<ExamsController> controller_;
  ExamsView view_ = ExamsView::exams;
  std::optional<std::string> lastFolder_;
  ExamsView lastView_ = ExamsView::exams;
  std::map<std::string, omr::ExamCorrectionStats> stats_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  QLineEdit* search_ = nullptr;
  QPointer<ExamsGridView> grid_;
  QString searchText_;
  bool rebuildPending_ = false;
  bool compact_ = false;
};

} // namespace veskar::library

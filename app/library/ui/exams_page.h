#pragma once

#include "correction/exam_correction_stats.h"
#include "correction/exam_correction_stats_service.h"
#include "kit/services/background_job.h"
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

namespace veskar::kit {
class FillOrScrollArea;
}

namespace veskar::store {
class ExamRepository;
class ExternalFileRepository;
class ExamFolderRepository;
} // namespace veskar::store

namespace veskar::library {

class ExamsGridView;
class ExamFolderGrid;
class ExternalFileGrid;

// The static flows of the exam library that the exams page and the exam folder page
// share.
struct ExamsPageActions {
  static inline const QString kNameTaken = QStringLiteral("يوجد امتحان آخر بهذا الاسم — اختر اسمًا مختلفًا");
  // A blank exam with a new id and empty names, created now, in no folder.
  static model::Exam createNewExam();
  // "تأكيد الحذف" / "هل تريد حذف <name>؟"; `onResult` gets true only on "حذف".
  static void showDeleteConfirmation(QWidget* context, const QString& name,
                                     std::function<void(bool)> onResult);
};

// The exams whose normalised name or course contains the normalised query (all of
// them for a query that normalises to nothing), in their order.
std::vector<model::Exam> filterExams(const std::vector<model::Exam>& exams, const std::string& query);

// The confirmation text of a folder deletion.
QString folderDeletionMessage(const model::ExamFolder& folder, const FolderDeletionPreview& preview);

// What the exams page hands to the exam folder page it opens.
struct ExamFolderPageLink {
  model::Exam exam;
  std::string schoolId;
  QString schoolName;
  // Stores a changed exam in the library; false when it was refused (shown already).
  std::function<bool(const model::Exam& changed)> onUpdate;
  // Deletes the exam with its undo toast; false when refused.
  std::function<bool(const model::Exam& exam)> onDelete;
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
      std::function<std::map<std::string, correction::ExamCorrectionStats>(const std::string& schoolId)>;
  // The figures read in two steps: what this gives is taken on the UI thread, and it
  // gives them on a worker (decoding a school's corrections is the costly part).
  using StatsReader = std::function<std::function<correction::ExamCorrectionStatsService::Read()>(
      const std::string& schoolId)>;
  using FolderPageOpener =
      std::function<void(QWidget* context, ExamFolderPageLink link, std::function<void()> closed)>;

  struct Params {
    std::string schoolId;
    QString schoolName;
    FolderNavController* folders = nullptr; // the shell's, not owned
    // None: the record store's repositories, the school's exam folders on disk and
    // the user-data folder.
    std::optional<ExamLibraryStore> store;
    std::optional<veskar::store::ExamFolderService> directories;
    std::optional<std::filesystem::path> userDataFolder;
    veskar::OneShotTimerFactory timers;
    StatsLoader stats;               // read on the UI thread when given
    StatsReader statsReader;         // none (and no `stats`): the saved corrections of the record store
    ExamInfoServices infoServices;   // hasPrintedPapers none: read from `directories`
    FolderPageOpener openFolderPage; // none: the exam folder page
    // The designer, the correction and the preview, and the print export's pickers;
    // the exam folder page it opens gets the same.
    LibraryOpeners openers;
    kit::PrintExportPorts exportPorts;
  };

  explicit ExamsPage(Params params, QWidget* parent = nullptr);
  ~ExamsPage() override;

  ExamsController& controller() const { return *controller_; }
  ExamsView view() const { return view_; }
  QLineEdit* searchField() const { return search_; }
  ExamsGridView* grid() const { return grid_; }
  const std::map<std::string, correction::ExamCorrectionStats>& correctionStats() const { return stats_; }

  // The flows (also reached through the page's buttons, tiles and cards).
  void createFolder();
  void addExam();
  void openExam(const model::Exam& exam);
  void showExamActions(const model::Exam& exam);
  void showArchivedActions(const model::Exam& exam);
  void dropExamOnFolder(const model::ExamFolder& folder, const model::Exam& exam);
  void showFolderMenu(const model::ExamFolder& folder, const QPoint& globalPos);
  void showFileMenu(const model::ExternalFile& file, const QPoint& globalPos);
  void openFile(const model::ExternalFile& file);
  void setView(ExamsView view);

  // Runs a write; the write-block refusal instead when the library refuses it.
  bool write(const std::function<void()>& action);
  // Stores a changed exam (archived ones in their archive entry); false when refused.
  bool updateExam(const std::string& id, const model::Exam& changed,
                  const std::optional<model::Exam>& oldExam = std::nullopt);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void load();
  void loadCorrectionStats();
  void showCorrectionStats(std::map<std::string, correction::ExamCorrectionStats> stats);
  void scheduleRebuild();
  void rebuild();
  ExamsGridView::Params gridParams();
  // The cards of the current search, without rebuilding the tool line.
  void refilter();
  QWidget* buildToolLine(bool compact);
  void showFolderBar();
  QWidget* buildEmptyContent();
  void showWriteBlockedRefusal();
  std::vector<model::Exam> visibleExams() const;
  std::optional<model::Exam> examById(const std::string& id) const;
  bool isArchived(const std::string& id) const;
  bool deleteExamWithUndo(const model::Exam& exam);

  // Item flows.
  void editExamInfo(const model::Exam& exam);
  void moveExamToFolder(const model::Exam& exam);
  void duplicateExam(const model::Exam& exam);
  void archiveExam(const model::Exam& exam);
  void deleteExam(const model::Exam& exam);
  void restoreExam(const model::Exam& exam);
  void deleteArchivedExam(const model::Exam& exam);
  void renameFolder(const model::ExamFolder& folder);
  void moveFolder(const model::ExamFolder& folder);
  void deleteFolder(const model::ExamFolder& folder);
  void renameFile(const model::ExternalFile& file);
  void moveFile(const model::ExternalFile& file);
  void deleteFile(const model::ExternalFile& file);

  Params params_;
  std::unique_ptr<store::ExamRepository> examRepo_;
  std::unique_ptr<store::ExternalFileRepository> fileRepo_;
  std::unique_ptr<store::ExamFolderRepository> folderRepo_;
  std::unique_ptr<ExamsController> controller_;
  ExamsView view_ = ExamsView::exams;
  std::optional<std::string> lastFolder_;
  ExamsView lastView_ = ExamsView::exams;
  std::map<std::string, correction::ExamCorrectionStats> stats_;
  kit::FillOrScrollArea* fill_ = nullptr; // the page's column: scrolls whole in a low window
  QVBoxLayout* column_ = nullptr;
  QWidget* toolLine_ = nullptr;
  QWidget* folderBar_ = nullptr;
  ExamFolderGrid* folderGrid_ = nullptr;
  ExternalFileGrid* fileGrid_ = nullptr;
  kit::BackgroundJob statsJob_;
  QLineEdit* search_ = nullptr;
  ExamsGridView* grid_ = nullptr;
  QString searchText_;
  bool rebuildPending_ = false;
  bool compact_ = false;
};

} // namespace veskar::library

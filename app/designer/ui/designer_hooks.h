#pragma once

#include "core/date_time.h"
#include "correction/validation_report.h"
#include "model/content/exam_canvas_config.h"
#include "model/library/exam.h"
#include "model/library/subject.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace veskar::designer {

// The newest exported students' papers of an exam.
struct PapersExportInfo {
  std::filesystem::path folder;
  DateTime modified;
};

// The exam's directory on disk, for one school.
class ExamFolderAccess {
public:
  virtual ~ExamFolderAccess() = default;
  // Creates the exam's directory when missing; throws when it cannot be made.
  virtual std::filesystem::path ensureExamFolder(const model::Exam& exam) = 0;
  virtual std::filesystem::path getExamFolderPath(const model::Exam& exam) = 0;
  virtual std::optional<PapersExportInfo> findLatestPapersExport(const model::Exam& exam) = 0;
  // The directory the exam's name leads to is another exam's.
  virtual bool belongsToAnotherExam(const model::Exam& exam) = 0;
};

// One print run of an exam's personalised sheets into its print folder.
class ExamExportRun {
public:
  using Done = std::function<void(std::exception_ptr failure)>;
  virtual ~ExamExportRun() = default;
  // Asks about a previous export when told to, then prints; `done` is called once,
  // with the failure when printing failed.
  virtual void exportExam(bool pickStudents, bool promptIfAlreadyExported, Done done) = 0;
};

// Everything the designer takes from outside its folder. `defaults()` fills what the
// lower layers provide; the application wires the rest when it opens the designer.
struct DesignerHooks {
  // Milliseconds since the epoch (new section and objective ids).
  std::function<std::int64_t()> nowMs;
  // The active school's id and name, or none.
  std::function<std::optional<std::pair<std::string, std::string>>()> activeSchool;
  // The exam folder service of a school (by name).
  std::function<std::shared_ptr<ExamFolderAccess>(const std::string& schoolName)> folderService;
  // A print run; `onContentChanged` receives the content with a scope chosen while printing.
  std::function<std::unique_ptr<ExamExportRun>(
      const model::ExamCanvasConfig& content, QWidget* context, const QString& schoolId,
      std::function<void(const model::ExamCanvasConfig&)> onContentChanged,
      const std::optional<std::string>& schoolName)>
      exportRun;
  // The answer-key side file: true when written.
  std::function<bool(const model::ExamCanvasConfig& content, const std::filesystem::path& folder)>
      writeAnswerKeySidecar;
  // Stores the exam a save makes, before the save is reported: true when it is stored,
  // false when it is not and the teacher was told why. None: the exam is stored only with
  // the page's result when it closes.
  std::function<bool(const model::Exam& exam)> storeExam;
  std::function<correction::ValidationReport(const model::ExamCanvasConfig& content)> validate;
  // The validation dialogs: block (closed) and warn (true to go on).
  std::function<void(QWidget* context, const correction::ValidationReport& report, const QString& actionWord,
                     std::function<void()> closed)>
      showValidationBlock;
  std::function<void(QWidget* context, const correction::ValidationReport& report, const QString& goOnLabel,
                     std::function<void(bool)> answer)>
      showValidationWarn;
  // Opens a folder in the file manager.
  std::function<void(const QString& path)> reveal;
  // The school's subjects, oldest first (empty when they cannot be read), and adding one.
  std::function<std::vector<model::Subject>(const std::string& schoolId)> subjects;
  std::function<void(const model::Subject& subject)> addSubject;

  static DesignerHooks defaults();
};

} // namespace veskar::designer

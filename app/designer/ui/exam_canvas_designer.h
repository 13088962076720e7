#pragma once

#include "designer/ui/designer_hooks.h"
#include "designer/ui/designer_inputs.h"
#include "model/library/exam.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace veskar::kit {
class AppDialogRoute;
class UnsavedChangesGuard;
} // namespace veskar::kit

namespace veskar::designer {

class CanvasToolbar;
class ExamCanvasLayout;

// What the leave question answered.
enum class LeaveChoice { stay, leave, save };

// The three-choice question asked when leaving with unsaved changes; dismissing it
// answers stay.
kit::AppDialogRoute* showLeaveDialog(QWidget* context, std::function<void(LeaveChoice)> onChoice);

// The full-screen page on which a teacher edits one exam's sheet content. It owns the
// working copy, knows whether it differs from what was last saved, guards the way
// back, runs its long actions (save, print, objectives) one at a time, and ends with
// `finished`: the saved exam, or none when left without saving.
class ExamCanvasDesigner : public QWidget {
  Q_OBJECT
public:
  ExamCanvasDesigner(model::Exam exam, QString schoolId, DesignerHooks hooks = DesignerHooks::defaults(),
                     QWidget* parent = nullptr);
  ~ExamCanvasDesigner() override;

  // --- State ---
  std::shared_ptr<const model::ExamCanvasConfig> content() const { return content_; }
  int configRevision() const { return revision_; }
  bool isBusy() const { return busy_; }
  bool isDirty() const { return signature_ != baseline_; }
  bool isClosed() const { return closed_; }
  const model::Exam& openedExam() const { return opened_; }
  const QString& schoolId() const { return schoolId_; }
  DesignerCallbacks callbacks();

  // --- Edit operations ---
  void setConfig(const model::ExamCanvasConfig& content); // revision + 1
  void setHeader(const QString& examName, const QString& courseName, const QString& className);
  void setAnswer(const std::string& sectionId, std::int64_t index, std::int64_t option);
  void fillAll(const std::string& sectionId, std::int64_t option);
  void addSection(model::SectionType type);
  void updateSection(const std::string& sectionId, const model::ExamSection& section);

  // --- Long actions (each under the busy flag) ---
  void save();
  void exportPapers();
  void editObjectives();
  // The toolbar's back: leaves at once when clean, else asks the leave question.
  void handleBack();

  // Runs `action` as the one long action: dropped while another runs. The busy flag
  // is held until `done` is called; a failure (thrown at once or handed to `done`)
  // clears it and reaches `onEnd`, or is thrown on when there is no `onEnd`.
  using Done = std::function<void(std::exception_ptr failure)>;
  using Action = std::function<void(Done done)>;
  void runExclusive(Action action, Done onEnd = {});

  ExamCanvasLayout* canvasLayout() const { return layout_; }
  CanvasToolbar* toolbar() const { return toolbar_; }
  kit::UnsavedChangesGuard* guard() const { return guard_; }

signals:
  void finished(std::optional<veskar::model::Exam> exam);
  // After every change of the working content, the busy flag or the baseline.
  void stateChanged();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void publish(model::ExamCanvasConfig content, bool newRevision);
  void setBusy(bool busy);
  void refreshViews();
  void closeWith(std::optional<model::Exam> exam);
  kit::AppDialogRoute* askLeave(QWidget* context, std::function<void()> leave);

  // Save and print (each ends by calling `done`).
  void saveExam(bool thenPrint, Done done);
  void exportExam(Done done);
  void exportStudentPapers(bool promptIfAlreadyExported, Done done);
  void runExport(std::function<void(ExamExportRun&, Done)> action, Done done);
  void runPreflightGate(const model::ExamCanvasConfig& content, const QString& word,
                        std::function<void(bool)> next);
  void runValidationGate(const model::ExamCanvasConfig& content, const QString& word,
                         std::function<void(bool)> next);
  // Writes the answer-key side file; the warning to show once the exam is stored when it
  // could not be written.
  std::optional<QString> writeSidecar(const model::ExamCanvasConfig& content, const model::Exam& exam);
  std::optional<PapersExportInfo> findPreviousExport(const model::Exam& exam);
  // The exam's name leads to another exam's directory: the refusal is shown (titled
  // "لم يتم " and the action word) and nothing may be written.
  bool refuseAnotherExamsName(const model::Exam& exam, const QString& word);
  void showSavedDialog(const std::optional<PapersExportInfo>& previous, std::function<void(bool)> answer);
  model::Exam savedExam() const;
  // What leaving a clean page returns: none, unless printing set the scope.
  std::optional<model::Exam> leaveResult() const;
  void editObjectivesAction(Done done);

  model::Exam opened_;
  QString schoolId_;
  DesignerHooks hooks_;
  std::shared_ptr<const model::ExamCanvasConfig> content_;
  std::string signature_; // of content_, computed once per content object
  std::string baseline_;
  int revision_ = 0;
  QString openedCourse_; // as opened, for the toolbar's subtitle
  QString openedClass_;
  bool busy_ = false;
  bool closed_ = false;
  bool destroying_ = false;
  // Printing chose the exam's scope (not part of the signature, so the page stays clean).
  bool scopeSetByPrint_ = false;
  // The exam saved by this page, returned when it closes.
  std::optional<model::Exam> saved_;
  kit::UnsavedChangesGuard* guard_ = nullptr;
  CanvasToolbar* toolbar_ = nullptr;
  ExamCanvasLayout* layout_ = nullptr;
};

} // namespace veskar::designer

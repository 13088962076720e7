#pragma once

#include "library/ui/scope_picker.h"
#include "model/library/exam.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QAction;
class QToolButton;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::library {

// What the information sheet needs from outside the library's screens.
struct ExamInfoServices {
  ScopePickerFactory scopePicker; // empty: the plain class field
  // Whether sheets of the exam were printed (the print step recorded students or an
  // exported papers file exists); empty, or a failure, counts as no.
  std::function<bool(const model::Exam&)> hasPrintedPapers;
};

// Edits an exam's name, course (with the school's subjects as suggestions), class
// text and scope; it stores nothing: "حفظ" hands the changed exam to `onSave`, whose
// opener closes the sheet or keeps it open. ObjectNames: "infoNameField",
// "infoCourseField", "infoSubjectsButton", "infoSave", "infoCancel".
class ExamEditInfoSheet : public QWidget {
  Q_OBJECT
public:
  static inline const QString kNewExamName = QStringLiteral("امتحان جديد");
  static inline const QString kScopeMissing = QStringLiteral("اختر نطاق الامتحان (الصف/الفصل) قبل الحفظ");
  // The sheet takes at most and at least these shares of the window's height.
  static constexpr double kMaxHeightShare = 0.85;
  static constexpr double kMinHeightShare = 0.3;

  struct Params {
    model::Exam exam;
    std::function<void(const model::Exam&)> onSave;
    std::function<void()> onCancel;
    std::string schoolId;
    std::optional<QString> schoolName; // none: printed papers are never found
    ExamInfoServices services;
    bool compact = false;
    bool isNew = false; // titled "إضافة امتحان" instead of "تعديل معلومات الامتحان"
  };

  explicit ExamEditInfoSheet(Params params, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return name_; }
  QLineEdit* courseField() const { return course_; }
  QToolButton* subjectsButton() const { return subjects_; }
  const std::vector<QString>& suggestions() const { return suggestions_; }
  const QString& classText() const { return classText_; }
  bool scopeRequired() const { return scopeRequired_; }
  const std::optional<std::string>& chosenScope() const { return scopeNodeId_; }

  // Whether a field or the scope differs from what the sheet opened with.
  bool dirty() const;

  // "حفظ".
  void save();
  // The suggestion list as a sheet; a choice replaces the course text.
  void pickSuggestion();

private:
  void loadSuggestions();
  void finishSave();
  bool printedPapers() const;

  Params params_;
  QLineEdit* name_;
  QLineEdit* course_;
  QAction* subjectsAction_ = nullptr;
  QToolButton* subjects_ = nullptr; // the action's button in the course field
  QString classText_;
  std::optional<std::string> scopeNodeId_;
  std::optional<std::int64_t> scopeTierIndex_;
  std::vector<QString> suggestions_;
  bool scopeRequired_ = false;
  // What the sheet opened with, for dirty().
  QString initialName_;
  QString initialCourse_;
  QString initialClassText_;
  std::optional<std::string> initialScope_;
};

// The school's subjects as a sheet titled "اختر مادة", at most 60 % of the window high,
// the one equal to `current` marked; `done` gets the one chosen, or none.
kit::AppDialogRoute* showSubjectSuggestions(QWidget* context, const std::vector<QString>& suggestions,
                                            const QString& current,
                                            std::function<void(std::optional<QString>)> done);

// Shows the information sheet as a bottom sheet that neither a click outside nor a
// drag closes; Escape does, asking first while it is dirty(). When it saves, `nameCheck` (given the saved
// exam's name) answers a refusal text, shown with showRefusal while the sheet stays open, or none, and the
// sheet closes with the exam; cancelling answers none.
using NameCheck = std::function<std::optional<QString>(const std::string& name)>;
kit::AppDialogRoute* openExamInfoEditor(QWidget* context, const model::Exam& exam,
                                        const std::string& schoolId, NameCheck nameCheck,
                                        std::optional<QString> schoolName, ExamInfoServices services,
                                        std::function<void(std::optional<model::Exam>)> onResult,
                                        bool isNew = false);

} // namespace veskar::library

#pragma once

#include "grades/grades_state.h"
#include "model/content/exam_section.h"

#include <QFrame>

#include <string>

class QLabel;

namespace veskar::grades {

class ElidedLabel;

class GhostIconButton;
class MarkField;

// One bubble section in the grades editor: its distribute button, its title (a tap
// opens its answer sheet) with "{k}/{n} إجابة" under it, and its mark field.
class SectionHeaderRow : public QFrame {
  Q_OBJECT
public:
  struct Inputs {
    model::ExamSection section;
    std::int64_t keyed = 0; // keyed answers of the section
    bool compact = false;
    std::string language = "ar";
  };
  SectionHeaderRow(const Inputs& inputs, GradesState* state, QWidget* parent = nullptr);

  void setInputs(const Inputs& inputs);
  void setState(GradesState* state);
  const Inputs& inputs() const { return inputs_; }
  MarkField* markField() const { return mark_; }
  QString countText() const;
  // Whether the count shows in the primary colour (every question keyed).
  bool countComplete() const { return inputs_.keyed == inputs_.section.count; }

signals:
  void sectionMarkChanged(const std::string& sectionId, double mark);
  void distributeRequested(const std::string& sectionId);
  void titleTapped(const std::string& sectionId);

protected:
  void changeEvent(QEvent* event) override;

private:
  void refresh();

  Inputs inputs_;
  GhostIconButton* distribute_;
  QWidget* titleBlock_;
  ElidedLabel* title_;
  QLabel* editIcon_;
  QLabel* count_;
  MarkField* mark_;
};

} // namespace veskar::grades

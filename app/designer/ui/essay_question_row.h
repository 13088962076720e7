#pragma once

// The card of one essay question in the essay panel: a header (number, type icon and
// Arabic type label, delete while expanded inside a picture group, chevron) and, while
// expanded, the question's editor. Expanding and collapsing take 200 ms: the accent
// bar along the start side widens to 3 pixels and narrows to none, the chevron turns
// half a turn, and the editor's area grows and shrinks on an ease-out cubic curve. The
// editor is made on expanding and dropped once the row has closed.

#include "designer/ui/essay_question_editor.h"

#include <QFrame>

#include <optional>

class QLabel;
class QPropertyAnimation;
class QToolButton;

namespace veskar::designer {

class EssayEditorClip;

class EssayQuestionRow : public QFrame {
  Q_OBJECT
  Q_PROPERTY(double expansion READ expansion WRITE setExpansion)
  Q_PROPERTY(double editorShare READ editorShare WRITE setEditorShare)
public:
  static constexpr int kChangeMs = 200;
  struct Inputs {
    std::int64_t number = 1;
    std::int64_t index = 0;
    std::string language = "ar";
    bool expanded = false;
    bool grouped = false; // offers the delete button
  };
  EssayQuestionRow(const Inputs& inputs, const model::ExamSection& section, SectionChanged onSectionChanged,
                   std::shared_ptr<ImagePicker> picker, QWidget* parent = nullptr);
  void setSection(const model::ExamSection& section);
  void setExpanded(bool expanded);
  // The row's printed number and whether it stands in a picture's group (kept as the list
  // around it changes).
  void setPlace(std::int64_t number, bool grouped);
  const Inputs& inputs() const { return inputs_; }
  bool expanded() const { return inputs_.expanded; }
  EssayQuestionContent* content() const { return content_; }
  QToolButton* removeButton() const { return remove_; }
  QAbstractButton* header() const { return header_; }

  // 0 collapsed .. 1 expanded, as drawn now: the accent bar's width (3 pixels at 1)
  // and the chevron's turn (half a turn at 1) follow it evenly.
  double expansion() const { return expansion_; }
  void setExpansion(double expansion);
  double accentBarWidth() const { return 3 * expansion_; }
  double chevronAngle() const { return 180 * expansion_; }
  // The share of its height the editor's area shows, moved on an ease-out cubic curve.
  double editorShare() const { return editorShare_; }
  void setEditorShare(double share);
  QWidget* editorArea() const;
  // The two animations of a change, run together.
  QPropertyAnimation* expansionAnimation() const { return change_; }
  QPropertyAnimation* editorAnimation() const { return grow_; }

signals:
  void toggled(std::int64_t index);
  void removeRequested(std::int64_t index);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void refreshHeader();
  void applyArrangement();
  void placeFace();
  void dropClosedEditor();
  Inputs inputs_;
  model::ExamSection section_;
  // The answer type the header shows.
  std::optional<model::EssayAnswerType> shownType_;
  SectionChanged onSectionChanged_;
  std::shared_ptr<ImagePicker> picker_;
  QAbstractButton* header_;
  QLabel* badge_;
  QLabel* typeIcon_;
  QLabel* typeLabel_;
  QToolButton* remove_;
  QWidget* chevron_;
  EssayEditorClip* clip_;
  // Lies over the card's place, under everything, and casts the card's shadow.
  QWidget* face_;
  EssayQuestionContent* content_ = nullptr;
  double expansion_ = 0;
  double editorShare_ = 0;
  CompactReading compact_;
  QPropertyAnimation* change_;
  QPropertyAnimation* grow_;
};

} // namespace veskar::designer

#pragma once

#include "grades/essay_key_marks.h"
#include "grades/ui/circle_strip.h"
#include "model/content/exam_section.h"

#include <QFrame>

#include <string>
#include <vector>

class QLabel;
class QScrollBar;

namespace veskar::grades {

class ElidedLabel;

// One strip of a key row: its label in a 58-wide column, then its circles in a row that
// scrolls sideways under a thin bar when it is wider than the strip, always left to
// right. The strip paints its label and circles itself: a card of a hundred questions is
// two hundred strips, not thousands of buttons. The keys start on the chosen circle, and
// the circle they move to comes into view. Dimmed to 40 % and inert when told.
class KeyStrip : public CircleStrip {
  Q_OBJECT
public:
  static constexpr int kLabelWidth = 58;
  static constexpr int kLabelGap = 6;

  KeyStrip(const QString& label, QWidget* parent = nullptr);
  // Replaces the circles; `selected` is the index of the selected one, or -1.
  void setCircles(const QStringList& labels, int selected, bool dense);
  void setSelected(int selected);
  void setDimmed(bool dimmed);
  bool isDimmed() const { return dimmed_; }
  const QStringList& labels() const { return labels_; }
  int selected() const { return selected_; }
  bool isDense() const { return dense_; }
  // Where circle j's slot lies in the strip, scrolled as the row is now.
  QRect circleRect(int circle) const override;
  // The circle with the keys' focus, -1 without the focus.
  int focusedCircle() const { return hasFocus() ? current() : -1; }
  // The bar under the circles, shown only while they do not fit.
  QScrollBar* scrollBar() const { return bar_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  int circleCount() const override { return static_cast<int>(labels_.size()); }
  int chosenCircle() const override;
  int focusStart(Qt::FocusReason reason) const override;
  void showCircle(int circle) override;
  void tap(int circle) override;

private:
  int circlesHeight() const;
  int rowWidth() const;
  QRect rowArea() const;
  int circleAt(const QPoint& pos) const;
  void fitRow();

  QString label_;
  QScrollBar* bar_;
  QStringList labels_;
  int selected_ = -1;
  bool dense_ = true;
  bool dimmed_ = false;
  int hovered_ = -1;
  int pressed_ = -1;
};

// The key mark of one essay question: its label and "المظلل {K}/{M}", then the whole
// strip (M .. 0) and, with fraction cells, the fraction strip, always left to right.
class EssayKeyRow : public QFrame {
  Q_OBJECT
public:
  EssayKeyRow(const EssayKeyQuestion& question, const std::string& language, bool compact,
              QWidget* parent = nullptr);
  void setQuestion(const EssayKeyQuestion& question, const std::string& language, bool compact);
  const EssayKeyQuestion& question() const { return question_; }

  QString summaryText() const;
  // The label as the row shows it: the section's title one run of its own, then the
  // number, in the row's direction.
  QString labelLine() const;
  KeyStrip* wholeStrip() const { return whole_; }
  KeyStrip* fractionStrip() const { return fraction_; }

signals:
  void keyMarkChosen(double mark);

protected:
  void changeEvent(QEvent* event) override;

private:
  void refresh(bool rebuild);
  QString digits(const std::string& text) const;

  EssayKeyQuestion question_;
  std::string language_;
  bool compact_;
  std::vector<double> fractions_;
  ElidedLabel* label_;
  QLabel* summary_;
  KeyStrip* whole_;
  KeyStrip* fraction_;
};

// The key marks of the essay questions of one essay section; nothing when no
// question has a maximum mark above 0. A tap reports the question and its new mark.
class EssayKeyGradesCard : public QFrame {
  Q_OBJECT
public:
  EssayKeyGradesCard(const model::ExamSection& section, const std::string& language, bool compact,
                     QWidget* parent = nullptr);
  void setInputs(const model::ExamSection& section, const std::string& language, bool compact);
  const std::vector<EssayKeyRow*>& rows() const { return rows_; }

signals:
  void keyGradeChanged(std::int64_t index, double mark);

private:
  std::vector<EssayKeyRow*> rows_;
  std::vector<QFrame*> dividers_;
};

} // namespace veskar::grades

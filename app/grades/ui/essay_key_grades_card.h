#pragma once

#include "grades/essay_key_marks.h"
#include "model/content/exam_section.h"

#include <QFrame>

#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace veskar::grades {

class AnswerOptionCircle;
class ElidedLabel;

// One strip of a key row: its label in a 58-wide column, then its circles in a
// horizontally scrolling row. Dimmed to 40 % and inert when told.
class KeyStrip : public QWidget {
  Q_OBJECT
public:
  KeyStrip(const QString& label, QWidget* parent = nullptr);
  // Replaces the circles; `selected` is the index of the selected one, or -1.
  void setCircles(const QStringList& labels, int selected, bool dense);
  void setSelected(int selected);
  void setDimmed(bool dimmed);
  bool isDimmed() const { return dimmed_; }
  const std::vector<AnswerOptionCircle*>& circles() const { return circles_; }

signals:
  void tapped(int circle);

protected:
  void changeEvent(QEvent* event) override;

private:
  void restyle();
  void fitHeight();

  QLabel* label_;
  QScrollArea* scroll_;
  QWidget* row_;
  QHBoxLayout* rowLayout_;
  std::vector<AnswerOptionCircle*> circles_;
  QStringList labels_;
  bool dense_ = true;
  bool dimmed_ = false;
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

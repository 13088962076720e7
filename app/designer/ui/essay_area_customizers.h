#pragma once

// The answer-area settings of lines, number cells and boxes. Each view is given the
// question's settings and reports a changed copy; the host writes it and hands the
// view the stored settings again (setInputs), so what is shown follows the store.

#include "designer/ui/settings_views.h"
#include "model/content/essay_answer_type.h"
#include "model/content/essay_config.h"
#include "model/content/exam_section.h"

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

namespace veskar::kit {
class TagChip;
}

namespace veskar::designer {

class Stepper;

using EssayConfigChanged = std::function<void(const model::EssayConfig&)>;

// A label filling the row, then minus / value / plus. A press reports the value one
// step away, limited to min..max; a stored value is not snapped to the step.
class EssayStepperRow : public QWidget {
  Q_OBJECT
public:
  EssayStepperRow(const QString& label, int value, int minimum, int maximum, int step,
                  std::function<void(int)> onChanged, QWidget* parent = nullptr);
  void setValue(int value);
  int value() const { return value_; }
  Stepper* stepper() const { return stepper_; }
  QLabel* label() const { return label_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void restyle();
  QLabel* label_;
  Stepper* stepper_;
  int value_;
  int minimum_;
  int maximum_;
  int step_;
  std::function<void(int)> onChanged_;
};

// "عدد الأسطر" (the count that prints, 1..20) and "المسافة بين الأسطر" (24..60, step 4).
class EssayLinesCustomizer : public QWidget {
  Q_OBJECT
public:
  EssayLinesCustomizer(const model::ExamSection& section, std::int64_t questionIndex,
                       const model::EssayConfig& config, EssayConfigChanged onChanged,
                       QWidget* parent = nullptr);
  void setInputs(const model::ExamSection& section, std::int64_t questionIndex,
                 const model::EssayConfig& config);
  EssayStepperRow* countRow() const { return count_; }
  EssayStepperRow* gapRow() const { return gap_; }

private:
  model::EssayConfig config_;
  EssayConfigChanged onChanged_;
  EssayStepperRow* count_;
  EssayStepperRow* gap_;
};

// "عدد الصفوف": the rows the sheet prints, 1..40.
class EssayBoxesCustomizer : public QWidget {
  Q_OBJECT
public:
  EssayBoxesCustomizer(const model::ExamSection& section, std::int64_t questionIndex,
                       const model::EssayConfig& config, EssayConfigChanged onChanged,
                       QWidget* parent = nullptr);
  void setInputs(const model::ExamSection& section, std::int64_t questionIndex,
                 const model::EssayConfig& config);
  EssayStepperRow* rowsRow() const { return rows_; }

private:
  model::EssayConfig config_;
  EssayConfigChanged onChanged_;
  EssayStepperRow* rows_;
};

// "عدد الإجابات" of a column (2..8, 3 by default) or a row (2..10, 4) of answer cells. A
// stored count outside the range is shown as it is; the first press brings it in.
class EssayNumberCustomizer : public QFrame {
  Q_OBJECT
public:
  EssayNumberCustomizer(const model::EssayConfig& config, model::EssayAnswerType answerType,
                        EssayConfigChanged onChanged, QWidget* parent = nullptr);
  void setInputs(const model::EssayConfig& config, model::EssayAnswerType answerType);

  int answerCount() const; // the stored count or the type's default
  int minCount() const { return 2; }
  int maxCount() const;
  QString shownText() const { return text_; }
  QToolButton* minusButton() const { return minus_; }
  QToolButton* plusButton() const { return plus_; }
  QLabel* rangeLabel() const { return range_; }
  QString tagText() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  int shown() const;
  void press(int delta);
  void refresh();
  model::EssayConfig config_;
  model::EssayAnswerType type_;
  EssayConfigChanged onChanged_;
  QString text_;
  QWidget* tagHolder_;
  kit::TagChip* tag_ = nullptr;
  QLabel* range_;
  QLabel* value_;
  QToolButton* minus_;
  QToolButton* plus_;
  bool restyling_ = false;
  CompactReading compact_;
};

} // namespace veskar::designer

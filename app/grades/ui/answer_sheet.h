#pragma once

#include "grades/grades_state.h"
#include "model/content/exam_canvas_config.h"

#include <QFrame>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace veskar::kit {
class AppDialogRoute;
} // namespace veskar::kit

namespace veskar::grades {

class ElidedLabel;

class MarkField;
class OptionStrip;

// Where an answer sheet reports to: the host's answer events and the grades
// editor's debounced delivery after a question mark changed.
struct AnswerSheetHost {
  std::function<void(const std::string& sectionId, std::int64_t index, std::int64_t option)> onAnswerChanged;
  std::function<void(const std::string& sectionId, std::int64_t option)> onFillAll;
  std::function<void()> onGradeChanged;
};

struct AnswerSheetInputs {
  model::ExamSection section;
  QStringList labels; // one option circle and one quick-fill chip per label
  model::ContentAnswerKey answerKey;
  double fallback = 1.0; // the mark of a question whose field holds no number
  std::string language = "ar";
};

// The answer key and question marks of one bubble section: a quick-fill row, then
// one row per question with its option circles and its mark field. Inline it has
// no title row and does not scroll; as a bottom sheet it has a title with the
// keyed counter and its list scrolls.
//
// The sheet keeps its own copy of the answers for display and reports every change
// to the host, which stores it. Its copy follows the section's question count and
// is read again from the key whenever the host's key changes.
class AnswerSheet : public QFrame {
  Q_OBJECT
public:
  AnswerSheet(bool inlineForm, const AnswerSheetInputs& inputs, std::shared_ptr<GradesState> state,
              AnswerSheetHost host, QWidget* parent = nullptr);

  void setInputs(const AnswerSheetInputs& inputs);
  void setState(std::shared_ptr<GradesState> state);
  const AnswerSheetInputs& inputs() const { return inputs_; }
  bool isInline() const { return inline_; }

  std::int64_t keyed() const { return keyed_; }
  std::optional<std::int64_t> answer(std::int64_t index) const;
  std::int64_t rowCount() const { return static_cast<std::int64_t>(rows_.size()); }
  OptionStrip* strip(std::int64_t index) const;
  MarkField* markField(std::int64_t index) const;
  // The counter of the bottom-sheet form ("{k}/{n}"), empty inline.
  QString counterText() const;

  bool hasHeightForWidth() const override;

  // The option labels of a section for the paper language.
  static QStringList labelsFor(const model::ExamSection& section, const std::string& language);

protected:
  void changeEvent(QEvent* event) override;

private:
  struct Row {
    QWidget* widget = nullptr;
    QLabel* number = nullptr;
    OptionStrip* strip = nullptr;
    MarkField* mark = nullptr;
  };

  void buildQuickFill(QVBoxLayout* column);
  void syncRows();
  Row makeRow(std::int64_t index);
  void readKey();
  void set(std::int64_t index, std::int64_t option);
  void confirmFillAll(std::int64_t option);
  void fillAll(std::int64_t option);
  void showCounter();
  void restyle();
  QString digits(const std::string& text) const;

  bool inline_;
  AnswerSheetInputs inputs_;
  std::shared_ptr<GradesState> state_;
  AnswerSheetHost host_;
  std::vector<std::optional<std::int64_t>> answers_;
  std::int64_t keyed_ = 0;
  std::vector<Row> rows_;

  ElidedLabel* title_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* fillLabel_ = nullptr;
  QWidget* chipRow_ = nullptr;
  std::vector<QPushButton*> chips_;
  QToolButton* clear_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
};

// The inline form, opened under its section's row.
class InlineAnswerSheet : public AnswerSheet {
  Q_OBJECT
public:
  InlineAnswerSheet(const AnswerSheetInputs& inputs, std::shared_ptr<GradesState> state, AnswerSheetHost host,
                    QWidget* parent = nullptr)
      : AnswerSheet(true, inputs, std::move(state), std::move(host), parent) {}
};

// Opens the answer sheet of a section as a modal bottom sheet, min(55 % of the
// window, the window less the on-screen keyboard) high. Returns its route (none
// without a window).
kit::AppDialogRoute* showAnswerSheet(QWidget* context, const AnswerSheetInputs& inputs,
                                     std::shared_ptr<GradesState> state, AnswerSheetHost host);

} // namespace veskar::grades

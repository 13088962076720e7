/*
 * Shows one section's answer key as rows of circles and mark fields and passes each change on.
 * answers_, keyed_ and rows_ have to agree: readKey() or setInputs() sizes the answers, then
 * syncRows() brings the rows to the same length. A tapped circle goes through set(), a quick-fill
 * chip through confirmFillAll() and fillAll(); both update the answers, the circles and the
 * counter before they call the host. Marks take another path: they are written to the shared
 * GradesState, and the host is told only that a grade changed. An option of -1 stands for no
 * answer.
 */
#include "grades/ui/answer_sheet.h"

#include "core/arabic_count.h"
#include "grades/answer_key_rules.h"
#include "grades/mark_text.h"
#include "grades/ui/answer_option_circle.h"
#include "grades/ui/designer_look.h"
#include "grades/ui/grade_fields.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/font_icon.h"
#include "model/scoring/question_type_config.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar::grades {
namespace {

constexpr int kNumberWidth = 36;

// A row that scrolls sideways: as tall as its content, and taller by its scroll bar while
// the content is wider than the row, so that the bar stands under the content, not over
// the bottom of it.
class AnswerSheetSideScroller : public QScrollArea {
public:
  AnswerSheetSideScroller(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The content keeps its own width instead of being squeezed to the row, which is what makes it
    // scroll.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No stop of its own: it follows the focus through the chips or circles it holds.
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(scrollAreaStyle());
    // The style has to be applied before measuring, or the fonts and padding it sets would be
    // missing from the size the content then keeps.
    content->ensurePolished();
    content->adjustSize();
    setWidget(content);
    // QScrollArea::setWidget() turns the background fill on, so switching it off has to come after
    // that call.
    content->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No real width is known yet, so the widest possible is assumed: the row starts without room
    // for a scroll bar, and the first resize adds that room if it is needed.
    setFixedHeight(heightAt(QWIDGETSIZE_MAX));
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    // Fixing the height can bring another resize event. heightAt() depends on the width and not on
    // the height, so the second pass finds nothing to change and the chain ends.
    if (const int h = heightAt(width()); h != height()) setFixedHeight(h);
  }

private:
  // Content 220 wide and 40 high in a row 200 wide has to scroll, so the row is 42 plus the bar's
  // height; in a row of 220 or more it is 42. The frame width is subtracted because it takes room
  // from the content.
  int heightAt(int width) const {
    const QSize content = widget()->sizeHint();
    const bool scrolls = content.width() > width - 2 * frameWidth();
    return content.height() + 2 + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
  }
};

QScrollArea* horizontalScroller(QWidget* content, QWidget* parent) {
  return new AnswerSheetSideScroller(content, parent);
}

// Reads the colours of the look at each call, so the sheet must be set again after a palette
// change; restyle() does that.
QString chipStyle() {
  return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; "
                        "border-radius: 15px; padding: 4px 12px; min-width: 14px; font-weight: 600; }"
                        "QPushButton:hover { background-color: %4; }")
      .arg(kit::cssColor(faded(Look::text(), 0.06)), kit::cssColor(Look::text()),
           kit::cssColor(faded(Look::outline(), 0.6)), kit::cssColor(faded(Look::primary(), 0.12)));
}

// A hidden keyboard counts as 0, whatever rectangle the input method still reports, so the sheet
// gets its full room back when the keyboard closes.
int keyboardHeight() {
  QInputMethod* method = QGuiApplication::inputMethod();
  if (method == nullptr || !method->isVisible()) return 0;
  return static_cast<int>(method->keyboardRectangle().height());
}

} // namespace

// The position of a label is the option number used everywhere else: the third label is option 2
// in the answers, in the chips and in what the host receives.
QStringList AnswerSheet::labelsFor(const model::ExamSection& section, const std::string& language) {
  QStringList labels;
  for (const auto& label :
       model::QuestionTypeConfig::getQuickFillLabels(section.type, section.options, language)) {
    labels << qs(label);
  }
  return labels;
}

AnswerSheet::AnswerSheet(bool inlineForm, const AnswerSheetInputs& inputs, std::shared_ptr<GradesState> state,
                         AnswerSheetHost host, QWidget* parent)
    : QFrame(parent), inline_(inlineForm), inputs_(inputs), state_(std::move(state)), host_(std::move(host)) {
  setObjectName("answerSheet-" + qs(inputs_.section.id));
  // The direction comes from the paper's language and not from the application's, and the child
  // widgets inherit it.
  setLayoutDirection(directionFor(inputs_.language));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, inline_ ? 4 : 0, 16, inline_ ? 8 : 12);
  column->setSpacing(8);

  if (!inline_) {
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    title_ = new ElidedLabel(qs(inputs_.section.title), this);
    title_->setObjectName("answerSheetTitle");
    title_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The title's own width is ignored in the layout, so a long title is shortened instead of
    // widening the sheet or pushing the counter out.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    counter_ = new QLabel(this);
    counter_->setObjectName("answerSheetCounter");
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(counter_);
    column->addLayout(titleRow);
  }
  buildQuickFill(column);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);

  list_ = new QWidget;
  list_->setObjectName("answerSheetList");
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(2);
  // Keeps a few rows together at the top when the list is higher than they need, instead of
  // spreading them over it.
  listLayout_->setAlignment(Qt::AlignTop);
  if (inline_) {
    list_->setParent(this);
    column->addWidget(list_);
  } else {
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes through the rows; the list follows it
    scroll_->setStyleSheet(scrollAreaStyle());
    list_->setAutoFillBackground(false);
    scroll_->setWidget(list_);
    column->addWidget(scroll_, 1);
  }
  // The order matters: syncRows() takes each row's choice from the answers that readKey() fills,
  // and restyle() colours the number labels that syncRows() creates.
  readKey();
  syncRows();
  restyle();
  // As a bottom sheet the list keeps a whole row in view under the title and quick fill.
  if (scroll_ != nullptr && !rows_.empty())
    scroll_->setMinimumHeight(rows_.front().widget->sizeHint().height() + 2 * scroll_->frameWidth());
}

void AnswerSheet::buildQuickFill(QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  fillLabel_ = new QLabel(QStringLiteral("تعبئة الكل"), this);
  fillLabel_->setObjectName("quickFillLabel");
  chipRow_ = new QWidget;
  auto* chips = new QHBoxLayout(chipRow_);
  chips->setContentsMargins(0, 0, 0, 0);
  chips->setSpacing(6);
  for (int j = 0; j < inputs_.labels.size(); ++j) {
    auto* chip = new QPushButton(inputs_.labels[j], chipRow_);
    chip->setObjectName(QStringLiteral("quickFill-%1").arg(j));
    chip->setCursor(Qt::PointingHandCursor);
    // The chip is tied to its position, not to its text, so setInputs() can give it a new label
    // without connecting it again.
    connect(chip, &QPushButton::clicked, this, [this, j] { confirmFillAll(j); });
    chips->addWidget(chip);
    chips_.push_back(chip);
  }
  chipRow_->setStyleSheet(chipStyle());
  // The scroller measures its content when it is built, so the chips and their style have to be in
  // place by now.
  auto* scroller = horizontalScroller(chipRow_, this);
  clear_ = new QToolButton(this);
  clear_->setObjectName("quickFillClear");
  clear_->setToolTip(QStringLiteral("مسح إجابات القسم"));
  clear_->setAccessibleName(QStringLiteral("مسح إجابات القسم"));
  clear_->setAutoRaise(true);
  clear_->setIconSize(QSize(20, 20));
  clear_->setCursor(Qt::PointingHandCursor);
  connect(clear_, &QToolButton::clicked, this, [this] { confirmFillAll(-1); });
  row->addWidget(fillLabel_);
  row->addWidget(scroller, 1);
  row->addWidget(clear_);
  column->addLayout(row);
}

QString AnswerSheet::digits(const std::string& text) const {
  return qs(panelDigits(text, inputs_.language));
}

// `index` is the question's position in the section, from 0, not the number printed beside it. The
// handlers below keep it for the life of the row, so rows may be added or removed only at the end
// of the list.
AnswerSheet::Row AnswerSheet::makeRow(std::int64_t index) {
  Row row;
  row.widget = new QWidget(list_);
  row.widget->setObjectName(QStringLiteral("answerRow-%1").arg(index));
  auto* layout = new QHBoxLayout(row.widget);
  layout->setContentsMargins(0, 2, 0, 2);
  layout->setSpacing(8);
  row.number = new QLabel(row.widget);
  row.number->setFixedWidth(kNumberWidth);
  row.number->setAlignment(Qt::AlignCenter);
  row.number->setFont(lookFont(14, QFont::Bold));
  // Made without a parent; the scroller it is put in below takes ownership of it.
  row.strip = new OptionStrip(inputs_.labels, answer(index));
  row.strip->setObjectName(QStringLiteral("answerOptions-%1").arg(index));
  connect(row.strip, &OptionStrip::tapped, this, [this, index](int option) {
    // Tapping the chosen circle again clears the answer: with option 2 chosen, a tap on 2 sets -1
    // and a tap on 3 sets 3.
    const auto current = answer(index);
    set(index, current && *current == option ? -1 : option);
  });
  MarkField::Options options;
  options.width = 84;
  options.height = 34;
  options.fontSize = 15;
  options.emphasised = false;
  row.mark = new MarkField(state_->questionController(inputs_.section.id, index), options, row.widget);
  row.mark->field()->setObjectName(
      QStringLiteral("questionGradeField-%1-%2").arg(qs(inputs_.section.id)).arg(index));
  connect(row.mark, &MarkField::edited, this, [this, index](const QString& text) {
    // The state takes the new mark before the host is told, so a host that reads the state in its
    // callback finds the mark there. The fallback goes along for a field that holds no number.
    state_->applyQuestionGrade(inputs_.section.id, index, utf8(text), inputs_.fallback);
    if (host_.onGradeChanged) host_.onGradeChanged();
  });
  layout->addWidget(row.number);
  layout->addWidget(horizontalScroller(row.strip, row.widget), 1);
  layout->addWidget(row.mark);
  listLayout_->addWidget(row.widget);
  return row;
}

// Brings the rows to the section's question count, then refreshes every row, old or new. The
// answers must already have their new length, since each row's choice is read from them.
void AnswerSheet::syncRows() {
  const auto count = static_cast<size_t>(std::max<std::int64_t>(inputs_.section.count, 0));
  // Only the last rows go, so those that stay keep their index: from 5 questions to 3, rows 3 and
  // 4 are deleted, and each takes its number, circles and mark field with it. A negative count is
  // treated as 0.
  while (rows_.size() > count) {
    delete rows_.back().widget;
    rows_.pop_back();
  }
  while (rows_.size() < count)
    rows_.push_back(makeRow(static_cast<std::int64_t>(rows_.size())));
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    // With a start number of 11, the row at index 0 shows 11 and the row at index 4 shows 15.
    const QString number = digits(std::to_string(inputs_.section.startNumber + static_cast<std::int64_t>(i)));
    row.number->setText(number);
    row.strip->setLabels(inputs_.labels);
    row.strip->setSelected(answer(static_cast<std::int64_t>(i)));
    row.mark->setLabel(QStringLiteral("درجة السؤال ") + number);
  }
  showCounter();
}

// Drops whatever the sheet held and takes each answer from the key again; a question without a
// keyed answer stays empty and is left out of keyed_.
void AnswerSheet::readKey() {
  const auto count = static_cast<size_t>(std::max<std::int64_t>(inputs_.section.count, 0));
  answers_.assign(count, std::nullopt);
  for (size_t i = 0; i < count; ++i) {
    answers_[i] = keyedAnswer(inputs_.answerKey, inputs_.section.id, static_cast<std::int64_t>(i));
  }
  keyed_ = std::count_if(answers_.begin(), answers_.end(), [](const auto& a) { return a.has_value(); });
}

void AnswerSheet::setInputs(const AnswerSheetInputs& inputs) {
  // Both comparisons need the old inputs, so they come before the assignment.
  const bool keyChanged = inputs.answerKey != inputs_.answerKey;
  const bool labelsChanged = inputs.labels != inputs_.labels;
  inputs_ = inputs;
  if (keyChanged) {
    readKey();
  } else {
    // Holders follow the question count; new ones start from the key.
    const auto count = static_cast<size_t>(std::max<std::int64_t>(inputs_.section.count, 0));
    const size_t before = answers_.size();
    // With the key unchanged, choices made in the sheet are kept and only the length is adjusted.
    // Going from 5 questions to 3 and back to 5 drops the last two answers, then reads them from
    // the key again.
    answers_.resize(count);
    for (size_t i = before; i < count; ++i) {
      answers_[i] = keyedAnswer(inputs_.answerKey, inputs_.section.id, static_cast<std::int64_t>(i));
    }
    keyed_ = std::count_if(answers_.begin(), answers_.end(), [](const auto& a) { return a.has_value(); });
  }
  if (labelsChanged) {
    // Surplus chips are hidden, not deleted, so that chip j still belongs to option j and can be
    // shown again. With 4 chips, 2 labels hide two of them; 5 labels later show all four and add
    // one.
    for (size_t j = 0; j < chips_.size(); ++j)
      chips_[j]->setVisible(static_cast<int>(j) < inputs_.labels.size());
    for (int j = static_cast<int>(chips_.size()); j < inputs_.labels.size(); ++j) {
      auto* chip = new QPushButton(chipRow_);
      chip->setObjectName(QStringLiteral("quickFill-%1").arg(j));
      connect(chip, &QPushButton::clicked, this, [this, j] { confirmFillAll(j); });
      chipRow_->layout()->addWidget(chip);
      chips_.push_back(chip);
    }
    for (int j = 0; j < inputs_.labels.size(); ++j)
      chips_[static_cast<size_t>(j)]->setText(inputs_.labels[j]);
    // The scroller does not resize its content, so the row of chips has to take its new width
    // itself.
    chipRow_->adjustSize();
  }
  if (title_) title_->setFullText(qs(inputs_.section.title));
  syncRows();
}

// Each mark field is bound to a controller of the old state and has to be given one of the new
// state. The edit handlers need no new connection, because they look up state_ when they run. The
// new state must not be null if there are rows.
void AnswerSheet::setState(std::shared_ptr<GradesState> state) {
  state_ = std::move(state);
  for (size_t i = 0; i < rows_.size(); ++i) {
    rows_[i].mark->field()->setController(
        state_->questionController(inputs_.section.id, static_cast<std::int64_t>(i)));
  }
}

// An index outside the section gives no answer instead of failing, just as a question without a
// choice does.
std::optional<std::int64_t> AnswerSheet::answer(std::int64_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= answers_.size()) return std::nullopt;
  return answers_[static_cast<size_t>(index)];
}

OptionStrip* AnswerSheet::strip(std::int64_t index) const {
  return index >= 0 && static_cast<size_t>(index) < rows_.size() ? rows_[static_cast<size_t>(index)].strip
                                                                 : nullptr;
}

MarkField* AnswerSheet::markField(std::int64_t index) const {
  return index >= 0 && static_cast<size_t>(index) < rows_.size() ? rows_[static_cast<size_t>(index)].mark
                                                                 : nullptr;
}

// Handles a single question; a negative option clears it. An index out of range is ignored and not
// reported.
void AnswerSheet::set(std::int64_t index, std::int64_t option) {
  if (index < 0 || static_cast<size_t>(index) >= answers_.size()) return;
  const std::optional<std::int64_t> next = option < 0 ? std::nullopt : std::optional(option);
  auto& holder = answers_[static_cast<size_t>(index)];
  const bool had = holder.has_value();
  holder = next;
  // The counter moves only when an answer appears or disappears: at 7 keyed, changing option 1 to
  // 2 leaves 7, and clearing it gives 6.
  if (had != next.has_value()) keyed_ += next ? 1 : -1;
  // The range check above covers only the answers; this access relies on there being one row for
  // each of them.
  rows_[static_cast<size_t>(index)].strip->setSelected(next);
  showCounter();
  if (host_.onAnswerChanged) host_.onAnswerChanged(inputs_.section.id, index, option);
}

// Asks first only if there is something to lose: with no question keyed, the fill or the clearing
// runs at once. Otherwise the question names how many answers are affected and in which section.
void AnswerSheet::confirmFillAll(std::int64_t option) {
  const std::int64_t k = keyed_;
  if (k == 0) {
    fillAll(option);
    return;
  }
  const QString title = kit::userRun(qs(inputs_.section.title));
  static const ArabicNoun existingAnswer{
      "إجابة موجودة واحدة", "إجابتان موجودتان", "إجابات موجودة", "إجابة موجودة", "", "إجابتين موجودتين"};
  QString heading, message, confirm;
  if (option < 0) {
    heading = QStringLiteral("مسح");
    message = QStringLiteral("سيتم مسح %1 في «%2».")
                  .arg(digits(countedNoun(k, nouns::answer, ArabicCase::oblique)), title);
    confirm = QStringLiteral("مسح");
  } else {
    const QString label =
        option < inputs_.labels.size() ? inputs_.labels[static_cast<int>(option)] : QString();
    heading = QStringLiteral("تعبئة بـ «%1»").arg(label);
    message = QStringLiteral("سيتم استبدال %1 في «%2».")
                  .arg(digits(countedNoun(k, existingAnswer, ArabicCase::oblique)), title);
    confirm = QStringLiteral("استبدال");
  }
  // The sheet may be gone by the time the dialog is answered, so the callback checks a guarded
  // pointer. Closing the dialog without a choice counts as a refusal.
  QPointer<AnswerSheet> self(this);
  kit::ConfirmDialog::show(
      this, heading, message,
      [self, option](std::optional<bool> confirmed) {
        if (self && confirmed.value_or(false)) self->fillAll(option);
      },
      QStringLiteral("إلغاء"), confirm, true);
}

// Writes the answers directly instead of calling set() for each, so the host gets one onFillAll
// for the section and no onAnswerChanged per question. In a section of 20, keyed_ becomes 20 for
// an option and 0 for -1.
void AnswerSheet::fillAll(std::int64_t option) {
  const std::optional<std::int64_t> value = option < 0 ? std::nullopt : std::optional(option);
  std::fill(answers_.begin(), answers_.end(), value);
  keyed_ = value ? static_cast<std::int64_t>(answers_.size()) : 0;
  for (const Row& row : rows_)
    row.strip->setSelected(value);
  showCounter();
  if (host_.onFillAll) host_.onFillAll(inputs_.section.id, option);
}

QString AnswerSheet::counterText() const {
  return counter_ ? counter_->text() : QString();
}

// The inline form has no counter and leaves here. At 20 of 20 the text turns bold and takes the
// primary colour; below that it is muted.
void AnswerSheet::showCounter() {
  if (counter_ == nullptr) return;
  counter_->setText(digits(std::to_string(keyed_) + "/" + std::to_string(inputs_.section.count)));
  const bool full = keyed_ == inputs_.section.count;
  counter_->setFont(lookFont(14, full ? QFont::Bold : QFont::Medium));
  setTextColor(counter_, full ? kit::wordsOf(Look::primary()) : Look::muted());
}

// Sets again what was made from a colour and would not follow a palette change by itself, such as
// the icon and the chips' style sheet. Title and counter are missing in the inline form, hence the
// checks here and in showCounter().
void AnswerSheet::restyle() {
  if (title_) {
    title_->setFont(lookFont(15, QFont::Bold));
    setTextColor(title_, Look::text());
  }
  fillLabel_->setFont(lookFont(13, QFont::DemiBold));
  setTextColor(fillLabel_, Look::muted());
  clear_->setIcon(kit::icon("backspace", Look::muted()));
  chipRow_->setStyleSheet(chipStyle());
  for (const Row& row : rows_)
    setTextColor(row.number, Look::text());
  showCounter();
}

void AnswerSheet::changeEvent(QEvent* event) {
  // Restyling changes child widgets only, so it does not send this event back to the sheet.
  if (event->type() == QEvent::PaletteChange) restyle();
  QFrame::changeEvent(event);
}

// As a bottom sheet the form does not tie its height to its width; the height comes from the rule
// stated in showAnswerSheet().
bool AnswerSheet::hasHeightForWidth() const {
  return inline_ && QFrame::hasHeightForWidth();
}

kit::AppDialogRoute* showAnswerSheet(QWidget* context, const AnswerSheetInputs& inputs,
                                     std::shared_ptr<GradesState> state, AnswerSheetHost host) {
  if (context == nullptr || context->window() == nullptr) return nullptr;
  AnswerSheet* sheet = nullptr;
  // The builder uses this function's variables by reference and moves the state and the host out
  // of them, so it can serve only once and only before the function returns.
  const kit::DialogBuilder<bool> builder = [&](const kit::DialogCloser<bool>&) {
    sheet = new AnswerSheet(false, inputs, std::move(state), std::move(host));
    // A sheet of marks: no mark takes the keys as it opens, so a digit typed at once
    // replaces none of them.
    kit::focusNoFieldOnOpening(sheet);
    return sheet;
  };
  kit::AppDialogRoute* route = kit::showAppSheet<bool>(context, builder, {}, {}, 0.55);
  if (route == nullptr || sheet == nullptr) return route;
  // The sheet is of its own height, whatever its rows ask: 55 % of the window, or the room
  // above the on-screen keyboard when that is less. The title and the quick fill stay put;
  // the list of questions fills the rest and scrolls. On a low window 55 % would leave the
  // list no row: the sheet is then as tall as its handle, title, quick fill and one row.
  QPointer<AnswerSheet> guarded(sheet);
  QPointer<QFrame> panel(route->panel());
  // For a window 800 high the share is 440. A keyboard of 300 leaves 500, so 440 stays; one of 500
  // leaves 300, and the sheet takes 300. The keyboard limit is applied last and so wins over the
  // least height too.
  const kit::AppDialogRoute::HeightRule height = [guarded, panel](QSize window, bool) {
    int least = 0;
    if (guarded && panel) {
      const QWidget* grip = panel->findChild<QWidget*>("appSheetGrip");
      const QMargins border = panel->contentsMargins();
      least = guarded->minimumSizeHint().height() + (grip ? grip->sizeHint().height() : 0) + border.top() +
              border.bottom();
    }
    const int share = std::max(static_cast<int>(window.height() * 0.55), least);
    return std::max(0, std::min(share, window.height() - keyboardHeight()));
  };
  // The rule is stated again on every keyboard change, because its result depends on the
  // keyboard's height at that moment.
  const auto followKeyboard = [route, guarded, height] {
    route->setStatedHeight(height);
    if (guarded) guarded->setContentsMargins(0, 0, 0, keyboardHeight());
  };
  followKeyboard();
  if (QInputMethod* method = QGuiApplication::inputMethod()) {
    // The route is the context of both connections, so they end with it and the handler never runs
    // on a deleted route.
    QObject::connect(method, &QInputMethod::keyboardRectangleChanged, route, followKeyboard);
    QObject::connect(method, &QInputMethod::visibleChanged, route, followKeyboard);
  }
  return route;
}

} // namespace veskar::grades

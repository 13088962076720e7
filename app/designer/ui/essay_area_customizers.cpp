/*
 * Builds the stepper panels that set an essay answer area: line count and line gap, box rows, and
 * the number of answer cells. A press works out the next value, copies config_ with that one field
 * changed and hands the copy to onChanged_; config_ itself changes only in setInputs. The lines
 * and boxes panels also show a new value only once setInputs brings it, while the number panel
 * shows a pressed value at once and setInputs later puts the stored one in its place. Colours
 * follow each button's enabled state and sizes the available width, so both are worked out again
 * after value, size and state changes.
 */
#include "designer/ui/essay_area_customizers.h"

#include "designer/essay_question_rules.h"
#include "designer/ui/settings_views.h"
#include "designer/ui/stepper.h"
#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "sheet/bubble_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::designer {

using model::EssayAnswerType;
using model::EssayConfig;

namespace {

// The whole window is measured, not the widget: 599 pixels is narrow, 600 is not. A widget that
// has no parent yet is its own window, so its own width counts until it is placed.
bool narrowWindow(const QWidget* widget) {
  return widget->window() != nullptr && widget->window()->width() < 600;
}

// A filled square button of the primary colour; muted when disabled.
void styleFilledButton(QToolButton* button, int side, int icon, kit::IconName symbol) {
  button->setFixedSize(side, side);
  button->setIconSize(QSize(icon, icon));
  // The colours are picked once, from the enabled state at this moment, and written into the icon
  // and stylesheet as fixed values. A caller must therefore set the enabled state first and call
  // again after changing it.
  const bool on = button->isEnabled();
  button->setIcon(
      kit::icon(symbol.view(), on ? grades::Look::onPrimary() : kit::faded(grades::Look::muted(), 0.5)));
  button->setStyleSheet(
      QStringLiteral("QToolButton { background-color: %1; border: none; border-radius: %2px; }")
          .arg(kit::cssColor(on ? grades::Look::primary() : kit::faded(grades::Look::muted(), 0.18)))
          .arg(side == 40 || side == 36 ? 8 : 6));
}

} // namespace

// --- EssayStepperRow ---

EssayStepperRow::EssayStepperRow(const QString& label, int value, int minimum, int maximum, int step,
                                 std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), value_(value), minimum_(minimum), maximum_(maximum), step_(step),
      onChanged_(std::move(onChanged)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  label_ = new QLabel(label, this);
  label_->setObjectName("essayStepperLabel");
  label_->setFont(grades::lookFont(12, QFont::DemiBold));
  stepper_ = new Stepper(this);
  stepper_->setRange(minimum_, maximum_);
  stepper_->setValue(value_);
  row->addWidget(label_, 1);
  row->addWidget(stepper_);
  // The stepper's number serves only as a direction: above value_ means plus, anything else minus,
  // and the row applies its own step. With a step of 4 and a range of 24..60, plus at 36 reports
  // 40 and plus at 58 reports 60, since 62 is cut to the maximum. value_ stays as it is until the
  // host calls setValue.
  connect(stepper_, &Stepper::stepRequested, this, [this](int asked) {
    const int next = std::clamp(asked > value_ ? value_ + step_ : value_ - step_, minimum_, maximum_);
    if (onChanged_) onChanged_(next);
  });
  restyle();
}

void EssayStepperRow::setValue(int value) {
  if (value == value_) return; // its buttons' looks follow the value alone
  value_ = value;
  stepper_->setValue(value);
  // Comes after the stepper has its new value, because the colours are read from its buttons'
  // enabled state.
  restyle();
}

// Sets sizes from the window's width and colours from the buttons' state. It keeps nothing between
// calls, so it can be run again whenever either may have changed.
void EssayStepperRow::restyle() {
  grades::setTextColor(label_, grades::Look::muted());
  const bool narrow = narrowWindow(this);
  Stepper::Sizes sizes;
  sizes.button = narrow ? 28 : 26;
  sizes.icon = 16;
  sizes.valueWidth = narrow ? 40 : 36;
  sizes.valueText = 14;
  stepper_->setSizes(sizes);
  for (QToolButton* button : {stepper_->minusButton(), stepper_->plusButton()}) {
    const bool on = button->isEnabled();
    button->setStyleSheet(
        QStringLiteral("QToolButton { background-color: %1; border: none; border-radius: 6px; }")
            .arg(kit::cssColor(on ? grades::Look::primary() : kit::faded(grades::Look::muted(), 0.18))));
  }
  stepper_->minusButton()->setIcon(kit::icon("remove", stepper_->minusButton()->isEnabled()
                                                           ? grades::Look::onPrimary()
                                                           : kit::faded(grades::Look::muted(), 0.5)));
  stepper_->plusButton()->setIcon(kit::icon("add", stepper_->plusButton()->isEnabled()
                                                       ? grades::Look::onPrimary()
                                                       : kit::faded(grades::Look::muted(), 0.5)));
}

// The sizes depend on the window, but the row hears only of its own resizes, so it takes each one
// as the moment to measure the window again.
void EssayStepperRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  restyle();
}

void EssayStepperRow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Disabling the row disables its buttons too, but their colours are fixed text in a stylesheet
  // and would stay as they were without this.
  if (event->type() == QEvent::EnabledChange) restyle();
}

// --- EssayLinesCustomizer ---

EssayLinesCustomizer::EssayLinesCustomizer(const model::ExamSection& section, std::int64_t questionIndex,
                                           const EssayConfig& config, EssayConfigChanged onChanged,
                                           QWidget* parent)
    : QWidget(parent), config_(config), onChanged_(std::move(onChanged)) {
  setObjectName("essayLinesCustomizer");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  // The 5 only fills the row until setInputs runs at the end of the constructor. The callback
  // reads config_ when pressed, so it copies the latest settings and not those of construction
  // time.
  count_ = new EssayStepperRow(QStringLiteral("عدد الأسطر"), 5, 1, 20, 1, [this](int value) {
    if (onChanged_) onChanged_(config_.copyWith({.lineCount = value}));
  });
  count_->setObjectName("essayLineCount");
  gap_ = new EssayStepperRow(QStringLiteral("المسافة بين الأسطر"), 36, 24, 60, 4, [this](int value) {
    if (onChanged_) onChanged_(config_.copyWith({.lineGapPx = static_cast<double>(value)}));
  });
  gap_->setObjectName("essayLineGap");
  column->addWidget(count_);
  column->addWidget(gap_);
  // The first values go in the same way as later ones, so the printed count and gap are worked out
  // in one place.
  setInputs(section, questionIndex, config);
}

void EssayLinesCustomizer::setInputs(const model::ExamSection& section, std::int64_t questionIndex,
                                     const EssayConfig& config) {
  // The next press copies from here, so an outdated config_ would put old values back into the
  // other fields.
  config_ = config;
  // The count the sheet prints (the question's, else the section-wide one), like the
  // gap below, so the first press starts from what the teacher sees on paper.
  count_->setValue(printedLineCount(section, questionIndex));
  // The gap may be fractional but the row holds whole numbers: 35.6 shows as 36, and a plus press
  // then reports 40.
  gap_->setValue(static_cast<int>(std::lround(sheet::BubbleLayout::essayLineGapFor(section, questionIndex))));
}

// --- EssayBoxesCustomizer ---

EssayBoxesCustomizer::EssayBoxesCustomizer(const model::ExamSection& section, std::int64_t questionIndex,
                                           const EssayConfig& config, EssayConfigChanged onChanged,
                                           QWidget* parent)
    : QWidget(parent), config_(config), onChanged_(std::move(onChanged)) {
  setObjectName("essayBoxesCustomizer");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // As with the lines, 8 is a starting value that setInputs replaces before the constructor ends.
  rows_ = new EssayStepperRow(QStringLiteral("عدد الصفوف"), 8, 1, 40, 1, [this](int value) {
    if (onChanged_) onChanged_(config_.copyWith({.gridRows = value}));
  });
  rows_->setObjectName("essayBoxRows");
  column->addWidget(rows_);
  setInputs(section, questionIndex, config);
}

void EssayBoxesCustomizer::setInputs(const model::ExamSection& section, std::int64_t questionIndex,
                                     const EssayConfig& config) {
  config_ = config;
  // Shows the row count worked out from the section for this question, not config_.gridRows
  // directly, so a count that was never set still shows a number.
  rows_->setValue(sheet::BubbleLayout::essayBoxRows(section, questionIndex));
}

// --- EssayNumberCustomizer ---

EssayNumberCustomizer::EssayNumberCustomizer(const EssayConfig& config, EssayAnswerType answerType,
                                             EssayConfigChanged onChanged, QWidget* parent)
    : QFrame(parent), config_(config), type_(answerType), onChanged_(std::move(onChanged)) {
  setObjectName("essayNumberCustomizer");
  setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 10, 12, 10);
  row->setSpacing(8);

  auto* start = new QVBoxLayout;
  start->setSpacing(4);
  tagHolder_ = new QWidget(this);
  auto* titleRow = new QHBoxLayout(tagHolder_);
  titleRow->setContentsMargins(0, 0, 0, 0);
  titleRow->setSpacing(6);
  auto* title = new QLabel(QStringLiteral("عدد الإجابات"), tagHolder_);
  title->setObjectName("essayNumberTitle");
  title->setFont(grades::lookFont(13, QFont::Bold));
  titleRow->addWidget(title);
  titleRow->addStretch(1);
  range_ = new QLabel(this);
  range_->setObjectName("essayNumberRange");
  range_->setFont(grades::lookFont(11));
  start->addWidget(tagHolder_);
  start->addWidget(range_);
  row->addLayout(start, 1);

  minus_ = new QToolButton(this);
  minus_->setObjectName("essayNumberMinus");
  minus_->setToolTip(QStringLiteral("إنقاص"));
  value_ = new QLabel(this);
  value_->setObjectName("essayNumberValue");
  value_->setAlignment(Qt::AlignCenter);
  value_->setMinimumWidth(32);
  value_->setFont(grades::lookFont(15, QFont::Bold));
  plus_ = new QToolButton(this);
  plus_->setObjectName("essayNumberPlus");
  plus_->setToolTip(QStringLiteral("زيادة"));
  for (QToolButton* button : {minus_, plus_})
    button->setCursor(Qt::PointingHandCursor);
  row->addWidget(minus_);
  row->addWidget(value_);
  row->addWidget(plus_);
  connect(minus_, &QToolButton::clicked, this, [this] { press(-1); });
  connect(plus_, &QToolButton::clicked, this, [this] { press(+1); });
  setInputs(config, answerType);
}

void EssayNumberCustomizer::setInputs(const EssayConfig& config, EssayAnswerType answerType) {
  // The constructor has already stored the type, so on the first call the types are equal; the
  // null test is what gets the first chip made.
  const bool typeChanged = answerType != type_ || tag_ == nullptr;
  config_ = config;
  type_ = answerType;
  // Drops whatever presses had put in text_, so a change the host did not store disappears from
  // view here.
  text_ = QString::number(answerCount());
  if (typeChanged) {
    // Deleting a widget also takes it out of its layout, so the new chip can go into the same
    // place; on the first call tag_ is null and nothing happens.
    delete tag_;
    tag_ = new kit::TagChip(type_ == EssayAnswerType::verticalNumber ? QStringLiteral("عامودي")
                                                                     : QStringLiteral("أفقي"),
                            grades::Look::primary(), {}, tagHolder_);
    tag_->setObjectName("essayNumberTag");
    // Place 1 is right after the title and before the stretch, which keeps the chip beside the
    // title.
    static_cast<QHBoxLayout*>(tagHolder_->layout())->insertWidget(1, tag_);
  }
  refresh();
}

// Columns and rows have separate stored counts. Switching the type shows the other count and
// leaves this one stored.
int EssayNumberCustomizer::answerCount() const {
  if (type_ == EssayAnswerType::verticalNumber)
    return static_cast<int>(config_.verticalAnswerCount.value_or(3));
  return static_cast<int>(config_.horizontalAnswerCount.value_or(4));
}

// Every type other than verticalNumber is handled as the horizontal case, here as in answerCount
// and press.
int EssayNumberCustomizer::maxCount() const {
  return type_ == EssayAnswerType::verticalNumber ? 8 : 10;
}

QString EssayNumberCustomizer::tagText() const {
  return tag_ ? tag_->label()->text() : QString();
}

// The number on view, which after a press can be ahead of the stored one. While text_ holds no
// number, the stored count or default is used.
int EssayNumberCustomizer::shown() const {
  bool ok = false;
  const int value = text_.toInt(&ok);
  return ok ? value : answerCount();
}

void EssayNumberCustomizer::press(int delta) {
  // Starts from the shown number, so a second press before setInputs goes on from the first. A
  // stored 12 in a row of cells (2..10) becomes 11 on minus and is cut to 10.
  const int next = std::clamp(shown() + delta, minCount(), maxCount());
  text_ = QString::number(next);
  refresh();
  EssayConfig::Changes changes;
  if (type_ == EssayAnswerType::verticalNumber)
    changes.verticalAnswerCount = next;
  else
    changes.horizontalAnswerCount = next;
  if (onChanged_) onChanged_(config_.copyWith(changes));
}

void EssayNumberCustomizer::refresh() {
  // Setting the stylesheet can send change events back to this widget; the flag stops changeEvent
  // from starting another refresh inside this one.
  restyling_ = true;
  const int a = shown();
  // Isolated left to right, so a right-to-left row still reads "2 - 8".
  range_->setText(QStringLiteral("\u2066%1 - %2\u2069").arg(minCount()).arg(maxCount()));
  // The isolated range has no direction of its own: it starts at the panel's start side.
  range_->setAlignment(QStyle::visualAlignment(range_->layoutDirection(), Qt::AlignLeading) |
                       Qt::AlignAbsolute | Qt::AlignVCenter);
  grades::setTextColor(range_, grades::Look::muted());
  value_->setText(QString::number(a));
  // Set before styleFilledButton, which reads the enabled state. With 12 stored and a maximum of
  // 10, only minus can be pressed.
  minus_->setEnabled(a > minCount());
  plus_->setEnabled(a < maxCount());
  // Called for its effect, not its answer: the reading is brought up to date before the button
  // sizes are taken from it.
  compact_.changed(this);
  const bool compact = compact_.compact();
  styleFilledButton(minus_, compact ? 40 : 36, compact ? 20 : 18, "remove");
  styleFilledButton(plus_, compact ? 40 : 36, compact ? 20 : 18, "add");
  // The selector names this one object. A plain QFrame selector would also draw the border round
  // the labels inside, since QLabel is a QFrame.
  setStyleSheet(
      QStringLiteral(
          "QFrame#essayNumberCustomizer { background-color: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(kit::cssColor(kit::faded(grades::Look::primary(), 0.04)),
               kit::cssColor(kit::faded(grades::Look::primary(), 0.15))));
  restyling_ = false;
}

void EssayNumberCustomizer::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Its buttons are sized by the panel's width, which its own follows.
  if (compact_.changed(this)) refresh();
}

// A palette change needs a full refresh because the colours were written into stylesheets and
// icons as fixed values.
void EssayNumberCustomizer::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  // The range stands at the start side, which moves with the reading direction.
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange) &&
      !restyling_)
    refresh();
}

} // namespace veskar::designer

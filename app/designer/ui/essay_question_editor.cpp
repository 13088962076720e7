/*
 * Edits one essay question held inside a copy of its exam section. Input from the chips, counters,
 * switch, text field and type settings becomes a new question map, which write() puts into
 * section_, shows through refresh() and then reports to onSectionChanged_. A section handed in
 * through setSection() takes the same refresh(), so the widgets follow section_ whichever side a
 * change came from. writing_ keeps text set by refresh() from being written back, and
 * controlsType_ tells refresh() whether the settings widget still fits the answer type.
 */
#include "designer/ui/essay_question_editor.h"

#include "designer/essay_question_rules.h"
#include "designer/ui/essay_area_customizers.h"
#include "designer/ui/essay_image_customizer.h"
#include "designer/ui/settings_views.h"
#include "designer/ui/stepper.h"
#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/typed_direction.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::designer {

using model::EssayAnswerType;
using model::ExamSection;

namespace {

// The chips are laid out in this order. A type that can be selected has to stand here: chip()
// throws for a type without a chip, and the click handler looks up selected_ with [], which would
// add a null button.
constexpr EssayAnswerType kTypes[] = {
    EssayAnswerType::lines, EssayAnswerType::verticalNumber, EssayAnswerType::horizontalNumber,
    EssayAnswerType::boxes, EssayAnswerType::points,         EssayAnswerType::image};

// A button whose look is drawn by the widgets laid inside it.
class PlainButton : public QAbstractButton {
public:
  using QAbstractButton::QAbstractButton;

protected:
  // QAbstractButton leaves paintEvent pure virtual, so an empty body is needed before the class
  // can be used.
  void paintEvent(QPaintEvent*) override {}
};

QLabel* fieldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(grades::lookFont(12, QFont::Bold));
  return label;
}

// The counter's square buttons: 32 pixels on the compact layout, else 28.
Stepper::Sizes counterSizes(bool compact) {
  Stepper::Sizes sizes;
  sizes.button = compact ? 32 : 28;
  sizes.icon = 16;
  sizes.valueWidth = 34;
  sizes.valueText = 14;
  return sizes;
}

// The range starts at 0, so a question can have no cells of a kind. The sizes are left to
// sizeCounters(), which sets them by the layout in use.
Stepper* counter(int maximum, QWidget* parent) {
  auto* stepper = new Stepper(parent);
  stepper->setRange(0, maximum);
  stepper->setTint(grades::Look::primary(), grades::Look::muted());
  stepper->valueLabel()->setStyleSheet(
      QStringLiteral("QLabel { color: %1; border: 1px solid %2; border-radius: 6px; }")
          .arg(kit::cssColor(kit::wordsOf(grades::Look::primary())),
               kit::cssColor(kit::faded(grades::Look::primary(), 0.3))));
  return stepper;
}

} // namespace

kit::IconName essayTypeIcon(EssayAnswerType type) {
  switch (type) {
  case EssayAnswerType::lines:
    return "horizontal_rule";
  case EssayAnswerType::verticalNumber:
    return "format_list_numbered";
  case EssayAnswerType::horizontalNumber:
    return "view_week";
  case EssayAnswerType::boxes:
    return "grid_view";
  case EssayAnswerType::points:
    return "circle";
  case EssayAnswerType::image:
    return "crop_original"; // the picture in an outlined frame
  }
  // Reached only by a value outside the listed cases. With no default label, a compiler can warn
  // when a new type lacks its case.
  return "horizontal_rule";
}

QString essayTypeLabel(EssayAnswerType type, bool english) {
  switch (type) {
  case EssayAnswerType::lines:
    return english ? QStringLiteral("Lines") : QStringLiteral("أسطر");
  case EssayAnswerType::verticalNumber:
    return english ? QStringLiteral("Vertical Number") : QStringLiteral("عدد عامودي");
  case EssayAnswerType::horizontalNumber:
    return english ? QStringLiteral("Horizontal Number") : QStringLiteral("عدد أفقي");
  case EssayAnswerType::boxes:
    return english ? QStringLiteral("Boxes") : QStringLiteral("مربعات");
  case EssayAnswerType::points:
    return english ? QStringLiteral("Points") : QStringLiteral("نقاط");
  case EssayAnswerType::image:
    return english ? QStringLiteral("Image") : QStringLiteral("صورة");
  }
  return {};
}

// --- EssayTypeSelector ---

EssayTypeSelector::EssayTypeSelector(EssayAnswerType selected, const std::string& language, QWidget* parent)
    : QWidget(parent), selected_(selected) {
  setObjectName("essayTypeSelector");
  auto* flow = new kit::FlowLayout(this, 8, 8);
  const bool english = language == "en";
  for (EssayAnswerType type : kTypes) {
    auto* chip = new QToolButton(this);
    // Named after the model's string, not the label, so the name is the same in both languages.
    chip->setObjectName(QStringLiteral("essay-type-") + kit::qs(model::toString(type)));
    chip->setText(essayTypeLabel(type, english));
    chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    chip->setIconSize(QSize(18, 18));
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    // A checkable button flips itself on a click, so pressing the selected chip would uncheck it;
    // the handler puts the check back. selected_ does not move here. It changes when the owner
    // answers typeChosen with setSelected(), which also clears the check of the former chip.
    connect(chip, &QToolButton::clicked, this, [this, type] {
      chips_[selected_]->setChecked(true);
      emit typeChosen(type);
    });
    chips_[type] = chip;
    flow->addWidget(chip);
  }
  restyle();
}

// Emits no typeChosen: restyle() uses setChecked(), which does not raise clicked, so refresh() can
// call this without starting another write.
void EssayTypeSelector::setSelected(EssayAnswerType type) {
  selected_ = type;
  restyle();
}

QAbstractButton* EssayTypeSelector::chip(EssayAnswerType type) const {
  return chips_.at(type);
}

// Goes over the whole map, not just the old and new chip, so it also corrects a chip that checked
// itself when pressed.
void EssayTypeSelector::restyle() {
  for (auto& [type, chip] : chips_) {
    const bool on = type == selected_;
    chip->setChecked(on);
    chip->setIcon(
        kit::icon(essayTypeIcon(type).view(), on ? grades::Look::primary() : grades::Look::muted()));
    chip->setStyleSheet(
        QStringLiteral("QToolButton { padding: 5px 10px; border-radius: 14px; border: 1px solid %1;"
                       " background-color: %2; color: %3; font-weight: %4; }")
            .arg(kit::cssColor(on ? grades::Look::primary() : grades::Look::outline()),
                 kit::cssColor(on ? kit::faded(grades::Look::primary(), 0.12) : QColor(Qt::transparent)),
                 kit::cssColor(
                     on ? kit::wordsOf(grades::Look::primary(), kit::faded(grades::Look::primary(), 0.12))
                        : grades::Look::text()),
                 on ? "600" : "400"));
  }
}

// --- EssayGradesPanel ---

EssayGradesPanel::EssayGradesPanel(std::int64_t integerCount, std::int64_t decimalCount,
                                   std::function<void(std::int64_t, std::int64_t)> onChanged, QWidget* parent)
    : QWidget(parent), integerCount_(integerCount), decimalCount_(decimalCount),
      onChanged_(std::move(onChanged)) {
  setObjectName("essayGradesPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  integer_ = counter(20, this);
  integer_->setObjectName("essayIntegerCells");
  decimal_ = counter(4, this);
  decimal_->setObjectName("essayDecimalCells");
  column->addWidget(new SettingsRow(QStringLiteral("خانات الدرجة"), integer_, this));
  column->addWidget(new SettingsRow(QStringLiteral("خانات الكسر"), decimal_, this));
  // The requested value is handed on but not stored; the members change in setCounts(), once the
  // owner has taken the change. With counts 2 and 1, a request for 3 whole cells reports (3, 1).
  connect(integer_, &Stepper::stepRequested, this, [this](int value) {
    if (onChanged_) onChanged_(value, decimalCount_);
  });
  connect(decimal_, &Stepper::stepRequested, this, [this](int value) {
    if (onChanged_) onChanged_(integerCount_, value);
  });
  setCounts(integerCount, decimalCount);
  sizeCounters();
}

// Called on each resize, but the steppers get new sizes only when the compact reading has changed.
void EssayGradesPanel::sizeCounters() {
  if (!compact_.changed(this)) return;
  integer_->setSizes(counterSizes(compact_.compact()));
  decimal_->setSizes(counterSizes(compact_.compact()));
}

void EssayGradesPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sizeCounters();
}

// The members keep the full 64-bit counts while the steppers get an int, so a step on one counter
// reports the other count as it was given, not as its stepper shows it.
void EssayGradesPanel::setCounts(std::int64_t integerCount, std::int64_t decimalCount) {
  integerCount_ = integerCount;
  decimalCount_ = decimalCount;
  integer_->setValue(static_cast<int>(integerCount));
  decimal_->setValue(static_cast<int>(decimalCount));
}

// --- EssayQuestionContent ---

EssayQuestionContent::EssayQuestionContent(std::int64_t index, const ExamSection& section,
                                           const std::string& language, SectionChanged onSectionChanged,
                                           std::shared_ptr<ImagePicker> picker, QWidget* parent)
    : QFrame(parent), index_(index), section_(section), language_(language),
      onSectionChanged_(std::move(onSectionChanged)), picker_(std::move(picker)) {
  setObjectName("essayQuestionContent");
  // Its sunken background is the row's, drawn inside the row's rounded card.
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  // Needs the column made above, since it sets the margins of layout().
  applyInsets();

  // This handler and those below read the question out of section_ when they run, not when they
  // are connected, so each edit builds on the ones before it.
  grades_ = new EssayGradesPanel(
      section_.essayIntegerCountFor(index_), section_.essayDecimalCountFor(index_),
      [this](std::int64_t integer, std::int64_t decimal) {
        write(setGradeCells(readQuestion(section_, index_), integer, decimal));
      },
      this);
  column->addWidget(grades_);
  column->addSpacing(12);

  showRow_ = new PlainButton(this);
  showRow_->setObjectName("essayShowQuestionRow");
  auto* showLine = new QHBoxLayout(showRow_);
  showLine->setContentsMargins(0, 0, 0, 0);
  auto* showLabel = new QLabel(QStringLiteral("إظهار نص السؤال على الورقة"), showRow_);
  showLabel->setFont(grades::lookFont(12, QFont::DemiBold));
  show_ = new kit::SwitchButton(showRow_);
  show_->setObjectName("essayShowQuestion");
  show_->setAccessibleName(showLabel->text());
  showLine->addWidget(showLabel, 1);
  showLine->addWidget(show_);
  // The new value is the opposite of the stored one, not the switch's own check state, so one
  // handler serves both the switch and the row around it. refresh() then sets the switch to match.
  const auto flip = [this] {
    write(setField(readQuestion(section_, index_), "showQuestion", !questionShown(section_, index_)));
  };
  connect(show_, &QAbstractButton::clicked, this, flip);
  // showRow_ is held as a QWidget*, so it is cast back to reach clicked. It must stay a
  // QAbstractButton for this cast to be valid.
  connect(static_cast<QAbstractButton*>(showRow_), &QAbstractButton::clicked, this, flip);
  column->addWidget(showRow_);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("essayQuestionText");
  text_->setPlaceholderText(QStringLiteral("اكتب نص السؤال هنا…"));
  kit::followTypedDirection(text_);
  text_->setTabChangesFocus(true);
  // A dense box: the theme's field outline around less padding (the focused outline is
  // a pixel thicker, the padding a pixel less, so the box keeps its size).
  text_->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 6px 10px; }"
                                      "QPlainTextEdit:focus { padding: 5px 9px; }"));
  // Filled before textChanged is connected below, so the first text is not taken for typing and
  // written back.
  text_->setPlainText(kit::qs(questionText(section_, index_)));
  // Wrapped lines count too: the height follows the laid-out lines.
  connect(text_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { fitTextHeight(); });
  // A spacer item kept in a member, because plain spacing would stay in the column when refresh()
  // hides the text field.
  textGap_ = new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed);
  column->addSpacerItem(textGap_);
  column->addWidget(text_);
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    fitTextHeight();
    if (writing_) return;
    const std::string typed = kit::utf8(text_->toPlainText());
    // textChanged can also come from a change of formatting, so only text that differs from the
    // stored one is written.
    if (typed != questionText(section_, index_))
      write(setField(readQuestion(section_, index_), "questionText", typed));
  });

  column->addSpacing(12);
  column->addWidget(fieldLabel(QStringLiteral("نوع الإجابة"), this));
  column->addSpacing(8);
  types_ = new EssayTypeSelector(questionType(section_, index_), language_, this);
  // Choosing another type ends in refresh(), which finds that it differs from controlsType_ and
  // swaps the settings widget.
  connect(types_, &EssayTypeSelector::typeChosen, this,
          [this](EssayAnswerType type) { write(setType(readQuestion(section_, index_), type)); });
  column->addWidget(types_);

  controlsGap_ = new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
  column->addSpacerItem(controlsGap_);
  controlsLabel_ = fieldLabel({}, this);
  column->addWidget(controlsLabel_);
  controlsLabelGap_ = new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed);
  column->addSpacerItem(controlsLabelGap_);
  // The order matters: this uses the label and gaps made just above and sets controlsType_, so
  // refresh() then finds the type unchanged. Run the other way round, a boxes question would
  // differ from the initial lines value and have its settings built twice.
  rebuildControls();
  refresh();
}

// Inset 12 across and 10 down, 16 and 12 on the compact layout.
void EssayQuestionContent::applyInsets() {
  if (!compact_.changed(this)) return;
  const bool compact = compact_.compact();
  layout()->setContentsMargins(compact ? 16 : 12, compact ? 12 : 10, compact ? 16 : 12, compact ? 12 : 10);
}

void EssayQuestionContent::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  applyInsets();
}

void EssayQuestionContent::write(const nlohmann::ordered_json& map) {
  // Kept as a local so that the arguments of the callback below stay unchanged even if it leads
  // back into setSection(), which assigns section_. The callback comes last, when the widgets
  // already show the new state.
  const ExamSection next = writeQuestion(section_, index_, map);
  section_ = next; // shown at once; the stored one follows through setSection
  refresh();
  if (onSectionChanged_) onSectionChanged_(next.id, next);
}

// Unlike write(), this does not report to onSectionChanged_, so handing back the stored section
// does not itself start another round.
void EssayQuestionContent::setSection(const ExamSection& section) {
  section_ = section;
  refresh();
}

void EssayQuestionContent::fitTextHeight() {
  // Two lines high, growing to three; more scroll. A laid-out line takes the font's line
  // spacing rounded up; around the lines stand the document's margin (and the pixel the
  // field keeps below its last whole line) and the box's outline and padding.
  text_->ensurePolished();
  // One line still gives 2 and five give 3. For example, three lines with a spacing of 17.2, a
  // document margin of 4 and a box of 7 above and below make 3 * 18 + 9 + 14 = 77 pixels.
  const int lines = std::clamp(text_->document()->lineCount(), 2, 3);
  const int line = static_cast<int>(std::ceil(QFontMetricsF(text_->font()).lineSpacing()));
  const int margin = static_cast<int>(std::ceil(2 * text_->document()->documentMargin())) + 1;
  const QMargins box = text_->contentsMargins();
  text_->setFixedHeight(lines * line + margin + box.top() + box.bottom());
}

void EssayQuestionContent::rebuildControls() {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  if (controls_) {
    // The old widget may be the one whose onChanged led here through write(), so it is hidden now
    // and deleted once control is back in the event loop. A hidden widget takes no room in the
    // column.
    controls_->hide();
    controls_->deleteLater();
    // The points type makes no new widget, so this must be null for the label and gaps below to
    // collapse.
    controls_ = nullptr;
  }
  controlsType_ = questionType(section_, index_);
  const model::EssayConfig config = questionEssayConfig(section_, index_);
  // Both the question and its type are read when the settings change, so the new configuration
  // goes into the current section_ and not the one this widget was built from.
  const auto onChanged = [this](const model::EssayConfig& changed) {
    write(setEssayConfig(readQuestion(section_, index_), changed, questionType(section_, index_)));
  };
  QString label;
  switch (controlsType_) {
  case EssayAnswerType::lines:
    label = QStringLiteral("إعدادات الأسطر");
    controls_ = new EssayLinesCustomizer(section_, index_, config, onChanged, this);
    break;
  // Both number types share one customizer class, but going from one to the other still changes
  // controlsType_, so refresh() builds a new widget.
  case EssayAnswerType::verticalNumber:
  case EssayAnswerType::horizontalNumber:
    label = QStringLiteral("إعدادات الأعداد");
    controls_ = new EssayNumberCustomizer(config, controlsType_, onChanged, this);
    break;
  case EssayAnswerType::boxes:
    label = QStringLiteral("إعدادات المربعات");
    controls_ = new EssayBoxesCustomizer(section_, index_, config, onChanged, this);
    break;
  case EssayAnswerType::points:
    break;
  case EssayAnswerType::image:
    label = QStringLiteral("إعدادات الصورة");
    controls_ = new EssayImageCustomizer(config, onChanged, this, picker_);
    break;
  }
  controlsLabel_->setText(label);
  controlsLabel_->setVisible(controls_ != nullptr);
  // A type without settings (points) leaves no gap under the chips.
  controlsGap_->changeSize(0, controls_ ? 12 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  controlsLabelGap_->changeSize(0, controls_ ? 8 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  // changeSize() does not tell the layout, which would otherwise go on using its cached sizes.
  layout->invalidate();
  // The settings are the last item of the column, so appending puts them under their label each
  // time.
  if (controls_) layout->addWidget(controls_);
}

void EssayQuestionContent::refresh() {
  // setPlainText() below raises textChanged at once; with this set, its handler adjusts the height
  // but writes nothing.
  writing_ = true;
  grades_->setCounts(section_.essayIntegerCountFor(index_), section_.essayDecimalCountFor(index_));
  const bool shown = questionShown(section_, index_);
  show_->setChecked(shown);
  text_->setVisible(shown);
  textGap_->changeSize(0, shown ? 8 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  layout()->invalidate();
  // The stored text replaces the field's only when it differs and the teacher is not
  // typing in it.
  const QString stored = kit::qs(questionText(section_, index_));
  // Replacing the text moves the cursor to the start and clears the undo history, which would
  // disturb typing.
  if (stored != text_->toPlainText() && !text_->hasFocus()) text_->setPlainText(stored);
  fitTextHeight();
  const EssayAnswerType type = questionType(section_, index_);
  types_->setSelected(type);
  writing_ = false;
  // rebuildControls() reads the new configuration itself, so nothing is left to pass on.
  if (type != controlsType_) {
    rebuildControls();
    return;
  }
  const model::EssayConfig config = questionEssayConfig(section_, index_);
  // A widget of the right type is updated in place, so the control in use stays alive during an
  // edit. For points controls_ is null, qobject_cast gives null too, and no branch runs.
  if (auto* lines = qobject_cast<EssayLinesCustomizer*>(controls_))
    lines->setInputs(section_, index_, config);
  if (auto* boxes = qobject_cast<EssayBoxesCustomizer*>(controls_))
    boxes->setInputs(section_, index_, config);
  if (auto* numbers = qobject_cast<EssayNumberCustomizer*>(controls_)) numbers->setInputs(config, type);
  if (auto* image = qobject_cast<EssayImageCustomizer*>(controls_)) image->setConfig(config);
}

} // namespace veskar::designer

/*
 * Shows one section's title, keyed count and mark, and turns clicks and typing into signals that
 * carry the section's id. What is drawn comes from the stored inputs through refresh, which runs
 * after construction, new inputs and palette changes. Object names and the mark's controller are
 * bound to the section id in the constructor, so a row should stay with the same section when its
 * inputs are replaced.
 */
#include "grades/ui/section_header_row.h"

#include "grades/mark_text.h"
#include "grades/ui/designer_look.h"
#include "grades/ui/grade_fields.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/tap_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veskar::grades {

SectionHeaderRow::SectionHeaderRow(const Inputs& inputs, GradesState* state, QWidget* parent)
    : QFrame(parent), inputs_(inputs) {
  const QString id = qs(inputs.section.id);
  setObjectName("sectionRow-" + id);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 10, 16, 10);
  row->setSpacing(10);

  distribute_ = new GhostIconButton("call_split", QStringLiteral("توزيع"),
                                    QStringLiteral("توزيع الدرجة على الأسئلة"), false, this);
  distribute_->setObjectName("distributeSection-" + id);

  // The title opens the section's answer sheet: by a click, or by Space or Return once
  // Tab has reached it.
  titleBlock_ = new kit::TapFrame([this] { emit titleTapped(inputs_.section.id); }, this);
  titleBlock_->setObjectName("sectionTitle-" + id);
  auto* titleColumn = new QVBoxLayout(titleBlock_);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(2);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(6);
  title_ = new ElidedLabel({}, titleBlock_);
  title_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  // Maximum lets a long title shrink and elide but not grow past its text, so the edit icon stays
  // beside the last word and the stretch takes the spare width.
  title_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  // The labels let the mouse through, so that a click on them reaches the tap frame underneath.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  editIcon_ = new QLabel(titleBlock_);
  editIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleRow->addWidget(title_);
  titleRow->addWidget(editIcon_);
  titleRow->addStretch(1);
  count_ = new QLabel(titleBlock_);
  count_->setObjectName("sectionCount-" + id);
  count_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  count_->setAttribute(Qt::WA_TransparentForMouseEvents);
  titleColumn->addLayout(titleRow);
  titleColumn->addWidget(count_);

  MarkField::Options options;
  options.fontSize = 15;
  options.emphasised = true;
  options.width = inputs.compact ? 84 : 96;
  mark_ = new MarkField(state->sectionController(inputs.section.id), options, this);
  mark_->field()->setObjectName("sectionGradeField-" + id);

  row->addWidget(distribute_);
  row->addWidget(titleBlock_, 1);
  row->addWidget(mark_);

  connect(distribute_, &QAbstractButton::clicked, this,
          [this] { emit distributeRequested(inputs_.section.id); });
  connect(mark_, &MarkField::edited, this, [this](const QString& text) {
    // Text that does not read as a mark, or reads as a negative one, emits nothing; 0 is accepted.
    const auto mark = readMark(utf8(text));
    if (mark && *mark >= 0) emit sectionMarkChanged(inputs_.section.id, *mark);
  });
  // Texts, fonts and colours are first set here, so every child must already exist.
  refresh();
}

void SectionHeaderRow::setInputs(const Inputs& inputs) {
  inputs_ = inputs;
  refresh();
}

// The row keeps no pointer to the state, only the field's controller, so a replaced state has to
// be handed over here.
void SectionHeaderRow::setState(GradesState* state) {
  mark_->field()->setController(state->sectionController(inputs_.section.id));
}

// With 12 of 20 questions keyed this builds "12/20", then puts the digits into the panel's
// language before adding the word.
QString SectionHeaderRow::countText() const {
  const std::string count = std::to_string(inputs_.keyed) + "/" + std::to_string(inputs_.section.count);
  return qs(panelDigits(count, inputs_.language)) + QStringLiteral(" إجابة");
}

void SectionHeaderRow::refresh() {
  const QString title = qs(inputs_.section.title);
  title_->setFullText(title);
  titleBlock_->setAccessibleName(title);
  title_->setFont(lookFont(inputs_.compact ? 14 : 15, QFont::DemiBold));
  setTextColor(title_, Look::text());
  editIcon_->setPixmap(kit::icon("edit", Look::primary()).pixmap(14));
  count_->setText(countText());
  // Complete means equal numbers: 20 of 20 turns bold and primary, 19 of 20 stays faded. A section
  // of 0 questions also counts as complete.
  const bool complete = countComplete();
  count_->setFont(lookFont(12, complete ? QFont::Bold : QFont::Medium));
  setTextColor(count_, complete ? kit::wordsOf(Look::primary()) : faded(Look::muted(), 0.7));
  mark_->setFieldWidth(inputs_.compact ? 84 : 96);
  mark_->setLabel(QStringLiteral("درجة قسم ") + title);
}

void SectionHeaderRow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refresh();
  QFrame::changeEvent(event);
}

} // namespace veskar::grades

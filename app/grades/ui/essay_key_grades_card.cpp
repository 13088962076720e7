/*
 * Shows the key marks of an essay section as rows of tappable circles and reports the marks
 * tapped. The card turns the section into questions and gives each a row; the row splits the key
 * mark into a whole part and a fraction and hands two strips their labels and selected index. A
 * tap travels the other way, from circle index to mark to question index, and leaves the card as a
 * signal. Nothing here stores the new mark: the circles move once the caller passes the changed
 * section back through setInputs().
 */
#include "grades/ui/essay_key_grades_card.h"

#include "grades/mark_text.h"
#include "grades/ui/answer_option_circle.h"
#include "grades/ui/designer_look.h"
#include "kit/color_scheme.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elevation.h"
#include "kit/ui/faded_words.h"

#include "core/services/elided_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include <cmath>

namespace veskar::grades {

// Takes the focus by Tab and not by click. The strip starts with no circles, so the first fitRow()
// finds nothing to scroll and fixes the height to the circles alone.
KeyStrip::KeyStrip(const QString& label, QWidget* parent) : CircleStrip(parent), label_(label) {
  setLayoutDirection(Qt::LeftToRight);
  setAccessibleName(label);
  setFocusPolicy(Qt::TabFocus);
  // Without tracking, move events come only while a button is held, and the hover tint would not
  // follow the pointer.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Thin and without arrows through the card's style sheet.
  bar_ = new QScrollBar(Qt::Horizontal, this);
  bar_->hide();
  // The circles are painted, not child widgets, so nothing moves with the bar unless the strip
  // repaints.
  connect(bar_, &QScrollBar::valueChanged, this, [this] { update(); });
  fitRow();
}

int KeyStrip::circlesHeight() const {
  return AnswerOptionCircle::diameter(dense_) + 4;
}

int KeyStrip::rowWidth() const {
  return static_cast<int>(labels_.size()) * AnswerOptionCircle::kSlotWidth;
}

// Where the circles stand: right of the label column, as high as the circles.
QRect KeyStrip::rowArea() const {
  // The column and its gap take 58 + 6 = 64 px, so a strip 300 wide leaves 236 for circles. A
  // strip narrower than 64 gives an empty area, not a negative one.
  const int left = kLabelWidth + kLabelGap;
  return {left, 0, std::max(0, width() - left), circlesHeight()};
}

// Slots scrolled out of view still get a rectangle, left or right of rowArea(); callers check
// against the area themselves.
QRect KeyStrip::circleRect(int circle) const {
  const QRect area = rowArea();
  const int offset = bar_->isVisible() ? bar_->value() : 0;
  return {area.left() + circle * AnswerOptionCircle::kSlotWidth - offset, 0, AnswerOptionCircle::kSlotWidth,
          circlesHeight()};
}

// A point over the label or the bar hits nothing, even where a scrolled circle's slot lies beneath
// it. Within the row the hit is round: the squared distance to the slot's centre is held against
// the squared radius, so the corners of a slot give -1.
int KeyStrip::circleAt(const QPoint& pos) const {
  if (!rowArea().contains(pos)) return -1;
  const qreal r = AnswerOptionCircle::diameter(dense_) / 2.0;
  for (int j = 0; j < labels_.size(); ++j) {
    const QPointF d = QPointF(pos) - QRectF(circleRect(j)).center();
    if (d.x() * d.x() + d.y() * d.y() <= r * r) return j;
  }
  return -1;
}

QSize KeyStrip::sizeHint() const {
  return {kLabelWidth + kLabelGap + rowWidth(), height() > 0 ? height() : circlesHeight()};
}

// Room for the label and one circle is enough, since the rest can be scrolled to; asking for the
// whole row would force the card as wide as its longest strip.
QSize KeyStrip::minimumSizeHint() const {
  return {kLabelWidth + kLabelGap + AnswerOptionCircle::kSlotWidth, circlesHeight()};
}

// As high as its circles, and the bar's height more only while they scroll: the circles
// never stand lower for the bar.
void KeyStrip::fitRow() {
  const QRect area = rowArea();
  const bool scrolls = rowWidth() > area.width() && area.width() > 0;
  const int barHeight = scrolls ? bar_->sizeHint().height() : 0;
  if (scrolls) {
    // The bar's value is the number of pixels hidden at the left: a row of 500 in an area of 236
    // runs from 0 to 264, where the last circle touches the right edge.
    bar_->setRange(0, rowWidth() - area.width());
    bar_->setPageStep(area.width());
    bar_->setSingleStep(AnswerOptionCircle::kSlotWidth);
    // QRect::bottom() is the last row inside the rectangle, so one more is the first free row
    // below the circles.
    bar_->setGeometry(area.left(), area.bottom() + 1, area.width(), barHeight);
  } else {
    bar_->setValue(0);
  }
  bar_->setVisible(scrolls);
  // A new height brings a resize event, which calls fitRow() again; the check ends that round once
  // the height fits.
  if (height() != circlesHeight() + barHeight) setFixedHeight(circlesHeight() + barHeight);
}

// The same labels at the same density count as a new choice, whose looks change gradually;
// anything else is a new set of circles that takes its looks at once. The fields are set before
// settleLevels() and clampCurrent(), which work from the new count and choice. levelOf() has no
// bounds check, so the levels must match the labels before the next paint.
void KeyStrip::setCircles(const QStringList& labels, int selected, bool dense) {
  if (labels == labels_ && dense == dense_) {
    setSelected(selected);
    return;
  }
  labels_ = labels;
  dense_ = dense;
  selected_ = selected;
  settleLevels();
  clampCurrent();
  updateGeometry();
  fitRow();
  update();
}

void KeyStrip::setSelected(int selected) {
  if (selected == selected_) return;
  selected_ = selected;
  moveLevels();
}

// The mouse attribute covers child widgets too, so the scroll bar is as inert as the circles.
void KeyStrip::setDimmed(bool dimmed) {
  if (dimmed == dimmed_) return;
  dimmed_ = dimmed;
  // Inert while dimmed: no pointer, no keys.
  setAttribute(Qt::WA_TransparentForMouseEvents, dimmed);
  setFocusPolicy(dimmed ? Qt::NoFocus : Qt::TabFocus);
  update();
}

void KeyStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitRow();
}

void KeyStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (dimmed_) p.setOpacity(0.4);
  // The label: small, muted at 75 %, read right to left, one line cut with "…". Seen on
  // the theme's grounds, the faded words are taken darker (lighter in the dark theme) where
  // they would fall below 4.5:1.
  const QFont font = lookFont(11);
  p.setFont(font);
  p.setPen(kit::readableFadedWords(Look::muted(), 0.75));
  const QRect labelBox(0, 0, kLabelWidth, circlesHeight());
  p.drawText(labelBox, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextForceRightToLeft,
             elideAtEnd(label_, QFontMetrics(font), kLabelWidth, Qt::RightToLeft));
  const QRect area = rowArea();
  // Keeps half-scrolled circles from being painted over the label column.
  p.setClipRect(area);
  for (int j = 0; j < labels_.size(); ++j) {
    const QRect slot = circleRect(j);
    if (!slot.intersects(area)) continue;
    // The press tint shows only while the pointer is on the pressed circle; dragged onto another,
    // that one gets the hover tint, though a release there taps nothing.
    const qreal tint = j != hovered_   ? 0
                       : j == pressed_ ? AnswerOptionCircle::kPressTint
                                       : AnswerOptionCircle::kHoverTint;
    AnswerOptionCircle::paintOption(p, QRectF(slot), labels_[j], levelOf(j), dense_, tint);
  }
  paintFocusRing(p, AnswerOptionCircle::diameter(dense_) + 3);
}

void KeyStrip::mousePressEvent(QMouseEvent* event) {
  const int circle = circleAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton) pressed_ = circle;
  hovered_ = circle;
  update();
}

void KeyStrip::mouseMoveEvent(QMouseEvent* event) {
  const int circle = circleAt(event->position().toPoint());
  if (circle == hovered_) return;
  hovered_ = circle;
  setCursor(circle >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void KeyStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int circle = circleAt(event->position().toPoint());
  // A tap needs press and release on the same circle, so sliding off before letting go cancels it.
  const bool same = circle >= 0 && circle == pressed_;
  pressed_ = -1;
  update();
  // Comes last: the signal runs its listeners at once, and they may hand this strip a new
  // selection or new circles.
  if (same) tap(circle);
}

void KeyStrip::leaveEvent(QEvent* event) {
  hovered_ = -1;
  pressed_ = -1;
  update();
  QWidget::leaveEvent(event);
}

// Moves the keys to the circle but leaves selected_ alone; the choice changes when the owner
// answers with setSelected(). The row is not scrolled, so it does not shift under the pointer.
void KeyStrip::tap(int circle) {
  // Dimming stops the pointer and new focus, but a strip that already holds the focus can still
  // get keys, hence the check here.
  if (dimmed_ || circle < 0 || circle >= labels_.size()) return;
  setCurrent(circle, false);
  emit tapped(circle);
}

int KeyStrip::chosenCircle() const {
  return selected_ >= 0 && selected_ < labels_.size() ? selected_ : -1;
}

// Focus given by code with setFocus() has OtherFocusReason by default and keeps the circle the
// keys were on; Tab and the other reasons go to the chosen circle if there is one.
int KeyStrip::focusStart(Qt::FocusReason reason) const {
  return chosenCircle() >= 0 && reason != Qt::OtherFocusReason ? chosenCircle() : current();
}

// Scrolls no further than needed, in row coordinates without the label column. With slots of 30 in
// an area of 236 and the bar at 0, circle 7 spans 210 to 240 and the bar moves to 4.
void KeyStrip::showCircle(int circle) {
  if (!bar_->isVisible() || circle < 0) return;
  const QRect area = rowArea();
  const int left = circle * AnswerOptionCircle::kSlotWidth;
  const int right = left + AnswerOptionCircle::kSlotWidth;
  if (left < bar_->value())
    bar_->setValue(left);
  else if (right > bar_->value() + area.width())
    bar_->setValue(right - area.width());
}

void KeyStrip::wheelEvent(QWheelEvent* event) {
  // A row that scrolls takes the wheel sideways; else the list around it scrolls.
  if (!bar_->isVisible()) return QWidget::wheelEvent(event);
  const QPoint delta = event->angleDelta();
  const int by = delta.x() != 0 ? delta.x() : delta.y();
  // A usual wheel notch is 120 units and moves the row by one circle. Multiplying before dividing
  // keeps part notches: 60 units move half a slot.
  bar_->setValue(bar_->value() - by * AnswerOptionCircle::kSlotWidth / 120);
  // Accepted even with the bar at its end, so the list around does not start moving in mid-scroll.
  event->accept();
}

EssayKeyRow::EssayKeyRow(const EssayKeyQuestion& question, const std::string& language, bool compact,
                         QWidget* parent)
    : QFrame(parent), question_(question), language_(language), compact_(compact) {
  setObjectName(QStringLiteral("essayKeyRow-%1").arg(question.index));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 16, 10);
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  label_ = new ElidedLabel({}, this);
  // A long title must not widen the row: the label's own width is ignored, and it is cut to what
  // the summary leaves.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summary_ = new QLabel(this);
  summary_->setObjectName("essayKeySummary");
  top->addWidget(label_, 1);
  top->addWidget(summary_);
  column->addLayout(top);
  column->addSpacing(4);
  whole_ = new KeyStrip(QStringLiteral("للمعلم فقط"), this);
  whole_->setObjectName("essayKeyWhole");
  fraction_ = new KeyStrip(QStringLiteral("الكسر"), this);
  fraction_->setObjectName("essayKeyFraction");
  // The strips touch: each circle keeps 2 px of its box above and below, so the
  // fraction circles stand 4 px below the whole-mark circles.
  column->addWidget(whole_);
  column->addWidget(fraction_);
  connect(whole_, &KeyStrip::tapped, this, [this](int circle) {
    // Circles run from the maximum down to 0, so with a maximum of 10 circle 3 stands for 7.
    // question_ is read at the time of the tap and so follows setQuestion().
    const double v = question_.maxMark - circle;
    emit keyMarkChosen(tapWholeMark(v, question_.keyMark, question_.maxMark));
  });
  connect(fraction_, &KeyStrip::tapped, this, [this](int circle) {
    if (circle < 0 || static_cast<size_t>(circle) >= fractions_.size()) return;
    // No mark means the fraction cannot be applied to the present key mark, and the tap is
    // dropped.
    if (const auto mark =
            tapFractionMark(fractions_[static_cast<size_t>(circle)], question_.keyMark, question_.maxMark)) {
      emit keyMarkChosen(*mark);
    }
  });
  refresh(true);
}

void EssayKeyRow::setQuestion(const EssayKeyQuestion& question, const std::string& language, bool compact) {
  // These four decide the circles' labels and density; a change of key mark alone just moves the
  // selection. They must be compared before the fields are overwritten below.
  const bool rebuild = question.maxMark != question_.maxMark || question.decimals != question_.decimals ||
                       language != language_ || compact != compact_;
  question_ = question;
  language_ = language;
  compact_ = compact;
  refresh(rebuild);
}

QString EssayKeyRow::digits(const std::string& text) const {
  return qs(panelDigits(text, language_));
}

QString EssayKeyRow::labelLine() const {
  if (question_.title.empty()) return qs(question_.label);
  // The title is the teacher's and reads as alone; the number stands after it in the
  // row's own order, never inside a Latin-led title ("Room (A) - قاعة" and 16).
  return kit::lineRun(kit::userRun(qs(question_.title)) + QLatin1Char(' ') + qs(question_.number),
                      directionFor(language_));
}

QString EssayKeyRow::summaryText() const {
  return QStringLiteral("المظلل ") +
         digits(shortMark(question_.keyMark) + "/" + shortMark(question_.maxMark));
}

// Brings label, summary and strips in line with question_. Without `rebuild` the strips keep their
// labels, so maximum, decimals, language and density must be as they were at the last rebuild.
void EssayKeyRow::refresh(bool rebuild) {
  const KeyMarkParts parts = splitKeyMark(question_.keyMark, question_.maxMark);
  label_->setFullText(labelLine());
  label_->setFont(lookFont(compact_ ? 14 : 15, QFont::DemiBold));
  setTextColor(label_, Look::text());
  summary_->setText(summaryText());
  summary_->setFont(lookFont(13, QFont::Bold));
  setTextColor(summary_, kit::wordsOf(Look::primary()));
  const bool dense = !compact_;

  const int max = static_cast<int>(question_.maxMark);
  // The reverse of the tap on the whole strip: a whole part of 7 out of 10 selects circle 3.
  const int wholeSelected = max - static_cast<int>(parts.whole);
  if (rebuild) {
    QStringList labels;
    for (int v = max; v >= 0; --v)
      labels << digits(std::to_string(v));
    whole_->setCircles(labels, wholeSelected, dense);
  } else {
    whole_->setSelected(wholeSelected);
  }

  fractions_ = offeredFractions(question_.decimals);
  fraction_->setVisible(!fractions_.empty());
  int fractionSelectedAt = -1;
  for (size_t j = 0; j < fractions_.size(); ++j) {
    if (fractionSelected(fractions_[j], question_.keyMark, question_.maxMark)) {
      fractionSelectedAt = static_cast<int>(j);
    }
  }
  if (rebuild) {
    QStringList labels;
    // Labels keep the order of fractions_, because a tapped circle's index is used to look up its
    // fraction there.
    for (double f : fractions_)
      labels << digits(fractionLabel(f));
    fraction_->setCircles(labels, fractionSelectedAt, dense);
  } else {
    fraction_->setSelected(fractionSelectedAt);
  }
  fraction_->setDimmed(!parts.fractionsEnabled);
}

// The labels carry colours set one by one, which a new palette would not replace.
void EssayKeyRow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refresh(false);
  QFrame::changeEvent(event);
}

EssayKeyGradesCard::EssayKeyGradesCard(const model::ExamSection& section, const std::string& language,
                                       bool compact, QWidget* parent)
    : QFrame(parent) {
  setObjectName("essayKeyCard-" + qs(section.id));
  kit::setThemeCard(this);          // a card of the theme
  setStyleSheet(scrollAreaStyle()); // the strips' thin scroll bars
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 4, 1, 4);
  column->setSpacing(0);
  setInputs(section, language, compact);
}

// Kept rows hold on to their focus, scroll position and running animation, so a changed mark goes
// through setQuestion(). Rows are rebuilt when the number, identity or order of the questions
// changes.
void EssayKeyGradesCard::setInputs(const model::ExamSection& section, const std::string& language,
                                   bool compact) {
  const auto questions = essayKeyQuestions(section);
  // Relies on the constructor having installed a QVBoxLayout before its first call here.
  auto* column = static_cast<QVBoxLayout*>(layout());
  // Rows are kept while the listed questions stay the same.
  bool same = questions.size() == rows_.size();
  for (size_t i = 0; same && i < questions.size(); ++i)
    same = rows_[i]->question().index == questions[i].index;
  if (!same) {
    // Deleting a widget also takes it out of the layout.
    for (auto* row : rows_)
      delete row;
    for (auto* divider : dividers_)
      delete divider;
    rows_.clear();
    dividers_.clear();
    for (const auto& question : questions) {
      if (!rows_.empty()) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        dividers_.push_back(divider);
      }
      auto* row = new EssayKeyRow(question, language, compact, this);
      // Captured by value, as `questions` ends with this call. It stays right for a kept row,
      // since rows are kept only while their indexes match.
      const std::int64_t index = question.index;
      connect(row, &EssayKeyRow::keyMarkChosen, this,
              [this, index](double mark) { emit keyGradeChanged(index, mark); });
      column->addWidget(row);
      rows_.push_back(row);
    }
  } else {
    for (size_t i = 0; i < questions.size(); ++i)
      rows_[i]->setQuestion(questions[i], language, compact);
  }
  setVisible(!questions.empty());
}

} // namespace veskar::grades

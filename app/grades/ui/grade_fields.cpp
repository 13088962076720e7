/*
 * Provides the small inputs for marks: a line edit bound to a shared text controller, a frame that
 * tints it while focused, and a painted button. Typed text passes the validator, goes into the
 * controller and is then announced as edited; text set in the controller from elsewhere comes back
 * through a listener into the field. Leaving the field rewrites a readable mark in its normal form
 * without announcing an edit.
 */
#include "grades/ui/grade_fields.h"

#include "grades/mark_text.h"
#include "grades/ui/designer_look.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace veskar::grades {

// Drops refused characters instead of rejecting the input, so a paste keeps its usable part:
// "a1b2" with the caret at 3 becomes "12" with the caret at 1. The answer is Acceptable even for
// empty text, as QLineEdit holds back returnPressed otherwise. Several points may pass; whether
// the text is a mark is settled in normalise().
QValidator::State MarkValidator::validate(QString& input, int& pos) const {
  QString kept;
  kept.reserve(input.size());
  int caret = pos;
  for (int i = 0; i < input.size(); ++i) {
    const QChar c = input[i];
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool point =
        c == QLatin1Char('.') || c == QLatin1Char(',') || c == QChar(0x066B) || c == QLatin1Char('/');
    if (digit || (!wholeOnly_ && point)) {
      kept += c;
    } else if (i < pos) {
      // Each character dropped before the caret pulls it one to the left; `pos` itself stays
      // unchanged in the loop because it counts in the old text.
      --caret;
    }
  }
  input = kept;
  pos = std::clamp(caret, 0, static_cast<int>(kept.size()));
  return Acceptable;
}

GradeTextField::GradeTextField(std::shared_ptr<TextController> controller, bool wholeOnly, QWidget* parent)
    : QLineEdit(parent), wholeOnly_(wholeOnly) {
  setValidator(new MarkValidator(wholeOnly, this));
  setAlignment(Qt::AlignCenter);
  setLayoutDirection(Qt::LeftToRight);
  setFrame(false);
  setTextMargins(0, 0, 0, 0);
  setStyleSheet("QLineEdit { border: none; padding: 0px; margin: 0px; background: transparent; }");
  setInputMethodHints(wholeOnly ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
  // textEdited comes from the user's edits and not from setText(), so follow() and normalise() do
  // not end up in onEdited().
  connect(this, &QLineEdit::textEdited, this, &GradeTextField::onEdited);
  // Giving up the focus is what completes the entry: focusOutEvent() then normalises the text.
  connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
  setController(std::move(controller));
}

// The controller is shared and may outlive the field, while its listener holds a bare `this`.
GradeTextField::~GradeTextField() {
  if (controller_ && listener_ >= 0) controller_->removeListener(listener_);
}

// Moves the listener from the old controller to the new one and takes over the new text at once.
// With null the field keeps its text and simply stands alone.
void GradeTextField::setController(std::shared_ptr<TextController> controller) {
  if (controller_ == controller) return;
  if (controller_ && listener_ >= 0) controller_->removeListener(listener_);
  controller_ = std::move(controller);
  listener_ = -1;
  if (!controller_) return;
  listener_ = controller_->addListener([this] { follow(); });
  follow();
}

void GradeTextField::follow() {
  const QString wanted = qs(controller_->text());
  // The field's own edit comes back here through the controller; stopping on equal text keeps the
  // caret where the user is typing instead of sending it to the end.
  if (text() == wanted) return;
  setText(wanted);
  setCursorPosition(static_cast<int>(text().size()));
}

void GradeTextField::onEdited(const QString& text) {
  // A refused character leaves the text as it was: no change to tell.
  if (controller_) {
    if (controller_->text() == utf8(text)) return;
    // Set before the signal, so whoever handles edited() already finds the new text in the
    // controller.
    controller_->setText(utf8(text));
  }
  emit edited(text);
}

// Waits for the next turn of the event loop, because QLineEdit places the caret while handling the
// press and would undo a selection made earlier. The focus may have moved on by then, hence the
// check.
void GradeTextField::selectAllLater() {
  QTimer::singleShot(0, this, [this] {
    if (hasFocus()) selectAll();
  });
}

void GradeTextField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAllLater();
  emit focusChanged(true);
}

// A click in a field that already has the focus brings no focus event, so the selection is asked
// for here too.
void GradeTextField::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  selectAllLater();
}

void GradeTextField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Runs before the signal, so listeners find the text already in its normal form.
  normalise();
  emit focusChanged(false);
}

void GradeTextField::normalise() {
  const auto mark = readMark(utf8(text()));
  // Text that cannot be read as a mark stays as typed.
  if (!mark) return;
  const QString normal = qs(wholeOnly_ ? wholeNumber(*mark) : twoDecimals(*mark));
  if (normal == text()) return;
  setText(normal);
  setCursorPosition(static_cast<int>(normal.size()));
  // The controller follows silently: this is no edit of the mark.
  if (controller_) setControllerText(controller_.get(), utf8(normal));
}

MarkField::MarkField(std::shared_ptr<TextController> controller, const Options& options, QWidget* parent)
    : QFrame(parent), options_(options) {
  // The focus belongs to the line edit inside; the frame only shows it.
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(options.width, options.height);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 0);
  field_ = new GradeTextField(std::move(controller), options.wholeOnly, this);
  field_->setAccessibleName(options.label);
  layout->addWidget(field_);
  focusAnimation_ = new QVariantAnimation(this);
  focusAnimation_->setDuration(140);
  connect(focusAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    focusLevel_ = value.toReal();
    update();
  });
  connect(field_, &GradeTextField::focusChanged, this, [this](bool focused) {
    focused_ = focused;
    focusAnimation_->stop();
    // Starts from the present level, so a focus lost halfway fades back from there, say from 0.4
    // to 0, without a jump.
    focusAnimation_->setStartValue(focusLevel_);
    focusAnimation_->setEndValue(focused ? 1.0 : 0.0);
    focusAnimation_->start();
  });
  connect(field_, &GradeTextField::edited, this, &MarkField::edited);
  restyle();
}

void MarkField::setFieldWidth(int width) {
  if (options_.width == width) return;
  options_.width = width;
  setFixedSize(options_.width, options_.height);
}

void MarkField::setLabel(const QString& label) {
  options_.label = label;
  field_->setAccessibleName(label);
}

// Replaces the field's whole style sheet, so the resets for border, padding and background must be
// repeated beside the colour. HexArgb keeps the colour's alpha.
void MarkField::restyle() {
  QFont font = lookFont(options_.fontSize, QFont::DemiBold);
  field_->setFont(font);
  const QColor color = options_.emphasised ? kit::wordsOf(Look::primary()) : Look::text();
  field_->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0px; margin: 0px; "
                                       "background: transparent; color: %1; }")
                            .arg(color.name(QColor::HexArgb)));
}

void MarkField::changeEvent(QEvent* event) {
  // The colour is fixed in the style sheet and would not follow a new theme by itself. Restyling
  // changes the child field, not this frame, so it does not call itself again.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) restyle();
  QFrame::changeEvent(event);
}

void MarkField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor rest = faded(Look::text(), 0.06);
  const QColor active = faded(Look::primary(), 0.10);
  const qreal t = focusLevel_;
  // Mixes all four channels by the focus level; halfway, the alpha of 0.06 and 0.10 gives 0.08.
  const QColor fill = QColor::fromRgbF(rest.redF() + (active.redF() - rest.redF()) * t,
                                       rest.greenF() + (active.greenF() - rest.greenF()) * t,
                                       rest.blueF() + (active.blueF() - rest.blueF()) * t,
                                       rest.alphaF() + (active.alphaF() - rest.alphaF()) * t);
  p.setBrush(fill);
  if (t > 0.0) {
    p.setPen(QPen(faded(Look::primary(), t), 1.5));
  } else {
    p.setPen(Qt::NoPen);
  }
  // The inset is half the 1.5 px pen, which keeps the outline inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
}

GhostIconButton::GhostIconButton(kit::IconName icon, const QString& label, const QString& tooltip,
                                 bool highlighted, QWidget* parent)
    : QAbstractButton(parent), symbol_(icon), highlighted_(highlighted) {
  setText(label);
  setToolTip(tooltip);
  setAccessibleName(label.isEmpty() ? tooltip : label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Has to follow setText(), since the size depends on whether there is a label. It is fixed here
  // once: a label set later does not change it.
  setFixedSize(sizeHint());
}

QSize GhostIconButton::sizeHint() const {
  return text().isEmpty() ? QSize(42, 42) : QSize(66, 42);
}

void GhostIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = highlighted_ ? Look::primary() : Look::muted();
  p.setPen(Qt::NoPen);
  p.setBrush(faded(ink, highlighted_ ? 0.12 : 0.06));
  p.drawRoundedRect(QRectF(rect()), 12, 12);
  if (text().isEmpty()) {
    const QRect box(QPoint(0, 0), QSize(21, 21));
    // The centres are matched in whole pixels: 20 for the 42 px button less 10 for the 21 px box
    // puts the symbol at 10, 10.
    kit::icon(symbol_.view(), ink).paint(&p, QRect(rect().center() - box.center(), box.size()));
    return;
  }
  // A button with a label shows the label in place of the symbol.
  p.setPen(highlighted_ ? kit::wordsOf(ink) : ink); // the tint and symbol keep the colour itself
  p.setFont(lookFont(13, QFont::DemiBold));
  p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace veskar::grades

#include "kit/ui/line_clamp_label.h"

#include "core/services/elided_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMarginsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace veskar::kit {

namespace {

// Lines set closer than the font's own spacing keep that spacing between them, but the
// label keeps room above its first line and under its last for glyphs that reach past
// their line (an Arabic "ي" of a 1.2 line height): how much, at the top and the bottom.
QMarginsF lineClampInkRoom(const QStringList& lines, const QFont& font, int spacing) {
  if (lines.isEmpty()) return {};
  const QFontMetricsF metrics(font);
  // Where a line's baseline stands in its own box: the line (as tall as the fonts its
  // letters take, a fallback font's too) is drawn centred in it.
  const auto baseline = [&](const QString& line) {
    QTextLayout layout(line, font);
    layout.beginLayout();
    QTextLine laid = layout.createLine();
    qreal ascent = metrics.ascent(), descent = metrics.descent();
    if (laid.isValid()) {
      laid.setLineWidth(1e6);
      ascent = laid.ascent();
      descent = laid.descent();
    }
    layout.endLayout();
    return (spacing - (ascent + descent)) / 2 + ascent;
  };
  const qreal top = baseline(lines.first()) + metrics.tightBoundingRect(lines.first()).top();
  const qreal bottom = (lines.size() - 1) * spacing + baseline(lines.last()) +
                       metrics.tightBoundingRect(lines.last()).bottom();
  return {0, std::max<qreal>(0, -top), 0, std::max<qreal>(0, bottom - lines.size() * spacing)};
}

} // namespace

LineClampLabel::LineClampLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(std::max(1, maxLines)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void LineClampLabel::forgetLaidLines() {
  laid_.clear();
  naturalWidth_ = -1;
  minimumHeight_.reset();
  inks_.clear();
}

// A style that polishes the label again keeps its lines unless it changed their font or
// direction.
void LineClampLabel::forgetLaidLinesOfAnotherFont() const {
  if (font() == laidFont_ && layoutDirection() == laidDirection_) return;
  laid_.clear();
  naturalWidth_ = -1;
  minimumHeight_.reset();
  inks_.clear();
  laidFont_ = font();
  laidDirection_ = layoutDirection();
}

void LineClampLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  forgetLaidLines();
  updateGeometry();
  update();
  showFullTextWhenCut();
}

void LineClampLabel::setMaxLines(int maxLines) {
  maxLines_ = std::max(1, maxLines);
  forgetLaidLines();
  updateGeometry();
  update();
  showFullTextWhenCut();
}

// A cut text shows whole as the tooltip; a tooltip set by the label's owner is kept.
// Judged once the label is shown, at the width it is shown at: not at the size it has
// before its layout gives it one, each time a style polishes it on its way there.
void LineClampLabel::showFullTextWhenCut() {
  if (!isVisible()) return;
  const bool cut = isElided();
  if (cut && (toolTip().isEmpty() || ownToolTip_)) {
    setToolTip(text_);
    ownToolTip_ = true;
  } else if (!cut && ownToolTip_) {
    setToolTip(QString());
    ownToolTip_ = false;
  }
}

void LineClampLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  showFullTextWhenCut();
}

void LineClampLabel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  showFullTextWhenCut();
}

void LineClampLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void LineClampLabel::setLineHeight(qreal factor) {
  lineHeight_ = factor;
  forgetLaidLines();
  updateGeometry();
}

int LineClampLabel::lineSpacing() const {
  const QFontMetrics fm(font());
  if (lineHeight_ > 0)
    return static_cast<int>(
        std::ceil(font().pixelSize() > 0 ? font().pixelSize() * lineHeight_ : fm.height() * lineHeight_));
  return fm.lineSpacing();
}

// The direction the text reads in: as it reads alone, that of its first letter outside
// isolates (a Latin-led name holding an Arabic word reads left to right, as in its own
// field), the window's when it holds no letter; a sentence of the program's words around
// an isolated name reads in the window's.
Qt::LayoutDirection LineClampLabel::textDirection() const {
  return firstStrongDirection(text_, layoutDirection());
}

const LineClampLabel::Laid& LineClampLabel::lay(int width) const {
  forgetLaidLinesOfAnotherFont();
  for (const auto& [at, laid] : laid_)
    if (at == width) return laid;
  if (laid_.size() >= 4) laid_.removeLast();
  laid_.prepend({width, Laid{}});
  Laid& out = laid_.first().second;
  bool cut = false;
  out.lines = clampedLines(text_, font(), width, maxLines_, textDirection(), &cut);
  out.elided = cut;
  return out;
}

int LineClampLabel::naturalWidth() const {
  if (text_.isEmpty()) return 0;
  forgetLaidLinesOfAnotherFont();
  if (naturalWidth_ >= 0) return naturalWidth_;
  // Measured as laid out, so that this width holds the text on one line.
  QTextLayout layout(oneLine(text_), font());
  QTextOption option;
  option.setTextDirection(textDirection());
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  const qreal natural = line.naturalTextWidth();
  layout.endLayout();
  naturalWidth_ = static_cast<int>(std::ceil(natural)) + 2;
  return naturalWidth_;
}

QMarginsF LineClampLabel::inkOfLines(const QStringList& lines) const {
  if (lines.isEmpty()) return {};
  for (const InkOfLines& known : inks_)
    if (known.first == lines.first() && known.last == lines.last()) return known.ink;
  if (inks_.size() >= 4) inks_.removeLast();
  inks_.prepend({lines.first(), lines.last(), lineClampInkRoom(lines, font(), lineSpacing())});
  return inks_.first().ink;
}

QMarginsF LineClampLabel::inkOf(const Laid& laid) const {
  if (lineHeight_ <= 0) return {};
  if (!laid.ink) laid.ink = inkOfLines(laid.lines);
  return *laid.ink;
}

int LineClampLabel::heightForWidth(int width) const {
  const Laid& laid = lay(width);
  const int lines = std::max<int>(1, static_cast<int>(laid.lines.size()));
  if (lineHeight_ <= 0) return lines * lineSpacing();
  const QMarginsF ink = inkOf(laid);
  return lines * lineSpacing() + static_cast<int>(std::ceil(ink.top()) + std::ceil(ink.bottom()));
}

QSize LineClampLabel::sizeHint() const {
  const int w = naturalWidth();
  return {w, heightForWidth(w)};
}

QSize LineClampLabel::minimumSizeHint() const {
  forgetLaidLinesOfAnotherFont();
  if (!minimumHeight_) {
    int h = lineSpacing();
    if (lineHeight_ > 0 && !text_.isEmpty()) {
      const QMarginsF ink = inkOfLines({text_});
      h += static_cast<int>(std::ceil(ink.top()) + std::ceil(ink.bottom()));
    }
    minimumHeight_ = h;
  }
  return {QFontMetrics(font()).horizontalAdvance(QChar(0x2026)) * 2, *minimumHeight_};
}

QStringList LineClampLabel::shownLines() const {
  return lay(width()).lines;
}
bool LineClampLabel::isElided() const {
  return lay(width()).elided;
}

void LineClampLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(foregroundRole()));
  p.setFont(font());
  const Laid& laid = lay(width());
  const int spacing = lineSpacing();
  const QMarginsF ink = inkOf(laid);
  const int above = static_cast<int>(std::ceil(ink.top()));
  const int total =
      static_cast<int>(laid.lines.size()) * spacing + above + static_cast<int>(std::ceil(ink.bottom()));
  int y = above;
  if (alignment_ & Qt::AlignVCenter) y += (height() - total) / 2;
  // The side the lines stand on follows the window; the order of their letters, the text.
  const Qt::Alignment horizontal =
      QStyle::visualAlignment(layoutDirection(),
                              alignment_ & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute)) |
      Qt::AlignAbsolute;
  const int order = textDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
  for (const QString& line : laid.lines) {
    // Not clipped to its line: glyphs of lines set close reach past it, into the room kept
    // for them.
    p.drawText(QRect(0, y, width(), spacing),
               static_cast<int>(horizontal | Qt::AlignVCenter) | order | Qt::TextDontClip, line);
    y += spacing;
  }
}

void LineClampLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
      event->type() == QEvent::LayoutDirectionChange) {
    updateGeometry();
    showFullTextWhenCut();
  }
  QWidget::changeEvent(event);
}

} // namespace veskar::kit

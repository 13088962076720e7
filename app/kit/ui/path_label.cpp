#include "kit/ui/path_label.h"

#include "kit/ui/bidi_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace veskar::kit {

namespace {

// The widest a one-line path asks to be; a longer one is cut.
constexpr int kPathLabelWidest = 480;

// The height of `text` on one line in `font`: the names of another script than the
// font's come from a fallback face, often taller than the font itself.
int pathLabelLineHeight(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  return std::max(QFontMetrics(font).height(), static_cast<int>(std::ceil(line.height())));
}

} // namespace

PathLabel::PathLabel(const QString& path, Long whenLong, QWidget* parent)
    : QLabel(parent), whenLong_(whenLong) {
  // A path reads left to right; in a right-to-left screen it starts at the right edge.
  setLayoutDirection(Qt::LeftToRight);
  setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::TextSelectableByMouse);
  setWordWrap(whenLong_ == Long::wrap);
  if (whenLong_ == Long::cutAtStart) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setPath(path);
}

void PathLabel::setPath(const QString& path) {
  path_ = path;
  setProperty("fullPath", path);
  if (whenLong_ == Long::wrap) {
    setText(pathRun(path));
    return;
  }
  showFitting();
  updateGeometry();
}

QSize PathLabel::sizeHint() const {
  if (whenLong_ == Long::wrap) return QLabel::sizeHint();
  const QMargins m = contentsMargins();
  const int text = fontMetrics().horizontalAdvance(pathRun(path_));
  return {std::min(text, kPathLabelWidest) + m.left() + m.right() + 2,
          pathLabelLineHeight(pathRun(path_), font()) + m.top() + m.bottom()};
}

QSize PathLabel::minimumSizeHint() const {
  if (whenLong_ == Long::wrap) return QLabel::minimumSizeHint();
  // Room for the ellipsis and a few letters of the end.
  const QMargins m = contentsMargins();
  return {fontMetrics().horizontalAdvance(QStringLiteral("…MMMM")) + m.left() + m.right(),
          pathLabelLineHeight(pathRun(path_), font()) + m.top() + m.bottom()};
}

void PathLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (whenLong_ == Long::cutAtStart) showFitting();
}

void PathLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange && whenLong_ == Long::cutAtStart) {
    showFitting();
    updateGeometry();
  }
}

// The whole path when it fits on one line; else the longest end of it that fits after
// an ellipsis at the line's left edge.
void PathLabel::showFitting() {
  const QString whole = pathRun(path_);
  const QString shown = pathRunCutAtStart(path_, QFontMetricsF(font()), contentsRect().width() - 2);
  cut_ = shown != whole;
  setToolTip(cut_ ? path_ : QString());
  if (text() != shown) setText(shown);
}

} // namespace veskar::kit

/*
 * A word-wrapped label that adds room for the extra lines wrapBreaksExtraLines counts to the
 * heights QLabel gives, in its height for a width and in both size hints.
 */
#include "kit/ui/message_label.h"

#include "core/services/wrap_breaks.h"

#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>

namespace veskar::kit {

MessageLabel::MessageLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setWordWrap(true);
}

int MessageLabel::extraHeight(int width) const {
  // A rich text is laid out by its document, not line by line.
  if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()))) return 0;
  const QMargins margins = contentsMargins();
  // The width left for text: 200 wide with contents margins of 10 a side, margin 2 and indent 6
  // leaves 170. A negative indent takes nothing.
  const int room = width - margins.left() - margins.right() - 2 * margin() - std::max(0, indent());
  const int lines = wrapBreaksExtraLines(text(), font(), nullptr, room, layoutDirection());
  return lines * QFontMetrics(font()).lineSpacing();
}

int MessageLabel::heightForWidth(int width) const {
  const int height = QLabel::heightForWidth(width);
  // A negative height means there is none for this width, so it is passed on as it is.
  return height < 0 ? height : height + extraHeight(width);
}

QSize MessageLabel::sizeHint() const {
  QSize hint = QLabel::sizeHint();
  hint.rheight() += extraHeight(hint.width());
  return hint;
}

QSize MessageLabel::minimumSizeHint() const {
  QSize hint = QLabel::minimumSizeHint();
  hint.rheight() += extraHeight(hint.width());
  return hint;
}

} // namespace veskar::kit

#include "cut_short_rule.h"

#include <QFontMetrics>
#include <QLabel>

namespace veskar::testing {

// A text is cut by the one rule at the width its widget is laid out in: a label that
// shows its text cut with "…" and the whole text as tooltip must lack the room for that
// whole text. One cut at some other measure (a fixed width narrower than the box)
// throws away words a person could read.
QString cutShortFault(const QWidget* w) {
  auto* label = qobject_cast<const QLabel*>(w);
  if (label == nullptr || label->wordWrap() || label->textFormat() == Qt::RichText) return {};
  const QString shown = label->text();
  const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
  const QString whole = w->toolTip();
  if (!shown.contains(QChar(0x2026)) || whole.isEmpty() || whole == shown || whole.contains('\n') ||
      whole.contains(QChar(0x2026)))
    return {};
  const int need = w->fontMetrics().horizontalAdvance(whole);
  if (need > room) return {};
  return QString("shows its text cut with \"…\" though the whole text needs %1 px and it has %2")
      .arg(need)
      .arg(room);
}

} // namespace veskar::testing

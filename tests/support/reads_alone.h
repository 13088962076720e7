#pragma once

// Whether a user's text, drawn inside the program's lines, reads there exactly as it reads
// alone in a line of its own direction (that of its first letter): the lines `widget`
// draws, read from the left, hold the text as Qt draws it alone.

#include "support/drawn_order.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace veskar::testing {

// `text` drawn alone in a paragraph of its own first letter's direction, read from the left.
inline QString drawnAlone(const QString& text, const QFont& font) {
  return drawnLine(text, font, text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// Empty when a line `widget` draws holds `text` as it reads alone; else the lines it draws.
inline QString readsAloneFault(QWidget* widget, const QString& text) {
  const QString alone = drawnAlone(text, widget->font());
  const QStringList lines = drawnLines(widget);
  for (const QString& line : lines)
    if (line.contains(alone)) return {};
  return QStringLiteral("\"%1\" alone reads \"%2\"; drawn: %3")
      .arg(text, alone, lines.join(QStringLiteral(" | ")));
}

} // namespace veskar::testing

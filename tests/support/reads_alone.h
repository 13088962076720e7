#pragma once

// Whether a user's text, drawn inside the program's lines, reads there exactly as it reads
// alone in a line of its own direction (that of its first letter): a line `widget` draws,
// read from the left, holds the text as GNU FriBidi lays it out alone (seenAlone).

#include "support/drawn_order.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

namespace veskar::testing {

// Empty when a line `widget` draws holds `text` as it reads alone; else what it reads alone
// and the lines drawn.
inline std::string readsAloneFault(QWidget* widget, const QString& text) {
  const QString alone = seenAlone(text);
  const QStringList lines = drawnLines(widget);
  for (const QString& line : lines)
    if (line.contains(alone)) return {};
  return QStringLiteral("\"%1\" alone reads \"%2\"; drawn: %3")
      .arg(text, alone, lines.join(QStringLiteral(" | ")))
      .toStdString();
}

} // namespace veskar::testing

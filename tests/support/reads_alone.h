#pragma once

// Whether a user's text, drawn inside the program's lines, reads there exactly as it reads
// alone in a line of its own direction (that of its first letter): a line `widget` draws,
// read from the left, holds the text as GNU FriBidi lays it out alone.

#include "support/bidi_oracle.h"
#include "support/drawn_order.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>

namespace veskar::testing {

// `text` as it reads alone in a line of its own direction, seen from the left.
inline QString seenAlone(const QString& text) {
  const std::u32string seen = bidiSeenAlone(bidiCodePoints(text.toStdString()));
  return QString::fromUcs4(seen.data(), static_cast<qsizetype>(seen.size()));
}

// Empty when a line `widget` draws holds `text` as it reads alone; else what it reads alone
// and the lines drawn.
inline QString readsAloneFault(QWidget* widget, const QString& text) {
  const QString alone = seenAlone(text);
  const QStringList lines = drawnLines(widget);
  for (const QString& line : lines)
    if (line.contains(alone)) return {};
  return QStringLiteral("\"%1\" alone reads \"%2\"; drawn: %3")
      .arg(text, alone, lines.join(QStringLiteral(" | ")));
}

} // namespace veskar::testing

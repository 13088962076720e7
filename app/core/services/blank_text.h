#pragma once

#include <QString>
#include <QStringView>

namespace veskar {

// The text without blanks at either end, by the same rule as the model's trim
// (core/blanks.h): unlike QString::trimmed it also drops the byte-order mark.
QString trimBlanks(QStringView text);

// True when the text holds nothing but blanks (or nothing).
inline bool isBlankText(QStringView text) {
  return trimBlanks(text).isEmpty();
}

} // namespace veskar

#pragma once

#include "kit/ui/theme_look.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace veskar::review {

// Colours of the installed theme and the fixed signal colours of the correction screens.
struct ReviewLook {
  static QColor primary();
  static QColor primaryWords(); // words in the primary colour, in the shade that reads
  static QColor primaryFill();  // a filled button's fill, on which its white words read
  static QColor primaryContainer();
  static QColor text();
  static QColor muted();
  static QColor outline();
  static QColor surface();
  static QColor page();
  static bool dark();

  // Words in the status colours, in the shade that reads on the theme's surfaces.
  static QColor red();   // destructive, failed
  static QColor amber(); // edit mode, warnings
  static QColor green();
  static QColor blue(); // the accent itself: tints and symbols (words in it: kit::wordsOf)
  static QColor orange() { return QColor::fromRgba(0xFFC2410C); }
};

using kit::faded;
using kit::qs;
using kit::setLabelColor;
using kit::utf8;

// The application's font at `pixelSize` and `weight`.
inline QFont reviewFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
  return kit::themeFont(pixelSize, weight);
}

QLabel* textLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal,
                  QWidget* parent = nullptr);

} // namespace veskar::review

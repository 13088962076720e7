#pragma once

#include "kit/ui/theme_look.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace veskar::grades {

// Colours of the installed theme as the designer's views use them.
struct Look {
  static QColor primary();
  static QColor onPrimary();
  static QColor text();
  static QColor muted();
  static QColor outline();
  static QColor surface();
  static QColor error();
  static QColor amber(); // warnings of the grades editor
  static bool dark();
};

using kit::faded;
using kit::qs;
using kit::utf8;

// The application's font at `pixelSize` and `weight`.
inline QFont lookFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
  return kit::themeFont(pixelSize, weight);
}

// A label's text colour (kit::setLabelColor).
inline void setTextColor(QLabel* label, const QColor& color) {
  kit::setLabelColor(label, color);
}
// Any other widget's text colour through its palette.
void setPaletteText(QWidget* widget, const QColor& color);

// A style sheet for a scroll area of the designer: transparent, thin scroll bars
// without arrows.
inline QString scrollAreaStyle() {
  return kit::thinScrollStyle();
}

// One line of text cut with an ellipsis when it does not fit; it takes the
// alignment and direction of its parent like any label.
class ElidedLabel : public QLabel {
  Q_OBJECT
public:
  explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);
  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void elide();
  QString full_;
  std::optional<Qt::Alignment> logical_; // the alignment as asked, in the label's direction
};

// Lays out a row of an icon and words in the words' own direction: Qt places a label's
// Arabic words at the right whatever the row's direction, so in the left-to-right panel
// of an English paper the icon at the row's start would stand at the far left, away
// from them. Words of no direction of their own leave the row to its parent's.
void followWordsDirection(QWidget* row, const QString& words);

// The direction of the grades editor for a paper language: right to left for "ar"
// and "math".
Qt::LayoutDirection directionFor(std::string_view language);

} // namespace veskar::grades

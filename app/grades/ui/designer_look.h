#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace veskar::designer {

// Colours of the installed theme as the designer's views use them.
struct Look {
  static QColor primary();
  static QColor onPrimary();
  static QColor text();
  static QColor muted();
  static QColor outline();
  static QColor surface();
  static QColor error();
  static QColor amber(); // warnings of the grades editor, #F59E0B
  static bool dark();
};

// `color` with its opacity set to `opacity` (0..1).
QColor faded(QColor color, double opacity);

// The application's font at `pixelSize` and `weight`.
QFont lookFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// A label's text colour (labels take theirs from the style sheet, not the palette).
void setTextColor(QLabel* label, const QColor& color);
// Any other widget's text colour through its palette.
void setPaletteText(QWidget* widget, const QColor& color);

// A style sheet for a scroll area of the designer: transparent, thin scroll bars
// without arrows.
QString scrollAreaStyle();

QString qs(std::string_view text);
std::string utf8(const QString& text);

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
};

// The designer's own symbols, drawn as vectors.
enum class DesignerIcon {
  badge,
  edit,
  backspace,
  warningOutline,
  image,
  crop,
  remove,
  arrowUp,
  arrowDown,
  add,
  minus,
  folder,
  search,
  close,
  back,
  check,
  brokenImage,
  info,
  typeLines,
  typeVertical,
  typeHorizontal,
  typeBoxes,
  typePoints,
  note,
  chevronDown,
  swap,
  addPhoto,
  people,
  school,
  home,
  meetingRoom,
  searchOff,
  pdf,
};
QIcon designerIcon(DesignerIcon icon, const QColor& color);

// The direction of the grades editor for a paper language: right to left for "ar"
// and "math".
Qt::LayoutDirection directionFor(std::string_view language);

} // namespace veskar::designer

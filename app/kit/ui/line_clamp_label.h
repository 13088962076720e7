#pragma once

#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <limits>
#include <optional>

namespace veskar::kit {

// Text that wraps onto at most `maxLines` lines; the last line is cut with an ellipsis
// when the text does not fit, and the whole text is then the tooltip. The text reads in
// its own direction (a Latin name left to right, the ellipsis at its right end), the lines
// stand on the side the alignment gives in the window's direction (the right by default).
class LineClampLabel : public QWidget {
  Q_OBJECT
public:
  // As many lines as the text needs: it wraps and is never cut.
  static constexpr int kAllLines = std::numeric_limits<int>::max();

  explicit LineClampLabel(const QString& text = {}, int maxLines = 1, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  void setMaxLines(int maxLines);
  void setAlignment(Qt::Alignment alignment);
  void setLineHeight(qreal factor);

  // Width of the text on one line, and height when laid out in `width`.
  int naturalWidth() const;
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The lines as shown at the current width, and whether the text was cut.
  QStringList shownLines() const;
  bool isElided() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct Laid {
    QStringList lines;
    bool elided = false;
    // The room kept for glyphs past the first and the last line (set lines only), once
    // measured: measuring shapes both lines again.
    mutable std::optional<QMarginsF> ink;
  };
  // The lines at a width, laid out once for each of the last few widths asked (a layout
  // asks its height at several widths, then the paint and the tooltip the lines at one);
  // a change of text, font, direction or line count lays them out again.
  const Laid& lay(int width) const;
  QMarginsF inkOf(const Laid& laid) const;
  QMarginsF inkOfLines(const QStringList& lines) const;
  void forgetLaidLines();
  void forgetLaidLinesOfAnotherFont() const;
  Qt::LayoutDirection textDirection() const;
  int lineSpacing() const;
  void showFullTextWhenCut();

  QString text_;
  int maxLines_;
  mutable QList<QPair<int, Laid>> laid_; // by width, the latest first
  mutable int naturalWidth_ = -1;
  mutable std::optional<int> minimumHeight_; // of the whole text on one line
  // The glyph room of the last few first and last lines measured: lines that differ by
  // width alone (a text that fits, at each width a layout asks) are measured once.
  struct InkOfLines {
    QString first;
    QString last;
    QMarginsF ink;
  };
  mutable QList<InkOfLines> inks_;
  mutable QFont laidFont_; // the font and direction the lines above were laid out in
  mutable Qt::LayoutDirection laidDirection_ = Qt::LayoutDirectionAuto;
  Qt::Alignment alignment_ = Qt::AlignRight | Qt::AlignAbsolute;
  qreal lineHeight_ = 0;
  bool ownToolTip_ = false;
};

} // namespace veskar::kit

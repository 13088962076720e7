#pragma once

#include <QStringList>
#include <QWidget>

#include <limits>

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

private:
  struct Laid {
    QStringList lines;
    bool elided = false;
  };
  // The lines at `width`, laid out once for each of the last two widths asked (a layout
  // asks a label's height at a width again and again) until the text or its look changes.
  const Laid& lay(int width) const;
  Laid layOut(int width) const;
  int heightOf(const Laid& laid) const;
  void forgetLaidOut();
  Qt::LayoutDirection textDirection() const;
  int lineSpacing() const;
  void showFullTextWhenCut();

  struct LaidAt {
    int width = -1;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    Laid laid;
    int height = -1;
  };
  mutable LaidAt laidAt_[2];

  QString text_;
  int maxLines_;
  Qt::Alignment alignment_ = Qt::AlignRight | Qt::AlignAbsolute;
  qreal lineHeight_ = 0;
  bool ownToolTip_ = false;
};

} // namespace veskar::kit

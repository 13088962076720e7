#pragma once

#include "kit/ui/icon_name.h"

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

namespace veskar::kit {

// A button of a bar or a tab strip: an icon above a one-line caption, both centred. The
// caption is cut with an ellipsis when the button is narrower than it, and the whole
// caption is then the tooltip. The owner sets the colours; a subclass draws its own
// highlight under them in paintBackground.
class IconCaptionButton : public QAbstractButton {
  Q_OBJECT
public:
  IconCaptionButton(IconName icon, const QString& caption, QWidget* parent = nullptr);

  // The caption (the button's text) with its tooltip kept in step.
  void setCaption(const QString& caption);
  void setIconName(IconName icon);
  IconName iconName() const { return icon_; }
  void setIconPixelSize(int size);
  int iconPixelSize() const { return iconSize_; }
  // Space between the icon and the caption.
  void setGap(int gap);
  void setPadding(const QMargins& padding);
  void setColors(const QColor& icon, const QColor& caption);
  QColor iconColor() const { return iconColor_; }
  QColor captionColor() const { return captionColor_; }

  // The caption as drawn at the present width, and whether it was cut.
  QString shownCaption() const;
  bool isCaptionElided() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  virtual void paintBackground(QPainter& painter);

private:
  int captionWidth() const;
  void showWholeCaptionWhenCut();

  IconName icon_;
  int iconSize_ = 24;
  int gap_ = 4;
  QMargins padding_{4, 4, 4, 4};
  QColor iconColor_;
  QColor captionColor_;
  bool ownToolTip_ = false;
};

} // namespace veskar::kit

#pragma once

#include "kit/ui/tap_frame.h"

#include <QFrame>
#include <QIcon>

#include <functional>

class QTimer;

namespace veskar::kit {

class LineClampLabel;

// A clickable tile (objectName "gridTileCard"). The row layout puts the symbol, the
// title and the trailing view on one line with the subtitle under it; the centred
// layout stands a large symbol above a centred title. With `onTap` it is reached by Tab
// and opened by Space or Return as by a click. A tile with a menu (a right click or a long
// press) opens it by the Menu key and Shift+F10 too, at the tile's middle.
class GridTileCard : public TapFrame {
  Q_OBJECT
public:
  using PointAction = std::function<void(const QPoint& globalPos)>;
  struct Params {
    QIcon icon;
    QString title;
    int maxLines = 1;
    QWidget* subtitle = nullptr;
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
    std::function<void()> onLongPress; // used only without onLongPressStart
    PointAction onSecondaryTapUp;
    PointAction onLongPressStart;
    bool centered = false;
  };

  explicit GridTileCard(Params params, QWidget* parent = nullptr);
  LineClampLabel* titleLabel() const { return title_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  Params params_;
  LineClampLabel* title_;
  QTimer* longPress_;
  QPoint pressPos_;
  bool longPressed_ = false;
};

} // namespace veskar::kit

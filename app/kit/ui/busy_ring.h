#pragma once

#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace veskar::kit {

// A small spinning progress ring in the theme's primary colour ("busyRing"): the
// progress circle a screen shows while its work has no known end.
class BusyRing : public QWidget {
  Q_OBJECT
public:
  explicit BusyRing(int diameter, QWidget* parent = nullptr, QColor color = {});

  // The ring's turn, owned by `owner`: 0 to 360 degrees a second, over and over.
  static QVariantAnimation* turning(QObject* owner);
  // Draws the ring in `box`, its arc starting at `angle` degrees.
  static void paintRing(QPainter& painter, const QRectF& box, const QColor& color, double angle);

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QColor color_;
  QVariantAnimation* spin_;
};

} // namespace veskar::kit

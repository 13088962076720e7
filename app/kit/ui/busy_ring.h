#pragma once

#include <QWidget>

class QVariantAnimation;

namespace veskar::kit {

// A small spinning progress ring in the theme's primary colour ("busyRing"): the
// progress circle a screen shows while its work has no known end.
class BusyRing : public QWidget {
  Q_OBJECT
public:
  explicit BusyRing(int diameter, QWidget* parent = nullptr, QColor color = {});

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QColor color_;
  QVariantAnimation* spin_;
};

} // namespace veskar::kit

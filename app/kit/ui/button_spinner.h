#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>

class QPushButton;
class QVariantAnimation;

namespace veskar::kit {

// A small spinning ring in place of a push button's icon while the button's work runs
// ("buttonSpinner", a child of the button): drawn in the button's text colour (or the
// colour given) at its icon size, beside its label as the style lays them out. Stopping
// puts the icon back.
class ButtonSpinner : public QObject {
  Q_OBJECT
public:
  static void setSpinning(QPushButton* button, bool spinning, const QColor& colour = {});
  // The button's spinner, or none when it never spun.
  static ButtonSpinner* of(const QPushButton* button);

  bool spinning() const;
  // The turn of the ring: 0 to 360 degrees a second, over and over.
  QVariantAnimation* animation() const { return spin_; }

private:
  explicit ButtonSpinner(QPushButton* button);
  void showTurn();

  QPushButton* button_;
  QColor colour_; // none: the button's text colour
  QIcon idle_;
  QVariantAnimation* spin_;
};

} // namespace veskar::kit

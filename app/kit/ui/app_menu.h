#pragma once

#include <QMenu>

namespace veskar::kit {

// A pop-up menu whose destructive items stand out: an item marked with markDestructive
// shows its label in the theme's error colour (give it its icon in that colour too).
class AppMenu : public QMenu {
  Q_OBJECT
public:
  explicit AppMenu(QWidget* parent = nullptr);

  static void markDestructive(QAction* action);
  static bool isDestructive(const QAction* action);
  // The colour a destructive item's label and icon take.
  static QColor destructiveColor();

protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

} // namespace veskar::kit

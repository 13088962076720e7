#pragma once

#include "kit/ui/header_actions_controller.h"

#include <QFrame>
#include <QList>
#include <QPointer>

#include <functional>

class QHBoxLayout;

namespace veskar::shell {

// The action slot of the compact header: nothing without actions; two or more
// standard header buttons fold into one more-options button whose sheet lists them;
// anything else stands in one row as published. Actions that do not fit in the bar
// beside its badge (or breadcrumb) stand in a line of their own under it, the first ones
// first, so that none is laid out narrower than it can be.
class HeaderActionsSlot : public QWidget {
  Q_OBJECT
public:
  // `under`: the header's line under the bar; `room`: the width the bar leaves the slot.
  HeaderActionsSlot(kit::HeaderActionsController* controller, QWidget* under, std::function<int()> room,
                    QWidget* parent = nullptr);
  static bool folds(const std::vector<kit::HeaderAction>& actions);
  // Stands the actions in the bar, or those that do not fit there under it.
  void arrange();

signals:
  void arranged();

private:
  void rebuild();
  void openMenu();

  QPointer<kit::HeaderActionsController> controller_;
  QWidget* under_;
  std::function<int()> room_;
  QList<QPointer<QWidget>> views_;
};

// The header of the home shell (objectName "appHeader"). Wide: a 56 px card with the
// breadcrumb or the title, and the published actions in a part three times as wide.
// Compact: a 48 px bar with the product badge and name, or an up button and the
// breadcrumb, then the action slot; under it, the actions that do not fit in it.
class AppHeader : public QFrame {
  Q_OBJECT
public:
  struct Params {
    QString title;
    QWidget* breadcrumb = nullptr; // taken over
    kit::HeaderActionsController* controller = nullptr;
    std::function<void()> goUp; // the compact header's up button; empty: none
    bool compact = false;
  };
  explicit AppHeader(Params params, QWidget* parent = nullptr);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void rebuildWideActions();
  int slotRoom() const;
  void fitUnder();

  Params params_;
  QWidget* bar_ = nullptr;   // the compact header's bar
  QWidget* under_ = nullptr; // the compact header's line under it
  HeaderActionsSlot* slot_ = nullptr;
  QWidget* first_ = nullptr;
  QWidget* actions_ = nullptr;
  QHBoxLayout* row_ = nullptr;
};

} // namespace veskar::shell

#include "kit/ui/busy_focus.h"

#include <QPointer>
#include <QWidget>

namespace veskar::kit {
namespace {

// The control whose focus the keeper took: a child of the keeper, so it goes with it.
class KeptFocus : public QObject {
public:
  using QObject::QObject;
  QPointer<QWidget> control;

  static KeptFocus* of(QWidget* keeper, bool make) {
    auto* kept = keeper->findChild<KeptFocus*>(QStringLiteral("keptFocus"), Qt::FindDirectChildrenOnly);
    if (!kept && make) {
      kept = new KeptFocus(keeper);
      kept->setObjectName(QStringLiteral("keptFocus"));
    }
    return kept;
  }
};

} // namespace

void setEnabledKeepingFocus(QWidget* keeper, std::initializer_list<QWidget*> controls, bool enabled) {
  const auto among = [&controls](const QWidget* widget) {
    for (QWidget* control : controls)
      if (widget == control || control->isAncestorOf(widget)) return true;
    return false;
  };
  // The window's focus widget, whether or not the window is the active one.
  QWidget* focused = keeper->window()->focusWidget();
  if (!enabled && focused && focused != keeper && among(focused) && focused->isEnabled()) {
    KeptFocus::of(keeper, true)->control = focused;
    keeper->setFocus(Qt::OtherFocusReason);
  }
  for (QWidget* control : controls)
    control->setEnabled(enabled);
  KeptFocus* kept = enabled ? KeptFocus::of(keeper, false) : nullptr;
  if (!kept || !kept->control || !among(kept->control)) return;
  QWidget* control = kept->control;
  kept->control = nullptr;
  if (control->isEnabled() && control->isVisible() && keeper->window()->focusWidget() == keeper)
    control->setFocus(Qt::OtherFocusReason);
}

} // namespace veskar::kit

#include "kit/ui/return_runs_buttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace veskar::kit {
namespace {

class ReturnRunsButtons : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled() || qobject_cast<QDialog*>(button->window())) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    if (key->isAutoRepeat()) return true;
    // The button hears Space: what Space does (a press shown, a click on release, a
    // menu opened, a check toggled), Return does.
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &space);
    return true;
  }
};

} // namespace

void runButtonsOnReturn() {
  static ReturnRunsButtons* filter = nullptr;
  if (filter != nullptr || qApp == nullptr) return;
  filter = new ReturnRunsButtons(qApp);
  qApp->installEventFilter(filter);
}

} // namespace veskar::kit

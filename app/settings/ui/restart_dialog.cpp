#include "settings/ui/restart_dialog.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/font_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::settings {
namespace {

class BackBlocker : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back ||
          (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier))
        return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

} // namespace

kit::AppDialogRoute* RestartDialog::show(QWidget* context, const QString& title, const QString& text,
                                         const QString& buttonLabel, veskar::ExitFunction exit) {
  const kit::DialogBuilder<bool> builder = [=](const kit::DialogCloser<bool>&) {
    auto* body = new QWidget();
    body->setObjectName("restartDialog");
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);
    auto* heading = new QLabel(title, body);
    heading->setObjectName("restartDialogTitle");
    QFont bold = heading->font();
    bold.setBold(true);
    bold = kit::scaledFont(bold, 1.2);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* message = new QLabel(text, body);
    message->setObjectName("restartDialogText");
    message->setWordWrap(true);
    column->addWidget(message);
    auto* button = new QPushButton(buttonLabel, body);
    button->setObjectName("restartButton");
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, body, [exit] { exit(0); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(button);
    column->addWidget(kit::dialogActions(actions));
    return body;
  };
  auto* route = kit::showAppDialog<bool>(context, builder, {}, false);
  if (route != nullptr) route->installEventFilter(new BackBlocker(route));
  return route;
}

} // namespace veskar::settings

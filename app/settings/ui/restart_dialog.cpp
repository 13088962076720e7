#include "settings/ui/restart_dialog.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/font_scale.h"
#include "kit/ui/theme_look.h"
#include "settings/ui/settings_icons.h"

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
                                         const QString& buttonLabel, Kind kind, veskar::ExitFunction exit) {
  const kit::DialogBuilder<bool> builder = [=](const kit::DialogCloser<bool>&) {
    auto* body = new QWidget();
    body->setObjectName("restartDialog");
    auto* column = new QVBoxLayout(body);
    column->setSpacing(12);
    const kit::AppTheme& theme = kit::AppTheme::current();
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    if (kind == Kind::wipe) {
      auto* mark = new QLabel(body);
      mark->setObjectName("restartDialogMark");
      mark->setPixmap(
          settingsIcon(SettingsIcon::checkCircle, kit::AppColors::successOf(theme.palette())).pixmap(28, 28));
      headingRow->addWidget(mark);
    }
    auto* heading = new QLabel(title, body);
    heading->setObjectName("restartDialogTitle");
    QFont bold = heading->font();
    bold.setBold(true);
    bold = kit::scaledFont(bold, 1.2);
    heading->setFont(bold);
    heading->setWordWrap(true);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);
    auto* message = new QLabel(body);
    message->setObjectName("restartDialogText");
    message->setWordWrap(true);
    if (kind == Kind::wipe) {
      kit::setLineHeightText(message, text, 1.6);
    } else {
      message->setText(text);
    }
    column->addWidget(message);
    auto* button =
        new QPushButton(settingsIcon(kind == Kind::wipe ? SettingsIcon::power : SettingsIcon::restart,
                                     theme.color(&kit::ColorScheme::onPrimary)),
                        buttonLabel, body);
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

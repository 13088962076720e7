/*
 * Builds and shows the dialog that ends the program after a restore or a wipe. The builder stacks
 * an optional check mark, the title, the text and one button in a column, and `kind` decides mark,
 * alignment, line height and icon. The button calls the given exit function with code 0 and the
 * builder ignores its closer, so nothing inside the body dismisses the dialog. Once the route
 * exists, a key filter is put on it to swallow the going-back keys.
 */
#include "settings/ui/restart_dialog.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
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

// Stops the keys that mean "go back" from getting past the object it is installed on.
// ShortcutOverride is filtered as well as KeyPress, because Qt sends it ahead of the key press
// while it looks for a matching shortcut.
class BackBlocker : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      // The cast holds because Qt delivers both of these event types as QKeyEvent; another type
      // added to the condition above would need the same guarantee.
      auto* key = static_cast<QKeyEvent*>(event);
      // The modifiers are compared for equality: Alt+Left is swallowed, while plain Left or
      // Alt+Shift+Left passes on.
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
  // Captures by value, so the builder holds its own copies of the texts and the exit function and
  // does not depend on the caller's references.
  const kit::DialogBuilder<bool> builder = [=](const kit::DialogCloser<bool>&) {
    auto* body = new QWidget();
    body->setObjectName("restartDialog");
    auto* column = new QVBoxLayout(body);
    // The dialog's padding is all the room around the content.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const kit::AppTheme& theme = kit::AppTheme::current();
    auto* heading = new QLabel(title, body);
    heading->setObjectName("restartDialogTitle");
    heading->setProperty("dialogTitle", true);
    heading->setWordWrap(true);
    if (kind == Kind::wipe) {
      // The check stands above the title, both centred.
      auto* mark = new QLabel(body);
      mark->setObjectName("restartDialogMark");
      mark->setPixmap(
          settingsIcon(SettingsIcon::checkCircle, kit::AppColors::successOf(theme.palette())).pixmap(28, 28));
      mark->setAlignment(Qt::AlignCenter);
      column->addWidget(mark);
      heading->setAlignment(Qt::AlignCenter);
    } else {
      // AlignAbsolute pins the title to the physical right edge; without it Qt swaps left and
      // right in a right-to-left layout.
      heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    column->addWidget(heading);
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
    // `body` is the connection's context, so the handler goes away together with the dialog's
    // content.
    QObject::connect(button, &QPushButton::clicked, body, [exit] { exit(0); });
    // At the end of the line, as the buttons of every dialog.
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(button);
    column->addWidget(kit::dialogActions(actions));
    return body;
  };
  auto* route = kit::showAppDialog<bool>(context, builder, {}, false);
  // The route owns the filter, so both end together. A null route gets no filter and is handed
  // back as null.
  if (route != nullptr) route->installEventFilter(new BackBlocker(route));
  return route;
}

} // namespace veskar::settings

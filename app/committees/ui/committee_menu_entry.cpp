#include "committees/ui/committee_menu_entry.h"

#include "kit/services/app_theme.h"
#include "kit/ui/theme_look.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace veskar::committees {
namespace {

// The view of one entry: the two lines, tinted under the pointer and with the focus.
class MenuEntryView : public QFrame {
public:
  MenuEntryView(QAction* action, QMenu* menu, const QString& title, const QString& secondLine)
      : QFrame(menu), action_(action), menu_(menu) {
    setObjectName("menuEntry");
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    auto* head = new QLabel(title, this);
    head->setObjectName("menuEntryTitle");
    column->addWidget(head);
    if (!secondLine.isEmpty()) {
      auto* second = new QLabel(secondLine, this);
      second->setObjectName("menuEntrySecondLine");
      second->setProperty("textStyle", "bodySmall");
      column->addWidget(second);
    }
    const kit::AppTheme& theme = kit::AppTheme::current();
    const QColor primary = theme.color(&kit::ColorScheme::primary);
    const QColor faded = kit::faded(theme.color(&kit::ColorScheme::onSurface), 0.38);
    setStyleSheet(QStringLiteral("#menuEntry { background: transparent; border-radius: 6px; }"
                                 "#menuEntry:hover, #menuEntry:focus { background: %1; }"
                                 "#menuEntrySecondLine { color: %2; }"
                                 "QLabel:disabled, #menuEntrySecondLine:disabled { color: %3; }")
                      .arg(kit::cssColor(kit::faded(primary, 0.12)),
                           kit::cssColor(theme.color(&kit::ColorScheme::onSurfaceVariant)),
                           kit::cssColor(faded)));
  }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) choose();
    event->accept();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
      choose();
      return;
    }
    QFrame::keyPressEvent(event);
  }

private:
  void choose() {
    if (!action_->isEnabled()) return;
    menu_->close();
    action_->trigger();
  }

  QAction* action_;
  QMenu* menu_;
};

} // namespace

QAction* addMenuEntry(QMenu* menu, const QString& title, const QString& secondLine,
                      std::function<void()> run) {
  auto* action = new QWidgetAction(menu);
  action->setText(title);
  auto* view = new MenuEntryView(action, menu, title, secondLine);
  view->setAccessibleName(title);
  view->setAccessibleDescription(secondLine);
  action->setDefaultWidget(view);
  QObject::connect(action, &QAction::changed, view,
                   [action, view] { view->setEnabled(action->isEnabled()); });
  QObject::connect(action, &QAction::triggered, menu, [run = std::move(run)] {
    if (run) run();
  });
  menu->addAction(action);
  return action;
}

} // namespace veskar::committees

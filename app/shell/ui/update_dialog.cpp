#include "shell/ui/update_dialog.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "shell/ui/shell_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::shell {
namespace {

bool dialogOpen = false;

QColor role(Argb ColorScheme::*r, double opacity = 1.0) {
  QColor c = AppTheme::current().color(r);
  c.setAlphaF(opacity);
  return c;
}

// Swallows the back actions (Escape, Alt+Left, Back) of a dialog that may not be
// dismissed.
class BackBlocker : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back ||
          (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
        event->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

} // namespace

bool UpdateDialog::isOpen() {
  return dialogOpen;
}

AppDialogRoute* UpdateDialog::show(QWidget* context, const UpdateInfo& info, bool mandatory,
                                   UpdateService* service, std::function<void()> onClosed,
                                   ExitFunction exit) {
  if (dialogOpen) {
    if (onClosed) onClosed();
    return nullptr;
  }
  dialogOpen = true;
  const DialogBuilder<bool> builder = [info, mandatory, service, exit](const DialogCloser<bool>& close) {
    auto* body = new QWidget;
    body->setObjectName("updateDialog");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto* icon = new QLabel(body);
    icon->setPixmap(shellIcon(ShellIcon::update, role(&ColorScheme::primary)).pixmap(24, 24));
    titleRow->addWidget(icon);
    auto* title = new QLabel(mandatory ? "تحديث مطلوب" : "تحديث متوفر", body);
    title->setObjectName("appDialogTitle");
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* text = new QLabel(
        mandatory
            ? QString("يجب تحديث البرنامج إلى الإصدار %1 للمتابعة. هذا التحديث ضروري لضمان توافق بياناتك "
                      "وسلامتها.")
                  .arg(info.version)
            : QString("يتوفّر الإصدار %1. هل تريد التحديث الآن؟").arg(info.version),
        body);
    text->setObjectName("appDialogMessage");
    text->setWordWrap(true);
    column->addWidget(text);

    if (info.notesAr && !info.notesAr->isEmpty()) {
      auto* notes = new QLabel(*info.notesAr, body);
      notes->setObjectName("updateNotes");
      notes->setWordWrap(true);
      notes->setStyleSheet(QString("background-color: %1; border-radius: 8px; padding: 10px;")
                               .arg(cssColor(role(&ColorScheme::primary, 0.08))));
      column->addWidget(notes);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    if (mandatory) {
      auto* leave = new QPushButton("خروج", body);
      leave->setObjectName("updateExitButton");
      leave->setProperty("variant", "text");
      leave->setProperty("tone", "error");
      QObject::connect(leave, &QPushButton::clicked, leave, [exit] {
        if (exit) exit(0);
      });
      buttons->addWidget(leave);
    } else {
      auto* later = new QPushButton("لاحقاً", body);
      later->setObjectName("updateLaterButton");
      later->setProperty("variant", "text");
      QObject::connect(later, &QPushButton::clicked, later, [close] { close.dismiss(); });
      buttons->addWidget(later);
    }
    auto* update = new QPushButton("تحديث الآن", body);
    update->setObjectName("updateNowButton");
    QObject::connect(update, &QPushButton::clicked, update, [service, info] {
      if (service != nullptr) service->startUpdate(info);
    });
    buttons->addWidget(update);
    column->addLayout(buttons);
    return body;
  };
  AppDialogRoute* route = showAppDialog<bool>(
      context, builder,
      [onClosed](std::optional<bool>) {
        dialogOpen = false;
        if (onClosed) onClosed();
      },
      !mandatory);
  if (route == nullptr) {
    dialogOpen = false;
    if (onClosed) onClosed();
    return nullptr;
  }
  if (mandatory) route->installEventFilter(new BackBlocker(route));
  return route;
}

UpdateBanner::UpdateBanner(const UpdateInfo& info, UpdateService* service, std::function<void()> onDismiss,
                           QWidget* parent)
    : QFrame(parent) {
  setObjectName("updateBanner");
  setStyleSheet(
      QString("QFrame#updateBanner { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
          .arg(cssColor(role(&ColorScheme::primary, 0.10)), cssColor(role(&ColorScheme::primary, 0.35))));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 8, 8);
  row->setSpacing(10);
  auto* icon = new QLabel(this);
  icon->setPixmap(shellIcon(ShellIcon::update, role(&ColorScheme::primary)).pixmap(22, 22));
  row->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* line = new QLabel(QString("يتوفّر إصدار جديد (%1)").arg(info.version), this);
  line->setObjectName("updateBannerTitle");
  line->setStyleSheet("font-weight: 700; background: transparent; border: none;");
  texts->addWidget(line);
  if (info.notesAr && !info.notesAr->isEmpty()) {
    auto* notes = new LineClampLabel(*info.notesAr, 1, this);
    notes->setObjectName("updateBannerNotes");
    notes->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    texts->addWidget(notes);
  }
  row->addLayout(texts, 1);
  auto* now = new QPushButton("تحديث الآن", this);
  now->setObjectName("updateBannerNow");
  now->setStyleSheet("padding: 8px 16px;");
  connect(now, &QPushButton::clicked, this,
          [this, info, service] { UpdateDialog::show(this, info, false, service); });
  row->addWidget(now);
  auto* close = new QToolButton(this);
  close->setObjectName("updateBannerClose");
  close->setToolTip("لاحقاً");
  close->setIcon(shellIcon(ShellIcon::close, role(&ColorScheme::onSurfaceVariant)));
  close->setIconSize(QSize(18, 18));
  close->setStyleSheet("QToolButton { background: transparent; border: none; }");
  connect(close, &QToolButton::clicked, this, [onDismiss] {
    if (onDismiss) onDismiss();
  });
  row->addWidget(close);
}

} // namespace veskar::shell

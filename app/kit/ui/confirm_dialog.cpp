#include "kit/ui/confirm_dialog.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/message_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::kit {

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& cancelLabel,
                             const QString& confirmLabel, bool isDestructive,
                             std::function<void(bool)> onChoice, QWidget* parent)
    : QFrame(parent) {
  setObjectName("confirmDialog");
  auto* column = column_ = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* heading = new QLabel(title, this);
  heading->setObjectName("confirmDialogTitle");
  heading->setProperty("dialogTitle", true);
  heading->setWordWrap(true);
  heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  auto* body = new MessageLabel(message, this);
  body->setObjectName("confirmDialogMessage");
  body->setProperty("dialogMessage", true);
  body->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);

  cancel_ = new QPushButton(cancelLabel, this);
  cancel_->setObjectName("confirmDialogCancel");
  cancel_->setProperty("variant", "text");
  cancel_->setProperty("tone", "muted");
  confirm_ = new QPushButton(confirmLabel, this);
  confirm_->setObjectName("confirmDialogConfirm");
  confirm_->setProperty("variant", "text");
  confirm_->setProperty("tone", isDestructive ? "error" : "primary");
  if (isDestructive) confirm_->setAccessibleDescription(kDestructiveHint);
  connect(cancel_, &QPushButton::clicked, this, [onChoice] {
    if (onChoice) onChoice(false);
  });
  connect(confirm_, &QPushButton::clicked, this, [onChoice] {
    if (onChoice) onChoice(true);
  });

  // The actions stand at the end side (left), the cancelling one first.
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  actions->addWidget(cancel_);
  actions->addWidget(confirm_);
  column->addWidget(heading);
  column->addWidget(body);
  column->addWidget(dialogActions(actions));
}

void ConfirmDialog::addDetail(QWidget* detail) {
  column_->insertWidget(column_->count() - 1, detail);
}

AppDialogRoute* ConfirmDialog::show(QWidget* context, const QString& title, const QString& message,
                                    std::function<void(std::optional<bool>)> onResult,
                                    const QString& cancelLabel, const QString& confirmLabel,
                                    bool isDestructive) {
  const DialogBuilder<bool> builder = [=](const DialogCloser<bool>& close) {
    return new ConfirmDialog(title, message, cancelLabel, confirmLabel, isDestructive,
                             [close](bool choice) { close(choice); });
  };
  return showAppDialog<bool>(context, builder, std::move(onResult));
}

AppDialogRoute* confirmDiscardChanges(QWidget* context, std::function<void(bool)> onResult) {
  return ConfirmDialog::show(
      context, QStringLiteral("تغييرات غير محفوظة"),
      QStringLiteral("لديك تغييرات لم تُحفظ بعد. سيتم فقدانها إذا خرجت الآن."),
      [onResult](std::optional<bool> answer) {
        if (onResult) onResult(answer.value_or(false));
      },
      QStringLiteral("البقاء"), QStringLiteral("خروج بدون حفظ"), true);
}

} // namespace veskar::kit

#include "kit/ui/input_dialog.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/unsaved_changes_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar::kit {

InputDialog::InputDialog(const QString& title, const QString& initialValue,
                         std::function<void(std::optional<QString>)> onDone, QWidget* parent)
    : QFrame(parent) {
  setObjectName("inputDialog");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* heading = new QLabel(title, this);
  heading->setObjectName("inputDialogTitle");
  heading->setProperty("dialogTitle", true);
  heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  field_ = new QLineEdit(initialValue, this);
  field_->setObjectName("inputDialogField");
  field_->setPlaceholderText(QStringLiteral("أدخل ") + title);
  field_->setMinimumWidth(280);
  focusOnOpening(field_);

  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel->setObjectName("inputDialogCancel");
  cancel->setProperty("variant", "text");
  cancel->setProperty("tone", "muted");
  cancel->setAutoDefault(false);
  auto* save = new QPushButton(QStringLiteral("حفظ"), this);
  save->setObjectName("inputDialogSave");
  save->setProperty("variant", "text");
  save->setProperty("tone", "primary");
  save->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, [onDone] {
    if (onDone) onDone(std::nullopt);
  });
  connect(save, &QPushButton::clicked, this, [this, onDone] {
    if (onDone) onDone(field_->text());
  });

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  actions->addStretch(1);
  actions->addWidget(cancel);
  actions->addWidget(save);
  column->addWidget(heading);
  column->addWidget(field_);
  column->addWidget(dialogActions(actions));
}

AppDialogRoute* InputDialog::show(QWidget* context, const QString& title,
                                  std::function<void(std::optional<QString>)> onResult,
                                  const std::optional<QString>& initialValue) {
  const QString initial = initialValue.value_or(QString());
  const DialogBuilder<QString> builder = [=](const DialogCloser<QString>& close) {
    auto* dialog = new InputDialog(title, initial, [close](std::optional<QString> text) {
      if (text)
        close(*text);
      else
        close.dismiss();
    });
    // Escape or a click outside after an edit asks before the typed name is lost.
    return static_cast<QWidget*>(
        new UnsavedChangesGuard([dialog, initial] { return dialog->field()->text() != initial; }, dialog,
                                [close] { close.dismiss(); }));
  };
  return showAppDialog<QString>(context, builder, std::move(onResult), true);
}

} // namespace veskar::kit

#include "settings/ui/reset_data_section.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "settings/ui/restart_dialog.h"
#include "settings/ui/settings_cards.h"
#include "settings/ui/settings_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::settings {
namespace {

QColor errorColor() {
  return kit::AppTheme::current().color(&kit::ColorScheme::error);
}

QWidget* confirmDialog(const kit::DialogCloser<bool>& close) {
  auto* body = new QWidget();
  body->setObjectName("resetConfirmDialog");
  auto* column = new QVBoxLayout(body);
  auto* title = new QLabel(QStringLiteral("إعادة تعيين التطبيق"), body);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  column->addWidget(title);
  auto* text = new QLabel(
      QStringLiteral("سيتم حذف جميع بيانات التطبيق نهائياً:\n• الاختبارات وأوراقها ونتائجها\n• الطلاب "
                     "والصفوف والفصول\n• اللجان والتقارير والملفات المصدّرة\n• جميع الإعدادات\n\nيبدأ "
                     "التطبيق من جديد بعد إعادة تشغيله.\n\nلا يمكن التراجع عن هذه العملية."),
      body);
  text->setWordWrap(true);
  column->addWidget(text);
  column->addSpacing(12);
  column->addWidget(new QLabel(QStringLiteral("اكتب \"حذف\" للتأكيد:"), body));
  auto* field = new QLineEdit(body);
  field->setObjectName("resetConfirmField");
  field->setPlaceholderText(QStringLiteral("حذف"));
  field->setAlignment(Qt::AlignCenter);
  column->addWidget(field);
  auto* buttons = new QHBoxLayout();
  auto* cancel = new QPushButton(QStringLiteral("إلغاء"), body);
  cancel->setObjectName("resetCancel");
  cancel->setProperty("variant", "text");
  cancel->setProperty("tone", "muted");
  auto* confirm = new QPushButton(QStringLiteral("حذف جميع البيانات"), body);
  confirm->setObjectName("resetConfirm");
  confirm->setProperty("variant", "raised");
  confirm->setProperty("tone", "error");
  confirm->setEnabled(false);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  QWidget* actions = kit::dialogActions(buttons);
  const QMargins margins = column->contentsMargins();
  actions->setContentsMargins(margins.left(), 0, margins.right(), 0);
  column->addWidget(actions);
  QObject::connect(field, &QLineEdit::textChanged, confirm, [confirm](const QString& typed) {
    confirm->setEnabled(ResetDataSection::confirms(typed));
  });
  QObject::connect(cancel, &QPushButton::clicked, body, [close] { close(false); });
  QObject::connect(confirm, &QPushButton::clicked, body, [close] { close(true); });
  field->setFocus();
  return body;
}

} // namespace

bool ResetDataSection::confirms(const QString& typed) {
  return typed.trimmed() == QStringLiteral("حذف");
}

ResetDataSection::ResetDataSection(Context context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName("resetDataSection");
  if (!context_.target) context_.target = [] { return ResetTarget::standard(); };
  if (!context_.exit) context_.exit = veskar::exitProcess;
  auto* body = new QWidget();
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  SettingsRow::Params row;
  row.icon = settingsIcon(SettingsIcon::trash, errorColor());
  row.iconColor = errorColor();
  row.title = QStringLiteral("إعادة تعيين التطبيق");
  row.subtitle = QStringLiteral("حذف جميع الاختبارات والطلاب والنتائج والملفات والبدء من جديد.");
  column->addWidget(new SettingsRow(row));
  button_ =
      new QPushButton(settingsIcon(SettingsIcon::trash, errorColor()), QStringLiteral("حذف جميع البيانات"));
  button_->setObjectName("resetButton");
  // The theme's outlined button in the error tone: red text and outline on no fill.
  button_->setProperty("variant", "outlined");
  button_->setProperty("tone", "error");
  column->addWidget(button_);
  column->addWidget(new SettingsHint(settingsIcon(SettingsIcon::info, errorColor()),
                                     QStringLiteral("هذه العملية نهائية ولا يمكن التراجع عنها.")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SettingsGroup(QStringLiteral("منطقة الخطر"), body));
  connect(button_, &QPushButton::clicked, this, [this] { _startReset(); });
}

void ResetDataSection::setBusy(bool busy) {
  busy_ = busy;
  button_->setEnabled(!busy);
  button_->setText(busy ? QStringLiteral("جاري الحذف…") : QStringLiteral("حذف جميع البيانات"));
}

void ResetDataSection::_startReset() {
  if (busy_) return;
  QPointer<ResetDataSection> self(this);
  kit::showAppDialog<bool>(this, confirmDialog, [self](std::optional<bool> yes) {
    if (!self || !yes || !*yes || !self->isVisible()) return;
    self->setBusy(true);
    // The busy state paints before the wipe takes the UI thread.
    QTimer::singleShot(0, self, [self] {
      ResetTarget target = self->context_.target();
      try {
        AppResetService::wipeAllData(target);
      } catch (const std::exception&) {
        if (!self || !self->isVisible()) return;
        kit::AppToast::showError(QStringLiteral("فشلت إعادة تعيين التطبيق. حاول مرة أخرى."));
        self->setBusy(false);
        return;
      }
      if (self && self->isVisible()) self->_showRestartDialog();
    });
  });
}

void ResetDataSection::_showRestartDialog() {
  RestartDialog::show(
      this, QStringLiteral("تمت إعادة التعيين"),
      QStringLiteral("تم حذف جميع البيانات.\nسيتم إغلاق التطبيق الآن — أعد فتحه للبدء من جديد."),
      QStringLiteral("إغلاق التطبيق"), context_.exit);
}

} // namespace veskar::settings

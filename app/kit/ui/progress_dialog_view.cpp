#include "kit/ui/progress_dialog_view.h"

#include "core/text.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/busy_focus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::kit {
namespace {

constexpr int kProgressDialogSteps = 1000;
constexpr int kProgressDialogWidth = 360;

QLabel* progressDialogLabel(const QString& names, const char* part, const char* role, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(names + QLatin1String(part));
  label->setProperty(role, true);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  return label;
}

} // namespace

ProgressDialogView::ProgressDialogView(const Look& look, std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent), onCancel_(std::move(onCancel)) {
  setObjectName(look.names + QStringLiteral("Dialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* title = progressDialogLabel(look.names, "Title", "dialogTitle", this);
  title->setText(look.title);
  column->addWidget(title);
  text_ = progressDialogLabel(look.names, "Text", "dialogMessage", this);
  column->addWidget(text_);
  auto* row = new QHBoxLayout;
  bar_ = new QProgressBar(this);
  bar_->setObjectName(look.names + QStringLiteral("Bar"));
  bar_->setTextVisible(false);
  row->addWidget(bar_, 1);
  if (look.percent) {
    percent_ = new QLabel(this);
    percent_->setObjectName(look.names + QStringLiteral("Percent"));
    row->addWidget(percent_);
  }
  column->addLayout(row);
  cancel_ = new QPushButton(QStringLiteral("إلغاء"), this);
  cancel_->setObjectName(look.names + QStringLiteral("Cancel"));
  cancel_->setProperty("variant", "text");
  cancel_->setProperty("tone", "error");
  connect(cancel_, &QPushButton::clicked, this, [this] {
    showCancelling();
    if (onCancel_) onCancel_();
  });
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  actions->addWidget(cancel_);
  column->addWidget(dialogActions(actions));
  setFraction(0, 0);
}

QSize ProgressDialogView::sizeHint() const {
  const QSize hint = QFrame::sizeHint();
  return {std::max(hint.width(), kProgressDialogWidth), hint.height()};
}

void ProgressDialogView::setText(const QString& text) {
  text_->setText(text);
}

void ProgressDialogView::setFraction(int done, int total) {
  const double fraction = total < 1 ? 0.0 : std::clamp(double(done) / total, 0.0, 1.0);
  bar_->setRange(0, kProgressDialogSteps);
  bar_->setValue(static_cast<int>(std::lround(fraction * kProgressDialogSteps)));
  if (percent_) percent_->setText(QString::number(roundHalfAway(fraction * 100)) + QStringLiteral("%"));
}

void ProgressDialogView::setBusy() {
  bar_->setRange(0, 0);
  if (percent_) percent_->clear();
}

void ProgressDialogView::showCancelling() {
  cancel_->setText(QStringLiteral("جارٍ الإلغاء…"));
  setEnabledKeepingFocus(this, {cancel_}, false); // the focus stays in the dialog
}

} // namespace veskar::kit

#include "settings/ui/reset_data_section.h"

#include "core/services/blank_text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/busy_focus.h"
#include "kit/ui/button_spinner.h"
#include "kit/ui/theme_look.h"
#include "settings/ui/restart_dialog.h"
#include "settings/ui/settings_cards.h"
#include "settings/ui/settings_icons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::settings {
namespace {

// The confirmation's text stands at 1.6 times its font's height a line.
constexpr double kResetTextLineHeight = 1.6;

// The confirmation's text: as tall as its lines when there is room, and scrolled inside a
// lower dialog, so that the field and the buttons under it stay in view. It asks for the
// width of its longest line and the height of all its lines through its size hint, not as
// a height for a width: the dialog then gives it what is left rather than scrolling its
// whole content.
class ResetConfirmText : public QScrollArea {
public:
  // `lines`: the text as shown.
  ResetConfirmText(QLabel* text, const QString& lines, QWidget* parent) : QScrollArea(parent) {
    setObjectName("resetConfirmScroll");
    for (const QString& line : lines.split(QLatin1Char('\n')))
      textWidth_ = std::max(textWidth_, text->fontMetrics().horizontalAdvance(line) + 2);
    setWidget(text);
    text->setAutoFillBackground(false); // the dialog's own colour shows through
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(kit::thinScrollStyle());
    setFocusPolicy(Qt::NoFocus);
  }
  QSize sizeHint() const override {
    // Room for the scroll bar too, so that no line wraps when it shows.
    return {textWidth_ + verticalScrollBar()->sizeHint().width(), widget()->heightForWidth(textWidth_)};
  }
  // A line stays in view however low the window: the title, the field and the buttons
  // keep theirs, and the text alone scrolls (the dialog round it never has to).
  QSize minimumSizeHint() const override {
    return {0, static_cast<int>(std::ceil(kResetTextLineHeight * widget()->fontMetrics().height()))};
  }

private:
  int textWidth_ = 0;
};

// The confirmation's field, its text centred. Its hint shows while it is empty, also while
// it has the focus: Qt leaves the hint out of a focused field whose text is centred.
class ResetConfirmField : public QLineEdit {
public:
  using QLineEdit::QLineEdit;

protected:
  void paintEvent(QPaintEvent* event) override {
    QLineEdit::paintEvent(event);
    const QString hint = placeholderText();
    if (!hasFocus() || !text().isEmpty() || hint.isEmpty() || !(alignment() & Qt::AlignHCenter)) return;
    // Where Qt draws the hint of the field without the focus: the line of text, centred in
    // the contents, 2 px in from either side.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(metrics.boundingRect(hint).height(), metrics.height());
    const QRect line(contents.x() + 2, contents.y() + (contents.height() - lineHeight + 1) / 2,
                     contents.width() - 4, lineHeight);
    QPainter painter(this);
    painter.setClipRect(contents);
    painter.setPen(palette().placeholderText().color());
    painter.setLayoutDirection(hint.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(hint, Qt::ElideRight, line.width()));
  }
};

QWidget* confirmDialog(const kit::DialogCloser<bool>& close) {
  auto* body = new QWidget();
  body->setObjectName("resetConfirmDialog");
  auto* column = new QVBoxLayout(body);
  // The dialog's padding is all the room around the content.
  column->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(QStringLiteral("إعادة تعيين التطبيق"), body);
  title->setObjectName("resetConfirmTitle");
  title->setProperty("dialogTitle", true);
  title->setWordWrap(true);
  column->addWidget(title);
  const QString lines =
      QStringLiteral("سيتم حذف جميع بيانات التطبيق نهائياً:\n• الاختبارات وأوراقها ونتائجها\n• الطلاب "
                     "والصفوف والفصول\n• اللجان والتقارير والملفات المصدّرة\n• جميع الإعدادات\n\nيبدأ "
                     "التطبيق من جديد بعد إعادة تشغيله.\n\nلا يمكن التراجع عن هذه العملية.");
  auto* text = new QLabel();
  text->setObjectName("resetConfirmText");
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignTop | Qt::AlignAbsolute | Qt::AlignRight);
  kit::setLineHeightText(text, lines, kResetTextLineHeight);
  // The text, 12 below it the label and 8 below that the field: these gaps alone, the
  // layout adds none of its own.
  auto* confirming = new QVBoxLayout();
  confirming->setSpacing(0);
  confirming->addWidget(new ResetConfirmText(text, lines, body), 1);
  confirming->addSpacing(12);
  auto* ask = new QLabel(QStringLiteral("اكتب \"حذف\" للتأكيد:"), body);
  ask->setObjectName("resetConfirmLabel");
  ask->setFont(kit::AppTheme::current().font(kit::TextStyle::bodySmall));
  QFont semiBold = ask->font();
  semiBold.setWeight(QFont::DemiBold);
  ask->setFont(semiBold);
  confirming->addWidget(ask);
  confirming->addSpacing(8);
  auto* field = new ResetConfirmField(body);
  field->setObjectName("resetConfirmField");
  field->setPlaceholderText(QStringLiteral("حذف"));
  field->setAlignment(Qt::AlignCenter);
  // A compact field: less inner margin than the theme's fields, the same rounded corners.
  field->setStyleSheet(
      QStringLiteral("QLineEdit { padding: 8px 12px; } QLineEdit:focus { padding: 7px 11px; }"));
  confirming->addWidget(field);
  column->addLayout(confirming, 1);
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
  column->addWidget(kit::dialogActions(buttons));
  QObject::connect(field, &QLineEdit::textChanged, confirm, [confirm](const QString& typed) {
    confirm->setEnabled(ResetDataSection::confirms(typed));
  });
  QObject::connect(cancel, &QPushButton::clicked, body, [close] { close(false); });
  QObject::connect(confirm, &QPushButton::clicked, body, [close] { close(true); });
  kit::focusOnOpening(field);
  return body;
}

} // namespace

bool ResetDataSection::confirms(const QString& typed) {
  return trimBlanks(typed) == QStringLiteral("حذف");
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
  row.icon = settingsIcon(SettingsIcon::deleteForever, &kit::ColorScheme::error);
  row.iconColorRole = &kit::ColorScheme::error;
  row.title = QStringLiteral("إعادة تعيين التطبيق");
  row.subtitle = QStringLiteral("حذف جميع الاختبارات والطلاب والنتائج والملفات والبدء من جديد.");
  column->addWidget(new SettingsRow(row));
  button_ = new QPushButton(settingsIcon(SettingsIcon::deleteForever, &kit::ColorScheme::error),
                            QStringLiteral("حذف جميع البيانات"));
  button_->setObjectName("resetButton");
  // The theme's outlined button in the error tone: red text and outline on no fill.
  button_->setProperty("variant", "outlined");
  button_->setProperty("tone", "error");
  column->addWidget(button_);
  column->addWidget(new SettingsHint(settingsIcon(SettingsIcon::warning, &kit::ColorScheme::error),
                                     QStringLiteral("هذه العملية نهائية ولا يمكن التراجع عنها.")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new SettingsGroup(QStringLiteral("منطقة الخطر"), body));
  connect(button_, &QPushButton::clicked, this, [this] { _startReset(); });
}

void ResetDataSection::setBusy(bool busy) {
  busy_ = busy;
  // The focus stays in the section, and the Settings page where it was.
  kit::setEnabledKeepingFocus(this, {button_}, !busy);
  button_->setText(busy ? QStringLiteral("جاري الحذف…") : QStringLiteral("حذف جميع البيانات"));
  kit::ButtonSpinner::setSpinning(button_, busy);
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
      QStringLiteral("إغلاق التطبيق"), RestartDialog::Kind::wipe, context_.exit);
}

} // namespace veskar::settings

#include "settings/ui/passphrase_dialog.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/unsaved_changes_guard.h"
#include "settings/ui/settings_cards.h"
#include "settings/ui/settings_icons.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::settings {
namespace {

// Keeps Enter from submitting through the first field when a confirmation follows.
class EnterFilter : public QObject {
public:
  EnterFilter(QObject* parent, std::function<void()> submit) : QObject(parent), submit_(std::move(submit)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (submit_) submit_();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> submit_;
};

// The dialog's content: 360 wide in a centred dialog, and as wide as the sheet that a
// compact window shows it in, its message wrapped to that width.
class PassphraseBody : public QWidget {
public:
  static constexpr int kWidth = 360;
  QSize sizeHint() const override { return {kWidth, heightForWidth(kWidth)}; }
};

} // namespace

kit::AppDialogRoute* PassphraseDialog::show(QWidget* context, const QString& message, const QString& title,
                                            bool requireConfirmation, const QString& confirmLabel,
                                            std::function<void(std::optional<QString>)> done) {
  const kit::DialogBuilder<QString> builder = [=](const kit::DialogCloser<QString>& close) {
    auto* body = new PassphraseBody();
    body->setObjectName("passphraseDialog");
    if (close.route) close.route->setStatedWidth(PassphraseBody::kWidth);
    auto* column = new QVBoxLayout(body);
    // The content is the 360 it states: the dialog's padding is all the room around it.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new QLabel(title, body);
    heading->setObjectName("passphraseTitle");
    heading->setProperty("dialogTitle", true);
    heading->setWordWrap(true);
    column->addWidget(heading);
    if (!message.isEmpty()) {
      auto* text = new QLabel(message, body);
      text->setObjectName("passphraseMessage");
      text->setWordWrap(true);
      text->setFont(kit::AppTheme::current().font(kit::TextStyle::bodySmall));
      settingsCardsMute(text);
      column->addWidget(text);
    }
    // Each field keeps its name above it once something is typed in.
    const auto field = [body, column](const QString& label, const char* name) {
      auto* title = new QLabel(label, body);
      title->setObjectName(QString(name) + "Label");
      title->setProperty("fieldLabel", true);
      title->setProperty("textStyle", "labelLarge");
      title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
      auto* edit = new QLineEdit(body);
      edit->setObjectName(name);
      edit->setAccessibleName(label);
      title->setBuddy(edit);
      auto* named = new QVBoxLayout();
      named->setSpacing(6);
      named->addWidget(title);
      named->addWidget(edit);
      column->addLayout(named);
      edit->setEchoMode(QLineEdit::Password);
      // Shown characters start at the right, as in every field of the right-to-left screens.
      edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
      auto* error = new QLabel(body);
      error->setObjectName(QString(name) + "Error");
      QPalette red = error->palette();
      red.setColor(QPalette::WindowText, kit::wordsOf(kit::AppColors::errorOf(red)));
      error->setPalette(red);
      error->hide();
      column->addWidget(error);
      return std::make_pair(edit, error);
    };
    auto [pass, passError] = field(QStringLiteral("كلمة المرور"), "passphraseField");
    QLineEdit* confirm = nullptr;
    QLabel* confirmError = nullptr;
    if (requireConfirmation)
      std::tie(confirm, confirmError) = field(QStringLiteral("تأكيد كلمة المرور"), "confirmField");
    // The eye at the end of the passphrase field shows or hides the characters of both
    // fields; its picture says what a press does.
    const QColor eyeColor = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
    auto* eye = new QAction(settingsIcon(SettingsIcon::visibility, eyeColor), QString(), pass);
    eye->setObjectName("passphraseEyeAction");
    eye->setCheckable(true);
    pass->addAction(eye, QLineEdit::TrailingPosition);
    for (QObject* shown : eye->associatedObjects())
      if (auto* button = qobject_cast<QToolButton*>(shown)) button->setObjectName("passphraseEye");
    QObject::connect(eye, &QAction::toggled, body, [eye, eyeColor, pass = pass, confirm](bool shown) {
      pass->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
      if (confirm) confirm->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
      eye->setIcon(settingsIcon(shown ? SettingsIcon::visibilityOff : SettingsIcon::visibility, eyeColor));
    });

    const auto submit = [close, pass = pass, passError = passError, confirm, confirmError] {
      const QString text = pass->text();
      QString error;
      if (text.isEmpty())
        error = QStringLiteral("أدخل كلمة المرور");
      else if (text.size() < 8)
        error = QStringLiteral("يجب ألا تقل عن 8 أحرف");
      passError->setText(error);
      passError->setVisible(!error.isEmpty());
      bool ok = error.isEmpty();
      if (confirm != nullptr) {
        const bool same = confirm->text() == text;
        confirmError->setText(same ? QString() : QStringLiteral("كلمتا المرور غير متطابقتين"));
        confirmError->setVisible(!same);
        ok = ok && same;
      }
      if (ok) close(text);
    };
    pass->installEventFilter(new EnterFilter(pass, confirm != nullptr ? std::function<void()>() : submit));
    if (confirm != nullptr) confirm->installEventFilter(new EnterFilter(confirm, submit));
    // Height to spare goes under the fields, not between the lines above them.
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("إلغاء"), body);
    cancel->setObjectName("passphraseCancel");
    cancel->setProperty("variant", "text");
    QObject::connect(cancel, &QPushButton::clicked, body, [close] { close.dismiss(); });
    auto* ok = new QPushButton(confirmLabel, body);
    ok->setObjectName("passphraseConfirm");
    QObject::connect(ok, &QPushButton::clicked, body, submit);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addWidget(kit::dialogActions(buttons));
    kit::focusOnOpening(pass);
    // Escape or a click outside with something typed asks before the text is lost.
    return static_cast<QWidget*>(new kit::UnsavedChangesGuard(
        [pass = pass, confirm] { return !pass->text().isEmpty() || (confirm && !confirm->text().isEmpty()); },
        body, [close] { close.dismiss(); }));
  };
  return kit::showAppDialog<QString>(context, builder, std::move(done), true);
}

} // namespace veskar::settings

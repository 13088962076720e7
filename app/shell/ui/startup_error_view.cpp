#include "shell/ui/startup_error_view.h"

#include "core/text.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/theme_look.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace veskar::shell {
namespace {

const QColor kOrange(0xFF, 0x98, 0x00);

QPalette lightPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, QColor(0x1C, 0x1B, 0x1F));
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, QColor(0x1C, 0x1B, 0x1F));
  palette.setColor(QPalette::Button, QColor(0x67, 0x50, 0xA4));
  palette.setColor(QPalette::ButtonText, Qt::white);
  return palette;
}

} // namespace

StartupErrorApp::StartupErrorApp(const QString& message, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent) {
  setObjectName("startupErrorApp");
  setLayoutDirection(Qt::RightToLeft);
  setLocale(QLocale(QLocale::Arabic));
  setPalette(lightPalette());
  setAutoFillBackground(true);
  // The view keeps its own look whatever the application's style sheet says.
  setStyleSheet(QStringLiteral(
      "#startupErrorApp, #startupErrorScroll, #startupErrorScroll > QWidget, #startupErrorPage"
      " { background: #FFFFFF; border: none; }"
      "#startupErrorTitle { color: #1C1B1F; font-size: 22px; font-weight: bold; }"
      "#startupErrorMessage { color: #49454F; }"
      "#startupErrorClose { background: #6750A4; color: #FFFFFF; border: none; border-radius: 20px;"
      " padding: 0px 24px; font-size: 14px; }"
      "#startupErrorClose:hover { background: #7965AF; }"));

  // A centred column at most 560 wide; the stretches on both sides share the rest. It
  // scrolls when the window is too low for it (the smallest window is 300 high).
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("startupErrorScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* page = new QWidget;
  page->setObjectName("startupErrorPage");
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(32, 32, 32, 32);
  auto* content = new QWidget(page);
  content->setMaximumWidth(560);
  row->addStretch(1);
  row->addWidget(content, 100);
  row->addStretch(1);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addStretch(1);

  auto* icon = new QLabel(content);
  icon->setObjectName("startupErrorIcon");
  icon->setPixmap(kit::icon("lock", kOrange, 72, devicePixelRatioF()));
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);

  auto* title = new QLabel(QString::fromUtf8(kTitle), content);
  title->setObjectName("startupErrorTitle");
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  // Generous line height for a message that may run over several lines.
  message_ = new QLabel(content);
  message_->setObjectName("startupErrorMessage");
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignCenter);
  // The line height is measured from the font, so the font's 15 px are set first.
  QFont messageFont = message_->font();
  messageFont.setPixelSize(15);
  message_->setFont(messageFont);
  kit::setLineHeightText(message_, message, 1.6);
  message_->setProperty("plainMessage", message);
  column->addWidget(message_);

  close_ = new QPushButton(kit::appIcon(kit::AppIcon::close, Qt::white), QStringLiteral("إغلاق"), content);
  close_->setObjectName("startupErrorClose");
  close_->setCursor(Qt::PointingHandCursor);
  // A pill: its corners' radius is half its height (Qt draws a larger radius square). It
  // lies flat on the page: no shadow of the theme's square-cornered buttons behind it.
  close_->setFixedHeight(40);
  kit::setOwnShadow(close_, QColor());
  column->addSpacing(8);
  column->addWidget(close_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  scroll->setWidget(page);

  // The program's rules for the keys hold here too, and the keys open on the one button:
  // Space or Return on it closes.
  kit::installKeyRules();
  scroll->setFocusPolicy(Qt::NoFocus);
  close_->setFocus(Qt::OtherFocusReason);

  connect(close_, &QPushButton::clicked, this, [onClose = std::move(onClose)] {
    if (onClose) {
      onClose();
    } else {
      QCoreApplication::exit(0);
    }
  });
}

QString StartupErrorApp::message() const {
  return message_->property("plainMessage").toString();
}

QString StartupErrorApp::failureMessage(const QString& errorText, const QString& crashLogPath) {
  QString text = QStringLiteral("حدث خطأ أثناء بدء التطبيق:\n") + errorText;
  if (!crashLogPath.isEmpty())
    text +=
        QStringLiteral("\nسُجّل الخطأ في الملف: ") + QString::fromStdString(ltrRun(crashLogPath.toStdString()));
  return text;
}

QString StartupErrorApp::damagedBoxMessage(const QString& boxName, const QString& filePath) {
  return QStringLiteral("ملف البيانات «%1» تالف ولا يمكن قراءته، ولذلك لم يبدأ التطبيق كي لا يضيع شيء من "
                        "السجلات المحفوظة فيه.\nلم يُغيَّر الملف ولم يُحذف منه شيء، وهو في:\n%2\n"
                        "استرجع نسخة احتياطية أو اطلب المساعدة قبل تشغيل التطبيق من جديد.")
      .arg(QString::fromStdString(ltrRun(boxName.toStdString())),
           QString::fromStdString(ltrRun(filePath.toStdString())));
}

} // namespace veskar::shell

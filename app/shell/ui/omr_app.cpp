#include "shell/ui/omr_app.h"

#include "core/app_logger.h"
#include "core/crash_log.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/window_pages.h"
#include "shell/ui/desktop_window.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veskar::shell {

OMRApp::OMRApp(Routes routes, kit::ThemeNotifier& theme, BackupReminderObserver::Actions reminder,
               QWidget* parent)
    : QMainWindow(parent), routes_(std::move(routes)) {
  setObjectName("omrApp");
  setWindowTitle(QString::fromUtf8(kProductName));
  QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
  setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
  QApplication::setLayoutDirection(Qt::RightToLeft);
  setLayoutDirection(Qt::RightToLeft);

  // The page stack keeps its size under the full pages laid over the window (a route, the
  // correction screen) and takes the window's again once they have gone.
  auto* content = new QWidget(this);
  content->setObjectName("windowContent");
  setCentralWidget(content);
  pages_ = new QStackedWidget(content);
  pages_->setObjectName("rootNavigator");
  kit::followWindowSizeUnderPages(pages_, content, this);

  applyTheme(theme.state());
  connect(&theme, &kit::ThemeNotifier::changed, this,
          [this](const kit::ThemeState& state) { applyTheme(state); });

  // Toasts and dialogs open over this window.
  kit::AppToast::setHost(this);
  reminder_ = new BackupReminderObserver([this] { return currentPage(); }, std::move(reminder), this);
  pushNamed(Routes::kInitialRoute);
}

OMRApp::~OMRApp() {
  if (kit::AppToast::host() == this) kit::AppToast::setHost(nullptr);
}

void OMRApp::applyTheme(const kit::ThemeState& state) {
  // A window on screen fades from its old look to the new one over 200 ms, header and
  // rail included; the first theme, before the window is shown, simply takes hold. The
  // old look is taken before the change, a fade still running included.
  kit::CrossFade* fade = nullptr;
  if (isVisible()) {
    fade = new kit::CrossFade(this, rect(), kThemeFadeMs);
    fade->setObjectName("themeFade");
    if (fade_) delete fade_.data();
  }
  kit::installAppTheme(state.mode == kit::AppThemeMode::light ? kit::AppTheme::lightTheme()
                                                              : kit::AppTheme::darkTheme());
  if (fade) {
    fade_ = fade;
    fade->start();
  }
}

QWidget* OMRApp::build(const Route& route) {
  QWidget* page = nullptr;
  try {
    page = route.builder ? route.builder(*this) : nullptr;
    if (page == nullptr)
      throw std::runtime_error("the page builder of " + route.settings.name.toStdString() + " gave no page");
  } catch (const std::exception& e) {
    AppLogger::error("A page failed to build");
    CrashLog::record(CrashLog::kFrameworkTag, e.what());
    page = buildErrorPage();
  }
  page->setProperty("routeName", route.settings.name);
  page->setLayoutDirection(Qt::RightToLeft);
  return page;
}

void OMRApp::pushNamed(const QString& name) {
  const auto route = routes_.generateRoute({name, {}});
  if (!route) {
    AppLogger::warning("No route named " + name.toStdString());
    return;
  }
  QWidget* page = build(*route);
  pages_->addWidget(page);
  pages_->setCurrentWidget(page);
  stack_.push_back({name, page});
  reminder_->didPush(name);
}

void OMRApp::replaceNamed(const QString& name) {
  const auto route = routes_.generateRoute({name, {}});
  if (!route) {
    AppLogger::warning("No route named " + name.toStdString());
    return;
  }
  QWidget* page = build(*route);
  pages_->addWidget(page);
  pages_->setCurrentWidget(page);
  if (!stack_.empty()) {
    QWidget* old = stack_.back().page;
    stack_.pop_back();
    pages_->removeWidget(old);
    old->deleteLater();
  }
  stack_.push_back({name, page});
  reminder_->didReplace(name);
}

void OMRApp::pop() {
  if (stack_.size() <= 1) return;
  QWidget* old = stack_.back().page;
  stack_.pop_back();
  pages_->setCurrentWidget(stack_.back().page);
  pages_->removeWidget(old);
  old->deleteLater();
}

QString OMRApp::currentRoute() const {
  return stack_.empty() ? QString() : stack_.back().name;
}

QWidget* OMRApp::currentPage() const {
  return stack_.empty() ? nullptr : stack_.back().page;
}

QWidget* OMRApp::buildErrorPage() {
  auto* block = new QWidget;
  block->setObjectName("buildErrorPage");
  block->setLayoutDirection(Qt::RightToLeft);
  block->setAttribute(Qt::WA_StyledBackground);
  block->setStyleSheet(QStringLiteral("#buildErrorPage { background: #FFEBEE; }"
                                      "#buildErrorText { color: #B71C1C; font-weight: bold; }"));
  auto* column = new QVBoxLayout(block);
  column->addStretch(1);
  auto* icon = new QLabel(block);
  icon->setPixmap(kit::appIcon(kit::AppIcon::error, QColor(0xD3, 0x2F, 0x2F)).pixmap(48, 48));
  icon->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(QString::fromUtf8(kBuildFailedText), block);
  text->setObjectName("buildErrorText");
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  column->addWidget(icon);
  column->addWidget(text);
  column->addStretch(1);
  return block;
}

} // namespace veskar::shell

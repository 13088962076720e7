#pragma once

#include "kit/services/theme_notifier.h"
#include "kit/ui/cross_fade.h"
#include "kit/ui/navigator.h"
#include "shell/ui/backup_reminder_observer.h"
#include "shell/ui/routes.h"

#include <QMainWindow>
#include <QPointer>

#include <vector>

class QStackedWidget;

namespace veskar::shell {

// The root view: right to left, Arabic (Egypt), the theme of the run's ThemeNotifier
// (a change fades over the whole window), and the one navigator of the application: a
// stack of full pages built from the route table, starting at "/".
class OMRApp : public QMainWindow, public kit::Navigator {
  Q_OBJECT
public:
  static constexpr const char* kBuildFailedText = "حدث خطأ في عرض هذا الجزء";
  // A theme change fades the window from its old look to the new over this time.
  static constexpr int kThemeFadeMs = 200;

  OMRApp(Routes routes, kit::ThemeNotifier& theme, BackupReminderObserver::Actions reminder,
         QWidget* parent = nullptr);
  ~OMRApp() override;

  void pushNamed(const QString& name) override;
  void replaceNamed(const QString& name) override;
  void pop() override;
  QString currentRoute() const override;

  // The page of the current route, or none.
  QWidget* currentPage() const;
  int depth() const { return static_cast<int>(stack_.size()); }
  BackupReminderObserver* backupReminder() const { return reminder_; }
  // The fade of a theme change while it runs (200 ms), else none.
  kit::CrossFade* themeFade() const { return fade_; }

  // The substitute for a page whose building failed: a pale red block with a red
  // error icon above the bold, centred text "حدث خطأ في عرض هذا الجزء".
  static QWidget* buildErrorPage();

private:
  struct Entry {
    QString name;
    QWidget* page;
  };
  QWidget* build(const Route& route);
  void applyTheme(const kit::ThemeState& state);

  Routes routes_;
  QStackedWidget* pages_;
  std::vector<Entry> stack_;
  BackupReminderObserver* reminder_;
  QPointer<kit::CrossFade> fade_;
};

} // namespace veskar::shell

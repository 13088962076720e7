#pragma once

// The program's own window over a school of a given size: the school is written into the
// record store of a HOME of its own, then the window is made as main() makes it, the
// home shell is opened on one of its views and the window is brought to a school's
// screen, 1366 x 768. The benches of lists in the real window drive it from there with
// key and mouse events, each change timed until the window is drawn again.

#include "screen_bench_support.h"

#include "correction/exam_rules_installer.h"
#include "kit/services/background_job.h"
#include "kit/ui/navigator.h"
#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "shell/ui/app_pages.h"
#include "shell/ui/app_start.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "store/app_directories.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "store/school/org_structure_service.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace veskar::bench {

// A new process holds none of the program's services.
inline void shellWindowResetServices() {
  store::RecordStore::resetForTesting();
  store::SharedPrefsService::resetForTesting();
  store::DatabaseManager::resetForTesting();
  library::SubjectManager::resetForTesting();
  library::ArchiveService::resetForTesting();
}

// Runs the event loop until `done` or a minute has passed, waiting for events between
// turns as a window's loop does: on one core a loop that spun would take the processor
// from the workers it waits for.
template <typename Done>
bool shellWindowWaitFor(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  QTimer tick; // wakes the loop now and then, for what comes without an event
  tick.start(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// The program's window made as main() makes it, in a process holding none of the
// program's services yet: the start-up work queued behind its first frame run, and the
// home shell asked for in place of the splash page.
inline std::unique_ptr<shell::OMRApp> startShellWindow() {
  shellWindowResetServices();
  shell::StartOptions options = shell::applicationStartOptions();
  auto navigator = std::make_shared<kit::Navigator*>(nullptr);
  options.splashPage = [navigator](kit::Navigator& n) -> QWidget* {
    *navigator = &n;
    return new QWidget;
  };
  std::unique_ptr<shell::OMRApp> window = shell::startMainWindow(options);
  shell::runStartupBackgroundWork(options);
  if (*navigator == nullptr) throw std::runtime_error("shell window: the splash page was not made");
  (*navigator)->replaceNamed("/home");
  return window;
}

// A click of the left button in the middle of `widget`, as the window delivers it.
inline void clickMiddleOf(QWidget* widget) {
  const QPoint at = widget->rect().center();
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// The school: registered in the program's registry and filled by `fill` (given its id)
// while the record store is open.
class ShellSchool {
public:
  explicit ShellSchool(const std::function<void(const std::string& schoolId)>& fill,
                       const std::string& name = "مدرسة الفجر") {
    correction::installExamRules();
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
      unsetenv(variable);
    setenv("HOME", home_.path().toUtf8().constData(), 1);
    shellWindowResetServices();
    store::initializeAppDirectories();
    store::RecordStore::instance().initialize();
    store::DatabaseManager::initialize(store::SharedPrefsService::getInstance(), {});
    const auto made = store::registerNewSchool(name, 0xFF3B82F6, store::AppDirectories::instance());
    if (!made.ok()) throw std::runtime_error("shell window: no school: " + made.error);
    id_ = made.school->id;
    if (fill) fill(id_);
    store::RecordStore::instance().close();
    shellWindowResetServices();
  }
  ~ShellSchool() { shellWindowResetServices(); }
  ShellSchool(const ShellSchool&) = delete;
  ShellSchool& operator=(const ShellSchool&) = delete;

  const std::string& id() const { return id_; }
  std::string home() const { return home_.path().toStdString(); }
  // Makes the school's HOME the process's, as the program started in it finds it.
  void enter() const { setenv("HOME", home_.path().toUtf8().constData(), 1); }

private:
  QTemporaryDir home_;
  std::string id_;
};

// The window over a school, its home shell on `view` ("exams", "students",
// "committees"), at 1366 x 768 and drawn.
class ShellWindow {
public:
  static constexpr QSize kSchoolScreen{1366, 768};

  ShellWindow(const ShellSchool& school, const QString& view) {
    school.enter();
    window_ = startShellWindow();
    if (!shellWindowWaitFor([this] { return home() != nullptr; }))
      throw std::runtime_error("shell window: the home shell did not come");
    // After the window's own placement on the screen (the next turn of the event loop).
    settleScreen(window_.get());
    window_->resize(kSchoolScreen);
    home()->navigateTo(view);
    showScreen(window_.get());
    if (window_->size() != kSchoolScreen) throw std::runtime_error("shell window: not at 1366 x 768");
  }
  ~ShellWindow() {
    window_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::BackgroundJob::waitForDetached();
    shellWindowResetServices();
  }
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  QWidget* window() const { return window_.get(); }
  shell::HomePage* home() const { return window_->findChild<shell::HomePage*>(); }
  // The first widget of type T with the object name, shown or not.
  template <typename T = QWidget>
  T* find(const QString& name = {}) const {
    return window_->findChild<T*>(name);
  }
  // Settles the window and draws it: the end of a timed change.
  void drawn() const { showScreen(window_.get()); }

private:
  std::unique_ptr<shell::OMRApp> window_;
};

} // namespace veskar::bench

#pragma once

// The application as the program starts it, in a temporary HOME, driven through its
// windows: widgets are found by their object names and pressed with the mouse and the
// keyboard; dialogs and sheets are answered as a user would. Each test leaves the
// process as it found it (its stores closed, its windows gone, the look and the home
// folder's environment put back), so the road tests run as well in one process as
// in one each.
#include "road_dialogs.h"
#include "shell/ui/app_pages.h"
#include "shell/ui/app_start.h"
#include "shell/ui/omr_app.h"
#include "support/dialog_driver.h"
#include "support/temp_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPdfDocument;

namespace veskar::testing {

class WholeRoadTest : public ::testing::Test {
protected:
  // The smallest window the application is made usable at.
  static constexpr QSize kSmallestWindow{1024, 700};

  void SetUp() override;
  void TearDown() override;

  // The program's start in this process, as main() makes it: folders, preferences, the
  // record store, the main window at the smallest size, then the background start-up
  // work queued behind the first frame. Process-wide services are made afresh first, as
  // a new process finds them.
  void startProgram();
  // Runs the program's event loop, in which `press` runs first, until the program asks
  // to end (or `seconds` pass): the code it ends with.
  int runUntilProgramEnds(const std::function<void()>& press, int seconds = 30);
  // What the program does after its event loop has ended with a restart asked for (the
  // window closed, pending saves and exports finished, the record store closed), then a
  // new start with the same HOME.
  void restartProgram();

  // Runs the event loop until `done` holds or `seconds` pass (a failure then).
  template <typename Done>
  bool waitFor(Done done, const char* what, int seconds = 30) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > seconds * 1000) {
        ADD_FAILURE() << "waited in vain for " << what;
        return false;
      }
      QTest::qWait(5);
    }
    return true;
  }
  void settle() const;

  // The visible widget of that name and type inside the window (dialogs included).
  template <typename T = QWidget>
  T* find(const QString& name) const {
    for (T* w : window_->findChildren<T*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  template <typename T = QWidget>
  T* waitForWidget(const QString& name, int seconds = 30) {
    T* found = nullptr;
    if (!waitFor([&] { return (found = find<T>(name)) != nullptr; }, name.toUtf8().constData(), seconds))
      ADD_FAILURE() << "the buttons shown:" << visibleButtons();
    return found;
  }
  // Waits for the committees' roster among the reports of `school` and loads it whole
  // into `document`: fails when it does not come.
  void waitForRoster(const QString& school, QPdfDocument& document);
  // The visible button whose text is `text`, inside `within` (the window when none).
  QAbstractButton* buttonWithText(const QString& text, QWidget* within = nullptr) const;
  // Clicks a visible, enabled button found by name (or text): fails when there is none.
  void click(const QString& name);
  void clickText(const QString& text);
  void clickWidget(QWidget* widget, QPoint at = {});
  // Focuses a line edit, selects what is in it and types `text` over it.
  void typeInto(const QString& name, const QString& text);
  void typeIntoWidget(QLineEdit* field, const QString& text);
  static void typeText(QWidget* widget, const QString& text);
  // Presses the header action of that tooltip: on its own button, or through the
  // header's "more" sheet when the actions are folded into it.
  void headerAction(const QString& tooltip);
  // The next file or folder dialog that opens gets `path` typed into it and accepted,
  // again until it has closed; one that has not closed within `limit` fails the test.
  void answerNextFileDialog(const QString& path, std::chrono::milliseconds limit = kRoadDialogLimit);
  // Every visible button: name, text and tooltip (for failure messages).
  std::string visibleButtons() const;
  // The message of the toast shown now, or "".
  QString toastText() const;
  // Any visible label shows `text`.
  bool showsText(const QString& text) const;

  // What the process held before the test: the test gives it back as it found it.
  struct ProcessState;
  std::shared_ptr<ProcessState> before_;
  std::vector<std::unique_ptr<FileDialogAnswer>> fileAnswers_;
  // A dialog of its own that nothing answers fails the test instead of holding it.
  std::unique_ptr<ModalDialogWatch> dialogWatch_;
  TempFolder home_{"veskar-whole-road"};
  TempFolder work_{"veskar-whole-road-work"};
  std::unique_ptr<shell::OMRApp> window_;
  std::unique_ptr<DialogDriver> dialogs_;
  shell::StartOptions options_;
};

} // namespace veskar::testing

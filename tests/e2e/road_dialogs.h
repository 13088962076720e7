#pragma once

// The program's own windows of a dialog (a file chooser, a message box) run an event
// loop of their own inside the click that opened them: while one is open the test
// waits in that loop. These answer such a dialog as a person would and keep the test
// from waiting on one for good: a dialog still open after its time limit fails the
// test, saying what it shows, and is closed, so that the click that opened it returns.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <string>

class QFileDialog;
class QWidget;

namespace veskar::testing {

// How long a dialog may stay open: far more than answering one takes on a loaded machine.
inline constexpr std::chrono::milliseconds kRoadDialogLimit = std::chrono::seconds(20);

// What a dialog shows, for a failure message: its kind, title and texts.
std::string describeDialog(const QWidget* dialog);

// Closes `dialog` as its cancel button would (and any dialog opened over it).
void closeDialog(QWidget* dialog);

// Answers the next file or folder dialog that opens: goes to `path` (for a file: its
// folder, with its name typed into the name field) and presses the dialog's accept
// button, again every little while until the dialog has closed. A dialog that has not
// opened and closed within `limit` fails the test and is closed.
class FileDialogAnswer : public QObject {
public:
  FileDialogAnswer(QString path, std::chrono::milliseconds limit, QObject* parent = nullptr);

  // The dialog opened and was closed by the answer.
  bool answered() const { return closed_; }
  // Opened and answered, or given up at the time limit: nothing is left to do.
  bool finished() const { return !poll_.isActive(); }
  const QString& path() const { return path_; }

private:
  void look();
  void answer(QFileDialog* dialog);
  void giveUp();

  QString path_;
  std::chrono::milliseconds limit_;
  // The loop depth where the answer was asked for: the dialog's own loop runs deeper.
  int armedLoopLevel_;
  QTimer poll_;
  QElapsedTimer clock_;
  QElapsedTimer sinceAnswer_;
  QPointer<QFileDialog> dialog_;
  int tries_ = 0;
  bool closed_ = false;
};

// Watches for a dialog that nothing answers: one that stays the active modal window
// longer than `limit` fails the test, naming what it shows, and is closed.
class ModalDialogWatch : public QObject {
public:
  explicit ModalDialogWatch(std::chrono::milliseconds limit, QObject* parent = nullptr);

private:
  void look();

  std::chrono::milliseconds limit_;
  QTimer poll_;
  QPointer<QWidget> modal_;
  QElapsedTimer since_;
};

} // namespace veskar::testing

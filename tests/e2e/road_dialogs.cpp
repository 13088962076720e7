#include "road_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

namespace veskar::testing {
namespace {

// How often an answer is given again while the dialog stays open.
constexpr int kAnswerAgainMs = 250;

std::string roadDialogSeconds(std::chrono::milliseconds limit) {
  return QString::number(static_cast<double>(limit.count()) / 1000.0).toStdString();
}

} // namespace

std::string describeDialog(const QWidget* dialog) {
  if (dialog == nullptr) return "no dialog";
  std::string out =
      std::string(dialog->metaObject()->className()) + " \"" + dialog->windowTitle().toStdString() + "\"";
  if (const auto* box = qobject_cast<const QMessageBox*>(dialog)) out += ": " + box->text().toStdString();
  if (const auto* files = qobject_cast<const QFileDialog*>(dialog)) {
    const auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    out += " in " + files->directory().absolutePath().toStdString() + ", name field \"" +
           (name != nullptr ? name->text().toStdString() : std::string()) + "\"";
  }
  return out;
}

void closeDialog(QWidget* dialog) {
  // A dialog over it first (a message box its answer opened): each loop ends in turn.
  for (int i = 0; i < 8; ++i) {
    QWidget* top = QApplication::activeModalWidget();
    if (top == nullptr || top == dialog) break;
    if (auto* over = qobject_cast<QDialog*>(top)) {
      over->reject();
    } else {
      top->close();
    }
  }
  if (dialog == nullptr || !dialog->isVisible()) return;
  if (auto* d = qobject_cast<QDialog*>(dialog)) {
    d->reject();
  } else {
    dialog->close();
  }
}

FileDialogAnswer::FileDialogAnswer(QString path, std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), path_(std::move(path)), limit_(limit),
      armedLoopLevel_(QThread::currentThread()->loopLevel()) {
  clock_.start();
  poll_.setInterval(10);
  connect(&poll_, &QTimer::timeout, this, &FileDialogAnswer::look);
  poll_.start();
}

void FileDialogAnswer::look() {
  if (dialog_.isNull() || !dialog_->isVisible()) {
    if (tries_ > 0) {
      // Answered, and gone: done.
      closed_ = true;
      poll_.stop();
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) dialog_ = d;
  }
  if (clock_.elapsed() > limit_.count()) {
    giveUp();
    return;
  }
  if (dialog_.isNull()) return;
  // Only from inside the dialog's own loop: an answer given while the dialog is being
  // shown, before its loop runs, would hide it and leave that loop with nothing to end it.
  if (QThread::currentThread()->loopLevel() <= armedLoopLevel_) return;
  // A message box over it (the answer refused) waits for the time limit.
  if (QWidget* top = QApplication::activeModalWidget(); top != nullptr && top != dialog_) return;
  if (tries_ > 0 && sinceAnswer_.elapsed() < kAnswerAgainMs) return;
  answer(dialog_);
}

void FileDialogAnswer::answer(QFileDialog* dialog) {
  ++tries_;
  sinceAnswer_.start();
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (dialog->fileMode() == QFileDialog::Directory) {
    dialog->setDirectory(path_);
    if (name != nullptr) name->clear();
  } else {
    const QFileInfo info(path_);
    dialog->setDirectory(info.absolutePath());
    dialog->selectFile(info.fileName());
    // Typed into the name field as well: selectFile leaves the field as it is while
    // the field has the keyboard focus.
    if (name != nullptr) name->setText(info.fileName());
  }
  // Queued, so that a refusal's message box runs its loop outside this poll.
  QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

void FileDialogAnswer::giveUp() {
  poll_.stop();
  const std::string seconds = roadDialogSeconds(limit_);
  if (dialog_.isNull() || !dialog_->isVisible()) {
    ADD_FAILURE() << "no file dialog opened within " << seconds << " s to be answered with "
                  << path_.toStdString();
    return;
  }
  QWidget* top = QApplication::activeModalWidget();
  ADD_FAILURE() << "the file dialog did not close within " << seconds << " s (answered " << tries_
                << " times with " << path_.toStdString() << "): " << describeDialog(dialog_)
                << (top != nullptr && top != dialog_ ? "; over it " + describeDialog(top) : std::string());
  closeDialog(dialog_);
}

ModalDialogWatch::ModalDialogWatch(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), limit_(limit) {
  poll_.setInterval(50);
  connect(&poll_, &QTimer::timeout, this, &ModalDialogWatch::look);
  poll_.start();
}

void ModalDialogWatch::look() {
  QWidget* top = QApplication::activeModalWidget();
  if (top != modal_) {
    modal_ = top;
    since_.start();
    return;
  }
  if (top == nullptr || since_.elapsed() <= limit_.count()) return;
  ADD_FAILURE() << "a dialog stayed open " << roadDialogSeconds(limit_)
                << " s with nothing answering it: " << describeDialog(top);
  modal_ = nullptr;
  closeDialog(top);
}

} // namespace veskar::testing

#include "whole_road_fixture.h"

#include "correction/services/correction_branch_persistence_service.h"
#include "kit/services/app_theme.h"
#include "kit/services/background_job.h"
#include "kit/services/theme_notifier.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/line_clamp_label.h"
#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "store/app_directories.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/services/shared_prefs_service.h"

#include <QLabel>
#include <QLocale>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>

#include <cstdlib>
#include <filesystem>

namespace veskar::testing {

namespace {

// The environment that names the home folder and the folders under it.
constexpr const char* kRoadHomeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                              "XDG_DOCUMENTS_DIR"};

} // namespace

// What a road test changes in the process beyond its window: the home folder's
// environment, the application's look (theme, palette, font, style, style sheet,
// direction, locale), the toast's host and the windows of their own.
struct WholeRoadTest::ProcessState {
  std::vector<std::optional<std::string>> environment;
  kit::AppTheme theme = kit::AppTheme::current();
  kit::ThemeState themeState = kit::ThemeNotifier::themeProvider().state();
  QPalette palette = QApplication::palette();
  QFont font = QApplication::font();
  QString styleSheet = qApp->styleSheet();
  QString styleName = QApplication::style()->name();
  Qt::LayoutDirection direction = QApplication::layoutDirection();
  QLocale locale;
  QPointer<QWidget> toastHost = kit::AppToast::host();
  QList<QPointer<QWidget>> windows;

  ProcessState() {
    for (const char* name : kRoadHomeVariables) {
      const char* value = std::getenv(name);
      environment.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      windows << w;
  }

  // Closes the windows opened since and still shown, and puts the rest back.
  void restore() const {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (windows.contains(w) || !w->isVisible()) continue;
      w->close();
      if (w->parentWidget() == nullptr) w->deleteLater();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!(kit::ThemeNotifier::themeProvider().state() == themeState))
      kit::ThemeNotifier::themeProvider().toggleTheme();
    kit::AppTheme::setCurrent(theme);
    if (QApplication::style()->name() != styleName) QApplication::setStyle(QStyleFactory::create(styleName));
    QApplication::setPalette(palette);
    QApplication::setFont(font);
    qApp->setStyleSheet(styleSheet);
    QApplication::setLayoutDirection(direction);
    QLocale::setDefault(locale);
    kit::AppToast::setHost(toastHost);
    for (std::size_t i = 0; i < environment.size(); ++i) {
      if (environment[i]) {
        setenv(kRoadHomeVariables[i], environment[i]->c_str(), 1);
      } else {
        unsetenv(kRoadHomeVariables[i]);
      }
    }
  }
};

void WholeRoadTest::typeText(QWidget* widget, const QString& text) {
  // Key by key with the character as the event's text: Arabic has no key code.
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void WholeRoadTest::SetUp() {
  before_ = std::make_shared<ProcessState>();
  dialogWatch_ = std::make_unique<ModalDialogWatch>(kRoadDialogLimit);
  for (const char* name : kRoadHomeVariables)
    unsetenv(name);
  setenv("HOME", home_.path().c_str(), 1);
  startProgram();
}

void WholeRoadTest::startProgram() {
  // A new process holds none of these: the preferences are read from disk again, and
  // the services that keep a handle on them take the new one.
  store::SharedPrefsService::resetForTesting();
  store::DatabaseManager::resetForTesting();
  library::SubjectManager::resetForTesting();
  library::ArchiveService::resetForTesting();
  options_ = shell::applicationStartOptions();
  options_.prepareWindow = [](QWidget* window) { window->setMinimumSize(kSmallestWindow); };
  window_ = shell::startMainWindow(options_);
  window_->resize(kSmallestWindow);
  dialogs_ = std::make_unique<DialogDriver>(window_.get());
  // What runApplication queues behind the first frame.
  QTimer::singleShot(0, window_.get(), [this] { shell::runStartupBackgroundWork(options_); });
  settle();
}

int WholeRoadTest::runUntilProgramEnds(const std::function<void()>& press, int seconds) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the program did not end";
    QCoreApplication::exit(-1);
  });
  guard.start(seconds * 1000);
  QTimer::singleShot(0, qApp, press);
  const int code = QApplication::exec();
  guard.stop();
  return code;
}

void WholeRoadTest::restartProgram() {
  dialogs_.reset();
  window_.reset();
  settle();
  correction::CorrectionBranchPersistenceService::finishAllSaves();
  kit::BackgroundJob::waitForDetached();
  // The new copy finds the record store closed.
  store::RecordStore::instance().close();
  startProgram();
}

// Leaves the process as the test found it: the next test starts as a new process would.
void WholeRoadTest::TearDown() {
  for (const auto& answer : fileAnswers_)
    if (!answer->finished() && !HasFailure())
      ADD_FAILURE() << "a file dialog was to be answered with " << answer->path().toStdString()
                    << ", and none opened";
  fileAnswers_.clear();
  dialogWatch_.reset();
  dialogs_.reset();
  window_.reset();
  settle();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The work the program finishes before it ends, then its stores closed and let go.
  correction::CorrectionBranchPersistenceService::finishAllSaves();
  kit::BackgroundJob::waitForDetached();
  store::RecordStore::resetForTesting();
  store::SharedPrefsService::resetForTesting();
  store::DatabaseManager::resetForTesting();
  library::SubjectManager::resetForTesting();
  library::ArchiveService::resetForTesting();
  if (before_) before_->restore();
  before_.reset();
  settle();
}

void WholeRoadTest::settle() const {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAbstractButton* WholeRoadTest::buttonWithText(const QString& text, QWidget* within) const {
  QWidget* root = within != nullptr ? within : window_.get();
  QAbstractButton* last = nullptr;
  // The last one made wins: a dialog's buttons come after the page's.
  for (auto* b : root->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text() == text) last = b;
  return last;
}

void WholeRoadTest::clickWidget(QWidget* widget, QPoint at) {
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
  ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
  ASSERT_GT(widget->height(), 0) << widget->objectName().toStdString() << " has no height";
  // A person cannot reach what an open dialog covers.
  if (auto* top = dialogs_->top()) {
    ASSERT_TRUE(top->isAncestorOf(widget))
        << widget->objectName().toStdString() << " lies under an open dialog:" << visibleButtons();
  }
  // Slides in progress are let run to their end (time passes between two presses).
  dialogs_->finishAnimations();
  // Scrolled into view first, as a person would, and pressed only where it shows.
  for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
    if (auto* scroll = qobject_cast<QScrollArea*>(up);
        scroll != nullptr && scroll->widget() != nullptr && scroll->widget()->isAncestorOf(widget))
      scroll->ensureWidgetVisible(widget, 0, 0);
  QPointer<QWidget> alive(widget);
  settle();
  ASSERT_FALSE(alive.isNull()) << "the control was made anew while the window settled";
  ASSERT_TRUE(widget->visibleRegion().contains(at.isNull() ? widget->rect().center() : at))
      << widget->objectName().toStdString() << " is out of sight";
  // The press lands on the innermost widget under the pointer, as a real one does, and
  // rises to its parents from there.
  const QPoint point = at.isNull() ? widget->rect().center() : at;
  QWidget* target = widget->childAt(point);
  if (target == nullptr) target = widget;
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(widget, point));
  settle();
}

std::string WholeRoadTest::visibleButtons() const {
  std::string out;
  for (auto* b : window_->findChildren<QAbstractButton*>())
    if (b->isVisible())
      out += "\n  " + b->objectName().toStdString() + " \"" + b->text().toStdString() + "\" " +
             b->toolTip().toStdString();
  return out;
}

void WholeRoadTest::waitForRoster(const QString& school, QPdfDocument& document) {
  const auto reports = store::AppDirectories::instance().getReportsPath(school.toStdString());
  std::filesystem::path roster;
  ASSERT_TRUE(waitFor(
      [&] {
        if (std::filesystem::exists(reports))
          for (const auto& entry : std::filesystem::recursive_directory_iterator(reports))
            if (entry.path().filename().string().starts_with("كشوف_أسماء_اللجان")) roster = entry.path();
        return !roster.empty();
      },
      "the roster's file"));
  ASSERT_TRUE(waitFor(
      [&] { return document.load(QString::fromStdString(roster.string())) == QPdfDocument::Error::None; },
      "a whole roster file"));
}

void WholeRoadTest::click(const QString& name) {
  // A view finished by work in the background (a listing, a read) is made anew with its
  // controls: the control is looked for again once the window has settled, as a person
  // looks at the screen before pressing.
  for (int look = 0; look < 5; ++look) {
    auto* widget = waitForWidget<QWidget>(name, 10);
    ASSERT_NE(widget, nullptr) << name.toStdString() << "; the buttons shown:" << visibleButtons();
    QPointer<QWidget> alive(widget);
    settle();
    if (alive.isNull()) continue;
    clickWidget(widget);
    return;
  }
  FAIL() << name.toStdString() << " was made anew at every look";
}

void WholeRoadTest::clickText(const QString& text) {
  QAbstractButton* button = nullptr;
  waitFor([&] { return (button = buttonWithText(text)) != nullptr; }, text.toUtf8().constData(), 10);
  ASSERT_NE(button, nullptr) << text.toStdString() << "; the buttons shown:" << visibleButtons();
  clickWidget(button);
}

void WholeRoadTest::typeIntoWidget(QLineEdit* field, const QString& text) {
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isVisible());
  ASSERT_GT(field->height(), 0) << field->objectName().toStdString() << " has no height";
  if (auto* top = dialogs_->top()) {
    ASSERT_TRUE(top->isAncestorOf(field))
        << field->objectName().toStdString() << " lies under an open dialog:\n"
        << dialogs_->text().toStdString();
  }
  QTest::mouseClick(field, Qt::LeftButton);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  typeText(field, text);
  settle();
}

void WholeRoadTest::typeInto(const QString& name, const QString& text) {
  typeIntoWidget(waitForWidget<QLineEdit>(name, 10), text);
}

void WholeRoadTest::headerAction(const QString& tooltip) {
  settle();
  for (auto* b : window_->findChildren<QAbstractButton*>()) {
    if (b->isVisible() && b->toolTip() == tooltip && b->objectName() != "headerMoreButton") {
      clickWidget(b);
      return;
    }
  }
  auto* more = find<QAbstractButton>("headerMoreButton");
  ASSERT_NE(more, nullptr) << "no header action " << tooltip.toStdString();
  clickWidget(more);
  auto* sheet = waitForWidget<QWidget>("headerActionsSheet", 5);
  ASSERT_NE(sheet, nullptr);
  QAbstractButton* row = buttonWithText(tooltip, sheet);
  ASSERT_NE(row, nullptr) << "no header action " << tooltip.toStdString();
  clickWidget(row);
  // The chosen action runs after the sheet has closed.
  waitFor([&] { return find<QWidget>("headerActionsSheet") == nullptr; }, "the header sheet to close", 5);
  settle();
}

void WholeRoadTest::answerNextFileDialog(const QString& path, std::chrono::milliseconds limit) {
  fileAnswers_.push_back(std::make_unique<FileDialogAnswer>(path, limit));
}

QString WholeRoadTest::toastText() const {
  auto* toast = find<QWidget>("appToast");
  auto* message = toast != nullptr ? toast->findChild<kit::LineClampLabel*>("appToastMessage") : nullptr;
  return message != nullptr ? message->text() : QString();
}

bool WholeRoadTest::showsText(const QString& text) const {
  for (auto* label : window_->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == text) return true;
  return false;
}

} // namespace veskar::testing

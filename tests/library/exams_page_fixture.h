/*
 * Builds an ExamsPage over fakes and gives tests short ways to click, type and read it. A test
 * fills library_ and may pick a folder in nav_, then calls open(), which loads nav_ and hands the
 * page callbacks that write into links_, previews_ and folderPageClosed_. The helpers that act on
 * the page settle the window before they return, so the result can be read on the next line. The
 * page's callbacks capture the fixture, so the page is closed in TearDown before the fakes are
 * destroyed.
 */
#pragma once

// The exams page offscreen over a library in memory and exam folders in a temporary
// installation; the screens it opens are recorded by the test.
#include "exams_controller_fixture.h"
#include "library_ui_fixture.h"

#include "library/ui/exam_card.h"
#include "library/ui/exams_grid_view.h"
#include "library/ui/exams_page.h"
#include "library/ui/library_openers.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <utility>
#include <vector>

namespace veskar::library::testing {

class ExamsPageTest : public LibraryUiTest {
protected:
  void SetUp() override {
    LibraryUiTest::SetUp();
    // Opened before dirs_ is initialised, which needs the store.
    prefsStore_ = veskar::store::PreferencesStore::open(installFolder_ / "support");
    dirs_.initialize({installFolder_ / "support", installFolder_ / "Documents"}, *prefsStore_);
  }
  void TearDown() override {
    closePage();
    LibraryUiTest::TearDown();
  }
  veskar::store::ExamFolderService directories() const {
    return veskar::store::ExamFolderService("مدرسة النور", dirs_);
  }

  ExamsPage* open(int width = 1280) {
    // Loaded at each open(), so folders put into library_ beforehand are seen; a folder chosen
    // earlier with setFolder stays the current one.
    nav_.load("school-1", library_.store().loadFolders);
    ExamsPage::Params p;
    p.schoolId = "school-1";
    p.schoolName = "مدرسة النور";
    p.folders = &nav_;
    p.store = library_.store();
    p.directories = directories();
    p.userDataFolder = installFolder_ / "Documents";
    p.timers = timers_.factory();
    // The argument is ignored and the whole map is returned, so a test changes the figures by
    // writing to stats_.
    p.stats = [this](const std::string&) { return stats_; };
    // No folder page opens: the link is recorded, and a test plays the closing by calling
    // folderPageClosed_.
    p.openFolderPage = [this](QWidget*, ExamFolderPageLink link, std::function<void()> closed) {
      links_.push_back(link);
      folderPageClosed_ = std::move(closed);
    };
    p.openers.preview = [this](QWidget*, const QString& path, const QString& name) {
      previews_.emplace_back(path, name);
    };
    resizeWindow(width, 800);
    page_ = new ExamsPage(std::move(p), window_.get());
    page_->setGeometry(window_->rect());
    page_->show();
    settle();
    return page_;
  }
  // Closes the page and waits for the deletions it hands to the workers.
  void closePage() {
    // Deleting null does nothing, so a test may close the page itself and TearDown may do it
    // again.
    delete page_;
    page_ = nullptr;
    veskar::waitForWorkers();
    settle();
  }
  std::vector<std::string> cardIds() const {
    std::vector<std::string> out;
    for (auto* card : page_->grid()->cards())
      out.push_back(card->property("examId").toString().toStdString());
    return out;
  }
  template <typename T>
  T* find(const char* name) const {
    // Searches the whole window by object name, dialogs included; null when nothing matches.
    return window_->findChild<T*>(name);
  }
  void click(const char* name) {
    auto* button = find<QAbstractButton>(name);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
  }
  // Types into the input dialog on screen and presses "حفظ".
  void answerInput(const QString& text) {
    auto* field = find<QLineEdit>("inputDialogField");
    ASSERT_NE(field, nullptr);
    field->setText(text);
    click("inputDialogSave");
  }
  // Types `text` into the search field as the keyboard does.
  void type(const QString& text) {
    // One event carries the whole string and goes straight to the field, so neither focus nor an
    // active window is needed.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(page_->searchField(), &press);
    settle();
  }
  QString refusalText() const {
    auto* label = window_->findChild<QLabel*>("appDialogMessage");
    // Empty means that no refusal is on screen.
    return label != nullptr && label->isVisible() ? label->text() : QString();
  }

  veskar::testing::TempFolder installFolder_{"veskar-exams-page"};
  std::unique_ptr<veskar::store::PreferencesStore> prefsStore_;
  veskar::store::AppDirectories dirs_;
  MemoryLibrary library_;
  FolderNavController nav_;
  ManualTimers timers_;
  ExamsPage* page_ = nullptr;
  std::vector<ExamFolderPageLink> links_;
  std::vector<std::pair<QString, QString>> previews_; // (path, name) handed to the preview
  std::function<void()> folderPageClosed_;
  std::map<std::string, veskar::correction::ExamCorrectionStats> stats_;
};

} // namespace veskar::library::testing

/*
 * Builds the real exam folder page in a test window, over a temporary install folder. SetUp
 * prepares the directories, a test writes its files through `directories()`, and `open` wires the
 * page to callbacks that answer from the fixture's fields and record what the page asks for.
 * Reloads and prints outlast the call that starts them, so a test waits with `waitForPage` or
 * `waitForPrint` before it checks anything.
 */
#pragma once

// The exam folder page offscreen over fixture exam directories: records, the print
// service and the file manager answered by the test.
#include "library_ui_fixture.h"

#include "library/ui/exam_folder_page.h"
#include "library/ui/library_openers.h"
#include "store/app_directories.h"
#include "support/print_qstring.h"
#include "support/recording_printer.h"
#include "support/wait.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace veskar::library::testing {

// Writes a fixture file, making its folders.
inline void writeFolderFile(const std::filesystem::path& p, const std::string& text = "x") {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the text is written out before a
  // caller reads the file. An existing file is replaced.
  std::ofstream(p, std::ios::binary) << text;
}

class ExamFolderPageTest : public LibraryUiTest {
protected:
  void SetUp() override {
    LibraryUiTest::SetUp();
    // The store comes first because `dirs_` is initialized with a reference to it.
    prefsStore_ = store::PreferencesStore::open(install_ / "support");
    dirs_.initialize({install_ / "support", install_ / "Documents"}, *prefsStore_);
  }
  void TearDown() override {
    // The page goes while the window that parents it still exists. After `closePage` the pointer
    // is null and this does nothing.
    delete page_;
    settle();
    LibraryUiTest::TearDown();
  }
  store::ExamFolderService directories() const { return store::ExamFolderService("مدرسة النور", dirs_); }

  // Replaces `page_` without deleting the page before it, so a test that opens several calls
  // `closePage` in between.
  ExamFolderPage* open(const model::Exam& exam, int width = 1280) {
    ExamFolderPage::Params p;
    p.link.exam = exam;
    p.link.schoolId = "school-1";
    p.link.schoolName = "مدرسة النور";
    p.link.onUpdate = [this](const model::Exam& e) {
      updates_.push_back(e);
      return true;
    };
    p.link.onDelete = [this](const model::Exam& e) {
      deleted_.push_back(e);
      return true;
    };
    p.directories = directories();
    ExamFolderRecords records;
    // A failure is thrown here, not by the returned reader, which holds its own copy of `saved_`
    // and misses later changes.
    records.savedSession = [this](const std::string&, const std::string&) {
      if (savedFails_) throw std::runtime_error("unreadable");
      return [saved = saved_] { return store::ScanSessionRepositoryImpl::ExamRead{saved, {}}; };
    };
    records.roster = [this](const std::string&, const std::string&) { return roster_; };
    records.deleteSession = [this](const std::string&, const std::string& id) {
      // Throws before anything is recorded, so a failed deletion leaves `saved_` in place.
      if (deleteSessionFails_) throw std::runtime_error("locked");
      deletedSessions_.push_back(id);
      saved_.reset();
    };
    p.records = records;
    p.printer = printer_;
    p.reveal = [this](const QString& path) { revealed_.push_back(path); };
    p.openers = openers_;
    resizeWindow(width, 800);
    page_ = new ExamFolderPage(std::move(p), window_.get());
    page_->setGeometry(window_->rect());
    page_->show();
    waitForPage();
    return page_;
  }
  void waitForPage() {
    veskar::test::waitUntil([&] { return page_->controller().runningReloads() == 0; });
    settle();
  }
  // Waits until the print run started by the page has ended.
  void waitForPrint() {
    veskar::test::waitUntil([&] { return !page_->printing(); });
    settle();
  }
  // Hidden rows are skipped; null when no visible row has the title.
  SectionRow* rowTitled(const QString& title) const {
    for (auto* row : window_->findChildren<SectionRow*>())
      if (row->isVisible() && row->params().title == title) return row;
    return nullptr;
  }
  void reload() {
    page_->controller().refresh();
    waitForPage();
  }
  void closePage() {
    delete page_;
    // Keeps TearDown from deleting the page twice.
    page_ = nullptr;
    settle();
  }

  // Declared before the store so that it is destroyed after it.
  veskar::testing::TempFolder install_{"veskar-folder-page"};
  std::unique_ptr<store::PreferencesStore> prefsStore_;
  store::AppDirectories dirs_;
  ExamFolderPage* page_ = nullptr;
  std::vector<model::Exam> updates_, deleted_;
  std::vector<std::string> deletedSessions_;
  std::vector<QString> revealed_;
  LibraryOpeners openers_; // the screens the page opens (fakes set by a test)
  std::shared_ptr<veskar::testing::RecordingPrinter> printer_ =
      std::make_shared<veskar::testing::RecordingPrinter>();
  std::optional<model::SavedScanSession> saved_;
  std::vector<model::Student> roster_;
  bool savedFails_ = false;
  bool deleteSessionFails_ = false;
};

} // namespace veskar::library::testing

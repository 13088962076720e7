/*
 * Gives tests of the exams controller lists held in memory, real directories under a temporary
 * folder, and timers moved by hand. make() loads the folder tree, then builds a controller over
 * the same lists, tree and timers, and loads it. A save writes back into the public vectors, so a
 * test fills them before make() and reads them afterwards as the stored state.
 */
#pragma once

#include "prefs_fixture.h"

#include "core/services/one_shot_timer.h"
#include "core/services/worker_pool.h"
#include "library/services/exams_controller.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_service.h"

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace veskar::library::testing {

// Timers that run only when the test says time has passed.
class ManualTimers {
public:
  struct Slot {
    std::function<void()> callback;
  };
  // The timers made here keep a reference to this object, so it must not move while the factory is
  // in use.
  veskar::OneShotTimerFactory factory() {
    return [this] { return std::make_unique<Timer>(*this); };
  }
  // Runs every started timer once.
  void elapse() {
    // Works on a copy, because a callback may create a timer and so grow slots_ during the loop.
    auto pending = slots_;
    for (const auto& slot : pending)
      if (slot->callback) {
        // The slot is emptied before the call, so a callback that starts its own timer again is
        // not wiped out afterwards.
        auto callback = std::move(slot->callback);
        slot->callback = nullptr;
        callback();
      }
  }
  int running() const {
    int n = 0;
    for (const auto& s : slots_)
      n += s->callback ? 1 : 0;
    return n;
  }

private:
  class Timer : public veskar::OneShotTimer {
  public:
    // The list shares the slot with the timer. Once the timer is destroyed, the slot stays behind
    // empty, and elapse() and running() pass over it.
    explicit Timer(ManualTimers& owner) : slot_(std::make_shared<Slot>()) { owner.slots_.push_back(slot_); }
    ~Timer() override { slot_->callback = nullptr; }
    void start(int, std::function<void()> callback) override { slot_->callback = std::move(callback); }
    void cancel() override { slot_->callback = nullptr; }

  private:
    std::shared_ptr<Slot> slot_;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
};

// The library's lists in memory; each list can be made to fail.
struct MemoryLibrary {
  std::vector<model::Exam> exams;
  std::vector<model::ExternalFile> files;
  std::vector<model::ExamFolder> folders;
  bool failExamsLoad = false, failFilesLoad = false, failFoldersLoad = false, failExamsSave = false;
  // Counts successful saves of all three lists together; a save that throws is not counted.
  int saves = 0;

  // The functions capture this object, so it must outlive the store and stay in place. Flags
  // changed later still take effect.
  ExamLibraryStore store() {
    ExamLibraryStore s;
    s.loadExams = [this](const std::string&) {
      if (failExamsLoad) throw std::runtime_error("exams unreadable");
      return exams;
    };
    s.saveExams = [this](const std::string&, const std::vector<model::Exam>& list) {
      // Throws before the list is replaced, so a failed save leaves the stored exams as they were.
      if (failExamsSave) throw std::runtime_error("disk full");
      ++saves;
      exams = list;
    };
    s.loadFiles = [this](const std::string&) {
      if (failFilesLoad) throw std::runtime_error("files unreadable");
      return files;
    };
    s.saveFiles = [this](const std::string&, const std::vector<model::ExternalFile>& list) {
      ++saves;
      files = list;
    };
    s.loadFolders = [this](const std::string&) {
      if (failFoldersLoad) throw std::runtime_error("folders unreadable");
      return folders;
    };
    s.saveFolders = [this](const std::string&, const std::vector<model::ExamFolder>& list) {
      ++saves;
      folders = list;
    };
    return s;
  }
};

// One school's library over memory lists, a temporary installation and manual timers.
class ExamsControllerTest : public PrefsTest {
protected:
  void SetUp() override {
    PrefsTest::SetUp();
    initialize();
    prefsStore_ = store::PreferencesStore::open(folder_ / "support");
    dirs_.initialize({folder_ / "support", folder_ / "Documents"}, *prefsStore_);
  }
  // Deletions still running on the workers use the folders of this test.
  void TearDown() override {
    // Has to come before the base class's TearDown.
    veskar::waitForWorkers();
    PrefsTest::TearDown();
  }
  veskar::store::ExamFolderService directories() const {
    return veskar::store::ExamFolderService("مدرسة النور", dirs_);
  }

  // A loaded controller.
  std::unique_ptr<ExamsController> make() {
    // The tree is loaded before the controller that is given a pointer to it.
    nav_.load("school-1", library_.store().loadFolders);
    ExamsController::Params p{ArchiveService{},      "school-1",       library_.store(), directories(), &nav_,
                              dirs_.documentsPath(), timers_.factory()};
    auto c = std::make_unique<ExamsController>(std::move(p));
    c->load();
    return c;
  }
  std::filesystem::path dirOf(const model::Exam& exam) const { return directories().getExamFolderPath(exam); }

  std::unique_ptr<store::PreferencesStore> prefsStore_;
  store::AppDirectories dirs_;
  MemoryLibrary library_;
  FolderNavController nav_;
  ManualTimers timers_;
};

} // namespace veskar::library::testing

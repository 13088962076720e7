#pragma once

// The program's window as main() makes it, over a school in a HOME of its own: a class,
// one exam and its saved correction in the program's own record store; the exams page on
// view in the home shell, the exam's folder page opened from it and the saved correction
// reopened from the folder page, as the teacher opens them. The benches of the real
// window make them one way, and time what a person waits for: from an input to the
// window drawn again, and the longest the event loop goes without turning meanwhile.

#include "correction/exam_rules_installer.h"
#include "correction/services/correction_branch_persistence_service.h"
#include "correction/services/correction_controller.h"
#include "kit/services/background_job.h"
#include "kit/ui/navigator.h"
#include "leave_correction.h"
#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exams_page.h"
#include "review/ui/exam_correction_screen.h"
#include "saved_correction.h"
#include "screen_bench_support.h"
#include "shell/ui/app_pages.h"
#include "shell/ui/app_start.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "shell_window.h"
#include "store/app_directories.h"
#include "store/library/exam_repository.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "store/school/student_repository.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"
#include "store/session/scan_session_repository_impl.h"
#include "ui_gap_meter.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace veskar::bench {

// Turns the event loop until `done` or a minute has passed.
template <typename Done>
bool waitInWindow(Done done) {
  return shellWindowWaitFor(done);
}

// The papers of the saved correction, given the class and the folder that holds the scans.
using ProgramPapers = std::function<std::vector<model::ScannedPaper>(const std::vector<model::Student>&,
                                                                     const std::filesystem::path&)>;

// The school in a HOME of its own: its class, the exam and the exam's saved correction
// (none when `papers` gives none). Made on every core; the store is closed again after.
struct ProgramSchool {
  std::string schoolId;
  std::vector<model::Student> students;
  model::ExamCanvasConfig config;
  model::Exam exam;
  std::size_t savedPapers = 0;
  ShellSchool school; // made last: it fills the members above

  ProgramSchool(model::ExamCanvasConfig content, int classSize, const ProgramPapers& papers)
      : config(std::move(content)), school([&](const std::string& id) {
          schoolId = id;
          students = classOf(schoolId, schoolId + "_class-3", classSize);
          store::StudentRepository().saveAll(students);
          config.courseName = "العلوم";
          config.className = "الثالث المتوسط";
          exam = model::Exam::fromConfig(config);
          store::ExamRepository().saveForDatabase(schoolId, {exam});
          std::vector<model::ScannedPaper> read = papers(students, scans());
          savedPapers = read.size();
          if (!read.empty())
            store::ScanSessionRepositoryImpl().save(
                savedCorrectionOf(config, schoolId, "تصحيح 2024-04-02 10:15", std::move(read)));
        }) {}

  // Where the saved papers' scans lie.
  std::filesystem::path scans() const { return school.home(); }
};

// The program's window made as main() makes it, with the exams page on view.
class ProgramWindow {
public:
  explicit ProgramWindow(const ProgramSchool& school, QSize size = {1366, 768}) : school_(school) {
    window_ = startShellWindow();
    listed_ = waitInWindow([&] {
      auto* home = window_->findChild<shell::HomePage*>();
      if (home == nullptr) return false;
      if (exams_ == nullptr) home->navigateTo(QStringLiteral("exams"));
      exams_ = window_->findChild<library::ExamsPage*>();
      return exams_ != nullptr && exams_->correctionStats().contains(school.exam.id);
    });
    window_->resize(size);
    settleScreen(window_.get());
  }
  ~ProgramWindow() {
    if (screen_) leaveCorrection(screen_);
    window_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    kit::BackgroundJob::waitForDetached();
  }
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  // The exams page listed the exam with its figures.
  bool listed() const { return listed_; }
  QWidget* window() const { return window_.get(); }
  library::ExamsPage* exams() const { return exams_; }

  // The exam's folder page, opened from the exams page and loaded; null when it did not open.
  library::ExamFolderPage* openFolder() {
    exams_->openExam(school_.exam);
    library::ExamFolderPage* folder = nullptr;
    const bool open = waitInWindow([&] {
      folder = window_->findChild<library::ExamFolderPage*>();
      return folder != nullptr && folder->isVisible() && folder->controller().runningReloads() == 0 &&
             !folder->controller().loading();
    });
    settleScreen(window_.get());
    return open ? folder : nullptr;
  }

  // The saved correction reopened from the folder page ("النتيجة"), until its papers are
  // shown; null when it did not open.
  review::ExamCorrectionScreen* reopenCorrection(library::ExamFolderPage& folder) {
    const auto& saved = folder.controller().savedSession();
    if (!saved) return nullptr;
    folder.reopen(*saved);
    const bool shown = waitInWindow([&] { return correctionShown(); });
    showScreen(window_.get());
    return shown ? screen_ : nullptr;
  }

  // The correction screen on view has its papers.
  bool correctionShown() {
    screen_ = window_->findChild<review::ExamCorrectionScreen*>();
    return screen_ != nullptr && screen_->controller() != nullptr &&
           screen_->controller()->state().phase == correction::CorrectionPhase::done;
  }

  // The action of the correction screen's top bar that reads `label`.
  QPushButton* topAction(const QString& label) const {
    if (!screen_) return nullptr;
    for (auto* button : screen_->findChildren<QPushButton*>(QStringLiteral("actionButton")))
      if (button->accessibleName() == label && button->isVisible()) return button;
    return nullptr;
  }

private:
  const ProgramSchool& school_;
  std::unique_ptr<shell::OMRApp> window_;
  library::ExamsPage* exams_ = nullptr;
  review::ExamCorrectionScreen* screen_ = nullptr;
  bool listed_ = false;
};

// What a person waits for after one input: the time from the input to the window drawn
// again once `done` holds, and the longest the event loop went without turning meanwhile
// (a tick every 10 ms stands in for the window's repaints), in time and in the UI
// thread's own processor time.
struct FrameWait {
  double toFrameMs = 0;
  double longestGapMs = 0;
  double longestWorkMs = 0;
};

template <typename Input, typename Done>
FrameWait waitForFrame(QWidget* window, Input input, Done done) {
  FrameWait wait;
  const auto start = UiClock::now();
  const double workAtStart = threadCpuMs();
  input();
  // The input's own handling is the first stretch without a turn of the loop.
  wait.longestGapMs = msSince(start);
  wait.longestWorkMs = threadCpuMs() - workAtStart;
  UiGapMeter meter;
  meter.waitUntil(done);
  showScreen(window);
  wait.toFrameMs = msSince(start);
  wait.longestGapMs = std::max(wait.longestGapMs, meter.longestMs);
  wait.longestWorkMs = std::max(wait.longestWorkMs, meter.longestWorkMs);
  return wait;
}

} // namespace veskar::bench

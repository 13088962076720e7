// A class's correction in the program's real window (1366 x 768, made as main() makes it,
// the folder page and the correction screen pushed as the program pushes them), the input
// given as a person gives it and timed to the next drawn frame, on one processor core as a
// school's older computer has (the set-up runs on every core):
// - BM_WindowOpenSavedCorrection/N: the exam's folder page opened from the exams page (its
//   saved correction of N papers read), then "النتيجة" until the papers are shown;
// - BM_WindowFinalize/N: "إنهاء وحفظ" confirmed on a reopened correction of N papers, until
//   the results and the final session are stored (each run finalises again, as a teacher
//   does after fixes: the results replace those stored before);
// - BM_WindowReviewQueue: the wide review queue of 187 papers to review in a class of 300:
//   its opening from the top bar, a fix ("تجاهلها" in the detail pane), and a row of the
//   queue chosen by Space;
// - BM_WindowAddBatchOf200: a folder of 200 scanned pages dropped on the open correction
//   of an exam with 129 papers, read and added.
// Reported: to_frame_ms (from the input to the window drawn again), longest_gap_ms (the
// longest the event loop went without turning meanwhile) and longest_ui_work_ms (the UI
// thread's own processor time in that stretch: what it lasts on a core of its own).
// Goal: no wait over 100 ms (an opening within 300 ms).
#include "bench_support.h"
#include "one_core.h"
#include "program_window.h"
#include "saved_correction.h"
#include "synthetic_scan.h"

#include "correction/answer_key_builder.h"
#include "correction/correction_roster.h"
#include "correction/review_queue.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "review/ui/correction_flows.h"
#include "review/ui/review_queue_cards.h"
#include "review/ui/review_queue_view.h"

#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

namespace {

using namespace veskar;
namespace fs = std::filesystem;

// 60 four-option questions and 10 true/false: a final exam as schools give it.
model::ExamCanvasConfig windowExam() {
  model::ExamCanvasConfig c;
  c.examId = "exam-window-science";
  c.examName = "اختبار العلوم النهائي";
  c.paperSettings.language = "ar";
  c.paperSettings.schoolName = "مدرسة الفجر";
  c.sections = {omrdev::syntheticSection("1", model::SectionType::mcq, 60, 4, 3),
                omrdev::syntheticSection("2", model::SectionType::trueFalse, 10, 2, 2)};
  for (int i = 0; i < 60; ++i)
    c.answerKey["1-" + std::to_string(i)] = i % 4;
  for (int i = 0; i < 10; ++i)
    c.answerKey["2-" + std::to_string(i)] = i % 2;
  return c;
}

std::vector<std::uint8_t> windowPage(const model::ExamCanvasConfig& exam, const std::string& number,
                                     int variant) {
  omrdev::SheetFills fills;
  for (const model::ExamSection& section : exam.sections)
    for (int i = 0; i < section.count; ++i)
      fills[section.id + "-" + std::to_string(i)][(i * 3 + variant) % static_cast<int>(section.options)] =
          omrdev::SheetFill{};
  omrdev::ScanDamage damage;
  damage.noise = 3;
  damage.skew = (variant % 5) * 0.3;
  damage.seed = static_cast<unsigned>(variant + 1);
  return omrdev::encodePage(omrdev::scanned(omrdev::drawSheet(exam, fills, 0, number, 150), damage), 85);
}

void writeWindowFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every paper read from one scanned page (each its own link to it, with its straightened
// page beside it), numbered and linked to its student; `shape(paper, i)` may change it.
std::vector<model::ScannedPaper> readWindowPapers(const model::ExamCanvasConfig& exam,
                                                  const std::vector<model::Student>& students, int count,
                                                  const fs::path& scans,
                                                  std::function<void(model::ScannedPaper&, int)> shape = {}) {
  const fs::path page = scans / "read_page.jpg";
  writeWindowFile(page, windowPage(exam, students.front().academicNumber.value_or(""), 0));
  std::ifstream in(page, std::ios::binary);
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const model::PaperProcessingResult read =
      omr::PaperProcessor().process(std::move(bytes), omr::TemplateGenerator::generate(exam));
  const fs::path straightened = scans / "read_page_straightened.jpg";
  if (read.processedImageBytes)
    writeWindowFile(straightened, std::vector<std::uint8_t>(read.processedImageBytes->begin(),
                                                            read.processedImageBytes->end()));
  const model::PaperProcessingResult kept = read.withoutRawImages(false, straightened.string());
  std::vector<model::ScannedPaper> papers;
  for (int p = 0; p < count; ++p) {
    model::ScannedPaper paper;
    char name[32];
    std::snprintf(name, sizeof name, "scan_%03d.jpg", p);
    paper.fileName = name;
    paper.filePath = (scans / name).string();
    fs::create_hard_link(page, paper.filePath);
    paper.detection = kept;
    paper.detection.paperId = "id-" + paper.fileName;
    const auto& student = students[static_cast<std::size_t>(p) % students.size()];
    paper.detection.detectedBarcode = student.academicNumber;
    paper.matchedStudent = student;
    if (shape) shape(paper, p);
    papers.push_back(std::move(paper));
  }
  return papers;
}

// ---- Opening the saved correction ---------------------------------------------------------

void BM_WindowOpenSavedCorrection(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const int count = static_cast<int>(state.range(0));
  const model::ExamCanvasConfig exam = windowExam();
  bench::ProgramSchool school(exam, count, [&](const auto& students, const fs::path& scans) {
    return readWindowPapers(exam, students, count, scans);
  });
  bench::FrameWait folderWait, correctionWait;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::ProgramWindow window(school);
      if (!window.listed()) {
        state.SkipWithError("the exams page never listed the exam");
        break;
      }
      library::ExamFolderPage* folder = nullptr;
      review::ExamCorrectionScreen* screen = nullptr;
      {
        bench::OneCore oneCore;
        state.ResumeTiming();
        folderWait = bench::waitForFrame(
            window.window(), [&] { window.exams()->openExam(school.exam); },
            [&] {
              folder = window.window()->findChild<library::ExamFolderPage*>();
              return folder != nullptr && folder->isVisible() && !folder->controller().loading() &&
                     folder->controller().runningReloads() == 0;
            });
        correctionWait = bench::waitForFrame(
            window.window(), [&] { folder->reopen(*folder->controller().savedSession()); },
            [&] { return window.correctionShown(); });
        state.PauseTiming();
      }
      screen = window.window()->findChild<review::ExamCorrectionScreen*>();
      if (screen == nullptr || screen->controller()->state().papers.size() != static_cast<std::size_t>(count))
        state.SkipWithError("the saved papers were not shown");
    }
    state.ResumeTiming();
  }
  state.counters["folder_to_frame_ms"] = folderWait.toFrameMs;
  state.counters["folder_longest_gap_ms"] = folderWait.longestGapMs;
  state.counters["folder_longest_ui_work_ms"] = folderWait.longestWorkMs;
  state.counters["to_frame_ms"] = correctionWait.toFrameMs;
  state.counters["longest_gap_ms"] = correctionWait.longestGapMs;
  state.counters["longest_ui_work_ms"] = correctionWait.longestWorkMs;
}
BENCHMARK(BM_WindowOpenSavedCorrection)
    ->Arg(600)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// ---- Finalising -----------------------------------------------------------------------------

void BM_WindowFinalize(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const int count = static_cast<int>(state.range(0));
  const model::ExamCanvasConfig exam = windowExam();
  bench::ProgramSchool school(exam, count, [&](const auto& students, const fs::path& scans) {
    return readWindowPapers(exam, students, count, scans);
  });
  bench::FrameWait confirmWait;
  double worstGap = 0, worstWork = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::ProgramWindow window(school);
      library::ExamFolderPage* folder = window.listed() ? window.openFolder() : nullptr;
      review::ExamCorrectionScreen* screen = folder ? window.reopenCorrection(*folder) : nullptr;
      QPushButton* finalize = window.topAction(QStringLiteral("إنهاء وحفظ"));
      if (finalize == nullptr) finalize = window.topAction(QStringLiteral("إنهاء (محدَّث)"));
      if (screen == nullptr || finalize == nullptr) {
        state.SkipWithError("the correction or its finalising did not show");
        break;
      }
      finalize->click();
      bench::settleScreen(window.window());
      auto* confirm = window.window()->findChild<QPushButton*>(QStringLiteral("finalizeConfirm"));
      if (confirm == nullptr) {
        state.SkipWithError("no finalising dialog");
        break;
      }
      {
        bench::OneCore oneCore;
        state.ResumeTiming();
        confirmWait = bench::waitForFrame(
            window.window(), [&] { confirm->click(); },
            [&] {
              return screen->controller()->state().finalized && screen->controller()->savedSession() &&
                     screen->controller()->savedSession()->finalized;
            });
        state.PauseTiming();
      }
      worstGap = std::max(worstGap, confirmWait.longestGapMs);
      worstWork = std::max(worstWork, confirmWait.longestWorkMs);
    }
    state.ResumeTiming();
  }
  state.counters["to_frame_ms"] = confirmWait.toFrameMs;
  state.counters["longest_gap_ms"] = worstGap;
  state.counters["longest_ui_work_ms"] = worstWork;
}
BENCHMARK(BM_WindowFinalize)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

// ---- The wide review queue --------------------------------------------------------------------

constexpr int kWindowQueueClass = 300;

// 187 of the 300 papers to review: of every eight papers two doubtful, one blank, one
// unread and one not linked (every other one of these with a note), the rest read whole.
void windowQueuePaper(model::ScannedPaper& paper, int p) {
  const int kind = p % 8;
  if (kind == 0 || kind == 1) paper.detection.status = model::ProcessingStatus::needsReview;
  if (kind == 2) {
    for (auto& a : paper.detection.answers) {
      a.status = model::DetectedAnswerStatus::blank;
      a.selectedOption.reset();
      a.allMarkedOptions.clear();
    }
  }
  if (kind == 3) {
    paper.detection.status = model::ProcessingStatus::failed;
    paper.detection.answers.clear();
  }
  if (kind == 4) paper.matchedStudent.reset();
  if (kind == 4 && p % 16 == 4) paper.note = "الورقة ممزقة من الطرف";
}

int windowQueueLength(const review::ExamCorrectionScreen& screen) {
  const auto& papers = screen.controller()->state().papers;
  const auto list = correction::duplicateBarcodes(papers);
  return correction::totalIssues(
      correction::issueCounts(papers, correction::DuplicateBarcodes(list.begin(), list.end())));
}

void sendWindowKey(QWidget* to, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier,
                  key == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier,
                    key == Qt::Key_Space ? QStringLiteral(" ") : QString());
  QApplication::sendEvent(to, &release);
}

void BM_WindowReviewQueue(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const model::ExamCanvasConfig exam = windowExam();
  bench::ProgramSchool school(exam, kWindowQueueClass, [&](const auto& students, const fs::path& scans) {
    return readWindowPapers(exam, students, kWindowQueueClass, scans, windowQueuePaper);
  });
  bench::ProgramWindow window(school);
  library::ExamFolderPage* folder = window.listed() ? window.openFolder() : nullptr;
  review::ExamCorrectionScreen* screen = folder ? window.reopenCorrection(*folder) : nullptr;
  if (screen == nullptr) return state.SkipWithError("the correction did not show");
  const int queued = windowQueueLength(*screen);
  bench::FrameWait open, fix, row;
  std::vector<double> fixes, rows;
  for (auto _ : state) {
    QPushButton* action = nullptr;
    for (auto* b : screen->findChildren<QPushButton*>(QStringLiteral("actionButton")))
      if (b->accessibleName().startsWith(QStringLiteral("المراجعة")) && b->isVisible()) action = b;
    if (action == nullptr) {
      state.SkipWithError("no review action");
      break;
    }
    review::ReviewQueueView* view = nullptr;
    bench::OneCore oneCore;
    open = bench::waitForFrame(
        window.window(), [&] { action->click(); },
        [&] {
          view = window.window()->findChild<review::ReviewQueueView*>();
          return view != nullptr && view->isVisible();
        });
    if (view->compactLayout()) {
      state.SkipWithError("not the wide layout");
      break;
    }
    // Fixes of the shown paper, and rows chosen by Space, in turn.
    for (int turn = 0; turn < 6; ++turn) {
      auto* ignore = view->findChild<QPushButton*>(QStringLiteral("fix_تجاهلها"));
      if (ignore != nullptr && ignore->isVisible()) {
        int rebuilt = 0;
        auto heard = QObject::connect(view, &review::ReviewQueueView::rebuilt, [&] { ++rebuilt; });
        fix = bench::waitForFrame(
            window.window(), [&] { ignore->click(); }, [&] { return rebuilt > 0; });
        QObject::disconnect(heard);
        fixes.push_back(fix.longestGapMs);
      }
      review::QueueRow* other = nullptr;
      const auto rowsShown = view->findChildren<review::QueueRow*>();
      for (auto* r : rowsShown)
        if (!r->isSelected() && r->isVisible() && other == nullptr && rowsShown.indexOf(r) > 3 + turn)
          other = r;
      if (other == nullptr) break;
      const QString path = other->property("path").toString();
      other->setFocus(Qt::TabFocusReason);
      row = bench::waitForFrame(
          window.window(), [&] { sendWindowKey(other, Qt::Key_Space); },
          [&] { return view->selectedPath() == path.toStdString(); });
      rows.push_back(row.toFrameMs);
    }
    view->close();
    bench::settleScreen(window.window());
  }
  const auto worst = [](const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
  };
  state.counters["queued"] = queued;
  state.counters["open_to_frame_ms"] = open.toFrameMs;
  state.counters["open_longest_ui_work_ms"] = open.longestWorkMs;
  state.counters["fix_worst_gap_ms"] = worst(fixes);
  state.counters["fix_last_to_frame_ms"] = fix.toFrameMs;
  state.counters["space_worst_to_frame_ms"] = worst(rows);
  state.counters["space_last_ui_work_ms"] = row.longestWorkMs;
}
BENCHMARK(BM_WindowReviewQueue)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- Adding a batch of 200 papers ---------------------------------------------------------------

constexpr int kWindowBatchBefore = 129;
constexpr int kWindowBatch = 200;

// The pages of the batch, drawn once and kept between runs of the benchmark program.
fs::path windowBatchPages(const model::ExamCanvasConfig& exam, const std::vector<model::Student>& students) {
  const fs::path folder = fs::temp_directory_path() / "veskar-window-bench-batch-v1";
  if (fs::exists(folder / "complete")) return folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (int i = 0; i < kWindowBatch; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "batch_%03d.jpg", i);
    writeWindowFile(
        folder / name,
        windowPage(
            exam, students[static_cast<std::size_t>(kWindowBatchBefore + i)].academicNumber.value_or(""), i));
  }
  std::ofstream(folder / "complete") << "1";
  return folder;
}

// The sessions' box as a school's is after weeks of saves: `superseded` older copies of
// the saved session behind the live one, so that the box compacts a few saves later.
void ageSessionsBox(const bench::ProgramSchool& school, std::size_t superseded) {
  store::RecordStore::instance().initialize();
  {
    const store::ScanSessionRepositoryImpl sessions;
    model::SavedScanSession session = *sessions.getForExam(school.schoolId, school.exam.id);
    const auto box = store::RecordStore::instance().getBox("scan_sessions");
    for (std::size_t fix = 0; box->supersededCount() < superseded; ++fix) {
      session.papers.at(fix % session.papers.size()).note = "note " + std::to_string(fix);
      sessions.save(session);
    }
  }
  store::RecordStore::instance().close();
}

// Arg: the superseded copies the sessions' box holds before the batch (0: a fresh box).
void BM_WindowAddBatchOf200(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const model::ExamCanvasConfig exam = windowExam();
  const auto aged = static_cast<std::size_t>(state.range(0));
  double longest = 0, reading = 0, ending = 0, endingWork = 0, wall = 0, superseded = 0;
  int added = -1;
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::ProgramSchool school(exam, kWindowBatchBefore + kWindowBatch,
                                  [&](const auto& students, const fs::path& scans) {
                                    return readWindowPapers(exam, students, kWindowBatchBefore, scans);
                                  });
      const fs::path pages = windowBatchPages(exam, school.students);
      if (aged > 0) ageSessionsBox(school, aged);
      bench::ProgramWindow window(school);
      library::ExamFolderPage* folder = window.listed() ? window.openFolder() : nullptr;
      review::ExamCorrectionScreen* screen = folder ? window.reopenCorrection(*folder) : nullptr;
      if (screen == nullptr) {
        state.SkipWithError("the correction did not show");
        break;
      }
      bench::UiGapMeter settle;
      settle.runFor(std::chrono::milliseconds(1000));
      bool sawScanning = false;
      const auto shown = [&] {
        const auto& s = screen->controller()->state();
        sawScanning = sawScanning || s.phase == correction::CorrectionPhase::scanning;
        return sawScanning && s.phase == correction::CorrectionPhase::done;
      };
      {
        bench::OneCore oneCore;
        state.ResumeTiming();
        const auto start = bench::UiClock::now();
        review::handleDroppedPaths(*screen, {pages});
        double readingGap = 0, endGap = 0, endWork = 0;
        bench::UiGapMeter addition;
        double lastWork = bench::threadCpuMs();
        addition.waitUntil(shown, [&](double gap) {
          const double work = bench::threadCpuMs();
          if (shown()) {
            endGap = std::max(endGap, gap);
            endWork = std::max(endWork, work - lastWork);
          } else {
            readingGap = std::max(readingGap, gap);
          }
          lastWork = work;
        });
        wall = bench::msSince(start);
        bench::UiGapMeter afterwards;
        afterwards.waitUntil([&] { return !screen->controller()->hasPendingSave(); });
        const auto until = bench::UiClock::now() + std::chrono::milliseconds(1500);
        afterwards.waitUntil([&] { return bench::UiClock::now() > until; });
        state.PauseTiming();
        reading = readingGap;
        ending = std::max(endGap, afterwards.longestMs);
        endingWork = std::max(endWork, afterwards.longestWorkMs);
        longest = std::max(reading, ending);
      }
      added = screen->controller()->lastAddedCount();
      // Fewer than the box held before: it compacted during the batch.
      superseded =
          static_cast<double>(store::RecordStore::instance().getBox("scan_sessions")->supersededCount());
    }
    state.ResumeTiming();
  }
  if (added != kWindowBatch) state.SkipWithError("papers missing");
  state.counters["longest_gap_ms"] = longest;
  state.counters["reading_gap_ms"] = reading;
  state.counters["end_gap_ms"] = ending;
  state.counters["end_ui_work_ms"] = endingWork;
  state.counters["addition_ms"] = wall;
  state.counters["added"] = added;
  state.counters["superseded_after"] = superseded;
}
BENCHMARK(BM_WindowAddBatchOf200)
    ->Arg(0)
    ->Arg(55)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

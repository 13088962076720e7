// One state change of a 1,000-paper correction as the paper list and the review queue
// take it: a paper's note changes, the list's rules place every paper again, the rows
// update in place and the visible rows are drawn; the queue works out every paper's
// issue and the counts of its filter.
#include "bench_support.h"
#include "correction_screen_over.h"
#include "saved_correction.h"
#include "screen_bench_support.h"

#include "correction/correction_roster.h"
#include "correction/record_store_ports.h"
#include "correction/review_queue.h"
#include "correction/services/correction_branch_persistence_service.h"
#include "correction/services/correction_controller.h"
#include "omr/layout/template_generator.h"
#include "review/ui/correction_paper_list.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/review_queue_view.h"
#include "scored_session.h"
#include "store/key/secure_key_storage.h"
#include "store/record/record_store.h"
#include "store/school/student_repository.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>

#include <benchmark/benchmark.h>

namespace {

using namespace veskar;
namespace fs = std::filesystem;

// The session before and after the teacher writes a note on one paper.
const std::pair<correction::PaperList, correction::PaperList>& sessions() {
  static const auto pair = [] {
    auto papers = bench::scoredSession();
    correction::PaperList before(papers);
    papers[500].note = "الورقة ممزقة من الطرف";
    return std::pair{before, correction::PaperList(std::move(papers))};
  }();
  return pair;
}

int queueIssues(const std::vector<model::ScannedPaper>& papers) {
  const auto list = correction::duplicateBarcodes(papers);
  const correction::DuplicateBarcodes dups(list.begin(), list.end());
  int issues = 0;
  for (const auto& paper : papers)
    issues += correction::issueOf(paper, dups) ? 1 : 0;
  return issues + correction::totalIssues(correction::issueCounts(papers, dups));
}

void BM_PaperListAndQueueStateChange(benchmark::State& state) {
  // The benchmarks' entry point makes the widgets application.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    state.SkipWithError("no widgets application");
    return;
  }
  const auto& [before, after] = sessions();
  review::CorrectionPaperList list({}, false);
  list.resize(300, 620);
  list.setPapers(before, 0, {});
  QImage frame(list.size(), QImage::Format_ARGB32_Premultiplied);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const correction::PaperList& papers = flip ? after : before;
    benchmark::DoNotOptimize(queueIssues(papers));
    list.setPapers(papers, 0, {});
    list.render(&frame);
  }
}
BENCHMARK(BM_PaperListAndQueueStateChange)->Unit(benchmark::kMillisecond);

} // namespace

// ---- The review queue page of a correction with 200 papers to review -------------------
//
// A correction of 250 papers opened from its saved session, 200 of them to review: 60
// doubtful, 40 blank, 40 unread, 40 not linked to a student and 20 with a note. In a
// compact window (700 x 800): the page opened until it is drawn, and each fix ("تجاهلها"
// of the first blank or doubtful paper) until the page is drawn again.

namespace {

constexpr int kQueuePapers = 250;
constexpr const char* kQueueSchool = "bench-queue-school";

model::DetectedAnswer queueAnswer(int number, bool marked) {
  model::DetectedAnswer a;
  a.questionNumber = number;
  a.sectionId = "1";
  if (marked) {
    a.allMarkedOptions = {"أ"};
    a.selectedOption = "أ";
    a.status = model::DetectedAnswerStatus::single;
  } else {
    a.status = model::DetectedAnswerStatus::blank;
  }
  a.confidence = 1;
  return a;
}

// The school's students in a record store of their own, and the saved session.
struct QueueSchool {
  QTemporaryDir dir;
  store::MemoryKeyStorage keys;
  std::unique_ptr<store::RecordStore> records;
  model::SavedScanSession saved;
  model::ExamCanvasConfig exam = bench::thirtyQuestionExam("bench-queue", "الاختيار من متعدد");

  QueueSchool() {
    exam.examName = "اختبار العلوم النهائي";
    const fs::path root = dir.path().toStdString();
    records = std::make_unique<store::RecordStore>(root / "records", keys);
    records->initialize();
    std::vector<model::Student> students;
    for (int s = 0; s < kQueuePapers; ++s) {
      model::Student student;
      student.id = std::string(kQueueSchool) + "_student-" + std::to_string(s);
      student.nodeId = "class-1";
      student.name = "طالب رقم " + std::to_string(s + 1) + " عبد الرحمن";
      student.academicNumber = std::to_string(100000 + s);
      student.sortOrder = s;
      students.push_back(student);
    }
    store::StudentRepository(*records).saveAll(students);
    std::vector<model::ScannedPaper> papers;
    for (int p = 0; p < kQueuePapers; ++p) {
      model::ScannedPaper paper;
      paper.fileName = "scan_" + std::to_string(p) + ".jpg";
      paper.filePath = (root / paper.fileName).string();
      paper.detection.paperId = "id-" + paper.fileName;
      paper.detection.status = model::ProcessingStatus::success;
      paper.detection.detectedBarcode = std::to_string(100000 + p);
      const int kind = p % 25; // 0..5 doubtful, 6..9 blank, 10..13 unread, 14..17 unlinked, 18..19 note
      for (int q = 1; q <= 30; ++q)
        paper.detection.answers.push_back(queueAnswer(q, kind < 6 || kind > 9));
      if (kind < 6) paper.detection.status = model::ProcessingStatus::needsReview;
      if (kind >= 10 && kind < 14) {
        paper.detection.status = model::ProcessingStatus::failed;
        paper.detection.answers.clear();
      }
      if (kind < 14 || kind >= 18) paper.matchedStudent = students[static_cast<std::size_t>(p)];
      if (kind == 18 || kind == 19) paper.note = "الورقة ممزقة من الطرف";
      papers.push_back(std::move(paper));
    }
    saved = bench::savedCorrectionOf(exam, kQueueSchool, "scans", std::move(papers));
  }
  ~QueueSchool() {
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    records->close();
  }

  // The correction screen over the saved session, shown in a window of `size`.
  review::ExamCorrectionScreen* openScreen(QSize size) {
    kit::installAppTheme(kit::AppTheme::lightTheme());
    auto* screen =
        bench::correctionScreenOver(*records, {kQueueSchool, "مدرسة النور", nullptr}, exam,
                                    model::Exam::fromConfig(exam), saved, fs::path(dir.path().toStdString()));
    screen->resize(size);
    screen->show();
    for (int round = 0;
         round < 200 && screen->controller()->state().phase != correction::CorrectionPhase::done; ++round)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    bench::settleScreen(screen);
    return screen;
  }
};

int queueLength(review::ExamCorrectionScreen* screen) {
  const auto& papers = screen->controller()->state().papers;
  const auto list = correction::duplicateBarcodes(papers);
  return correction::totalIssues(
      correction::issueCounts(papers, correction::DuplicateBarcodes(list.begin(), list.end())));
}

void closeScreen(review::ExamCorrectionScreen* screen) {
  QPointer<review::ExamCorrectionScreen> open(screen);
  screen->leave();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete open.data();
  correction::CorrectionBranchPersistenceService::finishAllSaves();
}

void BM_ReviewQueueOpenCompact(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  QueueSchool school;
  review::ExamCorrectionScreen* screen = school.openScreen({700, 800});
  if (queueLength(screen) != 200) state.SkipWithError("the queue is not 200 papers long");
  for (auto _ : state) {
    review::ReviewQueueView* view = review::ReviewQueueView::open(*screen);
    bench::showScreen(screen);
    state.PauseTiming();
    if (!view->compactLayout()) state.SkipWithError("not the compact layout");
    view->close();
    bench::settleScreen(screen);
    state.ResumeTiming();
  }
  closeScreen(screen);
}
BENCHMARK(BM_ReviewQueueOpenCompact)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReviewQueueFixCompact(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  QueueSchool school;
  review::ExamCorrectionScreen* screen = school.openScreen({700, 800});
  review::ReviewQueueView* view = review::ReviewQueueView::open(*screen);
  bench::showScreen(screen);
  const int before = queueLength(screen);
  for (auto _ : state) {
    auto* ignore = view->findChild<QPushButton*>(QStringLiteral("fix_تجاهلها"));
    if (ignore == nullptr) {
      state.SkipWithError("no paper left to ignore");
      break;
    }
    ignore->click();
    bench::showScreen(screen);
  }
  state.counters["fixed"] = before - queueLength(screen);
  view->close();
  closeScreen(screen);
}
BENCHMARK(BM_ReviewQueueFixCompact)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

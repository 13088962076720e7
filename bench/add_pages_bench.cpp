// "إضافة أوراق" on the open correction of a 300-student exam, on one processor core as a
// school's older computer has: a folder of 80 scanned pages is dropped on the correction
// screen (1200 x 800, its results shown), copied into the exam's scans folder, read and
// added. Arg 0: the pages of the 80 students not read yet (220 papers shown); arg 1:
// second papers of 80 students already read (300 papers shown), which are all left out.
// Every thread of the process keeps to the one core the benchmark starts on while the
// addition runs. The event loop waits for events between turns, as the window's does, and
// a 10 ms timer stands in for its repaints. Reported: the longest between two of its ticks,
// from the drop until a second after the papers were shown and saved (longest_gap_ms),
// split into the turns while the pages were copied and read (reading_gap_ms) and those
// from the one that shows the papers (shown_gap_ms); and the addition's time from the drop
// to the papers shown (addition_ms). The window should repaint within 500 ms throughout.
#include "bench_support.h"
#include "one_core.h"
#include "synthetic_scan.h"
#include "ui_gap_meter.h"

#include "correction/answer_key_builder.h"
#include "correction/record_store_ports.h"
#include "correction/services/correction_branch_persistence_service.h"
#include "correction/services/correction_controller.h"
#include "kit/ui/theme_installer.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "review/ui/correction_flows.h"
#include "review/ui/exam_correction_screen.h"
#include "store/key/secure_key_storage.h"
#include "store/record/record_store.h"
#include "store/school/student_repository.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace veskar;
namespace fs = std::filesystem;

constexpr int kAddPagesStudents = 300;
constexpr int kAddPagesBatch = 80;
constexpr const char* kAddPagesSchool = "bench-school";

model::ExamCanvasConfig addPagesExam() {
  model::ExamCanvasConfig c = bench::thirtyQuestionExam("bench-add-pages", "الاختيار من متعدد");
  c.examName = "اختبار العلوم النهائي";
  return c;
}

std::string addPagesNumber(int student) {
  return std::to_string(100000 + student);
}

std::string addPagesStudentId(int student) {
  char id[48];
  std::snprintf(id, sizeof id, "%s_student-%03d", kAddPagesSchool, student);
  return id;
}

std::vector<std::uint8_t> addPagesPage(int student, int variant) {
  omrdev::SheetFills fills;
  for (int i = 0; i < 30; ++i)
    fills["1-" + std::to_string(i)][(i * 3 + student + variant) % 4] = omrdev::SheetFill{};
  omrdev::ScanDamage damage;
  damage.noise = 3;
  damage.seed = static_cast<unsigned>(student + 1);
  return omrdev::encodePage(
      omrdev::scanned(omrdev::drawSheet(addPagesExam(), fills, 0, addPagesNumber(student), 170), damage), 90);
}

void addPagesWrite(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pages, written once per run: one page read before (every earlier paper's image is
// a link to it), and the two batches that are dropped.
struct AddPagesPages {
  QTemporaryDir dir;
  fs::path readBefore;
  fs::path fresh;  // the 80 students not read yet (220 .. 299)
  fs::path second; // second papers of students 0 .. 79
  AddPagesPages() {
    const fs::path root = dir.path().toStdString();
    readBefore = root / "read_before.jpg";
    addPagesWrite(readBefore, addPagesPage(0, 0));
    fresh = root / "fresh";
    second = root / "second";
    fs::create_directories(fresh);
    fs::create_directories(second);
    for (int i = 0; i < kAddPagesBatch; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "scan_%03d.jpg", i);
      addPagesWrite(fresh / name, addPagesPage(kAddPagesStudents - kAddPagesBatch + i, 0));
      addPagesWrite(second / name, addPagesPage(i, 1));
    }
  }
};

const AddPagesPages& addPagesPages() {
  static const AddPagesPages pages;
  return pages;
}

// The school's 300 students, who were all printed a sheet.
class AddPagesDirectory : public correction::ExamDirectory {
public:
  std::string examFolderPath(const std::string&, const model::Exam&) const override { return {}; }
  std::string scansDirPath(const std::string&, const model::Exam&) const override { return {}; }
  std::vector<std::string> printedStudentIds(const std::string&, const model::Exam&) const override {
    std::vector<std::string> ids;
    for (int s = 0; s < kAddPagesStudents; ++s)
      ids.push_back(addPagesStudentId(s));
    return ids;
  }
};

class AddPagesDiscardedResults : public correction::ResultRecords {
public:
  void saveAll(const std::vector<model::ExamResultV2>&) override {}
};

// The exam's folders and an open record store with the school's students, and the
// session of the papers read so far, saved as the correction screen reopens it.
struct AddPagesSchool {
  QTemporaryDir dir;
  fs::path scans;
  store::MemoryKeyStorage keys;
  std::unique_ptr<store::RecordStore> records;
  model::SavedScanSession saved;

  explicit AddPagesSchool(int readBefore) {
    const fs::path root = dir.path().toStdString();
    scans = root / "scans";
    fs::create_directories(scans);
    records = std::make_unique<store::RecordStore>(root / "records", keys);
    records->initialize();
    std::vector<model::Student> students;
    for (int s = 0; s < kAddPagesStudents; ++s) {
      model::Student student;
      student.id = addPagesStudentId(s);
      student.nodeId = "class-1";
      student.name = "طالب رقم " + std::to_string(s + 1);
      student.academicNumber = addPagesNumber(s);
      student.sortOrder = s;
      students.push_back(student);
    }
    store::StudentRepository(*records).saveAll(students);

    const model::ExamCanvasConfig exam = addPagesExam();
    const model::PaperTemplate paperTemplate = omr::TemplateGenerator::generate(exam);
    std::ifstream in(addPagesPages().readBefore, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const model::PaperProcessingResult read =
        omr::PaperProcessor().process(std::move(bytes), paperTemplate).withoutRawImages(false, std::nullopt);
    std::vector<model::ScannedPaper> papers;
    for (int s = 0; s < readBefore; ++s) {
      model::ScannedPaper paper;
      char name[32];
      std::snprintf(name, sizeof name, "earlier_%03d.jpg", s);
      paper.fileName = name;
      paper.filePath = (scans / name).string();
      fs::create_hard_link(addPagesPages().readBefore, paper.filePath);
      paper.detection = read;
      paper.detection.detectedBarcode = addPagesNumber(s);
      paper.matchedStudent = students[static_cast<std::size_t>(s)];
      papers.push_back(std::move(paper));
    }
    const model::AnswerKey key = omr::TemplateGenerator::generateAnswerKey(
        exam, omr::TemplateGenerator::keyByQuestionNumber(exam, true));
    papers = correction::rescoreAll({}, exam.examId, key, papers,
                                    omr::TemplateGenerator::generateScoringConfig(exam));
    saved.id = saved.examId = exam.examId;
    saved.databaseId = kAddPagesSchool;
    saved.label = "scans";
    saved.sourceFolder = scans.string();
    saved.templ = paperTemplate;
    for (const model::ScannedPaper& paper : papers)
      saved.papers.push_back(model::SavedScannedPaper::fromScannedPaper(paper, std::nullopt));
  }
  ~AddPagesSchool() {
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    records->close();
  }
};

void BM_AddPagesOnOneCore(benchmark::State& state) {
  const bool secondPapers = state.range(0) == 1;
  const AddPagesPages& pages = addPagesPages();
  kit::installAppTheme(kit::AppTheme::lightTheme());
  double longest = 0, reading = 0, showing = 0, wall = 0;
  int added = -1;
  for (auto _ : state) {
    state.PauseTiming();
    AddPagesSchool school(secondPapers ? kAddPagesStudents : kAddPagesStudents - kAddPagesBatch);
    correction::CorrectionServices services;
    services.students = std::make_shared<correction::StoreSchoolStudents>(*school.records);
    services.sessions = std::make_shared<correction::StoreSessionRecords>(*school.records);
    services.results = std::make_shared<AddPagesDiscardedResults>();
    services.seats = std::make_shared<correction::StoreSeatAssignments>(*school.records);
    services.directory = std::make_shared<AddPagesDirectory>();
    services.activeSchool = [] {
      store::DatabaseModel school;
      school.id = kAddPagesSchool;
      school.name = "مدرسة النور";
      return std::optional<store::DatabaseModel>(school);
    };
    services.cacheFolder = fs::path(school.dir.path().toStdString()) / "cache";

    review::CorrectionScreenArgs args;
    args.config = addPagesExam();
    args.exam = model::Exam::fromConfig(args.config);
    args.databaseId = kAddPagesSchool;
    args.savedSession = std::make_shared<const model::SavedScanSession>(school.saved);
    review::CorrectionScreenHooks hooks;
    hooks.makeController = [services](const correction::CorrectionArgs& a) {
      return correction::createCorrectionController(services, a);
    };
    hooks.activeSchool = services.activeSchool;
    hooks.scansDir = [&school](const store::DatabaseModel&, const model::Exam&) { return school.scans; };
    hooks.nowMicros = [] { return std::int64_t(1); };
    auto* screen = new review::ExamCorrectionScreen(args, hooks);
    screen->resize(1200, 800);
    screen->show();
    bench::UiGapMeter settle;
    settle.runUntil(
        [screen] { return screen->controller()->state().phase == correction::CorrectionPhase::done; });
    settle.runFor(std::chrono::milliseconds(1500));

    bool sawScanning = false;
    double shown = -1;
    const auto shownState = [&] {
      const auto& s = screen->controller()->state();
      if (s.phase == correction::CorrectionPhase::scanning) sawScanning = true;
      return sawScanning && s.phase == correction::CorrectionPhase::done;
    };
    {
      bench::OneCore oneCore;
      if (!oneCore.pinned()) state.SkipWithError("the process cannot be kept on one core");
      state.ResumeTiming();
      const auto start = bench::UiClock::now();
      review::handleDroppedPaths(*screen, {secondPapers ? pages.second : pages.fresh});
      // The event loop waits for events as the window's does. The gaps that end with the
      // pages still being read, and those from the one that shows the papers on.
      double readingGap = 0;
      bench::UiGapMeter addition;
      addition.waitUntil(shownState, [&](double gap) {
        if (shownState())
          shown = std::max(shown, gap);
        else
          readingGap = std::max(readingGap, gap);
      });
      wall = bench::msSince(start);
      bench::UiGapMeter afterwards;
      afterwards.waitUntil([&] { return !screen->controller()->hasPendingSave(); });
      const auto until = bench::UiClock::now() + std::chrono::milliseconds(1000);
      afterwards.waitUntil([&] { return bench::UiClock::now() > until; });
      state.PauseTiming();
      reading = readingGap;
      showing = std::max(shown, afterwards.longestMs);
      longest = std::max(reading, showing);
    }
    added = screen->controller()->lastAddedCount();
    if (shown < 0) state.SkipWithError("the papers were not shown");
    if (added != (secondPapers ? 0 : kAddPagesBatch)) state.SkipWithError("papers missing");
    screen->leave();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    state.ResumeTiming();
  }
  state.counters["longest_gap_ms"] = longest;
  state.counters["reading_gap_ms"] = reading;
  state.counters["shown_gap_ms"] = showing;
  state.counters["addition_ms"] = wall;
  state.counters["added"] = added;
}
BENCHMARK(BM_AddPagesOnOneCore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

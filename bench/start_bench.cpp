// The program's start with one exam of 300 corrected papers in its record store, on one
// processor core as a school's older computer has (the start keeps every thread on one
// core; the set-up before it uses them all). The school's session is made as a
// teacher makes it: 300 scanned pages (60 multiple-choice and 10 true/false questions,
// each page carrying its student's number) read by the correction screen, then kept in
// four states, one per argument: 0 after the first scan, 1 after finalising, 2 after
// the correction was opened and closed again with nothing changed, 3 after fixes saved
// one by one until the sessions' box holds the most superseded copies of the session it
// keeps before it compacts (60).
// Each run starts the program as main() does, in the same HOME (the splash screen's
// wait left out); the home shell opens on the settings, and the exams are chosen in the
// rail as soon as it is there, until the exams page shows the corrections' figures.
// Reported: the time from the start to those figures (start_ms) and the processor time
// it took (start_cpu_ms: what it lasts on a core of its own, however loaded the
// machine), the window's making with the record store's opening (open_ms; the store's
// own opening: store_open_ms), the home shell's coming (home_ms), the longest the event
// loop went without turning (longest_gap_ms) and the UI thread's own work in it
// (longest_ui_work_ms), the papers the figures count (papers_shown: the whole session
// was read) and the size of the sessions' box file (session_box_mb). Goal: a start
// within a second.
#include "one_core.h"
#include "synthetic_scan.h"
#include "ui_gap_meter.h"

#include "correction/services/correction_branch_persistence_service.h"
#include "correction/services/correction_controller.h"
#include "kit/services/background_job.h"
#include "kit/ui/navigator.h"
#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "library/ui/exams_page.h"
#include "model/library/exam.h"
#include "review/ui/exam_correction_screen.h"
#include "shell/ui/app_pages.h"
#include "shell/ui/app_start.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "store/app_directories.h"
#include "store/box/box_frame.h"
#include "store/box/box_value_codec.h"
#include "store/library/exam_repository.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "store/school/student_repository.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"
#include "store/session/scan_session_repository_impl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

using namespace veskar;
namespace fs = std::filesystem;

constexpr int kStartPapers = 300;
constexpr const char* kStartStates[] = {"scanned", "finalized", "reopened", "most-superseded"};

model::ExamCanvasConfig startExam() {
  model::ExamCanvasConfig c;
  c.examId = "exam-final-science";
  c.examName = "اختبار العلوم النهائي";
  c.courseName = "العلوم";
  c.className = "الصف الثالث المتوسط";
  c.paperSettings.language = "ar";
  c.paperSettings.schoolName = "مدرسة الأمل النموذجية";
  c.sections = {omrdev::syntheticSection("1", model::SectionType::mcq, 60, 4, 3),
                omrdev::syntheticSection("2", model::SectionType::trueFalse, 10, 2, 2)};
  for (int i = 0; i < 60; ++i)
    c.answerKey["1-" + std::to_string(i)] = i % 4;
  for (int i = 0; i < 10; ++i)
    c.answerKey["2-" + std::to_string(i)] = i % 2;
  return c;
}

std::string startNumber(int student) {
  return std::to_string(4410000 + student);
}

// The scanned pages, drawn once and kept between runs of the benchmark program.
fs::path startPages() {
  const fs::path folder = fs::temp_directory_path() / "veskar-start-bench-pages-v1";
  if (fs::exists(folder / "complete")) return folder;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const model::ExamCanvasConfig exam = startExam();
  for (int s = 0; s < kStartPapers; ++s) {
    omrdev::SheetFills fills;
    for (int i = 0; i < 60; ++i)
      fills["1-" + std::to_string(i)][(i * 7 + s) % 5 == 0 ? (i + 1) % 4 : i % 4] = omrdev::SheetFill{};
    for (int i = 0; i < 10; ++i)
      fills["2-" + std::to_string(i)][(i + s) % 3 == 0 ? 1 - i % 2 : i % 2] = omrdev::SheetFill{};
    omrdev::ScanDamage damage;
    damage.noise = 3;
    damage.skew = (s % 5) * 0.3;
    damage.seed = static_cast<unsigned>(s + 1);
    const auto bytes = omrdev::encodePage(
        omrdev::scanned(omrdev::drawSheet(exam, fills, 0, startNumber(s), 150), damage), 85);
    char name[32];
    std::snprintf(name, sizeof name, "scan_%03d.jpg", s);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::ofstream(folder / "complete") << "1";
  return folder;
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new process holds none of the program's services.
void resetProcess() {
  store::RecordStore::resetForTesting();
  store::SharedPrefsService::resetForTesting();
  store::DatabaseManager::resetForTesting();
  library::SubjectManager::resetForTesting();
  library::ArchiveService::resetForTesting();
}

// The school in a HOME of its own, its session saved in its four states.
struct StartSchool {
  QTemporaryDir home;
  fs::path storeFolder;
  fs::path states[4];
  std::string schoolId;
  model::Exam exam;

  StartSchool() {
    const fs::path pages = startPages();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
      unsetenv(name);
    setenv("HOME", home.path().toUtf8().constData(), 1);
    resetProcess();
    store::initializeAppDirectories();
    store::RecordStore::instance().initialize();
    store::DatabaseManager::initialize(store::SharedPrefsService::getInstance(), {});
    storeFolder = store::AppDirectories::instance().recordStorePath();
    const auto made =
        store::registerNewSchool("مدرسة الأمل النموذجية", 0xFF3B82F6, store::AppDirectories::instance());
    if (!made.ok()) throw std::runtime_error("start bench: no school: " + made.error);
    schoolId = made.school->id;

    std::vector<model::Student> students;
    for (int s = 0; s < kStartPapers; ++s) {
      model::Student student;
      student.id = schoolId + "_student-" + std::to_string(s);
      student.nodeId = schoolId + "_class-3a";
      student.name = "طالب رقم " + std::to_string(s + 1) + " الحربي";
      student.academicNumber = startNumber(s);
      student.sortOrder = s;
      students.push_back(student);
    }
    store::StudentRepository().saveAll(students);
    exam = model::Exam::fromConfig(startExam());
    store::ExamRepository().saveForDatabase(schoolId, {exam});

    // The first scan, as the correction screen runs it on a dropped folder.
    review::CorrectionScreenArgs args;
    args.config = startExam();
    args.exam = exam;
    args.databaseId = schoolId;
    args.sourceFolder = pages.string();
    args.autoScan = true;
    auto screen = std::make_unique<review::ExamCorrectionScreen>(args);
    screen->resize(1200, 800);
    screen->show();
    bench::UiGapMeter wait;
    bool sawScan = false;
    wait.runUntil([&] {
      const auto phase = screen->controller()->state().phase;
      sawScan = sawScan || phase == correction::CorrectionPhase::scanning;
      return sawScan && phase == correction::CorrectionPhase::done;
    });
    wait.runUntil([&] { return !screen->controller()->hasPendingSave(); });
    close(std::move(screen));
    keep(0);

    screen = open();
    bool finalized = false;
    auto done = screen->controller()->finalizeResults();
    wait.runUntil([&] { return done.isFinished(); });
    finalized = done.result();
    if (!finalized) std::fprintf(stderr, "start bench: finalising failed\n");
    close(std::move(screen));
    keep(1);

    close(open());
    keep(2);

    // Fixes saved one by one until the sessions' box holds the most superseded copies it
    // keeps before it compacts.
    {
      const store::ScanSessionRepositoryImpl sessions;
      model::SavedScanSession session = *sessions.getForExam(schoolId, exam.id);
      const auto box = store::RecordStore::instance().getBox("scan_sessions");
      for (int fix = 0; box->supersededCount() < 60; ++fix) {
        session.papers.at(static_cast<size_t>(fix)).note = "الورقة " + std::to_string(fix + 1) + " مطوية";
        sessions.save(session);
      }
    }
    keep(3);
    store::RecordStore::instance().close();
  }
  ~StartSchool() { resetProcess(); }

  std::unique_ptr<review::ExamCorrectionScreen> open() const {
    review::CorrectionScreenArgs args;
    args.config = startExam();
    args.exam = exam;
    args.databaseId = schoolId;
    if (auto saved = store::ScanSessionRepositoryImpl().getForExam(schoolId, exam.id))
      args.savedSession = std::make_shared<const model::SavedScanSession>(std::move(*saved));
    auto screen = std::make_unique<review::ExamCorrectionScreen>(args);
    screen->resize(1200, 800);
    screen->show();
    bench::UiGapMeter wait;
    wait.runUntil([&] { return screen->controller()->state().phase == correction::CorrectionPhase::done; });
    wait.runFor(std::chrono::milliseconds(300));
    return screen;
  }
  static void close(std::unique_ptr<review::ExamCorrectionScreen> screen) {
    screen.reset();
    settle();
    correction::CorrectionBranchPersistenceService::finishAllSaves();
    kit::BackgroundJob::waitForDetached();
  }
  void keep(int state) {
    states[state] = fs::path(home.path().toStdString()) / (std::string("state-") + kStartStates[state]);
    fs::create_directories(states[state]);
    for (const auto& entry : fs::directory_iterator(storeFolder))
      if (entry.path().extension() == ".hive")
        fs::copy_file(entry.path(), states[state] / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }
  void restore(int state) const {
    for (const auto& entry : fs::directory_iterator(states[state]))
      fs::copy_file(entry.path(), storeFolder / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
  }
};

StartSchool& startSchool() {
  static StartSchool school;
  return school;
}

void BM_StartWithA300PaperSession(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  StartSchool& school = startSchool();
  int papersShown = 0;
  double startMs = 0, startCpuMs = 0, openMs = 0, storeOpenMs = 0, homeMs = 0, gapMs = 0, workMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetProcess();
    school.restore(which);
    shell::StartOptions options = shell::applicationStartOptions();
    // The splash screen's wait is the program's own choice: home as soon as the start-up
    // work queued behind the first frame has run, as it has when the splash screen goes.
    kit::Navigator* navigator = nullptr;
    options.splashPage = [&navigator](kit::Navigator& n) -> QWidget* {
      navigator = &n;
      return new QWidget;
    };
    options.prepareWindow = [](QWidget* window) { window->resize(1200, 800); };
    double storeMs = 0;
    options.openRecordStore = [open = options.openRecordStore, &storeMs] {
      const auto began = bench::UiClock::now();
      open();
      storeMs = bench::msSince(began);
    };
    std::unique_ptr<shell::OMRApp> window;
    bool shown = false;
    {
      bench::OneCore oneCore;
      if (!oneCore.pinned()) {
        state.SkipWithError("the process cannot be kept on one core");
        break;
      }
      state.ResumeTiming();
      const auto start = bench::UiClock::now();
      homeMs = 0;
      const double cpuAtStart = bench::processCpuMs();
      window = shell::startMainWindow(options);
      openMs = bench::msSince(start);
      storeOpenMs = storeMs;
      QTimer::singleShot(0, window.get(), [&options] { shell::runStartupBackgroundWork(options); });
      QTimer::singleShot(0, window.get(), [&navigator] { navigator->replaceNamed("/home"); });
      bench::UiGapMeter meter;
      const auto limit = bench::UiClock::now() + std::chrono::minutes(10);
      meter.waitUntil([&] {
        // The program opens on the settings; the teacher then chooses the exams in the
        // rail, as soon as the home shell is there.
        if (homeMs == 0) {
          auto* home = window->findChild<shell::HomePage*>();
          if (home == nullptr) return false;
          homeMs = bench::msSince(start);
          home->navigateTo(QStringLiteral("exams"));
        }
        const auto* page = window->findChild<library::ExamsPage*>();
        shown = page != nullptr && page->correctionStats().contains(school.exam.id);
        if (shown) papersShown = page->correctionStats().at(school.exam.id).scannedCount;
        return shown || bench::UiClock::now() > limit;
      });
      startMs = bench::msSince(start);
      startCpuMs = bench::processCpuMs() - cpuAtStart;
      gapMs = meter.longestMs;
      workMs = meter.longestWorkMs;
      state.PauseTiming();
    }
    window.reset();
    settle();
    kit::BackgroundJob::waitForDetached();
    if (!shown) {
      state.SkipWithError("the exams page never showed the figures");
      break;
    }
    state.ResumeTiming();
  }
  state.SetLabel(kStartStates[which]);
  state.counters["start_ms"] = startMs;
  state.counters["start_cpu_ms"] = startCpuMs;
  state.counters["open_ms"] = openMs;
  state.counters["store_open_ms"] = storeOpenMs;
  state.counters["home_ms"] = homeMs;
  state.counters["longest_gap_ms"] = gapMs;
  state.counters["longest_ui_work_ms"] = workMs;
  state.counters["papers_shown"] = papersShown;
  state.counters["session_box_mb"] =
      static_cast<double>(fs::file_size(school.states[which] / "scan_sessions.hive")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartWithA300PaperSession)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// What the open of the sessions' box costs, part by part, in each of the four states, on
// one core: reading the file from the disk (its pages dropped from the system's cache
// first: disk_read_ms) and from the cache (cached_read_ms), the frames' checksums over the
// whole file (checksum_ms), the decryption of the live frames (decrypt_ms) and the
// decoding of their values (decode_ms). The parts as the box's open does them, timed
// apart.
void BM_StartSessionBoxOpenParts(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  StartSchool& school = startSchool();
  resetProcess();
  store::initializeAppDirectories();
  const store::BoxCipher cipher = store::RecordStore::instance().cipher();
  resetProcess();
  const fs::path file = school.states[which] / "scan_sessions.hive";
  std::map<std::string, double> parts;
  for (auto _ : state) {
    bench::OneCore oneCore;
    // From the disk: the file's pages written out and dropped from the cache.
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return state.SkipWithError("no sessions' box");
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const auto readWhole = [&] {
      Bytes bytes(static_cast<std::size_t>(fs::file_size(file)));
      std::size_t at = 0;
      while (at < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + at, std::min<std::size_t>(1 << 20, bytes.size() - at),
                                    static_cast<off_t>(at));
        if (got <= 0) break;
        at += static_cast<std::size_t>(got);
      }
      return bytes;
    };
    auto began = bench::UiClock::now();
    Bytes bytes = readWhole();
    parts["disk_read_ms"] = bench::msSince(began);
    began = bench::UiClock::now();
    bytes = readWhole();
    parts["cached_read_ms"] = bench::msSince(began);
    ::close(fd);
    // Every frame's checksum, the live frame of each key kept.
    began = bench::UiClock::now();
    std::map<std::string, store::box_frame::FrameHead> live;
    std::map<std::string, std::size_t> liveAt;
    for (std::size_t at = 0; at < bytes.size();) {
      auto head = store::box_frame::decodeHeadAt(bytes.data() + at, bytes.size() - at, at, cipher);
      const std::size_t length = head.length;
      if (head.valueBytes > 0) {
        liveAt[head.key.text()] = at;
        live.insert_or_assign(head.key.text(), std::move(head));
      } else {
        live.erase(head.key.text());
      }
      at += length;
    }
    parts["checksum_ms"] = bench::msSince(began);
    double decrypt = 0, decode = 0;
    for (const auto& [key, head] : live) {
      const uint8_t* value = bytes.data() + liveAt[key] + head.valueAt;
      began = bench::UiClock::now();
      const Bytes plain =
          cipher.decrypt(value, value + store::BoxCipher::ivSize, head.valueBytes - store::BoxCipher::ivSize);
      decrypt += bench::msSince(began);
      began = bench::UiClock::now();
      benchmark::DoNotOptimize(store::box_value::decode(plain));
      decode += bench::msSince(began);
    }
    parts["decrypt_ms"] = decrypt;
    parts["decode_ms"] = decode;
  }
  state.SetLabel(kStartStates[which]);
  for (const auto& [name, ms] : parts)
    state.counters[name] = ms;
  state.counters["session_box_mb"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StartSessionBoxOpenParts)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Creating committees for a school of 5,000 students, as a pure plan and through the
// controller against a real record store, painting desk stickers as PNG pictures, and the
// committees page with a committee of 1,000 members.

#include "bench_support.h"
#include "screen_bench_support.h"

#include "committees/committee_distributor.h"
#include "committees/committee_planning.h"
#include "committees/services/committees_controller.h"
#include "committees/ui/committee_detail_pane.h"
#include "committees/ui/committees_page.h"
#include "kit/services/background_job.h"
#include "store/app_directories.h"
#include "store/key/secure_key_storage.h"
#include "store/preferences_store.h"
#include "store/record/record_store.h"
#include "store/school/org_node_repository.h"
#include "store/school/org_structure_service.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace veskar;
using Clock = std::chrono::steady_clock;

const std::string kSchool = "0b7e4c1a-9d2f-4e61-8a3c-5f1d2b6e9c04";

// 5,000 students in 30 grades (two classes each) under one stage, as the student
// filter hands them.
std::vector<store::StudentWithContext> mixedSchool() {
  auto structure =
      std::make_shared<model::OrgStructure>(model::OrgStructure::defaultsFor(model::OrgTemplate::school));
  model::OrgNode stage;
  stage.id = "stage";
  stage.name = "المرحلة";
  std::vector<store::StudentWithContext> out;
  for (int i = 0; i < 5000; ++i) {
    const int g = i % 30;
    model::OrgNode grade;
    grade.id = "g" + std::to_string(g);
    grade.name = "الصف " + std::to_string(g);
    grade.parentId = "stage";
    grade.tierIndex = 1;
    grade.sortOrder = g;
    model::OrgNode leaf;
    leaf.id = grade.id + (i % 2 ? "b" : "a");
    leaf.name = i % 2 ? "ب" : "أ";
    leaf.parentId = grade.id;
    leaf.tierIndex = 2;
    store::StudentWithContext s;
    s.student.id = "s" + std::to_string(i);
    s.student.name = "طالب " + std::to_string((i * 7919) % 5000);
    s.student.nodeId = leaf.id;
    s.student.sortOrder = i;
    s.path = {stage, grade, leaf};
    s.structure = structure;
    out.push_back(std::move(s));
  }
  return out;
}

// Gathering by grade, interleaving, chunk sizes and seat renumbering of one mixed
// creation: the whole planning of `createCommittees(mixed)` without the store.
void BM_MixedDistribution(benchmark::State& state) {
  const auto students = mixedSchool();
  for (auto _ : state) {
    int n = 0;
    const auto plan =
        committees::planMixedCommittees("x", 200, students, [&] { return "c" + std::to_string(n++); });
    const auto seats = committees::CommitteeDistributor::renumberByGrade(plan.assignments, plan.committees,
                                                                         committees::groupMapOf(students));
    benchmark::DoNotOptimize(seats.data());
  }
}
BENCHMARK(BM_MixedDistribution)->Unit(benchmark::kMillisecond);

// The same school stored in a real record store (every box open) under a temporary
// folder, with the services the committees page gives its controller.
struct StoredSchool {
  StoredSchool() {
    bench::ensureGuiApp();
    std::string pattern = (fs::temp_directory_path() / "veskar-bench-committees-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    keys = std::make_unique<store::FileKeyStorage>(root / "keys");
    recordStore = std::make_unique<store::RecordStore>(root / "hive", *keys);
    recordStore->initialize();
    prefs = store::PreferencesStore::open(root / "prefs");
    dirs.initialize({root / "support", root / "Documents"}, *prefs);
    structures = std::make_unique<store::OrgStructureService>(*recordStore);
    filter = std::make_unique<store::StudentFilterService>(*recordStore, *structures);
    committeeRepo = std::make_unique<store::CommitteeRepository>(*recordStore);
    assignmentRepo = std::make_unique<store::CommitteeAssignmentRepository>(*recordStore);
    studentRepo = std::make_unique<store::StudentRepository>(*recordStore);

    std::vector<model::OrgNode> nodes;
    const auto node = [&](std::string id, std::optional<std::string> parent, int tier, int order) {
      model::OrgNode n;
      n.id = kSchool + "_" + id;
      n.parentId = parent ? std::optional(kSchool + "_" + *parent) : std::nullopt;
      n.tierIndex = tier;
      n.sortOrder = order;
      n.name = "مستوى " + id;
      nodes.push_back(n);
    };
    node("stage", std::nullopt, 0, 0);
    for (int g = 0; g < 30; ++g) {
      const std::string grade = "g" + std::to_string(g);
      node(grade, "stage", 1, g);
      node(grade + "a", grade, 2, 0);
      node(grade + "b", grade, 2, 1);
    }
    std::vector<model::Student> list;
    for (int i = 0; i < 5000; ++i) {
      model::Student s;
      s.id = kSchool + "_st" + std::to_string(i);
      s.nodeId = kSchool + "_g" + std::to_string(i % 30) + (i % 2 ? "b" : "a");
      s.name = "طالب " + std::to_string((i * 7919) % 5000);
      s.academicNumber = std::to_string(100000 + i);
      s.sortOrder = i;
      list.push_back(s);
    }
    store::OrgNodeRepository(*recordStore).replaceForDatabase(kSchool, nodes);
    store::StudentRepository(*recordStore).replaceForDatabase(kSchool, list);
  }
  ~StoredSchool() {
    recordStore.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  committees::CommitteesControllerServices services() {
    committees::CommitteesControllerServices s;
    s.committees = committeeRepo.get();
    s.assignments = assignmentRepo.get();
    s.students = studentRepo.get();
    s.filter = filter.get();
    s.pdf = committees::CommitteeDocsPdfService(dirs);
    s.png = committees::CommitteeDocsPngService(dirs);
    return s;
  }

  fs::path root;
  std::unique_ptr<store::FileKeyStorage> keys;
  std::unique_ptr<store::RecordStore> recordStore;
  std::unique_ptr<store::PreferencesStore> prefs;
  store::AppDirectories dirs;
  std::unique_ptr<store::OrgStructureService> structures;
  std::unique_ptr<store::StudentFilterService> filter;
  std::unique_ptr<store::CommitteeRepository> committeeRepo;
  std::unique_ptr<store::CommitteeAssignmentRepository> assignmentRepo;
  std::unique_ptr<store::StudentRepository> studentRepo;
};

StoredSchool& storedSchool() {
  static StoredSchool school;
  return school;
}

// `createCommittees(mixed)` of the stored school over 200 committees: reading the
// students, replacing committees and seats, renumbering and the reload that follows.
void BM_CreateMixedCommitteesInStore(benchmark::State& state) {
  auto& school = storedSchool();
  committees::CommitteesController controller(kSchool, school.services());
  controller.load();
  for (auto _ : state) {
    controller.createCommittees(200, committees::CommitteeCreationMode::mixed);
    if (controller.state().error || controller.state().assignedStudents != 5000)
      state.SkipWithError("the committees were not created");
  }
  controller.dispose();
}
BENCHMARK(BM_CreateMixedCommitteesInStore)->Unit(benchmark::kMillisecond)->Iterations(2);

// Desk stickers as PNG for the first N seated members, through the controller's
// export job with the service's own encoder. The counter is the longest time between
// two files on the calling thread, during which its event loop does not run.
void BM_StickersPng(benchmark::State& state) {
  auto& school = storedSchool();
  committees::CommitteesController controller(kSchool, school.services());
  controller.load();
  if (controller.state().assignedStudents == 0)
    controller.createCommittees(200, committees::CommitteeCreationMode::mixed);
  // 25 members in each of the 200 committees: the first N / 25 committees by position.
  const committees::CommitteeRange range{1, static_cast<int>(state.range(0)) / 25};
  double longest = 0;
  std::size_t files = 0;
  for (auto _ : state) {
    Clock::time_point last{};
    const auto progress = [&](int, int) {
      const auto now = Clock::now();
      if (last != Clock::time_point{})
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    const auto folder = controller.prepareExport(committees::CommitteeDocType::stickers,
                                                 committees::CommitteeExportFormat::png, {}, range,
                                                 committees::StickerSize::standard)(progress, {});
    state.PauseTiming();
    files = static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["longest_wait_ms"] = longest;
  controller.dispose();
}
// CI's sanitized pass runs the short one only.
BENCHMARK(BM_StickersPng)->Arg(25)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

long committeesBenchRssMb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Stickers of 1,000 committees (the 5,000 students, 5 each) as PNG, stopped after the
// first 10 files as a user's cancel or a page left would: the time from the stop to the
// job's end, and the files left behind (none: the written ones are taken back).
void BM_StickersCancelledAfterTen(benchmark::State& state) {
  auto& school = storedSchool();
  committees::CommitteesController controller(kSchool, school.services());
  controller.load();
  controller.createCommittees(1000, committees::CommitteeCreationMode::mixed);
  if (controller.state().committees.size() != 1000) state.SkipWithError("the committees were not created");
  double stopToEnd = 0;
  double total = 0;
  std::size_t left = 0;
  for (auto _ : state) {
    std::stop_source stop;
    Clock::time_point stopped{};
    const auto begin = Clock::now();
    const auto job = controller.prepareExport(committees::CommitteeDocType::stickers,
                                              committees::CommitteeExportFormat::png, {}, std::nullopt,
                                              committees::StickerSize::standard);
    try {
      job(
          [&](int done, int) {
            if (done == 10) {
              stopped = Clock::now();
              stop.request_stop();
            }
          },
          stop.get_token());
    } catch (const kit::JobCancelled&) {
    }
    const auto end = Clock::now();
    stopToEnd = std::chrono::duration<double, std::milli>(end - stopped).count();
    total = std::chrono::duration<double, std::milli>(end - begin).count();
    state.PauseTiming();
    left = 0;
    const auto reports = school.dirs.getReportsPath("School");
    if (fs::exists(reports))
      for (const auto& e : fs::recursive_directory_iterator(reports))
        left += e.path().extension() == ".png";
    state.ResumeTiming();
  }
  state.counters["stop_to_end_ms"] = stopToEnd;
  state.counters["total_ms"] = total;
  state.counters["files_left"] = static_cast<double>(left);
  state.counters["peak_rss_mb"] = static_cast<double>(committeesBenchRssMb());
  controller.dispose();
}
BENCHMARK(BM_StickersCancelledAfterTen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// ---- The committees page with a committee of 1,000 members ----------------------------
//
// The stored school in 5 committees of 1,000 students, the first one open with every
// member on one page ("الكل"), in a window 1000 x 700: each letter typed in the members'
// search (a name typed, then taken back) until the window is drawn again, and the window
// narrowed below 800 and widened again, each until it is drawn.

namespace {

struct CommitteesWindow {
  CommitteesWindow() : window(bench::themedWindow({1000, 700})) {
    auto& school = storedSchool();
    committees::CommitteesPageServices s;
    s.controller = school.services();
    s.structureOf = [](const std::string&) { return model::OrgStructure::defaults(); };
    s.activeSchoolName = [] { return std::string("مدرسة النور"); };
    s.logoPath = [] { return std::optional<std::string>(); };
    s.reveal = [](const QString&) { return true; };
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    page = new committees::CommitteesPage(kSchool, std::move(s), window.get());
    column->addWidget(page);
    for (int round = 0; round < 400 && page->controller().state().loading; ++round)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (page->controller().state().committees.size() != 5 ||
        page->controller().state().assignedStudents != 5000)
      page->controller().createCommittees(5, committees::CommitteeCreationMode::mixed);
    bench::settleScreen(window.get());
    page->openCommittee(page->controller().state().committees.front().id);
    bench::settleScreen(window.get());
    if (auto* size = pane()->findChild<QComboBox*>("pageSize")) size->setCurrentIndex(2); // "الكل"
    bench::showScreen(window.get());
  }
  QWidget* pane() const {
    for (auto* p : window->findChildren<committees::CommitteeDetailPane*>())
      if (p->isVisible()) return p;
    return nullptr;
  }
  std::size_t shownMembers() const {
    auto* p = qobject_cast<committees::CommitteeDetailPane*>(pane());
    return p ? p->shown().size() : 0;
  }
  std::unique_ptr<QFrame> window;
  committees::CommitteesPage* page = nullptr;
};

void BM_CommitteePaneSearchLetter(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  CommitteesWindow w;
  if (w.shownMembers() != 1000) return state.SkipWithError("the committee does not show 1,000 members");
  auto* search = w.pane()->findChild<QLineEdit*>("memberSearch");
  if (search == nullptr) return state.SkipWithError("no search field");
  const QString name = QStringLiteral("طالب 12");
  int typed = 0;
  bool erasing = false;
  for (auto _ : state) {
    if (erasing) {
      bench::eraseLetter(search);
      erasing = --typed > 0;
    } else {
      bench::typeLetter(search, name.mid(typed, 1));
      erasing = ++typed == name.size();
    }
    bench::showScreen(w.window.get());
  }
}
BENCHMARK(BM_CommitteePaneSearchLetter)->Unit(benchmark::kMillisecond);

void BM_CommitteesPageResizeAcross800(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  CommitteesWindow w;
  bool wide = true;
  for (auto _ : state) {
    wide = !wide;
    w.window->resize(wide ? QSize(1000, 700) : QSize(700, 700));
    bench::showScreen(w.window.get());
  }
}
BENCHMARK(BM_CommitteesPageResizeAcross800)->Unit(benchmark::kMillisecond);

} // namespace

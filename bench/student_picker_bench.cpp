// The sheet that links a paper to a student ("ربط الورقة بطالب") over a class of 300 and a
// roster of 1,000, in a 1200 x 800 window: opening it until it is drawn with the whole
// school read, and each letter typed in its search (a name typed letter by letter, then
// taken back) until the window is drawn again. Two thirds of the students are linked on
// other papers of the session; the school has 200 students outside the exam.
#include "screen_bench_support.h"

#include "kit/ui/app_dialog.h"
#include "review/ui/student_picker_sheet.h"

#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace veskar;

const char* const kPickerFirst[] = {"محمد", "أحمد", "عبدالله", "خالد",    "فاطمة",
                                    "مريم", "يوسف", "سارة",    "إبراهيم", "ليلى"};
const char* const kPickerLast[] = {"العتيبي", "القحطاني", "الغامدي", "الزهراني",
                                   "الشهري",  "الحربي",   "المطيري", "الدوسري"};

model::Student pickerStudent(int i, std::mt19937& rng) {
  model::Student s;
  s.id = "S" + std::to_string(i);
  s.name =
      std::string(kPickerFirst[rng() % 10]) + " " + kPickerFirst[rng() % 10] + " " + kPickerLast[rng() % 8];
  s.academicNumber = std::to_string(4400000 + i);
  s.sortOrder = i;
  return s;
}

struct PickerSession {
  explicit PickerSession(int candidates) {
    std::mt19937 rng(5);
    for (int i = 0; i < candidates; ++i)
      roster.push_back(pickerStudent(i, rng));
    school = roster;
    for (int i = 0; i < 200; ++i)
      school.push_back(pickerStudent(candidates + i, rng));
    // Two thirds of the roster read and linked; the paper to link is unread.
    for (int i = 0; i < candidates * 2 / 3; ++i) {
      model::ScannedPaper p;
      p.fileName = "scan_" + std::to_string(i) + ".jpg";
      p.filePath = "/scans/" + p.fileName;
      p.matchedStudent = roster[static_cast<std::size_t>(i)];
      papers.push_back(std::move(p));
    }
    paper.fileName = "scan_unlinked.jpg";
    paper.filePath = "/scans/" + paper.fileName;
    papers.push_back(paper);
  }
  review::SchoolRoster schoolRoster() const {
    review::SchoolRoster r;
    r.activeSchoolId = [] { return std::optional<std::string>("school"); };
    const auto students = school;
    // Answered on the next turn of the event loop, as the store's read is.
    r.loadAll = [students](const std::string&,
                           std::function<void(std::optional<std::vector<model::Student>>)> done) {
      QTimer::singleShot(0, [students, done] { done(students); });
    };
    return r;
  }
  kit::AppDialogRoute* open(QWidget* window) const {
    return review::showStudentPickerSheet(window, roster, paper, papers, {}, schoolRoster());
  }

  std::vector<model::Student> roster;
  std::vector<model::Student> school;
  std::vector<model::ScannedPaper> papers;
  model::ScannedPaper paper;
};

void closePicker(kit::AppDialogRoute* route, QWidget* window) {
  if (route) route->dismiss();
  bench::settleScreen(window);
}

void BM_StudentPickerOpen(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const PickerSession session(static_cast<int>(state.range(0)));
  auto window = bench::themedWindow({1200, 800});
  for (auto _ : state) {
    kit::AppDialogRoute* route = session.open(window.get());
    bench::showScreen(window.get());
    state.PauseTiming();
    closePicker(route, window.get());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StudentPickerOpen)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StudentPickerLetter(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  const PickerSession session(static_cast<int>(state.range(0)));
  auto window = bench::themedWindow({1200, 800});
  kit::AppDialogRoute* route = session.open(window.get());
  bench::showScreen(window.get());
  auto* search = window->findChild<QLineEdit*>("pickerSearch");
  if (search == nullptr) return state.SkipWithError("no search field");
  const QString name = QStringLiteral("محمد ال");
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
    bench::showScreen(window.get());
  }
  closePicker(route, window.get());
}
BENCHMARK(BM_StudentPickerLetter)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

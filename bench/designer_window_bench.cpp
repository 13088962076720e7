// The exam designer in the program's window, made as main() makes it, at 1366 x 768: the
// exams page in the home shell, the exam's folder page opened from it and the designer
// opened from the folder page's design step, as the teacher opens them. The exam holds
// the most the designer allows: a section of 40 choice questions and 100 essay questions
// of 20 marks with four fraction cells each (and, for the objectives, 50 objectives).
//
// Each iteration gives one input as a person gives it (a key to the focused field, a tap
// on a circle, a click on a button, a resize of the window) and is timed until the window
// is drawn again; the wait a person feels afterwards, until the preview shows the edit, is
// kept beside it: "gap" is the longest the UI thread went without turning its event loop
// from the input until then, "shown" the time until the preview showed the edit. The
// set-up runs on every core, the inputs on one.
#include "bench_support.h"
#include "one_core.h"
#include "screen_bench_support.h"
#include "shell_window.h"
#include "ui_gap_meter.h"

#include "correction/exam_rules_installer.h"
#include "designer/ui/canvas_toolbar.h"
#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/essay_configuration_panel.h"
#include "designer/ui/essay_question_editor.h"
#include "designer/ui/exam_canvas_designer.h"
#include "designer/ui/exam_canvas_layout.h"
#include "designer/ui/header_form.h"
#include "designer/ui/objectives_editor.h"
#include "designer/ui/paper_preview.h"
#include "grades/ui/answer_option_circle.h"
#include "grades/ui/answer_sheet.h"
#include "grades/ui/essay_key_grades_card.h"
#include "grades/ui/grades_panel.h"
#include "grades/ui/section_header_row.h"
#include "kit/services/background_job.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/navigator.h"
#include "library/services/archive_service.h"
#include "library/services/subject_manager.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exams_page.h"
#include "review/ui/answer_key_grades_editor.h"
#include "shell/ui/app_pages.h"
#include "shell/ui/app_start.h"
#include "shell/ui/home_page.h"
#include "shell/ui/omr_app.h"
#include "store/app_directories.h"
#include "store/library/exam_repository.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_setup.h"
#include "store/services/known_folders.h"
#include "store/services/shared_prefs_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace veskar;
using bench::UiClock;

constexpr QSize kSchoolScreen(1366, 768);
constexpr QSize kProgramWindow(1200, 800);

// The most the designer allows: 40 choice questions, then 100 essay questions of 20 marks
// with four fraction cells each; `objectives` learning objectives over the choice questions.
model::ExamCanvasConfig mostTheDesignerHolds(int objectives) {
  model::ExamCanvasConfig c;
  c.examId = "bench-designer-window";
  c.examName = "اختبار اللغة العربية النهائي";
  c.courseName = "اللغة العربية";
  c.className = "الثالث المتوسط";
  c.paperSettings.language = "ar";
  model::ExamSection mcq = bench::section("1", model::SectionType::mcq, "الاختيار من متعدد", 1, 40, 4, 2);
  model::ExamSection essay = bench::section("2", model::SectionType::essay, "السؤال", 41, 100, 0, 1);
  essay.essayIntegerCount = 20;
  essay.essayDecimalCount = 4;
  c.sections = {mcq, essay};
  for (int i = 0; i < 40; ++i)
    c.answerKey["1-" + std::to_string(i)] = i % 4;
  for (int k = 0; k < objectives; ++k) {
    model::ExamObjective o;
    o.id = "obj_1700000000000_" + std::to_string(k);
    o.name = "المهارة " + std::to_string(k + 1);
    o.startQuestion = k % 40 + 1;
    o.endQuestion = std::min(40, k % 40 + 4);
    c.objectives.push_back(o);
  }
  return c;
}

// Turns the event loop until `done` or a minute has passed.
template <typename Done>
bool designerBenchWaitFor(Done done) {
  const auto limit = UiClock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (UiClock::now() > limit) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// Whether the preview shows the designer's working content as it is now.
bool previewShowsContent(designer::ExamCanvasDesigner* page) {
  static QPointer<designer::ExamCanvasDesigner> of;
  static QPointer<designer::PaperPreview> preview;
  if (of != page || preview.isNull()) {
    of = page;
    preview = page->canvasLayout()->findChild<designer::PaperPreview*>();
  }
  return preview != nullptr && preview->canvas()->showsContentOf(preview->content()) &&
         preview->content() == page->content();
}

// The school in a HOME of its own with the exam; the program's window over it, showing
// the designer of the exam as the folder page opens it.
class DesignerWindow {
public:
  explicit DesignerWindow(const model::ExamCanvasConfig& config) : config_(config) {
    correction::installExamRules();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
      unsetenv(name);
    setenv("HOME", home_.path().toUtf8().constData(), 1);
    bench::shellWindowResetServices();
    store::initializeAppDirectories();
    store::RecordStore::instance().initialize();
    store::DatabaseManager::initialize(store::SharedPrefsService::getInstance(), {});
    const auto made = store::registerNewSchool("مدرسة الفجر", 0xFF3B82F6, store::AppDirectories::instance());
    if (!made.ok()) throw std::runtime_error("designer bench: no school: " + made.error);
    schoolId_ = made.school->id;
    exam_ = model::Exam::fromConfig(config_);
    store::ExamRepository().saveForDatabase(schoolId_, {exam_});
    store::RecordStore::instance().close();

    window_ = bench::startShellWindow();
    const bool listed = designerBenchWaitFor([&] {
      auto* home = window_->findChild<shell::HomePage*>();
      if (home == nullptr) return false;
      if (exams_ == nullptr) home->navigateTo(QStringLiteral("exams"));
      exams_ = window_->findChild<library::ExamsPage*>();
      return exams_ != nullptr && exams_->isVisible();
    });
    if (!listed) throw std::runtime_error("designer bench: the exams page never showed");
    // The window placed on the screen at its start first (the offscreen screen is smaller),
    // then given a school's screen.
    bench::settleScreen(window_.get());
    window_->resize(kSchoolScreen);
    bench::settleScreen(window_.get());
    if (window_->size() != kSchoolScreen)
      throw std::runtime_error("designer bench: the window kept its size");
    exams_->openExam(exam_);
    const bool folderOpen = designerBenchWaitFor([&] {
      folder_ = window_->findChild<library::ExamFolderPage*>();
      return folder_ != nullptr && folder_->isVisible() && folder_->controller().runningReloads() == 0 &&
             !folder_->controller().loading();
    });
    if (!folderOpen) throw std::runtime_error("designer bench: the folder page did not open");
    bench::settleScreen(window_.get());
  }

  ~DesignerWindow() {
    closeDesigner();
    window_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::BackgroundJob::waitForDetached();
    bench::shellWindowResetServices();
  }

  // The designer opened from the folder page's design step, with its preview painted.
  designer::ExamCanvasDesigner* openDesigner() {
    closeDesigner();
    folder_->editDesign();
    const bool open = designerBenchWaitFor([&] {
      page_ = window_->findChild<designer::ExamCanvasDesigner*>();
      return page_ != nullptr && page_->isVisible() && previewShowsContent(page_);
    });
    if (!open) throw std::runtime_error("designer bench: the designer did not open");
    bench::showScreen(window_.get());
    if (page_->size() != window_->size() || !page_->canvasLayout()->isWide())
      throw std::runtime_error("designer bench: the designer is not in the window's wide arrangement");

    return page_;
  }

  // Leaves the designer without saving.
  void closeDesigner() {
    if (page_ == nullptr) return;
    QPointer<designer::ExamCanvasDesigner> page(page_.data());
    page_->handleBack();
    bench::settleScreen(window_.get());
    // An edited exam asks first: left without saving.
    for (auto* leave : window_->findChildren<QPushButton*>("leaveDiscard"))
      if (leave->isVisible()) leave->click();
    designerBenchWaitFor([&] { return page.isNull() || !page->isVisible(); });
    page_ = nullptr;
    bench::settleScreen(window_.get());
  }

  // Shows a tab of the designer's panel as a click on its button does.
  void showTab(int id) {
    auto* strip = page_->canvasLayout()->findChild<designer::DesignerTabStrip*>();
    for (auto* s : page_->canvasLayout()->findChildren<designer::DesignerTabStrip*>())
      if (s->isVisible()) strip = s;
    strip->button(id)->click();
    settleAll();
  }

  // Runs the event loop until the preview shows the working content.
  void settleAll() {
    designerBenchWaitFor([&] { return page_ == nullptr || previewShowsContent(page_); });
    bench::showScreen(window_.get());
  }

  QWidget* window() const { return window_.get(); }
  designer::ExamCanvasDesigner* page() const { return page_; }
  library::ExamsPage* exams() const { return exams_; }
  const model::ExamCanvasConfig& config() const { return config_; }

private:
  QTemporaryDir home_;
  model::ExamCanvasConfig config_;
  std::string schoolId_;
  model::Exam exam_;
  std::unique_ptr<shell::OMRApp> window_;
  library::ExamsPage* exams_ = nullptr;
  library::ExamFolderPage* folder_ = nullptr;
  QPointer<designer::ExamCanvasDesigner> page_;
};

// The waits of the inputs of one benchmark.
class Waits {
public:
  void add(double toFrame, double gap, double shown, double frameWork, double gapWork) {
    frames_.push_back(toFrame);
    gaps_.push_back(gap);
    shown_.push_back(shown);
    frameWork_.push_back(frameWork);
    gapWork_.push_back(gapWork);
  }
  // In ms: the waits (frame, gap, shown), and the UI thread's own processor time for the
  // frame and for the longest gap ("work"), which a core of its own would take.
  void report(benchmark::State& state) {
    state.counters["frame_median"] = median(frames_);
    state.counters["frame_max"] = most(frames_);
    state.counters["gap_median"] = median(gaps_);
    state.counters["gap_max"] = most(gaps_);
    state.counters["shown_median"] = median(shown_);
    state.counters["work_frame_median"] = median(frameWork_);
    state.counters["work_gap_max"] = most(gapWork_);
  }

private:
  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  static double most(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  }
  std::vector<double> frames_, gaps_, shown_, frameWork_, gapWork_;
};

// Gives one input and times it: to the next drawn frame (the iteration's time), then on
// until the preview shows the edit.
void timeInput(benchmark::State& state, DesignerWindow& w, Waits& waits, const std::function<void()>& input) {
  const auto begin = UiClock::now();
  const double work = bench::threadCpuMs();
  input();
  bench::showScreen(w.window());
  const double toFrame = bench::msSince(begin);
  const double frameWork = bench::threadCpuMs() - work;
  bench::UiGapMeter meter;
  meter.longestMs = toFrame;
  meter.longestWorkMs = frameWork;
  meter.runUntil([&] { return w.page() == nullptr || previewShowsContent(w.page()); });
  const double shown = bench::msSince(begin);
  waits.add(toFrame, meter.longestMs, shown, frameWork, meter.longestWorkMs);
  state.SetIterationTime(toFrame / 1000.0);
}

void sendKey(QWidget* to, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &release);
}

void click(QWidget* on, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, on->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(on, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, on->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(on, &release);
}

// A letter typed into a field, then taken back with Backspace, in turn: every key is an
// edit of the exam.
void typeInTurn(benchmark::State& state, DesignerWindow& w, QWidget* field) {
  Waits waits;
  field->setFocus(Qt::TabFocusReason);
  bench::OneCore oneCore;
  if (!oneCore.pinned()) return state.SkipWithError("the process cannot be kept on one core");
  int turn = 0;
  for (auto _ : state) {
    timeInput(state, w, waits, [&] {
      if (++turn % 2 == 1)
        sendKey(field, Qt::Key_unknown, QStringLiteral("ب"));
      else
        sendKey(field, Qt::Key_Backspace);
    });
  }
  waits.report(state);
}

constexpr int kHeaderTab = 0;
constexpr int kKeyTab = 2;
constexpr int kEssayTab = 3;

designer::EssayConfigurationPanel* essayPanel(DesignerWindow& w) {
  return w.page()->canvasLayout()->findChild<designer::EssayConfigurationPanel*>();
}

grades::GradesPanel* gradesPanel(DesignerWindow& w) {
  return w.page()->canvasLayout()->findChild<grades::GradesPanel*>();
}

// The designer with every tab of its panel shown once, as a teacher goes through them,
// ending on `tab`.
designer::ExamCanvasDesigner* openEveryTab(DesignerWindow& w, int tab) {
  w.openDesigner();
  for (int id : {1, kEssayTab, kKeyTab, kHeaderTab, tab})
    w.showTab(id);
  return w.page();
}

void BM_DesignerWindowEssayTextLetter(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  openEveryTab(w, kEssayTab);
  designer::EssayConfigurationPanel* panel = essayPanel(w);
  if (panel == nullptr || panel->row(0) == nullptr) return state.SkipWithError("no essay question");
  panel->row(0)->header()->click();
  w.settleAll();
  if (panel->row(0)->content() == nullptr) return state.SkipWithError("the question did not open");
  typeInTurn(state, w, panel->row(0)->content()->textField());
}
BENCHMARK(BM_DesignerWindowEssayTextLetter)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_DesignerWindowExamNameLetter(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  openEveryTab(w, kHeaderTab);
  auto* header = w.page()->canvasLayout()->findChild<designer::HeaderForm*>();
  if (header == nullptr) return state.SkipWithError("no header form");
  QLineEdit* name = header->examNameEdit();
  name->end(false);
  typeInTurn(state, w, name);
}
BENCHMARK(BM_DesignerWindowExamNameLetter)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The essay count stepped down and up again by its buttons (100 and 99 questions).
void BM_DesignerWindowEssayCountStep(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  openEveryTab(w, kEssayTab);
  Waits waits;
  bool followed = true;
  {
    bench::OneCore oneCore;
    if (!oneCore.pinned()) return state.SkipWithError("the process cannot be kept on one core");
    int turn = 0;
    for (auto _ : state) {
      const bool down = ++turn % 2 == 1;
      timeInput(state, w, waits, [&] {
        designer::EssayConfigurationPanel* panel = essayPanel(w);
        (down ? panel->minusButton() : panel->plusButton())->click();
      });
      followed = followed && essayPanel(w)->section().count == (down ? 99 : 100);
    }
  }
  if (!followed) return state.SkipWithError("the count did not follow the buttons");
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowEssayCountStep)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A tap on a whole mark of the key strip of the second essay question, a different mark
// each time.
void BM_DesignerWindowKeyStripTap(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  openEveryTab(w, kKeyTab);
  Waits waits;
  {
    bench::OneCore oneCore;
    if (!oneCore.pinned()) return state.SkipWithError("the process cannot be kept on one core");
    int tap = 0;
    for (auto _ : state) {
      auto* card = gradesPanel(w)->findChild<grades::EssayKeyGradesCard*>();
      auto* strip = card == nullptr ? nullptr : card->findChild<grades::KeyStrip*>("essayKeyWhole");
      if (strip == nullptr) return state.SkipWithError("no essay key strip");
      timeInput(state, w, waits, [&] { click(strip, strip->circleRect(++tap % 3).center()); });
    }
  }
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowKeyStripTap)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A tap on an option circle of the first choice question, its section's answer sheet open.
void BM_DesignerWindowAnswerCircle(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  openEveryTab(w, kKeyTab);
  gradesPanel(w)->openAnswerSheet("1");
  w.settleAll();
  Waits waits;
  {
    bench::OneCore oneCore;
    if (!oneCore.pinned()) return state.SkipWithError("the process cannot be kept on one core");
    int tap = 0;
    for (auto _ : state) {
      grades::AnswerSheet* sheet = gradesPanel(w)->inlineSheet("1");
      grades::OptionStrip* strip = sheet == nullptr ? nullptr : sheet->strip(0);
      if (strip == nullptr) return state.SkipWithError("no answer sheet");
      timeInput(state, w, waits, [&] { click(strip, strip->circleRect(++tap % 4).center()); });
    }
  }
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowAnswerCircle)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The window resized between 1366 x 768 and 1200 x 800 with a tab of the panel shown
// (arg: 0 header, 2 key, 3 essay).
void BM_DesignerWindowResize(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  openEveryTab(w, static_cast<int>(state.range(0)));
  Waits waits;
  {
    bench::OneCore oneCore;
    if (!oneCore.pinned()) return state.SkipWithError("the process cannot be kept on one core");
    bool program = false;
    for (auto _ : state) {
      program = !program;
      timeInput(state, w, waits, [&] { w.window()->resize(program ? kProgramWindow : kSchoolScreen); });
    }
  }
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowResize)
    ->Arg(kHeaderTab)
    ->Arg(kKeyTab)
    ->Arg(kEssayTab)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The key tab shown for the first time in a designer just opened (on the header tab).
void BM_DesignerWindowKeyTabFirstShow(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  Waits waits;
  for (auto _ : state) {
    state.PauseTiming();
    w.openDesigner();
    auto* strip = w.page()->canvasLayout()->findChild<designer::DesignerTabStrip*>();
    for (auto* s : w.page()->canvasLayout()->findChildren<designer::DesignerTabStrip*>())
      if (s->isVisible()) strip = s;
    state.ResumeTiming();
    bench::OneCore oneCore;
    timeInput(state, w, waits, [&] { strip->button(kKeyTab)->click(); });
    if (gradesPanel(w) == nullptr || !gradesPanel(w)->isVisible()) return state.SkipWithError("no key tab");
  }
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowKeyTabFirstShow)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The answer key and grades editor opened over the program's window with the exam.
void BM_AnswerKeyGradesEditorOpen(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(0));
  Waits waits;
  for (auto _ : state) {
    kit::AppDialogRoute* route = nullptr;
    {
      bench::OneCore oneCore;
      timeInput(state, w, waits, [&] {
        route = review::showAnswerKeyGradesEditor(w.exams(), w.config(), std::nullopt,
                                                  [](std::optional<model::ExamCanvasConfig>) {});
      });
    }
    if (route == nullptr || route->findChild<grades::GradesPanel*>() == nullptr)
      return state.SkipWithError("the editor did not open");
    route->dismiss();
    bench::settleScreen(w.window());
  }
  waits.report(state);
}
BENCHMARK(BM_AnswerKeyGradesEditorOpen)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

kit::AppDialogRoute* openObjectives(DesignerWindow& w) {
  auto* button = w.page()->toolbar()->findChild<QAbstractButton*>("toolbarObjectives");
  if (button == nullptr) return nullptr;
  button->click();
  for (auto* editor : w.window()->findChildren<designer::ObjectivesEditor*>())
    for (QWidget* up = editor; up != nullptr; up = up->parentWidget())
      if (auto* route = qobject_cast<kit::AppDialogRoute*>(up)) return route;
  return nullptr;
}

// The objectives sheet opened from the toolbar with 50 objectives.
void BM_DesignerWindowObjectivesOpen(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(50));
  openEveryTab(w, kHeaderTab);
  Waits waits;
  for (auto _ : state) {
    kit::AppDialogRoute* route = nullptr;
    {
      bench::OneCore oneCore;
      timeInput(state, w, waits, [&] { route = openObjectives(w); });
    }
    if (route == nullptr) return state.SkipWithError("the objectives did not open");
    route->dismiss();
    bench::settleScreen(w.window());
  }
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowObjectivesOpen)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// An objective deleted by Space on its "حذف" (the first of 50), the sheet opened anew for
// each.
void BM_DesignerWindowObjectiveDelete(benchmark::State& state) {
  if (!bench::haveWidgets()) return state.SkipWithError("needs the run's widgets application");
  DesignerWindow w(mostTheDesignerHolds(50));
  openEveryTab(w, kHeaderTab);
  Waits waits;
  for (auto _ : state) {
    state.PauseTiming();
    kit::AppDialogRoute* route = openObjectives(w);
    bench::settleScreen(w.window());
    auto* editor = route == nullptr ? nullptr : route->findChild<designer::ObjectivesEditor*>();
    if (editor == nullptr || editor->objectives().size() != 50)
      return state.SkipWithError("the objectives did not open");
    QAbstractButton* remove = nullptr;
    for (auto* b : editor->findChildren<QAbstractButton*>("objectiveDelete"))
      if (b->isVisible() &&
          (remove == nullptr || b->mapTo(editor, QPoint()).y() < remove->mapTo(editor, QPoint()).y()))
        remove = b;
    if (remove == nullptr) return state.SkipWithError("no delete button");
    remove->setFocus(Qt::TabFocusReason);
    state.ResumeTiming();
    {
      bench::OneCore oneCore;
      timeInput(state, w, waits, [&] { sendKey(remove, Qt::Key_Space, QStringLiteral(" ")); });
    }
    if (editor->objectives().size() != 49) return state.SkipWithError("Space did not delete");
    route->dismiss();
    bench::settleScreen(w.window());
  }
  waits.report(state);
}
BENCHMARK(BM_DesignerWindowObjectiveDelete)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace

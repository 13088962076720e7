// The students' print document for a whole year group: one shared sheet picture and one
// header overlay per student. Reports seconds per document and its size in bytes.
#include "sheet/services/canvas_pdf_generator.h"
#include "sheet/sheet_student.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace veskar;

void ensureApp() {
  if (QCoreApplication::instance()) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "veskar_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

store::ExamSection section(const char* id, store::SectionType type, const char* title, int start, int count,
                           int options, int columns) {
  store::ExamSection s;
  s.id = id;
  s.type = type;
  s.title = title;
  s.startNumber = start;
  s.count = count;
  s.options = options;
  s.columns = columns;
  return s;
}

// 60 four-option questions in three columns, 10 true/false and one graded essay question.
store::ExamCanvasConfig base() {
  store::ExamCanvasConfig c;
  c.examName = "اختبار الرياضيات النهائي";
  c.courseName = "الرياضيات";
  c.className = "الأول الثانوي";
  c.paperSettings.schoolName = "مدرسة النور";
  c.committeeNumber.emplace("3");
  store::ExamSection essay = section("3", store::SectionType::essay, "مقالي", 71, 1, 0, 1);
  essay.essayIntegerCount = 5;
  essay.essayDecimalCount = 2;
  c.sections = {section("1", store::SectionType::mcq, "الاختيار من متعدد", 1, 60, 4, 3),
                section("2", store::SectionType::trueFalse, "صح أو خطأ", 61, 10, 2, 2), essay};
  return c;
}

std::vector<store::ExamCanvasConfig> students(int n) {
  static const char* first[] = {"أحمد", "فاطمة", "يوسف", "مريم", "عمر", "ليلى", "خالد"};
  static const char* last[] = {"محمد عبد الله", "علي حسن", "إبراهيم خليل", "سعيد ناصر", "خالد يوسف"};
  std::vector<store::ExamCanvasConfig> list;
  for (int i = 0; i < n; ++i) {
    const sheet::SheetStudent s{std::string(first[i % 7]) + " " + last[i % 5],
                                std::to_string(700000 + i * 37),
                                "الأول الثانوي · شعبة " + std::to_string(1 + i % 4), "3", 1 + i};
    list.push_back(s.applyTo(base()));
  }
  return list;
}

void BM_StudentsPdf(benchmark::State& state) {
  ensureApp();
  const auto list = students(static_cast<int>(state.range(0)));
  const store::ExamCanvasConfig shared = base();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const auto pdf = sheet::CanvasPdfGenerator().generateStudentsBatchPdf(
        shared, [] { return false; }, [](int, int) {}, list);
    bytes = pdf ? pdf->size() : 0;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytesPerStudent"] = static_cast<double>(bytes) / static_cast<double>(state.range(0));
}
BENCHMARK(BM_StudentsPdf)->Arg(100)->Arg(500)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

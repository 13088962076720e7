// Painting one answer-sheet page and one student header overlay off screen.
#include "sheet/services/omr_paper_widget.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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
store::ExamCanvasConfig content() {
  store::ExamCanvasConfig c;
  c.examName = "اختبار الرياضيات النهائي";
  c.courseName = "الرياضيات";
  c.className = "الأول الثانوي";
  c.paperSettings.schoolName = "مدرسة النور";
  c.studentName = "أحمد محمد عبد الله";
  c.studentId = "912345";
  c.seatNumber = 17;
  store::ExamSection essay = section("3", store::SectionType::essay, "مقالي", 71, 1, 0, 1);
  essay.essayIntegerCount = 5;
  essay.essayDecimalCount = 2;
  c.sections = {section("1", store::SectionType::mcq, "الاختيار من متعدد", 1, 60, 4, 3),
                section("2", store::SectionType::trueFalse, "صح أو خطأ", 61, 10, 2, 2), essay};
  return c;
}

void BM_PaintStudentPage(benchmark::State& state) {
  ensureApp();
  const sheet::OmrPaperWidget view(content(), 0);
  QImage image(sheet::OmrPaperWidget::kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    view.paint(painter);
  }
}
BENCHMARK(BM_PaintStudentPage)->Unit(benchmark::kMillisecond);

void BM_PaintStudentOverlay(benchmark::State& state) {
  ensureApp();
  const sheet::OmrStudentHeaderOverlay view(content());
  QImage image(sheet::OmrStudentHeaderOverlay::kSize, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paint(painter);
  }
}
BENCHMARK(BM_PaintStudentOverlay)->Unit(benchmark::kMillisecond);

} // namespace

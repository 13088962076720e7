#pragma once

// Set-up shared by the benchmarks: an offscreen application for painting and the exam
// contents they measure.

#include "model/content/exam_canvas_config.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace veskar::bench {

// A GUI application for the painters, offscreen unless a platform is set; made once.
inline void ensureGuiApp() {
  if (QCoreApplication::instance()) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "veskar_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

inline model::ExamSection section(std::string id, model::SectionType type, std::string title,
                                  std::int64_t start, std::int64_t count, std::int64_t options,
                                  std::int64_t columns) {
  model::ExamSection s;
  s.id = std::move(id);
  s.type = type;
  s.title = std::move(title);
  s.startNumber = start;
  s.count = count;
  s.options = options;
  s.columns = columns;
  return s;
}

// One section of 30 four-option questions in two columns, keyed 0, 1, 2, 3, 0, …: the
// exam the scan benchmarks read.
inline model::ExamCanvasConfig thirtyQuestionExam(std::string examId, std::string sectionTitle = "s1") {
  model::ExamCanvasConfig c;
  c.examId = std::move(examId);
  c.paperSettings.language = "ar";
  c.sections = {section("1", model::SectionType::mcq, std::move(sectionTitle), 1, 30, 4, 2)};
  for (int i = 0; i < 30; ++i)
    c.answerKey["1-" + std::to_string(i)] = i % 4;
  return c;
}

// A final mathematics exam: 60 four-option questions in three columns, 10 true/false
// and one essay question graded in whole marks and fractions.
inline model::ExamCanvasConfig finalMathsExam() {
  model::ExamCanvasConfig c;
  c.examName = "اختبار الرياضيات النهائي";
  c.courseName = "الرياضيات";
  c.className = "الأول الثانوي";
  c.paperSettings.schoolName = "مدرسة النور";
  model::ExamSection essay = section("3", model::SectionType::essay, "مقالي", 71, 1, 0, 1);
  essay.essayIntegerCount = 5;
  essay.essayDecimalCount = 2;
  c.sections = {section("1", model::SectionType::mcq, "الاختيار من متعدد", 1, 60, 4, 3),
                section("2", model::SectionType::trueFalse, "صح أو خطأ", 61, 10, 2, 2), essay};
  return c;
}

} // namespace veskar::bench

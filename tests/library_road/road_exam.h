/*
 * Builds a small exam from a blank canvas config; callers choose only its id and texts, so tests
 * can rely on the fixed section, answer key and class.
 */
#pragma once

#include "model/content/exam_canvas_config.h"
#include "model/library/exam.h"
#include "support/fixture_school.h"

#include <string>

namespace veskar::testing {

// A short exam of five four-option questions keyed 0, 1, 2, 3, 0, for the first class of
// the fixture school.
inline model::Exam shortRoadExam(const std::string& id, const std::string& name, const std::string& course,
                                 const std::string& school) {
  model::ExamCanvasConfig c = model::ExamCanvasConfig::blank("ar");
  c.examId = id;
  c.examName = name;
  c.courseName = course;
  c.className = "الصف الأول - أ";
  c.paperSettings.schoolName = school;
  model::ExamSection s;
  s.id = "s1";
  s.type = model::SectionType::mcq;
  s.title = "اختيار من متعدد";
  s.startNumber = 1;
  s.count = 5;
  s.options = 4;
  s.columns = 1;
  c.sections = {s};
  // Keys join the section id to an index from 0, though numbering starts at 1: question 5 is
  // "s1-4", answer 4 % 4 = 0.
  for (int i = 0; i < 5; ++i)
    c.answerKey["s1-" + std::to_string(i)] = i % 4;
  // The folder road test picks and counts students of this same class.
  c.scopeNodeId = fixtureId("class1a");
  c.scopeTierIndex = 2;
  return model::Exam::fromConfig(c);
}

} // namespace veskar::testing

#pragma once

// The screen check's rule on the names the printed sheet shows (see printed_names_rule.cpp).

#include "model/content/exam_canvas_config.h"

#include <QStringList>

namespace veskar::testing {

// The user's texts of `content` (the exam's title, the school's, the student's, the class's,
// the course's and the committee's names, the section titles and the essay questions' texts)
// that page `page` of its printed sheet shows otherwise than each reads alone, one line a
// fault, or none.
QStringList printedNamesFaults(const model::ExamCanvasConfig& content, int page = 0);

} // namespace veskar::testing

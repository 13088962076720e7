#pragma once

#include "correction/results_export_types.h"
#include "model/content/exam_canvas_config.h"
#include "model/scan/scanned_paper.h"
#include "store/school/student_with_context.h"

#include <map>
#include <string>
#include <vector>

namespace veskar::reports {

// Student id -> committee name.
using CommitteeNames = std::map<std::string, std::string>;
// Student id -> the student with its place in the school tree.
using ContextByStudent = std::map<std::string, store::StudentWithContext>;

// The status of a paper as the results workbook writes it, the first that applies:
// "غائب", "غاش", "متلفة", "بدون تصحيح", "ناجح", "راسب".
std::string statusLabelOf(const model::ScannedPaper& paper);
// The notes that apply, joined by "، ": "غائب", "غاش", "تحتاج مراجعة" (not yet
// reviewed), "معكوسة", "مُدارة", "بدون باركود" (no barcode on a paper that is not damaged).
std::string notesOf(const model::ScannedPaper& paper);
// The short note of the PDF reports: "غائب", "غاش", "متلفة", "تحتاج مراجعة" (not yet
// reviewed) or "".
std::string shortStatusNoteOf(const model::ScannedPaper& paper);

// What a cell needs besides the paper; made for one export.
struct ExportColumnData {
  model::ExamCanvasConfig config;
  CommitteeNames committeeByStudentId;
  ContextByStudent contextByStudentId;

  // The text of one column for one paper; numbers in Latin digits.
  std::string cell(correction::ExportColumn column, const model::ScannedPaper& paper, int serial) const;

  // The configuration's total grade when above 0; else the maximum possible score of
  // the first paper whose score has one above 0; else 0.
  static double maxMarkOf(const std::vector<model::ScannedPaper>& papers,
                          const model::ExamCanvasConfig& config);
  // Whole numbers without decimals, others with exactly one (half away from zero);
  // Arabic-Indic digits when asked.
  static std::string fmtScore(double value, bool arabicDigits = false);

  // The context of the paper's student, or null.
  const store::StudentWithContext* contextOf(const model::ScannedPaper& paper) const;
};

} // namespace veskar::reports

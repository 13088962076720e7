#pragma once

#include "correction/exam_correction_stats.h"
#include "correction/exam_progress.h"
#include "model/library/exam.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskar::library {

// "<course> · <class> · <n> سؤال": the course and class names trimmed, each only when
// not empty, with their separators; each name a run of its own direction (userRun), so
// that "Grade 3." keeps its period and the count stays beside its noun. For the screen.
std::string examSubtitle(const model::Exam& exam);

// The figures an exam's progress reads; all zero without correction figures.
correction::ExamPaperCounts paperCountsOf(const std::optional<correction::ExamCorrectionStats>& stats);

// The progress shown on an exam's card (no roster).
correction::ExamProgress cardProgressOf(const model::Exam& exam,
                                        const std::optional<correction::ExamCorrectionStats>& stats);
// Whether a progress is shown in the warning colour (design or correction warn).
bool showsWarning(const correction::ExamProgress& progress);

// The symbol of an imported file, by the text after the last dot of its name in
// lower case (the whole name without a dot).
enum class FileKind { pdf, picture, document, table, plain };
FileKind fileKindOf(std::string_view fileName);

// "<n> عنصر".
std::string itemCountLabel(int count);
// "الأرشيف", or "الأرشيف (<n>)" with archived exams.
std::string archiveSegmentLabel(int archivedCount);

} // namespace veskar::library

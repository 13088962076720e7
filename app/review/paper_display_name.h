#pragma once

#include "model/scan/scanned_paper.h"

#include <string>

namespace veskar::review {

// How every correction view names a paper: the linked student's name, else
// "مفتاح إجابة لامتحان آخر «<that exam>»" for another exam's key sheet, else
// "مفتاح الإجابة" for the answer-key sheet, else the detected barcode, else the file name.
std::string paperDisplayName(const model::ScannedPaper& paper);

// "مفتاح إجابة لامتحان آخر", followed by the other exam's name in «» when its code names it.
std::string otherExamKeySheetName(const model::ScannedPaper& paper);

} // namespace veskar::review

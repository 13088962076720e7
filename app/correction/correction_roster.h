#pragma once

#include "model/scan/scanned_paper.h"
#include "model/school/student.h"

#include <string>
#include <vector>

// Who a correction expects, and how its papers find their students.
namespace veskar::correction {

// The students whose sheets were printed, in print order, when at least one printed id
// names a student of the school (also outside the exam's scope); else the scope students.
// A repeated id counts once.
std::vector<model::Student> expectedRoster(const std::vector<model::Student>& allStudents,
                                           const std::vector<std::string>& printedIds,
                                           const std::vector<model::Student>& scopeStudents);

// The roster's students, in roster order, that no paper is linked to; key sheets linked
// to a student do not count.
std::vector<model::Student> unscannedStudents(const std::vector<model::ScannedPaper>& papers,
                                              const std::vector<model::Student>& roster);

// The trimmed, non-empty barcodes read on more than one paper, each listed where its second
// paper comes.
std::vector<std::string> duplicateBarcodes(const std::vector<model::ScannedPaper>& papers);

// The roster followed by every other student of the school: barcodes are matched in
// this order.
std::vector<model::Student> matchingList(const std::vector<model::Student>& roster,
                                         const std::vector<model::Student>& schoolStudents);

// Each paper linked to the student whose trimmed academic number (never "000000"), scan
// code or id equals its trimmed barcode; the first student holding a text wins. Key
// sheets stay as they are, and so does a paper whose barcode matches nobody (with its
// earlier link, if any). Without students nothing changes.
std::vector<model::ScannedPaper> linkPapersToStudents(const std::vector<model::ScannedPaper>& papers,
                                                      const std::vector<model::Student>& students);

} // namespace veskar::correction

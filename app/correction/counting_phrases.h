#pragma once

#include <cstdint>
#include <string>

namespace veskar::correction {

// Arabic counting phrases for papers, numbers in Western digits, in the forms Arabic
// takes after a count (core/arabic_count.h).
std::string papersCount(std::int64_t n);
// n papers not linked to a student.
std::string unlinkedPapersLabel(std::int64_t n);
// n duplicate papers.
std::string duplicatePapersLabel(std::int64_t n);
// The printed and corrected paper counts of an exam in one line.
std::string printedWorkSummary(std::int64_t scanned, std::int64_t printed);

} // namespace veskar::correction

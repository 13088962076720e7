#pragma once

#include "model/scan/scanned_paper.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::correction {

// The paper list's filters, in display order.
enum class PaperFilter { all, review, duplicate, blank, failed, unlinked, flagged, voided };

// A paper of the list with its index in the session's list (selecting and deleting act
// on that list). The paper is the session's own, valid while that list is.
struct PaperEntry {
  int index = 0;
  const model::ScannedPaper* paper = nullptr;
  bool operator==(const PaperEntry&) const = default;
};

// Committee seat numbers by student id.
using SeatByStudentId = std::map<std::string, int>;

bool matchesPaperFilter(const model::ScannedPaper& paper, PaperFilter filter);

// Every filter, in enumeration order and zeros included, with the number of papers it
// matches; a paper counts under each filter it matches.
std::map<PaperFilter, int> filterCounts(const std::vector<model::ScannedPaper>& papers);
// The same over papers held elsewhere, such as the listable ones.
std::map<PaperFilter, int> filterCountsOf(const std::vector<const model::ScannedPaper*>& papers);

// The exam's key sheet: the one its key is read from (findKeySheet), else the first paper
// designated as the key or carrying the key barcode; never another exam's key sheet
// unless the teacher designated it. -1 when none.
int pinnedKeyIndex(const std::vector<model::ScannedPaper>& papers);

// The papers in list order without the one at pinnedIndex (all of them for -1).
std::vector<const model::ScannedPaper*> listablePapers(const std::vector<model::ScannedPaper>& papers,
                                                       int pinnedIndex);

// Whether the file name, barcode, linked student's name or seat number contains the
// query, ignoring case. An empty query matches every paper; the query is not trimmed.
bool matchesPaperQuery(const model::ScannedPaper& paper, std::string_view query,
                       const SeatByStudentId& seatByStudentId);

// The entries other than the pinned one that match the filter and the query, most
// urgent first (attention priority), equal priorities in list order.
std::vector<PaperEntry> filteredPaperEntries(const std::vector<model::ScannedPaper>& papers, int pinnedIndex,
                                             PaperFilter filter, std::string_view query,
                                             const SeatByStudentId& seatByStudentId);

} // namespace veskar::correction

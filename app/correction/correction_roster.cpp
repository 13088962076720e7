#include "correction/correction_roster.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

namespace veskar::correction {
namespace {

std::string correctionRosterTrimmed(const std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::vector<store::Student> expectedRoster(const std::vector<store::Student>& allStudents,
                                           const std::vector<std::string>& printedIds,
                                           const std::vector<store::Student>& scopeStudents) {
  if (printedIds.empty()) return scopeStudents;
  std::unordered_map<std::string, const store::Student*> byId;
  for (const store::Student& s : allStudents)
    byId.try_emplace(s.id, &s);
  std::vector<store::Student> printed;
  std::unordered_set<std::string> taken;
  for (const std::string& id : printedIds) {
    const auto found = byId.find(id);
    if (found != byId.end() && taken.insert(id).second) printed.push_back(*found->second);
  }
  return printed.empty() ? scopeStudents : printed;
}

std::vector<store::Student> unscannedStudents(const std::vector<omr::ScannedPaper>& papers,
                                              const std::vector<store::Student>& roster) {
  std::unordered_set<std::string> linked;
  for (const omr::ScannedPaper& paper : papers)
    if (!paper.isAnswerKey() && paper.matchedStudent) linked.insert(paper.matchedStudent->id);
  std::vector<store::Student> out;
  for (const store::Student& s : roster)
    if (!linked.contains(s.id)) out.push_back(s);
  return out;
}

std::vector<std::string> duplicateBarcodes(const std::vector<omr::ScannedPaper>& papers) {
  std::unordered_map<std::string, int> seen;
  std::vector<std::string> out;
  for (const omr::ScannedPaper& paper : papers) {
    if (!paper.detection.detectedBarcode) continue;
    std::string code = correctionRosterTrimmed(*paper.detection.detectedBarcode);
    if (code.empty()) continue;
    if (++seen[code] == 2) out.push_back(std::move(code));
  }
  return out;
}

std::vector<store::Student> matchingList(const std::vector<store::Student>& roster,
                                         const std::vector<store::Student>& schoolStudents) {
  std::unordered_set<std::string> inRoster;
  for (const store::Student& s : roster)
    inRoster.insert(s.id);
  std::vector<store::Student> out = roster;
  for (const store::Student& s : schoolStudents)
    if (!inRoster.contains(s.id)) out.push_back(s);
  return out;
}

std::vector<omr::ScannedPaper> linkPapersToStudents(const std::vector<omr::ScannedPaper>& papers,
                                                    const std::vector<store::Student>& students) {
  if (students.empty()) return papers;
  std::unordered_map<std::string, const store::Student*> byText;
  for (const store::Student& s : students) {
    if (s.academicNumber) {
      const std::string number = correctionRosterTrimmed(*s.academicNumber);
      if (!number.empty() && number != omr::ScannedPaper::kAnswerKeyBarcode) byText.try_emplace(number, &s);
    }
    if (s.scanCode && !s.scanCode->empty()) byText.try_emplace(*s.scanCode, &s);
    if (!s.id.empty()) byText.try_emplace(s.id, &s);
  }
  std::vector<omr::ScannedPaper> out;
  out.reserve(papers.size());
  for (const omr::ScannedPaper& paper : papers) {
    out.push_back(paper);
    if (paper.isAnswerKey()) continue;
    const auto hit = byText.find(correctionRosterTrimmed(paper.detection.detectedBarcode.value_or("")));
    if (hit != byText.end()) out.back().matchedStudent = *hit->second;
  }
  return out;
}

} // namespace veskar::correction

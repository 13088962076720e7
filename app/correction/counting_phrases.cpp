#include "correction/counting_phrases.h"

namespace veskar::correction {

std::string papersCount(std::int64_t n) {
  if (n == 1) return "ورقة واحدة";
  if (n == 2) return "ورقتان";
  if (n >= 3 && n <= 10) return std::to_string(n) + " أوراق";
  return std::to_string(n) + " ورقة";
}

std::string unlinkedPapersLabel(std::int64_t n) {
  return papersCount(n) + " غير " + (n == 2 ? "مرتبطتين" : "مرتبطة") + " بطالب";
}

std::string duplicatePapersLabel(std::int64_t n) {
  return papersCount(n) + " " + (n == 2 ? "مكررتان" : "مكررة");
}

std::string printedWorkSummary(std::int64_t scanned, std::int64_t printed) {
  if (printed >= 1 && scanned >= 1)
    return "طُبعت " + papersCount(printed) + " وصُحّح منها " + std::to_string(scanned);
  if (printed < 1) return "صُحّحت " + papersCount(scanned) + " من هذا الامتحان";
  return "طُبعت " + papersCount(printed);
}

} // namespace veskar::correction

#pragma once

// Names of the shapes schools type, generated from a seed: Arabic and Latin words, numbers
// in either kind of digits, codes ("7B/2", "2024-15"), signs, spaces and bracket pairs
// around some pieces, now and then a lone bracket or a sign at the end. Trimmed, as every
// name the program keeps is.

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace veskar::testing {

inline std::string generatedName(std::mt19937& random) {
  static const std::vector<std::string> arabic{"سلمى",   "الفصل",  "قاعة", "ثانوية",
                                               "الوحدة", "الثاني", "ج",    "هدى"};
  static const std::vector<std::string> latin{"Brown", "Lee", "Dr",  "O'Neil", "Term",
                                              "Lab",   "C",   "MSc", "Hon",    "y"};
  static const std::vector<std::string> signs{".", ",", "-", "/", ":", "'", "_", "#", "+", "&", "%", "…"};
  static const std::vector<std::pair<std::string, std::string>> pairs{{"(", ")"}, {"[", "]"}, {"{", "}"}};
  const auto pick = [&random](const auto& list) { return list[random() % list.size()]; };
  const auto number = [&random] {
    const bool indic = random() % 3 == 0;
    std::string out;
    for (unsigned k = 0, n = 1 + random() % 4; k < n; ++k) {
      const unsigned digit = random() % 10;
      if (indic)
        out += std::string("\xD9") + static_cast<char>(0xA0 + digit); // U+0660 + digit
      else
        out += static_cast<char>('0' + digit);
    }
    return out;
  };
  std::string name;
  for (unsigned w = 0, words = 1 + random() % 5; w < words; ++w) {
    std::string piece;
    switch (random() % 6) {
    case 0:
    case 1:
      piece = pick(arabic);
      break;
    case 2:
    case 3:
      piece = pick(latin);
      break;
    case 4:
      piece = number();
      break;
    default:
      piece = number() + (random() % 2 ? pick(latin) : std::string()) + pick(signs) + number();
      break;
    }
    if (random() % 5 == 0) piece += pick(signs);
    if (random() % 5 == 0) {
      const auto& [open, close] = pick(pairs);
      piece = open + piece + close;
    }
    if (!name.empty()) name += random() % 4 == 0 ? pick(signs) : std::string(" ");
    name += piece;
  }
  if (random() % 8 == 0) name = std::string(random() % 2 ? "(" : "") + name + (random() % 2 ? ")" : "");
  if (random() % 4 == 0) name += pick(signs);
  return name;
}

} // namespace veskar::testing

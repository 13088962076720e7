#pragma once

#include <cstdint>
#include <string>

namespace veskar {

// The form a noun takes after a count in Arabic: 0 zero, 1 one, 2 two, a count whose
// last two digits are 3 to 10 few, 11 to 99 many, anything else (100, 101, 102, ...)
// other.
enum class ArabicPluralForm { zero, one, two, few, many, other };
ArabicPluralForm arabicPluralForm(std::int64_t count);

// A noun in the forms a count asks for. `one` and `two` are said without the number
// ("ورقة واحدة", "ورقتان"); the others follow the number: `plural` after 3 to 10
// ("أوراق"), `singular` after 0 and from 100 ("ورقة"), and `accusative` after 11 to
// 99 (empty: the singular, as most screens write it).
struct ArabicNoun {
  std::string one;
  std::string two;
  std::string plural;
  std::string singular;
  std::string accusative = {};
};

// The count and its noun as one phrase, the number in Western digits: "ورقة واحدة",
// "ورقتان", "3 أوراق", "11 ورقة", "100 ورقة", "0 ورقة".
std::string countedNoun(std::int64_t count, const ArabicNoun& noun);

// Nouns that screens count.
namespace nouns {
extern const ArabicNoun paper;    // ورقة
extern const ArabicNoun student;  // طالب
extern const ArabicNoun question; // سؤال
extern const ArabicNoun klass;    // صف
extern const ArabicNoun file;     // ملف
extern const ArabicNoun exam;     // امتحان
} // namespace nouns

} // namespace veskar

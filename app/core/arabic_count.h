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
// 99 (empty: the singular). `twoOblique` is the pair after a preposition or a verbal
// noun ("من ورقتين", "تم حذف ورقتين"); empty: `two`.
struct ArabicNoun {
  std::string one;
  std::string two;
  std::string plural;
  std::string singular;
  std::string accusative = {};
  std::string twoOblique = {};
};

// Where the counted phrase stands: on its own or as a subject (nominative), or after a
// preposition or a verbal noun such as "تم تصدير" (oblique). Only the pair differs.
enum class ArabicCase { nominative, oblique };

// The count and its noun as one phrase, the number in Western digits: "ورقة واحدة",
// "ورقتان", "3 أوراق", "11 ورقة", "100 ورقة", "0 ورقة".
std::string countedNoun(std::int64_t count, const ArabicNoun& noun,
                        ArabicCase grammaticalCase = ArabicCase::nominative);

// Nouns that screens count.
namespace nouns {
extern const ArabicNoun paper;     // ورقة
extern const ArabicNoun student;   // طالب
extern const ArabicNoun question;  // سؤال
extern const ArabicNoun klass;     // صف
extern const ArabicNoun file;      // ملف
extern const ArabicNoun exam;      // امتحان
extern const ArabicNoun committee; // لجنة
extern const ArabicNoun seat;      // مقعد
extern const ArabicNoun page;      // صفحة
extern const ArabicNoun answer;    // إجابة
extern const ArabicNoun item;      // عنصر
extern const ArabicNoun folder;    // مجلد
extern const ArabicNoun letter;    // حرف
extern const ArabicNoun batch;     // دفعة
extern const ArabicNoun row;       // صف (of a table or workbook)
// With their adjective, which agrees with the count too.
extern const ArabicNoun correctedPaper; // ورقة مصحّحة
extern const ArabicNoun duplicatePaper; // ورقة مكررة
extern const ArabicNoun validStudent;   // طالب صالح
extern const ArabicNoun rejectedRow;    // صف مرفوض
extern const ArabicNoun duplicateRow;   // صف مكرر
} // namespace nouns

} // namespace veskar

/*
 * Turns a count into an Arabic phrase: the count picks a plural form, and the form picks which
 * string of the noun is used and whether the number is written before it.
 */
#include "core/arabic_count.h"

namespace veskar {

ArabicPluralForm arabicPluralForm(std::int64_t count) {
  if (count == 0) return ArabicPluralForm::zero;
  if (count == 1) return ArabicPluralForm::one;
  if (count == 2) return ArabicPluralForm::two;
  // Only the last two digits decide from here on: 103 gives 3, so few; 111 gives 11, so many; 102
  // gives 2, so other. The exact tests above have already taken 0, 1 and 2, and a negative count
  // goes by its size, so -5 is few while -1 is other.
  const std::int64_t lastTwo = (count < 0 ? -count : count) % 100;
  if (lastTwo >= 3 && lastTwo <= 10) return ArabicPluralForm::few;
  if (lastTwo >= 11) return ArabicPluralForm::many;
  return ArabicPluralForm::other;
}

std::string countedNoun(std::int64_t count, const ArabicNoun& noun, ArabicCase grammaticalCase) {
  const std::string number = std::to_string(count);
  switch (arabicPluralForm(count)) {
  case ArabicPluralForm::one:
    return noun.one;
  case ArabicPluralForm::two:
    // The oblique pair is used only when the noun has one; otherwise both cases read the same.
    return grammaticalCase == ArabicCase::oblique && !noun.twoOblique.empty() ? noun.twoOblique : noun.two;
  case ArabicPluralForm::few:
    return number + " " + noun.plural;
  case ArabicPluralForm::many:
    // Nouns whose accusative is spelled like the singular leave it empty: 11 gives "11 ورقة" for
    // paper but "11 طالبًا" for student.
    return number + " " + (noun.accusative.empty() ? noun.singular : noun.accusative);
  case ArabicPluralForm::zero:
  // Zero and other share the singular after the number, as in "0 طالب" and "100 طالب".
  case ArabicPluralForm::other:
    break;
  }
  return number + " " + noun.singular;
}

namespace nouns {
// The strings are positional: one, two, plural, singular, accusative, twoOblique. An empty fifth
// string must stay in place, or the oblique pair would be read as the accusative. These objects
// are built at startup, so another file's static initializer must not rely on them.
const ArabicNoun paper{"ورقة واحدة", "ورقتان", "أوراق", "ورقة", "", "ورقتين"};
const ArabicNoun student{"طالب واحد", "طالبان", "طلاب", "طالب", "طالبًا", "طالبين"};
const ArabicNoun question{"سؤال واحد", "سؤالان", "أسئلة", "سؤال", "سؤالًا", "سؤالين"};
const ArabicNoun klass{"صف واحد", "صفان", "صفوف", "صف", "صفًا", "صفين"};
const ArabicNoun file{"ملف واحد", "ملفان", "ملفات", "ملف", "ملفًا", "ملفين"};
const ArabicNoun exam{"امتحان واحد", "امتحانان", "امتحانات", "امتحان", "امتحانًا", "امتحانين"};
const ArabicNoun committee{"لجنة واحدة", "لجنتان", "لجان", "لجنة", "", "لجنتين"};
const ArabicNoun seat{"مقعد واحد", "مقعدان", "مقاعد", "مقعد", "مقعدًا", "مقعدين"};
const ArabicNoun page{"صفحة واحدة", "صفحتان", "صفحات", "صفحة", "", "صفحتين"};
const ArabicNoun answer{"إجابة واحدة", "إجابتان", "إجابات", "إجابة", "", "إجابتين"};
const ArabicNoun item{"عنصر واحد", "عنصران", "عناصر", "عنصر", "عنصرًا", "عنصرين"};
const ArabicNoun folder{"مجلد واحد", "مجلدان", "مجلدات", "مجلد", "مجلدًا", "مجلدين"};
const ArabicNoun letter{"حرف واحد", "حرفان", "أحرف", "حرف", "حرفًا", "حرفين"};
const ArabicNoun batch{"دفعة واحدة", "دفعتان", "دفعات", "دفعة", "", "دفعتين"};
const ArabicNoun row{"صف واحد", "صفان", "صفوف", "صف", "صفًا", "صفين"};
// The adjective is part of every form, because countedNoun joins only the number and one string.
const ArabicNoun correctedPaper{"ورقة مصحّحة واحدة", "ورقتان مصحّحتان", "أوراق مصحّحة", "ورقة مصحّحة", "",
                                "ورقتين مصحّحتين"};
const ArabicNoun duplicatePaper{"ورقة مكررة واحدة", "ورقتان مكررتان", "أوراق مكررة", "ورقة مكررة", "",
                                "ورقتين مكررتين"};
const ArabicNoun validStudent{"طالب صالح واحد", "طالبان صالحان", "طلاب صالحين",
                              "طالب صالح",      "طالبًا صالحًا",   "طالبين صالحين"};
const ArabicNoun rejectedRow{"صف مرفوض واحد", "صفان مرفوضان", "صفوف مرفوضة",
                             "صف مرفوض",      "صفًا مرفوضًا",   "صفين مرفوضين"};
const ArabicNoun duplicateRow{"صف مكرر واحد", "صفان مكرران", "صفوف مكررة",
                              "صف مكرر",      "صفًا مكررًا",   "صفين مكررين"};
} // namespace nouns

} // namespace veskar

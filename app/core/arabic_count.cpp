#include "core/arabic_count.h"

namespace veskar {

ArabicPluralForm arabicPluralForm(std::int64_t count) {
  if (count == 0) return ArabicPluralForm::zero;
  if (count == 1) return ArabicPluralForm::one;
  if (count == 2) return ArabicPluralForm::two;
  const std::int64_t lastTwo = (count < 0 ? -count : count) % 100;
  if (lastTwo >= 3 && lastTwo <= 10) return ArabicPluralForm::few;
  if (lastTwo >= 11) return ArabicPluralForm::many;
  return ArabicPluralForm::other;
}

std::string countedNoun(std::int64_t count, const ArabicNoun& noun) {
  const std::string number = std::to_string(count);
  switch (arabicPluralForm(count)) {
  case ArabicPluralForm::one:
    return noun.one;
  case ArabicPluralForm::two:
    return noun.two;
  case ArabicPluralForm::few:
    return number + " " + noun.plural;
  case ArabicPluralForm::many:
    return number + " " + (noun.accusative.empty() ? noun.singular : noun.accusative);
  case ArabicPluralForm::zero:
  case ArabicPluralForm::other:
    break;
  }
  return number + " " + noun.singular;
}

namespace nouns {
const ArabicNoun paper{"ورقة واحدة", "ورقتان", "أوراق", "ورقة"};
const ArabicNoun student{"طالب واحد", "طالبان", "طلاب", "طالب"};
const ArabicNoun question{"سؤال واحد", "سؤالان", "أسئلة", "سؤال"};
const ArabicNoun klass{"صف واحد", "صفان", "صفوف", "صف"};
const ArabicNoun file{"ملف واحد", "ملفان", "ملفات", "ملف"};
const ArabicNoun exam{"امتحان واحد", "امتحانان", "امتحانات", "امتحان"};
} // namespace nouns

} // namespace veskar

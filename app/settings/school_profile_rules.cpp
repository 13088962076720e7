#include "settings/school_profile_rules.h"

#include "core/arabic_count.h"
#include "core/utf8.h"

namespace veskar::settings {
namespace {

bool profileIsSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

} // namespace

std::string trimmedProfileText(std::string_view typed) {
  const std::u32string text = decodeUtf8(typed);
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && profileIsSpace(text[first]))
    ++first;
  while (last > first && profileIsSpace(text[last - 1]))
    --last;
  return encodeUtf8(std::u32string_view(text).substr(first, last - first));
}

std::optional<std::string> profileTextProblem(const ProfileTextField& field, std::string_view text) {
  const std::size_t length = decodeUtf8(text).size();
  if (length <= field.maxLength) return std::nullopt;
  return std::string(field.caption) +
         " أطول من المسموح: " + countedNoun(static_cast<std::int64_t>(field.maxLength), nouns::letter) +
         " على الأكثر، والمكتوب " + countedNoun(static_cast<std::int64_t>(length), nouns::letter) + ".";
}

std::string logoTooLargeMessage() {
  return "ملف الصورة أكبر من 1 ميغابايت. اختر صورة أصغر؛ بقي الشعار السابق كما هو.";
}

std::string logoTooWideMessage() {
  return "أبعاد الصورة أكبر من " + std::to_string(kLogoMaxSide) + " × " + std::to_string(kLogoMaxSide) +
         " بكسل. اختر صورة أصغر؛ بقي الشعار السابق كما هو.";
}

std::string logoUnreadableMessage() {
  return "تعذّر فتح الملف المختار؛ بقي الشعار السابق كما هو.";
}

std::string logoNotAPictureMessage() {
  return "الملف المختار ليس صورة PNG أو JPEG صالحة؛ بقي الشعار السابق كما هو.";
}

} // namespace veskar::settings

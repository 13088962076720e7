#include "core/failure_text.h"

#include <filesystem>
#include <new>

namespace veskar {

namespace {

constexpr const char* kUnexpected = "حدث خطأ غير متوقع";

// Whether the text's first letter is Arabic: the program's own messages open with an
// Arabic word, while a system's text (which may name an Arabic folder further on) opens
// with its own language's.
bool opensInArabic(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return false;
      continue;
    }
    // Arabic letters are U+0600..U+06FF and U+0750..U+077F: UTF-8 lead bytes D8..DD.
    // Arabic-Indic digits (U+0660..U+0669) and marks lead with D9 as well, which is fine:
    // no other language's text opens with them.
    if (c >= 0xD8 && c <= 0xDD) return true;
    if (c >= 0xC0) {
      // Another letter or sign: skip its continuation bytes.
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
        ++i;
    }
  }
  return false;
}

} // namespace

std::string fileSystemReason(std::error_code code) {
  if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
    return "لا يوجد إذن بالوصول إلى الملف أو المجلد";
  if (code == std::errc::no_space_on_device || code == std::errc::file_too_large)
    return "لا توجد مساحة كافية على القرص";
  if (code == std::errc::no_such_file_or_directory || code == std::errc::no_such_device)
    return "الملف أو المجلد غير موجود";
  if (code == std::errc::read_only_file_system) return "القرص للقراءة فقط";
  if (code == std::errc::file_exists) return "يوجد ملف أو مجلد بالاسم نفسه";
  if (code == std::errc::is_a_directory) return "يوجد مجلد بالاسم نفسه";
  if (code == std::errc::not_a_directory) return "جزء من المسار ملف وليس مجلدًا";
  if (code == std::errc::filename_too_long) return "المسار أطول مما يسمح به النظام";
  if (code == std::errc::device_or_resource_busy || code == std::errc::text_file_busy)
    return "الملف مفتوح في برنامج آخر";
  if (code == std::errc::directory_not_empty) return "المجلد غير فارغ";
  if (code == std::errc::not_enough_memory) return "لا تتوفر ذاكرة كافية";
  return "تعذّر الوصول إلى الملف أو المجلد";
}

std::string failureText(std::string_view message) {
  if (opensInArabic(message)) return std::string(message);
  return kUnexpected;
}

std::string failureText(const std::exception& error) {
  if (const auto* files = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
    return fileSystemReason(files->code());
  if (const auto* system = dynamic_cast<const std::system_error*>(&error))
    if (system->code().category() == std::generic_category() ||
        system->code().category() == std::system_category())
      return fileSystemReason(system->code());
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "لا تتوفر ذاكرة كافية";
  return failureText(std::string_view(error.what()));
}

std::string failureText(const std::exception_ptr& error) {
  if (!error) return kUnexpected;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return failureText(e);
  } catch (...) {
  }
  return kUnexpected;
}

} // namespace veskar

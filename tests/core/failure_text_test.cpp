// What a teacher reads of a failure: the program's own Arabic messages, else an Arabic
// reason for the kind of failure, never a system's English text.
#include "core/failure_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace veskar {
namespace {

TEST(FailureText, ShowsArabicMessagesAndGivesAnArabicReasonForTheRest) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::exception_ptr error;
    const char* shown;
  };
  const Case cases[] = {
      {"the program's own message", std::make_exception_ptr(std::runtime_error("الملف غير موجود")),
       "الملف غير موجود"},
      {"own message after a mark", std::make_exception_ptr(std::runtime_error("«مدرسة النور» مستخدمة")),
       "«مدرسة النور» مستخدمة"},
      // A system's text that names an Arabic folder is still the system's text.
      {"English naming an Arabic folder",
       std::make_exception_ptr(std::runtime_error("Cannot write /home/t/فيسكار/a.pdf: Permission denied")),
       "حدث خطأ غير متوقع"},
      {"file system, by its code",
       std::make_exception_ptr(fs::filesystem_error("directory iterator cannot open directory",
                                                    fs::path("/x/مدرسة"),
                                                    std::make_error_code(std::errc::not_a_directory))),
       "جزء من المسار ملف وليس مجلدًا"},
      {"no room",
       std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::no_space_on_device))),
       "لا توجد مساحة كافية على القرص"},
      {"no permission",
       std::make_exception_ptr(
           fs::filesystem_error("rename", std::make_error_code(std::errc::permission_denied))),
       "لا يوجد إذن بالوصول إلى الملف أو المجلد"},
      {"out of memory", std::make_exception_ptr(std::bad_alloc()), "لا تتوفر ذاكرة كافية"},
      {"not an exception", std::make_exception_ptr(42), "حدث خطأ غير متوقع"},
      {"none", std::exception_ptr(), "حدث خطأ غير متوقع"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(failureText(c.error), c.shown) << c.what;
  EXPECT_EQ(failureText(std::string_view("unknown error")), "حدث خطأ غير متوقع");
  EXPECT_EQ(failureText(std::string_view("تعذّر حفظ الملف")), "تعذّر حفظ الملف");
}

} // namespace
} // namespace veskar

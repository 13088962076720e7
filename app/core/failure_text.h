#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace veskar {

// What a teacher reads of a failure. The program's own messages for the user are written
// in Arabic and are shown as they are; a reason in English (the system's, a library's or
// a message meant for the log) never reaches the screen: it gives way to an Arabic one
// for its kind. Log the original text where it is caught.

// The reason of a file-system failure by its code ("لا يوجد إذن بالوصول إلى الملف أو
// المجلد", "لا توجد مساحة كافية على القرص", ...).
std::string fileSystemReason(std::error_code code);

// The message when its first letter is Arabic (a text of the program's own), else
// "حدث خطأ غير متوقع".
std::string failureText(std::string_view message);
// The same for a caught failure; a file-system failure gives its reason by code.
std::string failureText(const std::exception& error);
std::string failureText(const std::exception_ptr& error);

} // namespace veskar

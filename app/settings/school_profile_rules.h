#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar::settings {

// One text of the school profile form: its caption and the most characters it keeps.
struct ProfileTextField {
  const char* caption;
  std::size_t maxLength;
};

inline constexpr ProfileTextField kMinistryNumberField{"الرقم الوزاري", 30};
inline constexpr ProfileTextField kCityField{"المدينة", 60};
inline constexpr ProfileTextField kAddressField{"العنوان", 200};
inline constexpr ProfileTextField kContactField{"جهة الاتصال المسؤولة", 100};

// The logo: a PNG or JPEG file of at most 1 MiB whose picture is at most 4000 pixels
// on each side (a small file can still unpack into a huge picture).
inline constexpr std::int64_t kLogoMaxBytes = 1024 * 1024;
inline constexpr int kLogoMaxSide = 4000;

// Why the (trimmed) text cannot be kept in `field`, as a message for the user, or none.
// Every field may stay empty.
std::optional<std::string> profileTextProblem(const ProfileTextField& field, std::string_view text);

// The refusals of a chosen logo file.
std::string logoTooLargeMessage();
std::string logoTooWideMessage();
std::string logoUnreadableMessage();
std::string logoNotAPictureMessage();

} // namespace veskar::settings

#include "correction/session_label.h"

#include "core/bidi.h"

#include <cctype>

namespace veskar::correction {
namespace {

// Whether `text` is "YYYY-MM-DD HH:MM".
bool sessionLabelIsStamp(std::string_view text) {
  constexpr std::string_view shape = "dddd-dd-dd dd:dd";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

} // namespace

std::string sessionLabelRun(std::string_view label) {
  constexpr std::string_view separator = " \u00b7 ";
  const std::size_t cut = label.rfind(separator);
  if (cut == std::string_view::npos || !sessionLabelIsStamp(label.substr(cut + separator.size())))
    return userRun(label);
  // The date and time read as typed, left to right, whatever stands before them.
  return userRun(label.substr(0, cut)) + std::string(separator) +
         numberRun(label.substr(cut + separator.size()));
}

} // namespace veskar::correction

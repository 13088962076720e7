#pragma once

// File names at the file system's limit of 255 bytes for one name, as a scanner or a
// teacher makes them from a long Arabic title.
#include <cstddef>
#include <string>

namespace veskar::testing {

// A name of exactly `bytes` bytes of UTF-8: Arabic letters (two bytes each), one Latin
// letter when the count is odd, then `tail` ("_p0001.jpg", ".pdf").
inline std::string arabicFileName(std::size_t bytes, const std::string& tail) {
  std::string name;
  const std::string letters[] = {"ا", "ل", "ع", "ل", "و", "م"};
  for (std::size_t i = 0; name.size() + 2 <= bytes - tail.size(); ++i)
    name += letters[i % std::size(letters)];
  if (name.size() < bytes - tail.size()) name += "x";
  return name + tail;
}

} // namespace veskar::testing

#pragma once

// Every blank that is not ASCII and that pasted text or an older file brings, and each
// of them alone, before a text and after it: the table the paths that read a person's
// text are run over.

#include <array>
#include <string>
#include <vector>

namespace veskar::testing::blanks {

struct Blank {
  const char* name;
  const char* utf8;
};

inline constexpr std::array<Blank, 16> kBlanks{{
    {"U+00A0", "\u00A0"},
    {"U+2000", "\u2000"},
    {"U+2001", "\u2001"},
    {"U+2002", "\u2002"},
    {"U+2003", "\u2003"},
    {"U+2004", "\u2004"},
    {"U+2005", "\u2005"},
    {"U+2006", "\u2006"},
    {"U+2007", "\u2007"},
    {"U+2008", "\u2008"},
    {"U+2009", "\u2009"},
    {"U+200A", "\u200A"},
    {"U+202F", "\u202F"},
    {"U+205F", "\u205F"},
    {"U+3000", "\u3000"},
    {"U+FEFF", "\uFEFF"},
}};

struct Form {
  std::string label; // "U+00A0 leading" and the like, for the failure message
  std::string text;
};

// Each blank alone (twice over, as a field of only blanks is usually pasted).
inline std::vector<Form> alone() {
  std::vector<Form> out;
  for (const Blank& b : kBlanks)
    out.push_back({std::string(b.name) + " alone", std::string(b.utf8) + b.utf8});
  return out;
}

// `text` with each blank before it and after it.
inline std::vector<Form> around(const std::string& text) {
  std::vector<Form> out;
  for (const Blank& b : kBlanks) {
    out.push_back({std::string(b.name) + " leading", b.utf8 + text});
    out.push_back({std::string(b.name) + " trailing", text + b.utf8});
  }
  return out;
}

} // namespace veskar::testing::blanks

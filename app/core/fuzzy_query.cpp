#include "core/fuzzy_query.h"

#include "core/arabic_text.h"

namespace veskar {
namespace {

// The non-empty pieces of `text` between spaces.
template <typename F>
void forEachWord(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) f(text.substr(start, end - start));
    start = end + 1;
  }
}

bool contains(std::string_view hay, std::string_view needle) {
  return hay.find(needle) != std::string_view::npos;
}

} // namespace

FuzzyQuery::FuzzyQuery(std::string_view rawQuery) : text_(normalizeArabic(rawQuery)) {
  forEachWord(text_, [&](std::string_view token) {
    tokens_.emplace_back(token);
    tokenUnits_.push_back(utf16Units(token));
    tolerances_.push_back(tokenUnits_.back().size() > kShortTokenUnits ? 2 : 1);
  });
}

bool FuzzyQuery::matches(std::string_view rawCandidate) const {
  if (isEmpty()) return true;
  return matchesNormalized(normalizeArabic(rawCandidate));
}

bool FuzzyQuery::matchesNormalized(std::string_view text) const {
  return matchesWords(text, true);
}

bool FuzzyQuery::matchesLiteral(std::string_view text) const {
  return matchesWords(text, false);
}

bool FuzzyQuery::matchesWords(std::string_view text, bool fuzzy) const {
  if (isEmpty() || contains(text, text_)) return true;
  if (tokens_.empty()) return false;
  thread_local std::vector<std::string_view> words;
  words.clear();
  forEachWord(text, [](std::string_view w) { words.push_back(w); });
  if (words.empty()) return false;

  thread_local std::u16string wordUnits;
  for (std::size_t t = 0; t < tokens_.size(); ++t) {
    const std::string_view token = tokens_[t];
    bool found = false;
    for (const std::string_view word : words)
      if (contains(word, token) || contains(token, word)) {
        found = true;
        break;
      }
    if (!found && fuzzy) {
      const std::u16string& tokenUnits = tokenUnits_[t];
      const std::size_t tolerance = tolerances_[t];
      for (const std::string_view word : words) {
        utf16UnitsInto(word, wordUnits);
        const std::size_t gap = wordUnits.size() > tokenUnits.size() ? wordUnits.size() - tokenUnits.size()
                                                                     : tokenUnits.size() - wordUnits.size();
        // The distance is at least the difference of the lengths.
        if (gap <= tolerance && levenshtein(tokenUnits, wordUnits) <= tolerance) {
          found = true;
          break;
        }
      }
    }
    if (!found) return false;
  }
  return true;
}

} // namespace veskar

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veskar {

// A search query that forgives written variants and small typing errors in Arabic names.
// Made once per query text; the candidate side is normalised by the caller
// (`matchesNormalized`, `matchesLiteral`) or here (`matches`).
class FuzzyQuery {
public:
  // Tokens longer than this many UTF-16 code units tolerate two edits, others one.
  static constexpr std::size_t kShortTokenUnits = 6;

  explicit FuzzyQuery(std::string_view rawQuery = {});

  // normalizeArabic of the raw query.
  const std::string& text() const { return text_; }
  bool isEmpty() const { return text_.empty(); }
  // The text split at spaces, empty pieces dropped.
  const std::vector<std::string>& tokens() const { return tokens_; }
  // One tolerance per token: 2 when it is longer than six code units, else 1.
  const std::vector<std::size_t>& tolerances() const { return tolerances_; }

  // True for an empty query, else matchesNormalized of the normalised candidate.
  bool matches(std::string_view rawCandidate) const;
  // True when the query is empty, when the text contains the whole query, or when
  // every token matches a word of the text: the word contains the token, the token
  // contains the word, or their edit distance is at most the token's tolerance.
  bool matchesNormalized(std::string_view text) const;
  // The same with containment only, never the edit distance.
  bool matchesLiteral(std::string_view text) const;

private:
  bool matchesWords(std::string_view text, bool fuzzy) const;

  std::string text_;
  std::vector<std::string> tokens_;
  std::vector<std::u16string> tokenUnits_;
  std::vector<std::size_t> tolerances_;
};

} // namespace veskar

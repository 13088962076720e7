#pragma once

#include <string>
#include <vector>

namespace veskar::shell {

enum class LegalIcon { privacy, terms };

// One legal document shown by the terms gate: a plain-text body made of an opening
// sentence and paragraphs separated by blank lines.
struct LegalSection {
  LegalIcon icon;
  std::string title;
  std::string body;

  friend bool operator==(const LegalSection&, const LegalSection&) = default;
};

// The privacy policy, then the terms of use.
const std::vector<LegalSection>& legalSections();

// The body without leading and trailing white space, as it is displayed.
std::string trimmedBody(const std::string& body);

} // namespace veskar::shell

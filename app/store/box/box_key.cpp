#include "store/box/box_key.h"

#include "shell/text.h"
#include "store/box/box_errors.h"
#include "store/box/utf8.h"

namespace veskar::store {

std::string BoxKey::toString() const {
  return isInteger() ? std::to_string(integer()) : text();
}

void BoxKey::validate() const {
  if (isInteger()) {
    if (integer() < 0 || integer() > maxInteger)
      throw BoxRefused("Integer key out of range 0..4294967295: " + std::to_string(integer()));
    return;
  }
  if (text().size() > maxTextBytes)
    throw BoxRefused("Text key longer than 255 bytes (" + std::to_string(text().size()) + " bytes)");
  if (!isWellFormedUtf8(text())) throw BoxRefused("Text key is not well-formed UTF-8");
}

bool BoxKeyLess::operator()(const BoxKey& a, const BoxKey& b) const {
  if (a.isInteger() != b.isInteger()) return a.isInteger();
  if (a.isInteger()) return a.integer() < b.integer();
  return compareUtf16(a.text(), b.text()) < 0;
}

} // namespace veskar::store

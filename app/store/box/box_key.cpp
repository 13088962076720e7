#include "store/box/box_key.h"

#include "core/text.h"
#include "store/box/box_errors.h"
#include "store/box/utf8.h"

#include <algorithm>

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
  // Byte order is UTF-16 order up to the first differing byte; when both differing bytes
  // are ASCII they are whole characters and decide. Otherwise compare as UTF-16.
  const std::string& x = a.text();
  const std::string& y = b.text();
  const size_t n = std::min(x.size(), y.size());
  size_t i = 0;
  while (i < n && x[i] == y[i])
    ++i;
  if (i == n) return x.size() < y.size();
  const auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
  if (cx < 0x80 && cy < 0x80) return cx < cy;
  return compareUtf16(x, y) < 0;
}

} // namespace veskar::store

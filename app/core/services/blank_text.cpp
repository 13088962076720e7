#include "core/services/blank_text.h"

#include "core/blanks.h"

namespace veskar {

// Every blank lies in the basic plane, so a surrogate half is never one.
QString trimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin].unicode()))
    ++begin;
  while (end > begin && isBlank(text[end - 1].unicode()))
    --end;
  return text.sliced(begin, end - begin).toString();
}

} // namespace veskar

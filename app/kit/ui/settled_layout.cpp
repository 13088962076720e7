#include "kit/ui/settled_layout.h"

#include <QCoreApplication>
#include <QEvent>

namespace veskar::kit {

void settlePendingLayouts() {
  // One pass runs the requests posted before it; those they post run in the next. A
  // window's widgets nest a handful deep (a page, its scroll, a column, a card, the card's
  // scroll): a few more passes than that leave nothing waiting.
  constexpr int kPasses = 12;
  for (int pass = 0; pass < kPasses; ++pass)
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace veskar::kit

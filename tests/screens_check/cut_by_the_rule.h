#pragma once

// Whether a one-line text of the kit shows by the one rule: whole where its box has room
// for it, else cut with "…" and shown whole as its tooltip.

#include "kit/ui/line_clamp_label.h"

#include <gtest/gtest.h>

namespace veskar::testing {

inline void expectCutByTheRule(const kit::LineClampLabel* label) {
  ASSERT_NE(label, nullptr);
  SCOPED_TRACE(label->text().toStdString());
  // The label's natural width keeps two pixels clear of the text's own advance.
  if (label->naturalWidth() > label->width() + 2) {
    EXPECT_TRUE(label->isElided()) << "wider than its box and not cut";
  }
  if (label->isElided()) {
    EXPECT_GT(label->naturalWidth(), label->width()) << "cut though its box holds it whole";
    EXPECT_EQ(label->toolTip(), label->text()) << "cut without its whole text as tooltip";
    EXPECT_TRUE(label->shownLines().join(QString()).contains(QChar(0x2026)));
  }
}

} // namespace veskar::testing

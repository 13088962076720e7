#pragma once

#include <QToolButton>

namespace veskar::kit {

// One segment of a segmented choice. It keeps a checked state for its look, and is
// announced to assistive tools as a button that is selected or not (never as a check
// box): the segment's label is its name, and pressing it clicks it.
class SegmentButton : public QToolButton {
  Q_OBJECT
public:
  explicit SegmentButton(QWidget* parent = nullptr);
};

} // namespace veskar::kit

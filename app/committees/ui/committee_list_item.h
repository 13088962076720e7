#pragma once

#include "model/school/committee.h"

#include <QColor>
#include <QFrame>

#include <functional>

class QLabel;

namespace veskar::kit {
class LineClampLabel;
}

namespace veskar::committees {

// The occupancy bar of a committee: 5 high with rounded ends, filled from the start edge
// to `fill` (0..1) in `tone` over the divider colour at half strength. A full committee
// shows the whole bar in its colour.
class OccupancyBar : public QWidget {
  Q_OBJECT
public:
  explicit OccupancyBar(QWidget* parent = nullptr);
  void setFill(double fill, const QColor& tone);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double fill_ = 0;
  QColor tone_;
};

// One committee of the page's list: its name (one line, cut with an ellipsis, heavier
// when selected) and occupancy, the room and supervisor on one line below, and an
// occupancy bar. Built once per committee and shown again with new values after each
// change; a click, or Enter or Space once Tab has brought the focus to it, runs `onTap`.
class CommitteeListItem : public QFrame {
  Q_OBJECT
public:
  CommitteeListItem(std::function<void()> onTap, QWidget* parent);

  void present(const model::Committee& committee, int assigned, bool selected);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  std::function<void()> onTap_;
  kit::LineClampLabel* name_;
  kit::LineClampLabel* details_;
  QLabel* occupancy_;
  OccupancyBar* bar_;
};

} // namespace veskar::committees

#pragma once

#include "model/school/committee.h"

#include <QFrame>

#include <functional>

class QLabel;

namespace veskar::kit {
class LineClampLabel;
}

namespace veskar::committees {

// One committee of the page's list: its name (one line, cut with an ellipsis, heavier
// when selected) and occupancy, the room and supervisor on one line below, and an
// occupancy bar. Built once per committee and shown again with new values after each
// change; a click runs `onTap`.
class CommitteeListItem : public QFrame {
  Q_OBJECT
public:
  CommitteeListItem(std::function<void()> onTap, QWidget* parent);

  void present(const model::Committee& committee, int assigned, bool selected);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  std::function<void()> onTap_;
  kit::LineClampLabel* name_;
  kit::LineClampLabel* details_;
  QLabel* occupancy_;
  QFrame* bar_;
};

} // namespace veskar::committees

#pragma once

#include "committees/committee_roster.h"
#include "model/school/org_structure.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace veskar::committees {

// The students of the school at a glance, for the page's header: total, seated and
// unseated (from 260 wide), the spread over the grades, solid as far as each grade is
// seated (from 420 wide), and a menu with the breakdown per grade grouped by parent.
class StatsBar : public QWidget {
  Q_OBJECT
public:
  StatsBar(const CommitteesState& state, const model::OrgStructure& structure, QWidget* parent = nullptr);

  // The figures and the bar shown beside the menu at the current width.
  int visibleElements() const;
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void adapt(int width);

  QWidget* total_;
  QWidget* assigned_;
  QWidget* unassigned_;
  QWidget* bar_;
  QToolButton* menu_;
};

} // namespace veskar::committees

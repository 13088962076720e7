#pragma once

#include "committees/committee_enums.h"
#include "committees/committee_roster.h"
#include "model/school/committee.h"
#include "model/school/org_structure.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace veskar::kit {
class LineClampLabel;
class SearchField;
class SegmentedControl;
} // namespace veskar::kit

namespace veskar::committees {

class CompositionBar;
class MemberListModel;

// The colour of a committee's occupancy for the widget's palette.
QColor occupancyColor(const QWidget* widget, int assigned, long long capacity);

// One committee: its header (name, details, occupancy, edit and actions), and its
// seated students with a search, grade, attendance and page-size filters and a pager.
// The member list is one model over the current page only, and only its rows in view
// have their move buttons: a page of a thousand members is filtered, paged and laid out
// as fast as a page of fifty. Tab still walks every row's button in order. Changes no
// data: edits, deletion, home-study placement and moves go to the page through the
// callbacks.
class CommitteeDetailPane : public QWidget {
  Q_OBJECT
public:
  struct Actions {
    std::function<void(const CommitteeMember&)> onMove;
    std::function<void()> onEdit;
    std::function<void()> onDelete;
    std::function<void()> onHomeStudy;
  };
  CommitteeDetailPane(const model::OrgStructure& structure, Actions actions, QWidget* parent = nullptr);

  // The widest the toolbar, the member list and the pager grow.
  static constexpr int kReadableWidth = 760;

  // Shows the committee; another committee than before resets page, search, grade and
  // attendance (the page size stays), the same one keeps them and the list's scroll.
  void setCommittee(const model::Committee& committee, int assignedCount, std::vector<GroupCount> composition,
                    std::vector<CommitteeMember> members);

  int page() const { return page_; }
  int pageCount() const;
  const std::vector<CommitteeMember>& filtered() const { return filtered_; }
  // The members of the page shown, in list order.
  const std::vector<CommitteeMember>& shown() const;
  bool compositionExpanded() const { return compositionExpanded_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The header, the composition and the filters of the committee, then its roster.
  void rebuild();
  void showComposition();
  // The roster for the filters, the search and the page in force.
  void showRoster();
  // The move buttons of the rows in view (and of the focused one); the others go.
  void syncMoveButtons();
  QToolButton* moveButton(int row);
  void focusMoveButton(int row, Qt::FocusReason reason);
  // Fits the pane to its room: a line too narrow for its controls puts them on two
  // lines, and a pane too low for its toolbar, a few rows and its pager scrolls whole,
  // its list then as tall as the rows of the page (one scroll bar, never two).
  void fitRoom();
  void setPage(int page);
  QWidget* buildPager(QWidget* parent);

  model::OrgStructure structure_;
  Actions actions_;
  model::Committee committee_{};
  int assigned_ = 0;
  std::vector<GroupCount> composition_;
  std::vector<CommitteeMember> members_;
  std::vector<CommitteeMember> filtered_;
  std::string query_;
  std::optional<std::string> gradeId_;
  CommitteeAttendance attendance_ = CommitteeAttendance::all;
  int pageSize_ = 50;
  int page_ = 0;
  bool filling_ = false;
  bool compositionExpanded_ = false;

  kit::LineClampLabel* name_;
  kit::LineClampLabel* details_;
  QLabel* occupancy_;
  QPushButton* compositionToggle_;
  CompositionBar* compositionBar_;
  QLabel* compositionText_;
  QWidget* compositionDetails_;
  QScrollArea* scroll_;
  QWidget* content_;
  QBoxLayout* filterLine_;
  QBoxLayout* pagerLine_;
  QWidget* pagerBox_;
  QStackedWidget* body_;
  kit::SearchField* search_;
  QComboBox* grade_;
  kit::SegmentedControl* attendanceBox_;
  QComboBox* pageSizeBox_;
  QLabel* matching_;
  QListView* list_;
  MemberListModel* model_;
  std::map<int, QPointer<QToolButton>> moveButtons_; // by row, the buttons of the rows in view
  QLabel* noMatch_;
  QWidget* pager_;
  QLabel* range_;
  QToolButton* first_;
  QToolButton* previous_;
  QToolButton* pageMenu_;
  QToolButton* next_;
  QToolButton* last_;
};

} // namespace veskar::committees

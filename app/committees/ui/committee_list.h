#pragma once

#include "committees/committee_roster.h"
#include "model/school/committee.h"

#include <QScrollArea>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPushButton;

namespace veskar::kit {
class LazyGrid;
}

namespace veskar::committees {

class CommitteeListItem;

// The committees page's list: a row a committee, in the order given, and the outlined
// "لجنة جديدة" after the last. Only the rows in view are made, as they come into view; a
// row made stays for its committee, hidden while a search leaves it out and shown again
// as it was when the search is taken back, and shows a change of its committee in place.
// The scroll position stays where the user left it.
class CommitteeList : public QScrollArea {
  Q_OBJECT
public:
  CommitteeList(std::function<void(const std::string& committeeId)> onOpen, std::function<void()> onAdd,
                QWidget* parent = nullptr);
  ~CommitteeList() override;

  // Shows `shown` in their order, each with its number of seated students, the one of
  // `selectedId` marked. The rows of committees no longer among `all` go.
  void showCommittees(std::vector<model::Committee> shown, const std::vector<model::Committee>& all,
                      const std::map<std::string, int>& assignedCounts,
                      const std::optional<std::string>& selectedId);
  kit::LazyGrid* rows() const { return rows_; }

private:
  // What a made row shows.
  struct Shown {
    model::Committee committee;
    int assigned = 0;
    bool selected = false;
    bool operator==(const Shown&) const = default;
  };
  QWidget* makeRow(int index);
  int rowHeightAt(int index, int width) const;
  Shown shownAt(int index) const;

  std::function<void(const std::string&)> onOpen_;
  kit::LazyGrid* rows_ = nullptr;
  QPushButton* add_ = nullptr;
  std::vector<model::Committee> committees_;
  std::map<std::string, int> assigned_;
  std::optional<std::string> selected_;
  std::map<std::string, Shown> made_;
  // A row never shown: how high a row stands, with and without its line of details.
  std::unique_ptr<CommitteeListItem> probe_;
  mutable std::map<std::pair<int, bool>, int> heights_;
};

} // namespace veskar::committees

#include "committees/ui/committee_list.h"

#include "committees/ui/committee_list_item.h"
#include "kit/services/app_theme.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/lazy_grid.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <set>

namespace veskar::committees {
namespace {

constexpr int kCommitteeRowGap = 4;

// Whether a committee's row shows the line under its name (room or supervisor).
bool showsDetails(const model::Committee& c) {
  return !c.room.empty() || (c.supervisor && !c.supervisor->empty());
}

} // namespace

CommitteeList::CommitteeList(std::function<void(const std::string&)> onOpen, std::function<void()> onAdd,
                             QWidget* parent)
    : QScrollArea(parent), onOpen_(std::move(onOpen)) {
  setObjectName("committeeList");
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame); // the divider beside it is its edge
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setSpacing(kCommitteeRowGap);
  rows_ = new kit::LazyGrid([this](int index) { return makeRow(index); }, body);
  rows_->setObjectName("committeeRows");
  rows_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = kCommitteeRowGap},
                  [this](int index, int width) { return rowHeightAt(index, width); });
  column->addWidget(rows_);
  add_ = new QPushButton(kit::icon("add", kit::AppTheme::current().color(&kit::ColorScheme::primary)),
                         QStringLiteral("لجنة جديدة"), body);
  add_->setObjectName("addCommittee");
  add_->setProperty("variant", "outlined");
  add_->setIconSize(QSize(18, 18));
  connect(add_, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
    if (onAdd) onAdd();
  });
  column->addWidget(add_);
  column->addStretch(1);
  setWidget(body);
  probe_ = std::make_unique<CommitteeListItem>(std::function<void()>{}, nullptr);
  probe_->setObjectName("committeeListProbe");
}

CommitteeList::~CommitteeList() = default;

CommitteeList::Shown CommitteeList::shownAt(int index) const {
  const model::Committee& c = committees_.at(static_cast<std::size_t>(index));
  const auto count = assigned_.find(c.id);
  return {c, count != assigned_.end() ? count->second : 0, selected_ == c.id};
}

QWidget* CommitteeList::makeRow(int index) {
  const Shown shown = shownAt(index);
  QPointer<CommitteeList> self(this);
  auto* row = new CommitteeListItem(
      [self, id = shown.committee.id] {
        if (self && self->onOpen_) self->onOpen_(id);
      },
      rows_);
  row->present(shown.committee, shown.assigned, shown.selected);
  made_[shown.committee.id] = shown;
  return row;
}

int CommitteeList::rowHeightAt(int index, int width) const {
  // A row is one line of name and occupancy, the line of details when it has one, and
  // the bar: every row with details stands as high as any other, and so without.
  const bool details = showsDetails(committees_.at(static_cast<std::size_t>(index)));
  auto known = heights_.find({width, details});
  if (known == heights_.end()) {
    model::Committee sample;
    sample.name = "—";
    if (details) sample.room = "—";
    probe_->present(sample, 0, false);
    probe_->ensurePolished();
    const int height =
        probe_->hasHeightForWidth() ? probe_->heightForWidth(width) : probe_->sizeHint().height();
    known = heights_.emplace(std::pair{width, details}, height).first;
  }
  return known->second;
}

void CommitteeList::showCommittees(std::vector<model::Committee> shown,
                                   const std::vector<model::Committee>& all,
                                   const std::map<std::string, int>& assignedCounts,
                                   const std::optional<std::string>& selectedId) {
  QScrollBar* scroll = verticalScrollBar();
  const int at = scroll->value();
  // The rows of deleted committees (all of them when the committees are made anew).
  std::set<std::string> present;
  for (const auto& c : all)
    present.insert(c.id);
  for (auto it = made_.begin(); it != made_.end();) {
    if (present.contains(it->first)) {
      ++it;
      continue;
    }
    rows_->forget(it->first);
    it = made_.erase(it);
  }
  committees_ = std::move(shown);
  assigned_ = assignedCounts;
  selected_ = selectedId;
  std::vector<std::string> keys;
  keys.reserve(committees_.size());
  for (std::size_t i = 0; i < committees_.size(); ++i) {
    const std::string& id = committees_[i].id;
    keys.push_back(id);
    // A row made shows its committee's change in place; rows left out keep what they show
    // until they come back.
    const auto made = made_.find(id);
    if (made == made_.end()) continue;
    const Shown now = shownAt(static_cast<int>(i));
    if (made->second == now) continue;
    auto* row = qobject_cast<CommitteeListItem*>(rows_->viewOf(id));
    if (row == nullptr) {
      made_.erase(made);
      continue;
    }
    if (showsDetails(made->second.committee) != showsDetails(now.committee)) rows_->measureAgain(id);
    row->present(now.committee, now.assigned, now.selected);
    made->second = now;
  }
  rows_->setKeys(std::move(keys));
  widget()->layout()->activate();
  scroll->setValue(at);
  // The scroll area learns the list's new height on its next layout pass.
  QPointer<QScrollBar> bar = scroll;
  QTimer::singleShot(0, this, [bar, at] {
    if (bar) bar->setValue(at);
  });
}

} // namespace veskar::committees

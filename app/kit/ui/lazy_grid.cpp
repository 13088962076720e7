#include "kit/ui/lazy_grid.h"

#include "kit/ui/keys_lists.h"
#include "kit/ui/tab_chain.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace veskar::kit {

namespace {

// How far beyond the part in view views are made, so that a short scroll finds them made.
constexpr int kMakeAhead = 160;
// How far beyond it views made are kept shown: a view is hidden only once well out of view,
// so that scrolling to and fro over an edge does not hide and show it at every step.
constexpr int kKeepShown = 480;

} // namespace

LazyGrid::LazyGrid(Make make, QWidget* parent) : QWidget(parent), make_(std::move(make)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  markKeysList(this, {.count = [this] { return static_cast<int>(keys_.size()); },
                      .itemAt = [this](int index) { return viewAt(index); },
                      .make = [this](int index) { return ensureMade(index); },
                      .indexOf = [this](const QWidget* w) { return indexOfView(w); }});
  // Tab that reaches a view makes its neighbours, so that it goes on through all items.
  focusFollower_ = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* now) { takeFocusFrom(now); });
}

LazyGrid::~LazyGrid() {
  // The views leave with the grid: their focus passing on is none of its business.
  disconnect(focusFollower_);
}

void LazyGrid::setShape(Shape shape, HeightOf heightOf) {
  shape_ = shape;
  heightOf_ = std::move(heightOf);
  measuredWidth_ = -1;
  for (auto& h : heights_)
    h = Heights{};
  measured_ = false;
  updateGeometry();
  layOut();
}

void LazyGrid::setKeys(std::vector<std::string> keys) {
  keys_ = std::move(keys);
  indexOf_.clear();
  indexOf_.reserve(keys_.size());
  for (std::size_t i = 0; i < keys_.size(); ++i)
    indexOf_.emplace(keys_[i], static_cast<int>(i));
  measured_ = false;
  updateGeometry();
  layOut();
}

void LazyGrid::forget(const std::string& key) {
  for (auto& h : heights_)
    h.byKey.erase(key);
  measured_ = false;
  const auto it = views_.find(key);
  if (it == views_.end()) return;
  QPointer<QWidget> view = it->second;
  views_.erase(it);
  if (!view) return;
  // Later: the view may be the one handling the event that changed what it shows.
  view->hide();
  view->deleteLater();
}

void LazyGrid::measureAgain(const std::string& key) {
  for (auto& h : heights_)
    h.byKey.erase(key);
  measured_ = false;
  updateGeometry();
  layOut();
}

void LazyGrid::forgetAll() {
  std::vector<std::string> made;
  made.reserve(views_.size());
  for (const auto& [key, view] : views_)
    made.push_back(key);
  for (const auto& key : made)
    forget(key);
  for (auto& h : heights_)
    h = Heights{};
  measured_ = false;
}

QWidget* LazyGrid::viewAt(int index) const {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return nullptr;
  return viewOf(keys_[static_cast<std::size_t>(index)]);
}

QWidget* LazyGrid::viewOf(const std::string& key) const {
  const auto it = views_.find(key);
  return it != views_.end() ? it->second.data() : nullptr;
}

std::vector<QWidget*> LazyGrid::views() const {
  std::vector<QWidget*> out;
  for (const auto& key : keys_)
    if (QWidget* view = viewOf(key)) out.push_back(view);
  return out;
}

int LazyGrid::columnsAt(int width) const {
  if (shape_.maxTileWidth <= 0) return 1;
  return std::max(
      1, static_cast<int>(std::ceil(static_cast<double>(width) / (shape_.maxTileWidth + shape_.spacing))));
}

int LazyGrid::tileWidthAt(int width) const {
  const int columns = columnsAt(width);
  return std::max(1, (width - shape_.spacing * (columns - 1)) / columns);
}

std::unordered_map<std::string, int>& LazyGrid::heightsAt(int width) const {
  if (heights_[0].width == width) return heights_[0].byKey;
  if (heights_[1].width != width) {
    heights_[1].width = width;
    heights_[1].byKey.clear();
  }
  std::swap(heights_[0], heights_[1]);
  return heights_[0].byKey;
}

void LazyGrid::measure(int width) const {
  if (measured_ && width == measuredWidth_) return;
  measuredWidth_ = width;
  measured_ = true;
  tops_.assign(keys_.size() + 1, 0);
  guessed_ = shape_.unseenHeight > 0 && !isVisible();
  if (guessed_) {
    const int pitch = shape_.unseenHeight + shape_.spacing;
    for (std::size_t i = 0; i <= keys_.size(); ++i)
      tops_[i] = static_cast<int>(i) * pitch;
    tops_[keys_.size()] = keys_.empty() ? 0 : tops_[keys_.size()] - shape_.spacing;
    return;
  }
  auto& heights = heightsAt(width);
  int y = 0;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    tops_[i] = y;
    auto it = heights.find(keys_[i]);
    if (it == heights.end()) {
      const int h = heightOf_ ? heightOf_(static_cast<int>(i), width) : 0;
      it = heights.emplace(keys_[i], std::max(0, h)).first;
    }
    y += it->second + shape_.spacing;
  }
  tops_[keys_.size()] = keys_.empty() ? 0 : y - shape_.spacing;
}

int LazyGrid::heightForWidth(int width) const {
  const int n = static_cast<int>(keys_.size());
  if (n == 0) return 0;
  if (shape_.maxTileWidth > 0) {
    const int columns = columnsAt(width);
    const int rows = (n + columns - 1) / columns;
    return rows * shape_.tileHeight + (rows - 1) * shape_.spacing;
  }
  measure(width);
  return tops_.back();
}

QSize LazyGrid::sizeHint() const {
  if (shape_.maxTileWidth > 0) return {shape_.maxTileWidth, heightForWidth(shape_.maxTileWidth)};
  // Rows of one item: as high as at the width last measured (a scroll area round the
  // grid asks its height at its own width).
  const int width = measuredWidth_ > 0 ? measuredWidth_ : this->width();
  return {width, width > 0 ? heightForWidth(width) : 0};
}

QSize LazyGrid::minimumSizeHint() const {
  return {0, 0};
}

QRect LazyGrid::itemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return {};
  const int width = this->width();
  if (shape_.maxTileWidth > 0) {
    const int columns = columnsAt(width);
    const int tile = tileWidthAt(width);
    const int row = index / columns;
    const int column = index % columns;
    const QRect logical(column * (tile + shape_.spacing), row * (shape_.tileHeight + shape_.spacing), tile,
                        shape_.tileHeight);
    return QStyle::visualRect(layoutDirection(), rect(), logical);
  }
  measure(width);
  const auto i = static_cast<std::size_t>(index);
  return {0, tops_[i], width, tops_[i + 1] - tops_[i] - (i + 1 < keys_.size() ? shape_.spacing : 0)};
}

QRect LazyGrid::shownRect() const {
  if (!isVisible()) return {};
  // Cut by the scroll areas the grid stands in, not by where their holders stand: a sheet
  // sliding in from out of the window shows the items it will show once in.
  QRect shown = rect();
  QPoint offset;
  for (const QWidget* w = this; !w->isWindow() && w->parentWidget() != nullptr; w = w->parentWidget()) {
    offset += w->pos();
    const QWidget* holder = w->parentWidget();
    const auto* area = qobject_cast<const QAbstractScrollArea*>(holder->parentWidget());
    if (area == nullptr || area->viewport() != holder) continue;
    shown &= QRect(-offset, holder->size());
    if (shown.isEmpty()) return {};
  }
  return shown;
}

int LazyGrid::indexOfView(const QWidget* view) const {
  for (const QWidget* w = view; w != nullptr && w != this; w = w->parentWidget()) {
    if (w->parentWidget() != this) continue;
    for (const auto& [key, made] : views_)
      if (made.data() == w) {
        const auto it = indexOf_.find(key);
        return it != indexOf_.end() ? it->second : -1;
      }
    return -1;
  }
  return -1;
}

QWidget* LazyGrid::makeView(int index) {
  const std::string& key = keys_[static_cast<std::size_t>(index)];
  QWidget* view = make_ ? make_(index) : nullptr;
  if (view == nullptr) return nullptr;
  if (view->parentWidget() != this) view->setParent(this);
  views_[key] = view;
  chainDue_ = true;
  return view;
}

QWidget* LazyGrid::ensureMade(int index) {
  if (index < 0 || index >= static_cast<int>(keys_.size())) return nullptr;
  QWidget* view = viewAt(index);
  if (view == nullptr) view = makeView(index);
  if (view == nullptr) return nullptr;
  const QRect place = itemRect(index);
  if (view->geometry() != place) view->setGeometry(place);
  if (view->isHidden()) {
    view->show();
    chainDue_ = true;
  }
  if (chainDue_) chainTabOrder();
  return view;
}

void LazyGrid::layOut() {
  if (laying_) return;
  laying_ = true;
  watchScrollAreas();
  const int n = static_cast<int>(keys_.size());
  const QRect shown = shownRect();
  // The items to show: those in view and a little beyond; with the focus in a view, that
  // one and its neighbours too.
  int first = 0, last = -1; // made and shown
  int keepFirst = 0, keepLast = -1;
  if (!shown.isEmpty() && n > 0) {
    const auto rangeOf = [&](int top, int bottom, int& from, int& to) {
      if (shape_.maxTileWidth > 0) {
        const int columns = columnsAt(width());
        const int pitch = std::max(1, shape_.tileHeight + shape_.spacing);
        from = std::max(0, top / pitch) * columns;
        to = std::min(n - 1, (std::max(0, bottom) / pitch + 1) * columns - 1);
      } else {
        measure(width());
        const auto begin = tops_.begin();
        const auto end = tops_.begin() + n;
        from = static_cast<int>(std::upper_bound(begin, end, top) - begin) - 1;
        from = std::max(0, from);
        to = static_cast<int>(std::upper_bound(begin, end, bottom) - begin) - 1;
        to = std::min(n - 1, to);
      }
    };
    rangeOf(shown.top() - kMakeAhead, shown.bottom() + kMakeAhead, first, last);
    rangeOf(shown.top() - kKeepShown, shown.bottom() + kKeepShown, keepFirst, keepLast);
  }
  // With the focus in a view, the views Tab reaches from it stay: the items on either side
  // up to the first whose view takes the keys.
  int reachFirst = 0, reachLast = -1;
  if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && isAncestorOf(focus)) {
    if (const int focused = indexOfView(focus); focused >= 0) {
      reachFirst = madeStopFrom(focused - 1, -1);
      reachLast = madeStopFrom(focused + 1, 1);
    }
  }

  for (int i = first; i <= last; ++i) {
    QWidget* view = viewAt(i);
    if (view == nullptr) view = makeView(i);
    if (view == nullptr) continue;
    const QRect place = itemRect(i);
    if (view->geometry() != place) view->setGeometry(place);
    if (view->isHidden()) {
      view->show();
      chainDue_ = true;
    }
  }
  // The views out of view, and those of items no longer shown, are hidden (they are not
  // laid out while hidden); the one holding the focus and its neighbours stay.
  std::vector<QPointer<QWidget>> leaving;
  for (const auto& [key, view] : views_) {
    if (!view || view->isHidden()) continue;
    const auto it = indexOf_.find(key);
    const int index = it != indexOf_.end() ? it->second : -1;
    const bool kept = index >= 0 && ((index >= keepFirst && index <= keepLast) ||
                                     (index >= reachFirst && index <= reachLast));
    if (!kept) {
      leaving.push_back(view);
    } else if (index < first || index > last) {
      const QRect place = itemRect(index);
      if (view->geometry() != place) view->setGeometry(place);
    }
  }
  for (const auto& view : leaving)
    if (view) view->hide();
  if (chainDue_) chainTabOrder();
  laying_ = false;
}

void LazyGrid::watchScrollAreas() {
  std::vector<QPointer<QAbstractScrollArea>> areas;
  for (QWidget* w = parentWidget(); w != nullptr && !w->isWindow(); w = w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()->isAncestorOf(this))
      areas.emplace_back(area);
  if (areas == scrollAreas_) return;
  for (const auto& c : scrollConnections_)
    disconnect(c);
  scrollConnections_.clear();
  for (const auto& area : scrollAreas_)
    if (area) area->viewport()->removeEventFilter(this);
  scrollAreas_ = std::move(areas);
  for (const auto& area : scrollAreas_) {
    // Scrolling moves what is in view: the views come before the area paints.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
      scrollConnections_.push_back(connect(bar, &QScrollBar::valueChanged, this, [this] { layOut(); }));
    area->viewport()->installEventFilter(this);
  }
}

void LazyGrid::chainTabOrder() {
  chainDue_ = false;
  // After the last widget before the grid that Tab stops at.
  std::vector<QWidget*> stops;
  for (QWidget* view : views())
    if (!view->isHidden())
      for (QWidget* stop : tabStopsOf(view))
        stops.push_back(stop);
  chainTabStops(tabStopBefore(this), stops);
}

void LazyGrid::takeFocusFrom(QWidget* now) {
  if (laying_ || now == nullptr || !isAncestorOf(now)) return;
  const int index = indexOfView(now);
  if (index < 0) return;
  reachStop(index - 1, -1);
  reachStop(index + 1, 1);
}

int LazyGrid::madeStopFrom(int index, int step) const {
  const int n = static_cast<int>(keys_.size());
  int i = index;
  for (; i >= 0 && i < n; i += step) {
    QWidget* view = viewAt(i);
    if (view == nullptr || !tabStopsOf(view).empty()) return i;
  }
  return std::clamp(i, 0, std::max(0, n - 1));
}

void LazyGrid::reachStop(int index, int step) {
  // Items whose views take no keys (a heading, a row of text) are passed over: Tab goes on
  // to the next item that takes them, not out of the grid.
  const int n = static_cast<int>(keys_.size());
  for (int i = index; i >= 0 && i < n; i += step) {
    QWidget* view = ensureMade(i);
    if (view != nullptr && !tabStopsOf(view).empty()) return;
  }
}

bool LazyGrid::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
  case QEvent::Resize:
    measured_ = measured_ && width() == measuredWidth_;
    layOut();
    break;
  case QEvent::Show:
    // Items only taken to have a height while unseen are measured now.
    if (guessed_) {
      measured_ = false;
      updateGeometry();
    }
    layOut();
    break;
  case QEvent::Move:
  case QEvent::LayoutDirectionChange:
  case QEvent::ParentChange:
    layOut();
    break;
  default:
    break;
  }
  return handled;
}

bool LazyGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    for (const auto& area : scrollAreas_)
      if (area && watched == area->viewport()) {
        layOut();
        break;
      }
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace veskar::kit

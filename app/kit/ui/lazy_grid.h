#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QAbstractScrollArea;

namespace veskar::kit {

// A list of many items of one kind (exam cards, folder tiles, rows of students), of which
// only the items in view have a view of their own: an item's view is made as it comes into
// view in whatever scroll area the grid stands in, hidden as it leaves, and kept for its
// item's key, so a new list of keys (a search, a reload) shows the views it already made
// again and makes none twice. A view is made again only when its key is forgotten (what
// it shows changed).
//
// The items stand in rows from the reading start of the grid's direction: tiles of one
// height side by side, as many a row as fit at a most width and sharing the row's width,
// or one item a row across the width, each as high as `heightOf` says. The grid is as high
// as its rows at its width. By keys the grid is one stop, a list (kit/ui/keys_lists.h): Tab
// enters it on its current item, the arrows go from item to item in the keys' order, making
// the next view where it is not made yet.
class LazyGrid : public QWidget {
  Q_OBJECT
public:
  // Makes the view of the item at `index` of the keys; the grid takes it.
  using Make = std::function<QWidget*(int index)>;
  // The height of the item at `index` at a width (rows of one item only).
  using HeightOf = std::function<int(int index, int width)>;

  struct Shape {
    // Tiles at most this wide side by side; 0: one item a row across the width.
    int maxTileWidth = 0;
    // The height of every tile (tiles side by side only).
    int tileHeight = 0;
    int spacing = 8;
    // Rows of one item: when above 0, the height each item is taken to have while the grid
    // is unseen, measured only once the grid is shown. An unseen grid is asked its height
    // at every width its holders pass through on their way to their own; items costly to
    // measure are then measured once, at the width they are seen at.
    int unseenHeight = 0;
  };

  explicit LazyGrid(Make make, QWidget* parent = nullptr);
  ~LazyGrid() override;

  // How the items stand; rows of one item take their heights from `heightOf`.
  void setShape(Shape shape, HeightOf heightOf = {});
  const Shape& shape() const { return shape_; }
  // The items to show, by key, in their order. Views made for other keys are hidden
  // and kept.
  void setKeys(std::vector<std::string> keys);
  const std::vector<std::string>& keys() const { return keys_; }
  // Drops the view made for `key`, and what was measured of it: what it shows changed.
  void forget(const std::string& key);
  // Measures the item of `key` again, its view kept: it shows a change that moved its
  // height in place.
  void measureAgain(const std::string& key);
  void forgetAll();

  // The view of the item at `index`, when it is made.
  QWidget* viewAt(int index) const;
  QWidget* viewOf(const std::string& key) const;
  // The views made of the items shown, in their order.
  std::vector<QWidget*> views() const;
  // Makes the view of the item at `index` now, in view or not.
  QWidget* ensureMade(int index);
  // The index of the item whose view holds `widget`, or -1.
  int indexOf(const QWidget* widget) const { return indexOfView(widget); }
  // Where the item at `index` stands in the grid at its width.
  QRect itemRect(int index) const;
  // Tiles a row at a width.
  int columnsAt(int width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The items' heights and tops at `width` (rows of one item).
  void measure(int width) const;
  int tileWidthAt(int width) const;
  // The part of the grid that can be seen, in its own coordinates.
  QRect shownRect() const;
  // Makes and places the views in view and hides the others.
  void layOut();
  void watchScrollAreas();
  void chainTabOrder();
  void takeFocusFrom(QWidget* now);
  // Makes the items from `index` on, a `step` at a time, up to the first whose view Tab
  // stops at.
  void reachStop(int index, int step);
  // The first item from `index` on, a `step` at a time, whose view Tab stops at or that is
  // not made; the end reached when none is.
  int madeStopFrom(int index, int step) const;
  QWidget* makeView(int index);
  int indexOfView(const QWidget* view) const;

  Make make_;
  HeightOf heightOf_;
  Shape shape_;
  std::vector<std::string> keys_;
  std::unordered_map<std::string, int> indexOf_;
  std::unordered_map<std::string, QPointer<QWidget>> views_;
  // Rows of one item: the heights measured at the last two widths asked (a scroll area
  // asks at its width with and without its scroll bar), and the tops at `measuredWidth_`.
  struct Heights {
    int width = -1;
    std::unordered_map<std::string, int> byKey;
  };
  std::unordered_map<std::string, int>& heightsAt(int width) const;
  mutable Heights heights_[2];
  mutable int measuredWidth_ = -1;
  mutable std::vector<int> tops_;
  mutable bool measured_ = false;
  // The tops were worked out from `Shape::unseenHeight`, not measured.
  mutable bool guessed_ = false;
  std::vector<QPointer<QAbstractScrollArea>> scrollAreas_;
  std::vector<QMetaObject::Connection> scrollConnections_;
  QMetaObject::Connection focusFollower_;
  bool laying_ = false;
  bool chainDue_ = false;
};

} // namespace veskar::kit

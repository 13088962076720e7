#pragma once

#include <QScrollArea>

#include <functional>

class QAbstractScrollArea;

namespace veskar::kit {

class FillOrScrollSlot;

// A column with one part that scrolls by itself (a list) among parts that do not (a
// title, filters, a summary). While there is room for the column with that part at its
// least height, everything else keeps its place and the part fills the rest of the height
// and scrolls; on a lower room the whole column scrolls as one, the part shown whole in
// it. So one of the two scrolls, never one inside the other, and nothing in the column is
// laid out below its least height.
class FillOrScrollArea : public QScrollArea {
  Q_OBJECT
public:
  // The height `filler` takes to show all it holds at a width, its own scrolling off.
  using FullHeight = std::function<int(int width)>;

  // `content` is the column; `filler`, already in the column's layout (with the stretch
  // that gives it the rest of the height), is the part that scrolls by itself; `least` its
  // least height while it does. Without `fullHeight` a scroll area's full height is its
  // content's, and an item view's that of all its rows.
  FillOrScrollArea(QWidget* content, QWidget* filler, int least, FullHeight fullHeight = {},
                   QWidget* parent = nullptr);

  // Whether the whole column scrolls now (the room is lower than it needs).
  bool scrollsWhole() const;
  // A sheet keeps its list in view as it opens: on a room too low for the column with the
  // list at its least height, the parts above the list scroll by themselves and the list
  // stands under them at that height (while they keep at least a few lines of room; lower
  // still, the whole column scrolls, opened at the list: its top at least height on view
  // until the person scrolls). Off unless set.
  void setPinsList(bool pins);
  bool listPinned() const;
  // A new list came (read for another choice): it is brought into view as on opening.
  void showListAgain();
  QWidget* filler() const { return filler_; }
  // What the filler shows changed in a way the area does not see (another tab or page):
  // its full height is measured again.
  void measureAgain();
  // The filler's least height while it scrolls, measured anew (a list's first row as laid
  // out at its width).
  void setFillerLeast(int least);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

  // The height `area` needs to show all it holds, its own scroll bars off.
  static int fullHeightOf(const QAbstractScrollArea* area);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int columnHeightAt(int width) const;
  int leastColumnHeightAt(int width) const;
  int wholeColumnHeightAt(int width) const;
  void layOut();
  void placePinned();
  // While the whole column scrolls and nobody scrolled it yet, the list's top on view.
  void showListTop();
  // The least room the parts above a pinned list keep.
  static constexpr int kPinnedTopLeast = 96;
  // The air kept under a list's first row brought into view.
  static constexpr int kRowAir = 8;

  QWidget* filler_;
  FillOrScrollSlot* slot_;
  bool laying_ = false;
  bool pinsList_ = false;
  // The person moved the column (a list held at its top from then on would jump back).
  bool scrolledByPerson_ = false;
  bool placing_ = false;
};

} // namespace veskar::kit

#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractScrollArea;
class QBoxLayout;

namespace veskar::kit {

class DialogPanelColumn;

// Where a dialog's buttons stand. Under the part that scrolls, so that they stay in view
// however low the window; but in a window so low that they would leave that part too
// little room for the dialog's first field (with the caption over it), they go back to
// the end of the content and scroll with it: the dialog then opens on its first field,
// and its buttons are one scroll away. Taller again, they stand under the content anew.
class DialogActionsPlace : public QObject {
public:
  using FirstField = std::function<QWidget*()>;
  // Made before `actions` leaves the content's layout: its place there is kept.
  // Without `firstField` the buttons stay under the part that scrolls at every height.
  DialogActionsPlace(QWidget* content, QWidget* actions, QAbstractScrollArea* scroll,
                     DialogPanelColumn* column, QMargins pinnedMargins, int gap, FirstField firstField);

  // Stands the buttons under the part that scrolls (as the dialog is built).
  void pin();
  bool pinned() const { return pinned_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void unpin();
  void follow();
  void showFirstField();
  // The room the part that scrolls has, or would have, with the buttons under it.
  int roomWithButtonsPinned() const;

  QPointer<QWidget> content_;
  QPointer<QWidget> actions_;
  QPointer<QAbstractScrollArea> scroll_;
  DialogPanelColumn* column_;
  QPointer<QBoxLayout> home_;
  int homeIndex_ = -1;
  QMargins homeMargins_;
  QMargins pinnedMargins_;
  int gap_;
  FirstField firstField_;
  bool pinned_ = false;
  int pinnedHeight_ = 0; // the buttons' height as they last stood under the content
  bool moving_ = false;
  bool followPending_ = false;
};

} // namespace veskar::kit

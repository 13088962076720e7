#pragma once

#include <QScrollArea>

namespace veskar::kit {

// A scroll area, fitted to its content's width, that shows its scroll bar only for content
// taller than the area at the area's whole width. (Qt's own rule measures the content at
// the width beside a bar once one shows: a bar shown for a moment while a dialog settles
// narrows the content, makes it taller, and so stays over content that fits.)
class WholeWidthScrollArea : public QScrollArea {
public:
  explicit WholeWidthScrollArea(QWidget* parent = nullptr);

  // Whether the dialog this area stands in scrolls its content anyway (set by the dialog).
  // An area that keeps its height under a limit of its own may then stand at its
  // content's whole height instead, so that it does not scroll inside the dialog's scroll.
  bool inScrollingDialog() const { return inScrollingDialog_; }
  void setInScrollingDialog(bool scrolling);

protected:
  // Called once `inScrollingDialog` has changed, before the area asks to be measured again.
  virtual void scrollingDialogChanged() {}
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void showBarOnlyWhenNeeded();

  bool inScrollingDialog_ = false;
};

} // namespace veskar::kit

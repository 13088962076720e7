#pragma once

#include <QWidget>

#include <functional>

namespace veskar::kit {

// A full page pushed over the main window (objectName "pageRoute"): it covers the
// whole window, follows its size while no later page covers it (followWindowSize) and
// holds one page until closed. Screens that open another screen and wait for it (the
// exam folder page, the designer) use it. It is a route of the keys (kit/ui/keys_rule.h):
// while it stands, what it covers takes no keys, and they come back to the control that
// had them once it closes.
class PageRoute : public QWidget {
  Q_OBJECT
public:
  // Shows `page` over the window of `context` (which takes ownership); `onClosed` runs
  // once when the route closes. None when `context` has no window.
  static PageRoute* push(QWidget* context, QWidget* page, std::function<void()> onClosed = {});
  // The route holding `view`, or none.
  static PageRoute* of(const QWidget* view);

  QWidget* page() const { return page_; }
  // Closes the route (the page is deleted later); further calls do nothing.
  void pop();

private:
  PageRoute(QWidget* window, QWidget* page, std::function<void()> onClosed);

  QWidget* page_;
  std::function<void()> onClosed_;
  bool closed_ = false;
};

// Shows `page` itself as a full page over the window of `context` (a route of the keys, as
// above): it fills the window and follows its size while no later page covers it until the
// page is destroyed; `onClosed` runs then. The page leaves by deleting itself
// (deleteLater). False (and the page deleted) when `context` has no window.
bool pushFullPage(QWidget* context, QWidget* page, std::function<void()> onClosed);

} // namespace veskar::kit

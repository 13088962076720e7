#include "kit/ui/closes_when_wide.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/page_route.h"
#include "kit/ui/responsive_context.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace veskar::kit {
namespace {

// Watches the window a route stands over, and closes the route once a resize has let the
// window's own arrangement show what it shows.
class ShownByItselfWatch : public QObject {
public:
  ShownByItselfWatch(QWidget* route, std::function<bool()> shownByItself, std::function<void()> close)
      : QObject(route), window_(route->parentWidget()), shownByItself_(std::move(shownByItself)),
        close_(std::move(close)) {
    if (!shownByItself_) {
      shownByItself_ = [window = window_] { return window && !ResponsiveContext::isCompact(window); };
    }
    if (window_) window_->installEventFilter(this);
  }
  ~ShownByItselfWatch() override {
    if (window_) window_->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Judged once the window's own arrangement has followed the resize.
    if (watched == window_ && event->type() == QEvent::Resize && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (close_ && shownByItself_()) std::exchange(close_, nullptr)();
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QPointer<QWidget> window_;
  std::function<bool()> shownByItself_;
  std::function<void()> close_;
  bool pending_ = false;
};

} // namespace

void closeWhenShownByItself(AppDialogRoute* route, std::function<bool()> shownByItself) {
  if (route == nullptr) return;
  new ShownByItselfWatch(route, std::move(shownByItself), [route = QPointer<AppDialogRoute>(route)] {
    if (!route) return;
    route->hide(); // gone at once: no slide down over the wide arrangement
    route->dismiss();
  });
}

void closeWhenShownByItself(PageRoute* route, std::function<bool()> shownByItself) {
  if (route == nullptr) return;
  new ShownByItselfWatch(route, std::move(shownByItself), [route = QPointer<PageRoute>(route)] {
    if (route) route->pop();
  });
}

} // namespace veskar::kit

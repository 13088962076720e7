#include "kit/ui/window_pages.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace veskar::kit {

namespace {

// The full pages of one window, in the order they were pushed (the last on top).
class WindowPages : public QObject {
public:
  explicit WindowPages(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("windowPages"));
    window->installEventFilter(this);
  }

  static WindowPages* of(QWidget* window) {
    if (auto* pages =
            window->findChild<WindowPages*>(QStringLiteral("windowPages"), Qt::FindDirectChildrenOnly))
      return pages;
    return new WindowPages(window);
  }

  void add(QWidget* page) {
    pages_.emplace_back(page);
    page->installEventFilter(this);
    connect(page, &QObject::destroyed, this, [this] { fitTop(); });
    fit(page);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::Resize:
      if (watched == window_) fitTop();
      break;
    case QEvent::Show:
    case QEvent::Hide:
      // A page shown or gone changes which one is on top.
      if (watched != window_) fitTop();
      break;
    default:
      break;
    }
    return false;
  }

private:
  void fit(QWidget* page) const {
    if (page->geometry() != window_->rect()) page->setGeometry(window_->rect());
  }

  // The top page shown takes the window's size; the ones it covers keep theirs.
  void fitTop() {
    std::erase_if(pages_, [](const QPointer<QWidget>& page) { return page.isNull(); });
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
      QWidget* page = it->data();
      if (page->isHidden()) continue;
      fit(page);
      return;
    }
  }

  QPointer<QWidget> window_;
  std::vector<QPointer<QWidget>> pages_;
};

} // namespace

void followWindowSize(QWidget* page, QWidget* window) {
  if (page == nullptr || window == nullptr) return;
  WindowPages::of(window)->add(page);
}

} // namespace veskar::kit

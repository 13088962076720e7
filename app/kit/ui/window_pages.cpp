#include "kit/ui/window_pages.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>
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
    // A page being deleted may still look shown to the pages' guards: it leaves by name.
    connect(page, &QObject::destroyed, this, [this, page] {
      std::erase_if(pages_, [page](const QPointer<QWidget>& p) { return p.isNull() || p.data() == page; });
      fitTop();
    });
    fit(page);
  }

  // Whether a full page of the window is shown (over the window's own content).
  bool covered() {
    std::erase_if(pages_, [](const QPointer<QWidget>& page) { return page.isNull(); });
    return std::any_of(pages_.begin(), pages_.end(),
                       [](const QPointer<QWidget>& page) { return !page->isHidden(); });
  }

  void addContent(QLayout* layout) { contents_.emplace_back(layout); }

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

  // The top page shown takes the window's size; the ones it covers keep theirs, and so
  // does the window's own content under them. With no page shown, the content fills its
  // holder again.
  void fitTop() {
    std::erase_if(pages_, [](const QPointer<QWidget>& page) { return page.isNull(); });
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
      QWidget* page = it->data();
      if (page->isHidden()) continue;
      fit(page);
      return;
    }
    std::erase_if(contents_, [](const QPointer<QLayout>& layout) { return layout.isNull(); });
    for (const QPointer<QLayout>& layout : contents_)
      if (QWidget* holder = layout->parentWidget()) layout->setGeometry(holder->rect());
  }

  QPointer<QWidget> window_;
  std::vector<QPointer<QWidget>> pages_;
  std::vector<QPointer<QLayout>> contents_;
};

// The layout of a holder of the window's content: it asks for the content's sizes and
// gives the content the holder's rectangle, except while a full page covers the window.
class UnderPagesLayout : public QLayout {
public:
  UnderPagesLayout(QWidget* holder, QWidget* content, WindowPages* pages) : QLayout(holder), pages_(pages) {
    setContentsMargins(0, 0, 0, 0);
    addWidget(content);
  }
  ~UnderPagesLayout() override { delete item_; }

  void addItem(QLayoutItem* item) override {
    delete item_;
    item_ = item;
  }
  int count() const override { return item_ != nullptr ? 1 : 0; }
  QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
  QLayoutItem* takeAt(int index) override {
    if (index != 0) return nullptr;
    return std::exchange(item_, nullptr);
  }
  QSize sizeHint() const override { return item_ != nullptr ? item_->sizeHint() : QSize(); }
  QSize minimumSize() const override { return item_ != nullptr ? item_->minimumSize() : QSize(); }
  QSize maximumSize() const override {
    return item_ != nullptr ? item_->maximumSize() : QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX);
  }
  Qt::Orientations expandingDirections() const override {
    return item_ != nullptr ? item_->expandingDirections() : Qt::Orientations();
  }
  bool hasHeightForWidth() const override { return item_ != nullptr && item_->hasHeightForWidth(); }
  int heightForWidth(int width) const override {
    return item_ != nullptr ? item_->heightForWidth(width) : -1;
  }

  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    if (item_ == nullptr || (pages_ && pages_->covered())) return;
    if (item_->geometry() != rect) item_->setGeometry(rect);
  }

private:
  QLayoutItem* item_ = nullptr;
  QPointer<WindowPages> pages_;
};

} // namespace

void followWindowSize(QWidget* page, QWidget* window) {
  if (page == nullptr || window == nullptr) return;
  WindowPages::of(window)->add(page);
}

void followWindowSizeUnderPages(QWidget* content, QWidget* holder, QWidget* window) {
  if (content == nullptr || holder == nullptr || window == nullptr || holder->layout() != nullptr) return;
  WindowPages* pages = WindowPages::of(window);
  holder->setSizePolicy(content->sizePolicy());
  pages->addContent(new UnderPagesLayout(holder, content, pages));
}

} // namespace veskar::kit

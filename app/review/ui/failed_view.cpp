#include "review/ui/failed_view.h"

#include "kit/services/app_theme.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/busy_focus.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/font_icon.h"
#include "review/ui/review_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace veskar::review {

namespace {

// Scrolls the view's content where nothing around it scrolls (a low desktop window, the
// review queue's pane). Inside a part that scrolls already (the compact results, which
// scroll above their bar in a low window) it shows the content whole and asks for its
// height instead: one part scrolls, never one inside the other.
class FailedViewScroll : public QScrollArea {
public:
  using QScrollArea::QScrollArea;

  QSize minimumSizeHint() const override {
    const QSize own = QScrollArea::minimumSizeHint();
    return withinScroll() ? QSize(own.width(), wholeHeight()) : own;
  }
  QSize sizeHint() const override {
    const QSize own = QScrollArea::sizeHint();
    return withinScroll() ? QSize(own.width(), std::max(own.height(), wholeHeight())) : own;
  }

protected:
  bool event(QEvent* event) override {
    // Where it stands is known once it is shown (the detail it is in may be placed, or
    // moved between the wide and the compact screen, after it was made).
    if (event->type() == QEvent::Show) follow();
    return QScrollArea::event(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    // Its lines wrap at its width: a new width asks for a new height.
    if (withinScroll() && event->size().width() != event->oldSize().width()) updateGeometry();
  }

private:
  bool withinScroll() const {
    for (const QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
      const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
      if (area != nullptr && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
          area->viewport()->isAncestorOf(this))
        return true;
    }
    return false;
  }
  int wholeHeight() const {
    const QWidget* content = widget();
    if (content == nullptr) return 0;
    const int width = this->width() > 0 ? this->width() : content->sizeHint().width();
    return content->hasHeightForWidth() ? content->heightForWidth(width)
                                        : content->minimumSizeHint().height();
  }
  void follow() {
    const Qt::ScrollBarPolicy policy = withinScroll() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
    updateGeometry();
  }
};

} // namespace

QStringList FailedView::reasonLines(const std::vector<model::ProcessingError>& errors, int marksFound) {
  for (const auto& error : errors) {
    if (error.type == model::ProcessingErrorType::registrationMarksNotFound) {
      return {QStringLiteral("لم يتم العثور على علامات التسجيل (وجدنا %1/4). الورقة غالبًا مقرّبة جدًا أو غير "
                             "مؤطّرة بالكامل.")
                  .arg(marksFound)};
    }
  }
  QStringList lines;
  for (std::size_t i = 0; i < errors.size() && i < 3; ++i)
    lines << QStringLiteral("• ") + qs(errors[i].message);
  return lines;
}

FailedView::FailedView(std::vector<model::ProcessingError> errors, int marksFound, RescanFn onRescan,
                       QWidget* parent)
    : QWidget(parent), onRescan_(std::move(onRescan)) {
  setObjectName("failedView");
  // Centred where there is room; in a place too low for it, it scrolls rather than press
  // its title and button to slivers (or stands whole in what scrolls around it).
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new FailedViewScroll(this);
  scroll->setObjectName("failedViewScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  frame->addWidget(scroll);
  auto* content = new QWidget(scroll);
  content->setObjectName("failedViewContent");
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addStretch(1);

  auto* icon = new QLabel(content);
  icon->setObjectName("failedViewIcon");
  icon->setPixmap(kit::icon("broken_image", ReviewLook::muted()).pixmap(56, 56));
  icon->setAlignment(Qt::AlignCenter);
  outer->addWidget(icon);
  outer->addSpacing(12);

  auto* title = textLabel(kTitle, 17, QFont::Bold, content);
  title->setObjectName("failedViewTitle");
  title->setAlignment(Qt::AlignCenter);
  outer->addWidget(title);
  outer->addSpacing(8);

  for (const QString& line : reasonLines(errors, marksFound)) {
    auto* label = textLabel(line, 13, QFont::Normal, content);
    label->setObjectName("failedViewReason");
    label->setAlignment(Qt::AlignCenter);
    setLabelColor(label, ReviewLook::muted());
    outer->addWidget(label);
  }
  outer->addSpacing(16);

  button_ = new QPushButton(kButton, content);
  button_->setObjectName("failedViewRescan");
  button_->setIcon(kit::icon("scanner", kit::AppTheme::current().color(&kit::ColorScheme::onPrimary)));
  button_->setCursor(Qt::PointingHandCursor);
  connect(button_, &QPushButton::clicked, this, &FailedView::rescan);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(button_);
  ring_ = new kit::BusyRing(18, content);
  ring_->hide();
  buttonRow->addWidget(ring_, 0, Qt::AlignVCenter);
  buttonRow->addStretch(1);
  outer->addLayout(buttonRow);
  outer->addSpacing(8);

  auto* hint = textLabel(QStringLiteral("اختر صورة أوضح لنفس الورقة — دون الحاجة لإعادة مسح الدفعة كلها"), 12,
                         QFont::Normal, content);
  hint->setObjectName("failedViewHint");
  hint->setAlignment(Qt::AlignCenter);
  setLabelColor(hint, ReviewLook::muted());
  outer->addWidget(hint);
  outer->addStretch(1);
}

void FailedView::setBusy(bool busy) {
  busy_ = busy;
  kit::setEnabledKeepingFocus(this, {button_}, !busy); // the pane around stays where it was
  button_->setText(busy ? kBusy : kButton);
  ring_->setVisible(busy);
}

void FailedView::rescan() {
  if (busy_ || !onRescan_) return;
  setBusy(true);
  QPointer<FailedView> self(this);
  try {
    onRescan_([self](bool ok) {
      if (!self) return;
      if (!ok) kit::showRefusal(self, kRefusal);
      self->setBusy(false);
    });
  } catch (...) {
    if (self) self->setBusy(false);
    throw;
  }
}

} // namespace veskar::review

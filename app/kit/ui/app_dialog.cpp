#include "kit/ui/app_dialog.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/dialog_actions_place.h"
#include "kit/ui/dialog_panel_column.h"
#include "kit/ui/keys_routes.h"
#include "kit/ui/message_label.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/tab_order.h"
#include "kit/ui/whole_width_scroll.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::kit {
namespace {

constexpr int kSlideMs = 250;
constexpr int kDialogPadding = 24;
constexpr int kDialogMinWidth = 280;
// The least room a centred dialog leaves at the window's sides, and above and below it.
constexpr int kDialogSideMargin = 40;
constexpr int kDialogEndMargin = 24;
constexpr int kSheetMaxWidth = 640;
constexpr int kActionsGap = 16;

void repolish(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
}

// The first widget of `panel`'s Tab chain that Tab stops on now, or none.
QWidget* firstTabStop(QWidget* panel) {
  for (QWidget* w = panel->nextInFocusChain(); w != nullptr && w != panel; w = w->nextInFocusChain()) {
    if (!panel->isAncestorOf(w)) continue;
    if (w->isVisible() && w->isEnabled() && w->focusProxy() == nullptr &&
        (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      return w;
  }
  return nullptr;
}

// The content of a dialog or sheet, scrolled when the window is too low for it: it
// asks for its content's full size, and below that the content keeps its own minimum
// height and scrolls instead of squeezing its fields. Between the two the content takes
// the height there is: a list inside it that scrolls by itself gives up its room first,
// so that one part scrolls, never a part that scrolls inside another.
class DialogContentScroll : public QScrollArea {
public:
  explicit DialogContentScroll(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setObjectName("appDialogScroll");
    setFrameShape(QFrame::NoFrame);
    // The content is laid out here (below), not by Qt's rule, which never lays content
    // that asks for a height by its width out below that height.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false); // the panel's own background shows through
    QSizePolicy policy = content->sizePolicy();
    policy.setHeightForWidth(content->hasHeightForWidth());
    setSizePolicy(policy);
    // A field that takes the focus comes into view, as the dialog opens or by a click or
    // Tab, however low the window: the keys typed go where the eye is.
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { keepInView(now); });
  }
  // The focus leaves the fields as they are destroyed with it: by then this is no scroll
  // area any more.
  ~DialogContentScroll() override { disconnect(focusWatch_); }
  QSize sizeHint() const override {
    return widget() ? fullSize(withinLimits(widget()->sizeHint())) : QScrollArea::sizeHint();
  }
  bool event(QEvent* event) override {
    // The content asked for another size: the panel's layout measures the scroll area
    // again (it keeps the size it measured last until told).
    if (event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      layOutContent();
    }
    return QScrollArea::event(event);
  }
  // The content laid itself out again (a part shown or hidden, text changed): its
  // height may have changed with it, so the panel measures the scroll area again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      layOutContent();
    }
    return QScrollArea::eventFilter(watched, event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    layOutContent();
  }
  // At its narrowest it keeps room for the scroll bar beside the content's own
  // narrowest, so content that scrolls is never squeezed under the bar. Above an action
  // row it gives up all its height before the buttons give up any: in a window too low
  // for both, the buttons stay whole and what is above them scrolls, down to none of it.
  // In a sheet or a panel of a stated height it takes what the heading leaves, however little.
  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize min = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    const int least = givesWayFirst_ ? 0 : std::min(min.height(), kMinimumVisible);
    return {min.width() + verticalScrollBar()->sizeHint().width(), least};
  }
  void setGivesWayFirst(bool first) {
    if (givesWayFirst_ == first) return;
    givesWayFirst_ = first;
    updateGeometry();
  }
  bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
  int heightForWidth(int w) const override {
    if (!widget()) return -1;
    // Measured at the full width: the dialog is as tall as its content there, and no line
    // of height is kept for a bar. Content taller than the window gets the window's height.
    return contentHeightAt(std::max(1, w - 2 * frameWidth())) + 2 * frameWidth();
  }

private:
  // The height the content asks for at a width: what it lays out at that width. Its
  // least height is no measure of it (a part measured before it has its width may ask
  // more there), unless the content has no height by its width.
  int contentHeightAt(int inner) const {
    QWidget* content = widget();
    inner = contentWidthIn(inner);
    const int h = content->hasHeightForWidth()
                      ? content->heightForWidth(inner)
                      : std::max(content->sizeHint().height(), content->minimumSizeHint().height());
    // Content of a set height (an editor with its own scrolling) asks for that height.
    return std::clamp(h, content->minimumHeight(), content->maximumHeight());
  }
  // The width the content takes in `inner`: its own least or most width may differ.
  int contentWidthIn(int inner) const {
    return std::clamp(inner, widget()->minimumWidth(),
                      std::max(widget()->minimumWidth(), widget()->maximumWidth()));
  }
  // The least height the content can be laid out in at a width: what it asks for, less
  // what the parts of it that scroll by themselves (a list, an editor) may give up down to
  // their own least height. Its fields and texts keep their height.
  // `wholeGive`: whether a whole-width area (a box of text shown whole where there is room)
  // gives up its room too; once the dialog scrolls anyway it keeps it, so that it does not
  // scroll inside the dialog's scroll.
  int contentLeastHeightAt(int inner, bool wholeGive = true) const {
    QWidget* content = widget();
    int give = 0;
    for (QAbstractScrollArea* part : content->findChildren<QAbstractScrollArea*>()) {
      // (A whole-width area turns its bar off while its content fits: it still scrolls once
      // given less room.)
      const bool whole = dynamic_cast<const WholeWidthScrollArea*>(part) != nullptr;
      const bool scrollsItself = part->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || whole;
      if (!part->isVisibleTo(content) || !scrollsItself || (whole && !wholeGive) ||
          !(part->sizePolicy().verticalPolicy() & QSizePolicy::ShrinkFlag))
        continue;
      bool inOther = false; // a part inside another gives up its room through that one
      for (QWidget* up = part->parentWidget(); up != content && !inOther; up = up->parentWidget())
        inOther = qobject_cast<QAbstractScrollArea*>(up) != nullptr;
      if (inOther) continue;
      const int least = part->minimumHeight() > 0 ? part->minimumHeight() : part->minimumSizeHint().height();
      give += std::max(0, part->sizeHint().height() - least);
    }
    const int asked = contentHeightAt(inner);
    // What a part gives up is measured by its own least height; the layout round it may
    // keep more (a box round a list holds its own least height), and content without a
    // height by its width is never laid out below its least height.
    const int least = content->hasHeightForWidth()
                          ? content->minimumHeight()
                          : std::max(content->minimumHeight(), content->minimumSizeHint().height());
    return std::clamp(asked - give, std::min(least, asked), asked);
  }
  // Lays the content out across the whole width, as tall as the room there is when that
  // is enough for its least height; else beside a scroll bar at its least height (what
  // stands under a list that scrolls by itself comes into view first). The bar so shows
  // only when the content does not fit at the full width: a bar shown for a moment while
  // the dialog settles would otherwise narrow the content, make it taller and so stay.
  void layOutContent() {
    QWidget* content = widget();
    if (!content || laying_) return;
    laying_ = true;
    const int full = std::max(1, width() - 2 * frameWidth());
    const int room = std::max(0, height() - 2 * frameWidth());
    const bool fits = contentLeastHeightAt(full) <= room;
    // Once the dialog scrolls, a box shown whole where there is room is told so before the
    // content is measured again: it keeps its room, and may take its content's whole height.
    // (The area declares no meta-object of its own: it is told apart from other areas by
    // its type.)
    for (QScrollArea* area : content->findChildren<QScrollArea*>())
      if (auto* whole = dynamic_cast<WholeWidthScrollArea*>(area)) whole->setInScrollingDialog(!fits);
    const int inner = fits ? full : std::max(1, full - verticalScrollBar()->sizeHint().width());
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    const int h = fits ? room : contentLeastHeightAt(inner, false);
    content->resize(contentWidthIn(inner), std::clamp(h, content->minimumHeight(), content->maximumHeight()));
    laying_ = false;
    keepInView(QApplication::focusWidget());
  }
  void keepInView(QWidget* focused) {
    if (focused == nullptr || widget() == nullptr || !widget()->isAncestorOf(focused)) return;
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return; // all of it is in view
    // The whole field where it fits (Qt's own rule shows only a text field's cursor).
    const QRect field(focused->mapTo(widget(), QPoint(0, 0)), focused->size());
    ensureVisible(field.center().x(), field.center().y(), 0, field.height() / 2 + kFocusMargin);
  }

  static constexpr int kMinimumVisible = 120;
  static constexpr int kFocusMargin = 8;
  bool laying_ = false;
  bool givesWayFirst_ = false;
  QMetaObject::Connection focusWatch_;
  QSize fullSize(QSize content) const { return content + QSize(2 * frameWidth(), 2 * frameWidth()); }
  QSize withinLimits(QSize content) const {
    return content.expandedTo(widget()->minimumSize()).boundedTo(widget()->maximumSize());
  }
};

// A sheet's heading: one line, cut with "…" at the width the sheet gives it (the whole
// heading is then its tooltip); it never makes the sheet wider.
class SheetTitleLabel : public QLabel {
public:
  SheetTitleLabel(const QString& title, QWidget* parent) : QLabel(title, parent), full_(title) {
    setProperty("fullText", title);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  QSize minimumSizeHint() const override {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
            QLabel::minimumSizeHint().height()};
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    refit();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refit();
  }

private:
  void refit() {
    bool cut = false;
    const QString shown = elided(full_, fontMetrics(), contentsRect().width(), this, &cut);
    if (shown != text()) setText(shown);
    setToolTip(cut ? full_ : QString());
  }
  QString full_;
};

constexpr char kActionsProperty[] = "appDialogActions";

bool dialogTakesKeysNow(const QWidget* w) {
  return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0;
}

// A widget that takes typed text.
bool dialogIsTextField(const QWidget* w) {
  if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
  if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
  return false;
}

// The fields of `panel` that take typed keys now, in the order Tab visits them.
QList<QWidget*> dialogFields(QWidget* panel) {
  QList<QWidget*> fields;
  for (QWidget* w = panel->nextInFocusChain(); w != nullptr && w != panel; w = w->nextInFocusChain()) {
    if (!panel->isAncestorOf(w)) continue;
    if (dialogIsTextField(w) && dialogTakesKeysNow(w)) fields << w;
  }
  return fields;
}

// What a builder stated about the focus as its dialog opens (see focusOnOpening).
constexpr char kOpeningFocusProperty[] = "appDialogOpeningFocus";
constexpr char kNoFieldFocusProperty[] = "appDialogNoFieldFocus";
constexpr char kActionsScrollProperty[] = "appDialogActionsScrollWhenLow";

QWidget* actionsOf(QWidget* content) {
  if (content->property(kActionsProperty).toBool())
    return nullptr; // the whole content: nothing left to scroll
  for (QWidget* w : content->findChildren<QWidget*>())
    if (w->property(kActionsProperty).toBool()) return w;
  return nullptr;
}

} // namespace

void focusOnOpening(QWidget* field) {
  if (field != nullptr) field->setProperty(kOpeningFocusProperty, true);
}

void focusNoFieldOnOpening(QWidget* content) {
  if (content != nullptr) content->setProperty(kNoFieldFocusProperty, true);
}

void actionsScrollWhenLow(QWidget* content) {
  if (content != nullptr) content->setProperty(kActionsScrollProperty, true);
}

QWidget* markDialogActions(QWidget* row) {
  row->setObjectName(row->objectName().isEmpty() ? QStringLiteral("appDialogActions") : row->objectName());
  row->setProperty(kActionsProperty, true);
  row->setSizePolicy(row->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  return row;
}

QWidget* dialogActions(QLayout* row) {
  auto* bar = new QWidget;
  row->setContentsMargins(0, 0, 0, 0);
  bar->setLayout(row);
  return markDialogActions(bar);
}

AppDialogRoute* AppDialogRoute::open(QWidget* context, Kind kind, bool barrierDismissible,
                                     Completion onClosed, const QString& sheetTitle) {
  if (context == nullptr || context->window() == nullptr) return nullptr;
  return new AppDialogRoute(context->window(), kind, barrierDismissible, std::move(onClosed), sheetTitle);
}

AppDialogRoute::AppDialogRoute(QWidget* window, Kind kind, bool barrierDismissible, Completion onClosed,
                               const QString& sheetTitle)
    : QFrame(window), kind_(kind), barrierDismissible_(barrierDismissible), onClosed_(std::move(onClosed)) {
  setObjectName("appDialogBarrier");
  setAttribute(Qt::WA_StyledBackground);
  setFocusPolicy(Qt::StrongFocus);
  setLayoutDirection(Qt::RightToLeft);
  markKeysRoute(this);
  focusBefore_ = QApplication::focusWidget();
  // Keys lost inside the route (the control that had them went with a view made anew)
  // come back to the panel: with none, the next Tab would reach the page behind it.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now != nullptr || old == nullptr || done_ || !isAncestorOf(old)) return;
    QTimer::singleShot(0, this, [this] {
      if (!done_ && isVisible() && this->window()->focusWidget() == nullptr)
        panel_->setFocus(Qt::OtherFocusReason);
    });
  });

  panel_ = new QFrame(this);
  panel_->setObjectName(kind == Kind::sheet ? "appSheetPanel" : "appDialogPanel");
  panel_->setAttribute(Qt::WA_StyledBackground);
  auto* outer = new DialogPanelColumn(panel_);
  if (kind == Kind::sheet) {
    outer->setContentsMargins(0, 0, 0, 0);
    // The handle stands in a band across the sheet's top: a pointer drags the sheet by it.
    grip_ = new QWidget(panel_);
    grip_->setObjectName("appSheetGrip");
    auto* handleRow = new QHBoxLayout(grip_);
    handleRow->setContentsMargins(0, 22, 0, 22);
    auto* handle = new QFrame(grip_);
    handle->setObjectName("appSheetHandle");
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle->setFixedSize(32, 4);
    handleRow->addWidget(handle, 0, Qt::AlignHCenter);
    outer->addWidget(grip_);
    if (barrierDismissible) {
      grip_->setCursor(Qt::OpenHandCursor);
      grip_->installEventFilter(this);
    }
    if (!sheetTitle.isEmpty()) {
      auto* title = new SheetTitleLabel(sheetTitle, panel_);
      title->setObjectName("appSheetTitle");
      title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
      title->setContentsMargins(16, 0, 16, 8);
      outer->addWidget(title);
    }
  } else {
    outer->setContentsMargins(kDialogPadding, kDialogPadding, kDialogPadding, kDialogPadding);
  }
  contentLayout_ = outer;
  window->installEventFilter(this);
  setGeometry(window->rect());
  compact_ = ResponsiveContext::isCompact(window);
  panel_->setProperty("compact", compact_);
}

// The fields go with the route: the keys they lose then come back to nothing.
AppDialogRoute::~AppDialogRoute() {
  disconnect(focusWatch_);
  stopWatchingSecondClick();
}

void AppDialogRoute::setContent(QWidget* content) {
  if (content == nullptr) return;
  // What the builder stated takes the keys as the dialog opens: the field it marked, or none.
  QList<QWidget*> stating = content->findChildren<QWidget*>();
  stating.prepend(content);
  bool actionsScroll = false;
  for (QWidget* w : stating) {
    if (w->property(kActionsScrollProperty).toBool()) actionsScroll = true;
    if (w->property(kNoFieldFocusProperty).toBool()) noFieldFocus_ = true;
    if (w->property(kOpeningFocusProperty).toBool()) initialFocus_ = w;
  }
  QWidget* actions = actionsOf(content);
  auto* scroll = new DialogContentScroll(content, panel_);
  contentLayout_->addContent(scroll);
  // A sheet's height is a share of the window's, and a stated height is the dialog's own:
  // either holds whatever the content asks, so the content gives way within it.
  scroll->setGivesWayFirst(actions != nullptr || statedHeight_ != nullptr || kind_ == Kind::sheet);
  if (actions != nullptr) {
    // Out of the content's layout, under the part that scrolls; back at the content's end
    // in a window too low for them and the first field.
    const QMargins margins = kind_ == Kind::sheet ? QMargins(16, 0, 16, 16) : actions->contentsMargins();
    DialogActionsPlace::FirstField first;
    if (actionsScroll) {
      first = [this, content]() -> QWidget* {
        if (initialFocus_) return initialFocus_.data();
        const QList<QWidget*> fields = dialogFields(content);
        return fields.isEmpty() ? nullptr : fields.front();
      };
    }
    auto* place = new DialogActionsPlace(content, actions, scroll, contentLayout_, margins, kActionsGap,
                                         std::move(first));
    place->pin();
  }
  // Content that grows after it is shown (a list read later) gets its room.
  panel_->installEventFilter(this);
}

void AppDialogRoute::fitContent() {
  fitPending_ = false;
  // What the panel shows changed: a part added or taken away is reached by Tab in its place.
  orderTabStops(panel_);
  refit();
}

void AppDialogRoute::refit() {
  if (done_ || !isVisible()) return;
  const QRect target = targetGeometry();
  if (slide_ && slide_->state() == QAbstractAnimation::Running) {
    panel_->resize(target.size());
    slide_->setEndValue(target.topLeft());
    return;
  }
  // A sheet held by its handle stays under the pointer.
  const QRect placed = dragFrom_ ? target.translated(0, dragOffset_) : target;
  if (panel_->geometry() != placed) panel_->setGeometry(placed);
}

QRect AppDialogRoute::targetGeometry() const {
  const int W = width();
  const int H = height();
  QLayout* layout = panel_->layout();
  const auto heightAt = [&](int w) {
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->totalSizeHint().height();
  };
  // A stated height is the panel's whole height, whatever its content asks.
  const auto stated = [&](int content) {
    if (!statedHeight_) return content;
    const int chrome = statedHeightMeasure_ == Measure::content ? chromeHeight() : 0;
    const int least = leastContentHeight_ ? chromeHeight() + leastContentHeight_() : 0;
    return std::max({0, statedHeight_(size(), compact_) + chrome, least});
  };
  if (kind_ == Kind::sheet) {
    const int w = compact_ ? W : std::min(kSheetMaxWidth, W);
    const int h =
        statedHeight_
            ? std::min(stated(0), H)
            : std::clamp(heightAt(w), static_cast<int>(H * std::min(minHeightFraction_, maxHeightFraction_)),
                         static_cast<int>(H * maxHeightFraction_));
    return {(W - w) / 2, H - h, w, h};
  }
  if (compact_) {
    const int h = std::min(statedHeight_ ? stated(0) : heightAt(W), H);
    return {0, H - h, W, h};
  }
  const int sideMargin = windowMargin_ >= 0 ? windowMargin_ : kDialogSideMargin;
  const int endMargin = windowMargin_ >= 0 ? windowMargin_ : kDialogEndMargin;
  const int room = std::max(0, W - 2 * sideMargin);
  int w = 0;
  if (statedWidth_ > 0) {
    // The content stands inside the panel's border and the dialog's padding.
    const QMargins border = panel_->contentsMargins();
    const QMargins padding = layout->contentsMargins();
    const int around = border.left() + border.right() + padding.left() + padding.right();
    w = std::min(statedWidth_ + (statedMeasure_ == Measure::content ? around : 0), room);
  } else {
    const int maxWidth = std::min(maxDialogWidth_, room);
    w = std::clamp(layout->totalSizeHint().width(), std::min(kDialogMinWidth, maxWidth), maxWidth);
  }
  const int h = std::min(statedHeight_ ? stated(0) : heightAt(w), std::max(0, H - 2 * endMargin));
  return {(W - w) / 2, (H - h) / 2, w, h};
}

void AppDialogRoute::setMaxHeightFraction(double fraction) {
  const double clamped = std::clamp(fraction, 0.0, 1.0);
  if (clamped == maxHeightFraction_) return;
  maxHeightFraction_ = clamped;
  if (isVisible()) relayout();
}

void AppDialogRoute::setMinHeightFraction(double fraction) {
  const double clamped = std::clamp(fraction, 0.0, 1.0);
  if (clamped == minHeightFraction_) return;
  minHeightFraction_ = clamped;
  if (isVisible()) relayout();
}

void AppDialogRoute::setMaxDialogWidth(int width) {
  if (width == maxDialogWidth_) return;
  maxDialogWidth_ = width;
  refit();
}

void AppDialogRoute::setStatedWidth(int width, Measure measure) {
  statedWidth_ = std::max(0, width);
  statedMeasure_ = measure;
  refit();
}

void AppDialogRoute::setStatedHeight(HeightRule rule, Measure measure) {
  statedHeight_ = std::move(rule);
  statedHeightMeasure_ = measure;
  // (The panel's one content scroll stands directly in it.)
  if (auto* scroll = panel_->findChild<QScrollArea*>("appDialogScroll", Qt::FindDirectChildrenOnly);
      scroll != nullptr && statedHeight_)
    static_cast<DialogContentScroll*>(scroll)->setGivesWayFirst(true);
  refit();
}

void AppDialogRoute::setLeastContentHeight(std::function<int()> least) {
  leastContentHeight_ = std::move(least);
  refit();
}

int AppDialogRoute::chromeHeight() const {
  // The panel's border and margins, and what stands above the content: a sheet's handle
  // and heading.
  const QMargins border = panel_->contentsMargins();
  const QMargins margins = contentLayout_->contentsMargins();
  int h = border.top() + border.bottom() + margins.top() + margins.bottom();
  for (int i = 0; i < contentLayout_->count(); ++i) {
    QLayoutItem* item = contentLayout_->itemAt(i);
    if (item->widget() != nullptr && item->widget()->objectName() == QLatin1String("appDialogScroll")) break;
    if (!item->isEmpty()) h += item->sizeHint().height() + std::max(0, contentLayout_->spacing());
  }
  return h;
}

void AppDialogRoute::setWindowMargin(int margin) {
  windowMargin_ = margin;
  refit();
}

void AppDialogRoute::relayout() {
  if (parentWidget() == nullptr) return;
  setGeometry(parentWidget()->rect());
  const bool compact = ResponsiveContext::isCompact(parentWidget());
  if (compact != compact_) {
    compact_ = compact;
    panel_->setProperty("compact", compact_);
    repolish(panel_);
  }
  if (slide_ && slide_->state() == QAbstractAnimation::Running) slide_->stop();
  panel_->setGeometry(targetGeometry());
}

void AppDialogRoute::present() {
  // The first click of a double click may open the route: its second click, a moment
  // later, lands on it. The route watches the clicks given to it while a second click
  // may still come.
  watchingSecondClick_ = true;
  qApp->installEventFilter(this);
  QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] {
    if (!swallowingRelease_) stopWatchingSecondClick();
  });
  orderTabStops(panel_);
  repolish(panel_);
  panel_->ensurePolished();
  const QRect target = targetGeometry();
  panel_->setGeometry(target);
  show();
  raise();
  if (compact_ || kind_ == Kind::sheet) {
    // Slides up from one full height below its place.
    slide_ = new QPropertyAnimation(panel_, "pos", this);
    slide_->setDuration(kSlideMs);
    slide_->setStartValue(QPoint(target.x(), height()));
    slide_->setEndValue(target.topLeft());
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    panel_->move(target.x(), height());
    slide_->start();
  }
  // Keys typed at once go to the field the builder stated, else to the one field of a
  // dialog that asks for one value. With none stated, or several fields, the panel holds
  // the keys: they change nothing, Escape still goes back and Tab enters the dialog.
  const QList<QWidget*> fields = dialogFields(panel_);
  QWidget* wanted = noFieldFocus_ ? nullptr : initialFocus_.data();
  if (wanted != nullptr && (!panel_->isAncestorOf(wanted) || !dialogTakesKeysNow(wanted))) wanted = nullptr;
  if (wanted == nullptr && !noFieldFocus_ && fields.size() == 1) wanted = fields.front();
  if (wanted != nullptr) {
    wanted->setFocus(Qt::PopupFocusReason);
  } else if (!fields.isEmpty()) {
    panel_->setFocus(Qt::PopupFocusReason);
  } else if (QWidget* first = firstTabStop(panel_);
             first != nullptr &&
             panel_->rect().contains(QRect(first->mapTo(panel_, QPoint()), first->size()))) {
    // The first stop of the keys, not a label before it; one out of view below the fold
    // is not brought up as the dialog opens, so the panel holds the keys until Tab.
    first->setFocus(Qt::TabFocusReason);
  } else if (first != nullptr) {
    panel_->setFocus(Qt::PopupFocusReason);
  } else {
    setFocus();
  }
}

void AppDialogRoute::finish(std::any value) {
  complete(std::move(value));
}
void AppDialogRoute::dismiss() {
  complete(std::nullopt);
}

void AppDialogRoute::requestDismiss() {
  if (dismissGuard_ && !dismissGuard_()) return;
  dismiss();
}

void AppDialogRoute::complete(std::optional<std::any> value) {
  if (done_) return;
  done_ = true;
  stopWatchingSecondClick();
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  auto onClosed = std::move(onClosed_);
  onClosed_ = nullptr;
  emit closed();
  handBackFocus();
  setKeysRouteClosing(this);
  if (slide_ != nullptr && isVisible()) {
    // Slides back down, then goes.
    slide_->stop();
    slide_->setStartValue(panel_->pos());
    slide_->setEndValue(QPoint(panel_->x(), height()));
    slide_->setEasingCurve(QEasingCurve::InCubic);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(slide_, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    slide_->start();
  } else {
    hide();
    deleteLater();
  }
  if (onClosed) onClosed(std::move(value));
}

void AppDialogRoute::handBackFocus() {
  QWidget* focused = QApplication::focusWidget();
  // Only the focus this route holds moves: a route closed from elsewhere leaves the
  // focus where the user put it.
  if (focused != nullptr && focused != this && !isAncestorOf(focused)) return;
  // The newest other route still open on the window (raised last, so listed last).
  AppDialogRoute* top = nullptr;
  if (parentWidget() != nullptr)
    for (auto* route : parentWidget()->findChildren<AppDialogRoute*>(Qt::FindDirectChildrenOnly))
      if (route != this && !route->done_ && route->isVisible()) top = route;
  QWidget* back = focusBefore_.data();
  // Not a widget that closes with this route, is hidden or stands under another route.
  if (back != nullptr && (back == this || isAncestorOf(back) || !back->isVisible() || !back->isEnabled() ||
                          (top != nullptr && !top->isAncestorOf(back))))
    back = nullptr;
  if (back != nullptr) {
    back->setFocus(Qt::PopupFocusReason);
  } else if (top != nullptr) {
    top->panel()->setFocus(Qt::PopupFocusReason);
  } else if (focused != nullptr) {
    focused->clearFocus(); // a closing route keeps no keys
  }
}

int AppDialogRoute::dragDismissDistance() const {
  return targetGeometry().height() / 2;
}

bool AppDialogRoute::dragByHandle(QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  if (done_) {
    dragFrom_.reset();
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const double y = mouse->globalPosition().y();
  if (type == QEvent::MouseButtonPress) {
    if (mouse->button() != Qt::LeftButton) return false;
    // Taken while it still slides in or springs back, it is at its place at once.
    if (slide_ && slide_->state() == QAbstractAnimation::Running) slide_->setCurrentTime(slide_->duration());
    dragOffset_ = 0;
    dragFrom_ = y;
    grip_->setCursor(Qt::ClosedHandCursor);
    return true;
  }
  if (!dragFrom_) return false;
  // The sheet follows the pointer down, never above its place.
  dragOffset_ = std::max(0, static_cast<int>(std::lround(y - *dragFrom_)));
  const QRect target = targetGeometry();
  panel_->move(target.x(), target.y() + dragOffset_);
  if (type == QEvent::MouseMove) return true;
  if (mouse->button() != Qt::LeftButton) return true;
  dragFrom_.reset();
  grip_->setCursor(Qt::OpenHandCursor);
  if (dragOffset_ > dragDismissDistance()) {
    requestDismiss(); // a guard may keep it open: it then springs back
    if (done_) return true;
  }
  springBack();
  return true;
}

void AppDialogRoute::springBack() {
  dragOffset_ = 0;
  const QPoint rest = targetGeometry().topLeft();
  if (slide_ == nullptr) {
    panel_->move(rest);
    return;
  }
  slide_->stop();
  slide_->setStartValue(panel_->pos());
  slide_->setEndValue(rest);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  slide_->start();
}

void AppDialogRoute::stopWatchingSecondClick() {
  if (!watchingSecondClick_) return;
  watchingSecondClick_ = false;
  swallowingRelease_ = false;
  qApp->removeEventFilter(this);
}

// The first press the route is given: a double click's second one (its first came before
// the route opened) is let go with its release; any other ends the watch.
bool AppDialogRoute::swallowsSecondClick(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (target == nullptr || (target != this && !isAncestorOf(target))) return false;
  // Where the platform gives the second press as a press as well, it is marked as the
  // press that made a double click.
  const bool second = type == QEvent::MouseButtonDblClick ||
                      (type == QEvent::MouseButtonPress &&
                       static_cast<QMouseEvent*>(event)->flags().testFlag(Qt::MouseEventCreatedDoubleClick));
  if (second) {
    swallowingRelease_ = true;
    return true;
  }
  if (type == QEvent::MouseButtonRelease && swallowingRelease_) {
    stopWatchingSecondClick();
    return true;
  }
  if (type == QEvent::MouseButtonPress) stopWatchingSecondClick();
  return false;
}

bool AppDialogRoute::eventFilter(QObject* watched, QEvent* event) {
  if (watchingSecondClick_ && swallowsSecondClick(watched, event)) return true;
  if (watched == grip_ && grip_ != nullptr && dragByHandle(event)) return true;
  if (watched == parentWidget() && event->type() == QEvent::Resize) relayout();
  if (watched == panel_ && event->type() == QEvent::LayoutRequest && !fitPending_) {
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] { fitContent(); });
  }
  return QFrame::eventFilter(watched, event);
}

bool AppDialogRoute::focusNextPrevChild(bool next) {
  QWidget* from = window()->focusWidget();
  if (from == nullptr || !panel_->isAncestorOf(from)) from = panel_;
  const auto takesTab = [this](const QWidget* w) {
    return panel_->isAncestorOf(w) && w->isVisible() && w->isEnabled() && w->focusProxy() == nullptr &&
           (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
  };
  for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (takesTab(w)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return true; // nothing else to go to: the focus stays where it is
}

void AppDialogRoute::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint()) && barrierDismissible_) {
    requestDismiss();
    return;
  }
  event->accept();
}

void AppDialogRoute::keyPressEvent(QKeyEvent* event) {
  const bool back = event->key() == Qt::Key_Escape ||
                    (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier) ||
                    event->key() == Qt::Key_Back;
  if (back) {
    // A sheet always goes back on Escape (its guard still asks about typed changes); a
    // dialog without dismissal waits for its own buttons.
    if (barrierDismissible_ || kind_ == Kind::sheet) requestDismiss();
    return;
  }
  QFrame::keyPressEvent(event);
}

AppDialogRoute* showRefusal(QWidget* context, const QString& message, const QString& title,
                            std::function<void()> onClosed) {
  const DialogBuilder<bool> builder = [title, message](const DialogCloser<bool>& close) {
    auto* body = new QWidget;
    body->setObjectName("refusalDialog");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* heading = new QLabel(title);
    heading->setObjectName("appDialogTitle");
    heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    auto* text = new MessageLabel(message);
    text->setObjectName("appDialogMessage");
    text->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    auto* ok = new QPushButton(QStringLiteral("حسنًا"));
    ok->setObjectName("refusalOk");
    QObject::connect(ok, &QPushButton::clicked, body, [close] { close.dismiss(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    column->addWidget(heading);
    column->addWidget(text);
    column->addWidget(dialogActions(row));
    return body;
  };
  return showAppDialog<bool>(context, builder, [onClosed](std::optional<bool>) {
    if (onClosed) onClosed();
  });
}

} // namespace veskar::kit

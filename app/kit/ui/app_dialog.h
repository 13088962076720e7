#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <any>
#include <functional>
#include <optional>

class QLayout;
class QPropertyAnimation;

namespace veskar::kit {

class DialogPanelColumn;

// A dialog or bottom sheet open over the main window: a dimming barrier over the
// whole window (objectName "appDialogBarrier") holding the panel ("appDialogPanel"
// or "appSheetPanel"). It ends with a value, or with none when dismissed by a click
// outside (if allowed), by Escape or by the back action (a sheet always, a dialog when
// it may be dismissed). As it ends, the focus goes back to the widget that had it as it
// opened (a field of the page or of the dialog under it).
class AppDialogRoute : public QFrame {
  Q_OBJECT
public:
  enum class Kind { dialog, sheet };
  using Completion = std::function<void(std::optional<std::any>)>;

  // None when `context` has no window to open in.
  static AppDialogRoute* open(QWidget* context, Kind kind, bool barrierDismissible, Completion onClosed,
                              const QString& sheetTitle = {});
  ~AppDialogRoute() override;
  void setContent(QWidget* content);
  void present();

  void finish(std::any value);
  void dismiss();
  // Escape, the back action and a click outside ask `mayDismiss` first (a view with
  // unsaved changes asks the user and answers false); none: they dismiss at once.
  void setDismissGuard(std::function<bool()> mayDismiss) { dismissGuard_ = std::move(mayDismiss); }
  // Dismisses unless the guard keeps the route open.
  void requestDismiss();
  // A sheet that may be dismissed follows its handle down while it is dragged, and is
  // dismissed when let go further down than this (half its height); higher up it springs
  // back to its place.
  int dragDismissDistance() const;

  Kind kind() const { return kind_; }
  bool isCompact() const { return compact_; }
  // The widest a centred dialog may be (560 unless set; never wider than the window
  // less its margins).
  void setMaxDialogWidth(int width);
  // What a stated width measures: the content the dialog is built around (the dialog's
  // padding comes on top of it), or the whole dialog.
  enum class Measure { content, dialog };
  // The width a centred dialog states for itself, whatever its content would ask: that
  // wide on every window that leaves it its margins, narrower on a narrower one (0, as
  // unless set: the content's own width, up to the widest above). A compact window's
  // dialog takes the window's width.
  void setStatedWidth(int width, Measure measure = Measure::content);
  // The height the dialog or sheet states for itself, as a rule of the window's size
  // (compact or not), asked again whenever the window changes size: of the whole panel,
  // or of its content with its actions (under a sheet's handle and heading, inside a
  // dialog's padding); never taller than the window allows. None, as unless set: the
  // content's own height, within the limits above.
  using HeightRule = std::function<int(QSize window, bool compact)>;
  void setStatedHeight(HeightRule rule, Measure measure = Measure::dialog);
  // The least room a stated height leaves the content with its actions, asked whenever
  // the panel is placed: in a window too low for the stated height to hold it (a list's
  // first row under its search field), the panel grows to it, up to the window's height.
  void setLeastContentHeight(std::function<int()> least);
  // The least room a centred dialog leaves between itself and the window's edges (40 at
  // the sides and 24 above and below unless set).
  void setWindowMargin(int margin);
  // The largest share of the window's height a sheet may take (0.9 unless set).
  double maxHeightFraction() const { return maxHeightFraction_; }
  void setMaxHeightFraction(double fraction);
  // The smallest share of the window's height a sheet takes, however short its content
  // (0 unless set; never above the largest).
  double minHeightFraction() const { return minHeightFraction_; }
  void setMinHeightFraction(double fraction);
  QFrame* panel() const { return panel_; }
  // Where the panel rests once it has slid in.
  QRect targetGeometry() const;
  // The slide of compact dialogs and of sheets; none for centred dialogs.
  QPropertyAnimation* slideAnimation() const { return slide_; }

signals:
  void closed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab, Backtab and a button's arrow keys move among the panel's own widgets and come
  // round at its ends: the page behind the barrier is out of reach while it stands.
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  AppDialogRoute(QWidget* window, Kind kind, bool barrierDismissible, Completion onClosed,
                 const QString& sheetTitle);
  bool dragByHandle(QEvent* event);
  bool swallowsSecondClick(QObject* watched, QEvent* event);
  void stopWatchingSecondClick();
  void springBack();
  void complete(std::optional<std::any> value);
  void handBackFocus();
  void relayout();
  void fitContent();
  void refit();
  int chromeHeight() const;

  Kind kind_;
  bool barrierDismissible_;
  bool compact_ = false;
  bool done_ = false;
  bool fitPending_ = false;
  double maxHeightFraction_ = 0.9;
  double minHeightFraction_ = 0;
  int maxDialogWidth_ = 560;
  int statedWidth_ = 0;
  Measure statedMeasure_ = Measure::content;
  HeightRule statedHeight_;
  Measure statedHeightMeasure_ = Measure::dialog;
  std::function<int()> leastContentHeight_;
  int windowMargin_ = -1; // none: the usual margins
  Completion onClosed_;
  std::function<bool()> dismissGuard_;
  QFrame* panel_;
  DialogPanelColumn* contentLayout_;
  QPropertyAnimation* slide_ = nullptr;
  QWidget* grip_ = nullptr;        // a sheet's handle and the band around it
  std::optional<double> dragFrom_; // the pointer's height on the screen where the drag began
  int dragOffset_ = 0;
  QPointer<QWidget> initialFocus_;
  bool noFieldFocus_ = false;
  QPointer<QWidget> focusBefore_; // what had the focus as it opened: it gets it back
  QMetaObject::Connection focusWatch_;
  // A double click whose first click opened the route: its second click comes to the
  // route (the barrier or a control under the pointer) and is let go.
  bool watchingSecondClick_ = false;
  bool swallowingRelease_ = false;
};

// What takes the keys typed as a dialog or sheet opens, stated by its builder on the
// content it returns. A field: `focusOnOpening(field)`. None: `focusNoFieldOnOpening(content)`,
// and keys typed at once change nothing. Unstated, one that asks for one value (it shows
// one field) focuses that field, and one of several fields (a form, a sheet of marks)
// focuses none of them.
void focusOnOpening(QWidget* field);
void focusNoFieldOnOpening(QWidget* content);

// Closes a dialog from inside: with a value, or dismissed (no value).
template <typename T>
struct DialogCloser {
  QPointer<AppDialogRoute> route;
  void operator()(T value) const {
    if (route) route->finish(std::any(std::move(value)));
  }
  void dismiss() const {
    if (route) route->dismiss();
  }
};

template <typename T>
using DialogBuilder = std::function<QWidget*(const DialogCloser<T>& close)>;

namespace detail {
template <typename T>
AppDialogRoute::Completion completionOf(std::function<void(std::optional<T>)> onClosed) {
  return [onClosed = std::move(onClosed)](std::optional<std::any> value) {
    if (!onClosed) return;
    if (value && value->type() == typeid(T)) {
      onClosed(std::any_cast<T>(*value));
    } else {
      onClosed(std::nullopt);
    }
  };
}

template <typename T>
AppDialogRoute* openRoute(QWidget* context, AppDialogRoute::Kind kind, const DialogBuilder<T>& builder,
                          std::function<void(std::optional<T>)> onClosed, bool barrierDismissible,
                          const QString& title, double maxHeightFraction = 0.9,
                          double minHeightFraction = 0) {
  AppDialogRoute* route =
      AppDialogRoute::open(context, kind, barrierDismissible, completionOf<T>(std::move(onClosed)), title);
  if (route == nullptr) return nullptr;
  route->setMaxHeightFraction(maxHeightFraction);
  route->setMinHeightFraction(minHeightFraction);
  route->setContent(builder(DialogCloser<T>{route}));
  route->present();
  return route;
}
} // namespace detail

// Shows the dialog that `builder` makes, centred with a thin border on wide windows
// and as a bottom sheet that slides up on compact ones. `onClosed` receives the
// value the dialog was closed with, or none when it was dismissed.
template <typename T>
AppDialogRoute* showAppDialog(QWidget* context, const DialogBuilder<T>& builder,
                              std::function<void(std::optional<T>)> onClosed = {},
                              bool barrierDismissible = true) {
  return kit::detail::openRoute<T>(context, AppDialogRoute::Kind::dialog, builder, std::move(onClosed),
                                   barrierDismissible, {});
}

// A modal bottom sheet (at most `maxHeightFraction` of the window's height, 90 % by
// default; drag handle, optional heading at the start side). Full width on compact
// windows, centred on wide ones. Dragged down by its handle past half its height it is
// dismissed.
template <typename T>
AppDialogRoute* showAppSheet(QWidget* context, const DialogBuilder<T>& builder,
                             std::function<void(std::optional<T>)> onClosed = {}, const QString& title = {},
                             double maxHeightFraction = 0.9) {
  return kit::detail::openRoute<T>(context, AppDialogRoute::Kind::sheet, builder, std::move(onClosed), true,
                                   title, maxHeightFraction);
}

// Wraps `row` (a dialog's buttons) in a widget marked as the dialog's actions: wherever
// it stands in the content a builder returns, the dialog shows it under the content,
// outside the part that scrolls, so the buttons stay in view however low the window.
QWidget* dialogActions(QLayout* row);
// The same for a widget that already holds the buttons.
QWidget* markDialogActions(QWidget* row);
// A form that opens on its first field (the one that takes the keys, else the first one):
// in a window too low for its buttons and that field with its caption, the buttons stand
// at the end of the content and scroll with it.
void actionsScrollWhenLow(QWidget* content);

// A message with one "حسنًا" button; `onClosed` runs when it is closed.
AppDialogRoute* showRefusal(QWidget* context, const QString& message,
                            const QString& title = QStringLiteral("لم يتم الحفظ"),
                            std::function<void()> onClosed = {});

} // namespace veskar::kit

#include "students/ui/students_widgets.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/elided_button.h"
#include "kit/ui/theme_look.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace veskar::students {

namespace {
constexpr int kLeafPickerWidth = 420;
// Rows of the leaf picker made at a time.
constexpr int kLeafPickerBatch = 40;

// Runs `onFocus` the first time the watched row takes the focus.
// Runs once when its row takes the keys; told whether they came back from below it (by
// Shift+Tab or Up from what follows the list).
class LeafRowFocusWatcher : public QObject {
public:
  explicit LeafRowFocusWatcher(std::function<void(bool backwards)> onFocus) : onFocus_(std::move(onFocus)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && onFocus_)
      std::exchange(onFocus_, {})(static_cast<QFocusEvent*>(event)->reason() == Qt::BacktabFocusReason);
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void(bool)> onFocus_;
};
} // namespace

using kit::AppTheme;
using kit::ColorScheme;

PreferredWidth::PreferredWidth(int width, QWidget* content, QWidget* parent)
    : QWidget(parent), width_(width) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
}

QSize PreferredWidth::sizeHint() const {
  return {width_, QWidget::sizeHint().height()};
}

QWidget* labelledField(const QString& caption, QLineEdit* field, const QIcon& icon) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* label = new QLabel(caption, box);
  label->setObjectName(field->objectName() + "Label");
  label->setProperty("fieldLabel", true);
  label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  if (!icon.isNull()) field->addAction(icon, QLineEdit::LeadingPosition);
  field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  column->addWidget(label);
  column->addWidget(field);
  return box;
}

QWidget* dialogHeader(const QString& title, const QString& titleName, std::function<void()> onClose,
                      QPushButton** closeButton) {
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(title, box);
  heading->setObjectName(titleName);
  heading->setProperty("dialogTitle", true);
  heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  auto* close = new QPushButton(box);
  close->setObjectName(titleName + "Close");
  close->setProperty("variant", "text");
  close->setProperty("tone", "muted");
  close->setStyleSheet("padding: 6px;");
  close->setIcon(
      kit::appIcon(kit::AppIcon::close, AppTheme::current().color(&ColorScheme::onSurfaceVariant)));
  close->setIconSize(QSize(20, 20));
  close->setToolTip(QStringLiteral("إغلاق"));
  close->setAccessibleName(QStringLiteral("إغلاق"));
  QObject::connect(close, &QPushButton::clicked, box, [onClose] {
    if (onClose) onClose();
  });
  row->addWidget(heading, 1);
  row->addWidget(close);
  if (closeButton) *closeButton = close;
  return box;
}

namespace {
QPushButton* button(const QString& label, const QString& objectName, const char* variant, QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  b->setObjectName(objectName);
  if (variant) b->setProperty("variant", variant);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}
} // namespace

QPushButton* textButton(const QString& label, const QString& objectName, QWidget* parent) {
  return button(label, objectName, "text", parent);
}
QPushButton* outlinedButton(const QString& label, const QString& objectName, QWidget* parent) {
  return button(label, objectName, "outlined", parent);
}
QPushButton* raisedButton(const QString& label, const QString& objectName, QWidget* parent) {
  return button(label, objectName, nullptr, parent);
}

QLabel* wrappedLabel(const QString& text, const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  return label;
}

kit::AppDialogRoute* showLeafPicker(QWidget* context, const QString& prompt, const QStringList& paths,
                                    std::function<void(int)> chosen) {
  const kit::DialogBuilder<int> builder = [prompt, paths](const kit::DialogCloser<int>& close) -> QWidget* {
    if (close.route) close.route->setStatedWidth(kLeafPickerWidth);
    auto* box = new QWidget;
    box->setObjectName("leafPicker");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QLabel(prompt, box);
    title->setObjectName("leafPickerTitle");
    title->setProperty("dialogTitle", true);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    column->addWidget(title);
    auto* scroll = new QScrollArea(box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    // One rule for every row: a style sheet of its own on each of hundreds of rows costs
    // the dialog a cascade per row as it opens.
    list->setStyleSheet(QStringLiteral("QPushButton#leafPickerRow { padding: 10px 12px; }"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addStretch(1);
    scroll->setWidget(list);
    // The rows are made a batch at a time, the next one as the list is scrolled near its
    // end or the keys reach its last row: a school of hundreds of classes opens as fast as
    // one of ten. Keys coming back into the list from below (Shift+Tab or Up from "إلغاء")
    // arrive on its true last row: the rest are made at once.
    auto built = std::make_shared<int>(0);
    auto grow = std::make_shared<std::function<void(int)>>();
    QPointer<QWidget> holder(list);
    QPointer<QScrollArea> scroller(scroll);
    *grow = [holder, scroller, rows, paths, close, built, weakGrow = std::weak_ptr(grow)](int count) {
      if (!holder) return;
      QWidget* before = *built > 0 ? rows->itemAt(*built - 1)->widget() : nullptr;
      for (; *built < std::min(count, static_cast<int>(paths.size())); ++*built) {
        const int i = *built;
        // A path longer than the row is cut at its end with "…" (whole as the tooltip).
        auto* row = new kit::ElidedButton(paths[i], holder);
        row->setObjectName("leafPickerRow");
        row->setProperty("variant", "text");
        row->setCursor(Qt::PointingHandCursor);
        // As wide as the list, whatever its path: a long one is cut, never widens the list.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        kit::setRowAtStart(row);
        QObject::connect(row, &QPushButton::clicked, row, [close, i] { close(i); });
        rows->insertWidget(i, row); // before the closing stretch
        // Shown now, not on the next turn of the event loop: the key that brought it may
        // move on to it at once.
        row->show();
        if (before) QWidget::setTabOrder(before, row);
        before = row;
        // The last row made brings the next batch when the keys reach it.
        if (i + 1 == std::min(count, static_cast<int>(paths.size())) && i + 1 < paths.size()) {
          auto* watcher = new LeafRowFocusWatcher([weakGrow, holder, scroller, rows, built,
                                                   total = static_cast<int>(paths.size()), made = i + 1,
                                                   next = i + 1 + kLeafPickerBatch](bool backwards) {
            auto g = weakGrow.lock();
            if (!g) return;
            if (!backwards) {
              (*g)(next);
              return;
            }
            // From a row below it (made since by scrolling), the keys just go on up.
            if (*built != made) return;
            (*g)(total);
            QWidget* last = holder && *built > 0 ? rows->itemAt(*built - 1)->widget() : nullptr;
            if (last == nullptr) return;
            last->setFocus(Qt::BacktabFocusReason);
            if (scroller) scroller->ensureWidgetVisible(last);
          });
          row->installEventFilter(watcher);
          watcher->setParent(row);
        }
      }
    };
    (*grow)(kLeafPickerBatch);
    QScrollBar* bar = scroll->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, list, [grow, built, bar](int value) {
      if (value >= bar->maximum() - bar->pageStep()) (*grow)(*built + kLeafPickerBatch);
    });
    // Up to eight rows in view; the list scrolls beyond them, inside the dialog. A low window
    // leaves it fewer, down to two, before the dialog itself scrolls.
    scroll->setMinimumHeight(std::min(static_cast<int>(paths.size()), 2) * 44);
    scroll->setMaximumHeight(360);
    column->addWidget(scroll, 1);
    auto* cancel = textButton(QStringLiteral("إلغاء"), "leafPickerCancel", box);
    QObject::connect(cancel, &QPushButton::clicked, box, [close] { close.dismiss(); });
    auto* actions = new QHBoxLayout;
    actions->addWidget(cancel);
    actions->addStretch(1);
    column->addWidget(kit::dialogActions(actions));
    return box;
  };
  return kit::showAppDialog<int>(context, builder, [chosen](std::optional<int> index) {
    if (index && chosen) chosen(*index);
  });
}

} // namespace veskar::students

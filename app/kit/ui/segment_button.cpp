#include "kit/ui/segment_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace veskar::kit {
namespace {

class SegmentButtonAccessible : public QAccessibleWidget {
public:
  explicit SegmentButtonAccessible(SegmentButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = false;
    s.checked = false;
    s.selectable = true;
    s.selected = segment()->isChecked();
    return s;
  }
  QString text(QAccessible::Text t) const override {
    QString out = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && out.isEmpty()) out = segment()->text();
    return out;
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && segment()->isEnabled()) {
      segment()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

private:
  SegmentButton* segment() const { return static_cast<SegmentButton*>(widget()); }
};

QAccessibleInterface* segmentButtonAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(SegmentButton::staticMetaObject.className())) return nullptr;
  auto* button = qobject_cast<SegmentButton*>(object);
  return button ? new SegmentButtonAccessible(button) : nullptr;
}

} // namespace

SegmentButton::SegmentButton(QWidget* parent) : QToolButton(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(segmentButtonAccessible);
    return true;
  }();
  (void)installed;
  setCheckable(true);
  // Assistive tools hear the selection change, not a check.
  connect(this, &QAbstractButton::toggled, this, [this] {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  });
}

} // namespace veskar::kit

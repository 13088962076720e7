#include "kit/ui/focus_handover.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace veskar::kit {
namespace {

bool takesKeys(const QWidget* w) {
  return w->isEnabled() && w->isVisibleTo(w->window()) && w->focusPolicy() != Qt::NoFocus;
}

// The widget of `root` (itself included) with `name`: among several (a row's button in
// each row), the one at `rank` in their order, else the nearest before it that takes the
// keys, else the first that does, else the first.
QWidget* named(QWidget* root, const QString& name, int rank) {
  if (root->objectName() == name) return root;
  const QList<QWidget*> found = root->findChildren<QWidget*>(name);
  if (found.isEmpty()) return nullptr;
  for (int i = std::min<int>(rank, static_cast<int>(found.size()) - 1); i >= 0; --i)
    if (takesKeys(found[i])) return found[i];
  for (QWidget* w : found)
    if (takesKeys(w)) return w;
  return found.front();
}

} // namespace

FocusHandover::FocusHandover(QWidget* old, QWidget* holder) : holder_(holder) {
  if (old == nullptr || holder == nullptr) return;
  // The window's focus widget, whether or not the window is the active one.
  QWidget* focused = old->window()->focusWidget();
  if (focused == nullptr || (focused != old && !old->isAncestorOf(focused))) return;
  held_ = true;
  control_ = focused;
  name_ = focused->objectName();
  if (!name_.isEmpty() && focused != old)
    rank_ = static_cast<int>(old->findChildren<QWidget*>(name_).indexOf(focused));
  if (const auto* field = qobject_cast<const QLineEdit*>(focused)) {
    cursor_ = field->cursorPosition();
    text_ = field->text();
  }
  holder->setFocus(Qt::OtherFocusReason);
}

QWidget* FocusHandover::to(QWidget* fresh, const QStringList& instead) {
  if (!held_ || fresh == nullptr || !holder_) return nullptr;
  held_ = false;
  // The keys went elsewhere meanwhile (a dialog opened, a click): they stay there.
  if (holder_->window()->focusWidget() != holder_) return nullptr;
  // A control moved into the new view (a panel laid out in the other arrangement) is the
  // same control.
  if (control_ && (control_ == fresh || fresh->isAncestorOf(control_)) && takesKeys(control_)) {
    control_->setFocus(Qt::OtherFocusReason);
    return control_;
  }
  QStringList names = instead;
  if (!name_.isEmpty()) names.prepend(name_);
  for (const QString& name : names) {
    QWidget* same = named(fresh, name, name == name_ ? std::max(0, rank_) : 0);
    if (same == nullptr || !takesKeys(same)) continue;
    same->setFocus(Qt::OtherFocusReason);
    // A field goes on where the typing was.
    auto* field = qobject_cast<QLineEdit*>(same);
    if (field != nullptr && name == name_ && cursor_ >= 0 && field->text() == text_)
      field->setCursorPosition(cursor_);
    return same;
  }
  return nullptr;
}

} // namespace veskar::kit

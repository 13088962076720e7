#pragma once

// What a person sees of a view laid out in too little room: widgets pressed below their
// least height (slivers of text, cut buttons), parts that scroll sideways, and how much of
// a widget shows through every part that clips it.
#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <string>

namespace veskar::testing {

// The visible widgets under `root` that stand lower than their least height: their own
// minimum, their minimum size hint, or for a text that wraps the height of its lines at
// its width (a box of such texts asks that height of them; they are measured one by one).
// A part that scrolls (its height is a window on its content) and its viewport are left
// out, and so are the inner parts of a text field; what a scrolling part holds is not.
inline std::string squeezedWidgets(QWidget* root) {
  QStringList out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->width() <= 0 || qobject_cast<QScrollBar*>(w) ||
        qobject_cast<QAbstractScrollArea*>(w) || w->objectName().startsWith(QLatin1String("qt_")))
      continue;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w)
      continue;
    if (qobject_cast<QLineEdit*>(w->parentWidget())) continue;
    if (w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored) continue;
    const bool text = w->layout() == nullptr && w->hasHeightForWidth();
    int least = text ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
    least = std::min(std::max(least, w->minimumHeight()), w->maximumHeight());
    if (w->height() + 1 < least) {
      const auto* label = qobject_cast<const QLabel*>(w);
      out << QStringLiteral("%1#%2 «%3»: %4 of %5 px")
                 .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                      label ? label->text().left(30) : QString())
                 .arg(w->height())
                 .arg(least);
    }
  }
  return out.join(QStringLiteral("; ")).toStdString();
}

// The parts under `root` that scroll sideways now.
inline std::string sidewaysScrolling(QWidget* root) {
  QStringList out;
  for (auto* area : root->findChildren<QAbstractScrollArea*>()) {
    const QScrollBar* bar = area->horizontalScrollBar();
    if (area->isVisibleTo(root) && bar->isVisibleTo(root) && bar->maximum() > bar->minimum())
      out << QString::fromLatin1(area->metaObject()->className()) + "#" + area->objectName();
  }
  return out.join(QStringLiteral("; ")).toStdString();
}

// The parts under `root` that scroll up and down inside another part that does too: two
// scroll bars, one in the other.
inline std::string scrollingInScrolling(QWidget* root) {
  const auto scrolls = [root](const QAbstractScrollArea* area) {
    const QScrollBar* bar = area->verticalScrollBar();
    return area->isVisibleTo(root) && bar->isVisibleTo(root) && bar->maximum() > bar->minimum();
  };
  QStringList out;
  for (auto* inner : root->findChildren<QAbstractScrollArea*>()) {
    if (!scrolls(inner)) continue;
    for (QWidget* up = inner->parentWidget(); up != nullptr && up != root->parentWidget();
         up = up->parentWidget()) {
      auto* outer = qobject_cast<QAbstractScrollArea*>(up);
      if (outer != nullptr && outer->viewport()->isAncestorOf(inner) && scrolls(outer))
        out << QStringLiteral("%1 in %2").arg(inner->objectName(), outer->objectName());
    }
  }
  return out.join(QStringLiteral("; ")).toStdString();
}

// The part of `w` that shows through its parents up to its window, in its own coordinates.
inline QRect shownRect(const QWidget* w) {
  QRect shown = w->rect();
  QPoint offset;
  for (const QWidget* at = w; at->parentWidget() != nullptr && !at->isWindow(); at = at->parentWidget()) {
    offset += at->pos();
    shown &= at->parentWidget()->rect().translated(-offset);
  }
  return shown;
}

// Whether all of `w` shows: nothing of it scrolled away or cut off by what holds it.
inline bool shownWhole(const QWidget* w) {
  return w->isVisible() && shownRect(w) == w->rect();
}

} // namespace veskar::testing

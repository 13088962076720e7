#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace veskar::kit {

// The keys of a view made anew (for another paper, another arrangement, another step) go
// to the same control in the new view.
//
// Made while the old view still stands: when one of its controls holds its window's
// focus, `holder` (a widget outside the old view that stays, such as the view's host)
// takes the keys at once, before the old view is hidden (Qt would hand them to the next
// control of the focus chain, anywhere in the window, and a scroll area round it would
// scroll there). `to` then gives them to the same control where it was moved into the
// new view; else to the control of the new view with the old one's object name (the one
// in the same place among several of that name, such as a button of each row); or,
// where that one is missing, disabled or hidden, to the first of `instead` that takes
// keys. A field takes them where the typing was. With none of them, the holder keeps the
// keys: the next Tab starts from there.
class FocusHandover {
public:
  FocusHandover(QWidget* old, QWidget* holder);

  // Whether a control of the old view had the keys (and `to` has not run yet).
  bool held() const { return held_; }
  // The object name of the control that had them.
  const QString& name() const { return name_; }

  // Gives the keys to the same control of `fresh`, once it is shown; returns the control
  // that took them, or none (the holder keeps them, or they were not in the old view).
  QWidget* to(QWidget* fresh, const QStringList& instead = {});

private:
  QPointer<QWidget> holder_;
  QPointer<QWidget> control_;
  QString name_;
  int rank_ = 0; // among the old view's widgets of that name
  bool held_ = false;
  int cursor_ = -1; // a field's typing place
  QString text_;
};

} // namespace veskar::kit

#pragma once

#include "kit/ui/icon_name.h"

#include <QLineEdit>

class QAction;

namespace veskar::kit {

// A one-line search field: a symbol at its start and, while it holds text, a clear button
// at its end (the action "searchFieldClear", with its tooltip) that empties it. The
// symbols take the theme's secondary text colour, also after the theme changes.
class SearchField : public QLineEdit {
  Q_OBJECT
public:
  SearchField(IconName icon, const QString& placeholder, const QString& clearToolTip,
              QWidget* parent = nullptr);

  // A field `height` high, its text padded to fit (a header's or a toolbar's field).
  void setFieldHeight(int height);
  // The width the field asks for (a field that takes the free width of its line up to
  // its maximum asks for that maximum).
  void setPreferredWidth(int width);
  QSize sizeHint() const override;
  // Never so narrow that the hint is cut.
  QSize minimumSizeHint() const override;

  IconName iconName() const { return icon_; }
  QAction* clearAction() const { return clear_; }

protected:
  void changeEvent(QEvent* event) override;

private:
  void paintSymbols();

  IconName icon_;
  int preferredWidth_ = 0;
  QAction* leading_;
  QAction* clear_;
};

} // namespace veskar::kit

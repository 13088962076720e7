#pragma once

#include "kit/ui/icon_name.h"

#include <QColor>
#include <QWidget>

namespace veskar::kit {

// A fixed-size square showing one icon of the icon font in one colour, for a line of text
// that leads with a symbol; `kind` names it for tests and accessibility.
class IconView : public QWidget {
  Q_OBJECT
public:
  IconView(IconName name, const QColor& color, int size, const QString& kind, QWidget* parent = nullptr);
  IconName name() const { return name_; }
  QString kind() const { return accessibleName(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  IconName name_;
  QColor color_;
};

} // namespace veskar::kit

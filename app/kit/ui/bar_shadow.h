#pragma once

#include <QWidget>

namespace veskar::kit {

// A bottom bar's shadow: a short fade to transparent above the bar's top edge, laid over
// whatever stands there (a sibling of the bar, so the view above cannot cover it) and
// letting every click through. Its owner places it over the bar's top edge.
class BarShadow : public QWidget {
public:
  BarShadow(QWidget* parent, const QString& objectName);

protected:
  void paintEvent(QPaintEvent* event) override;
};

} // namespace veskar::kit

#pragma once

#include <QScrollArea>

namespace veskar::kit {

// A scroll area, fitted to its content's width, that shows its scroll bar only for content
// taller than the area at the area's whole width. (Qt's own rule measures the content at
// the width beside a bar once one shows: a bar shown for a moment while a dialog settles
// narrows the content, makes it taller, and so stays over content that fits.)
class WholeWidthScrollArea : public QScrollArea {
public:
  explicit WholeWidthScrollArea(QWidget* parent = nullptr);

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void showBarOnlyWhenNeeded();
};

} // namespace veskar::kit

#pragma once

#include <QFrame>

class QHBoxLayout;

namespace veskar::kit {

class LineClampLabel;

// The app bar of a page: what leads (the back arrow) at the start, the page's actions at
// the end, and the title centred in the bar in 20 px bold, cut with "…" (the whole title
// then in its tooltip). It stands on the theme's bar colour, its title in the text colour
// (objectNames "appBar", "appBarTitle").
class AppBar : public QFrame {
  Q_OBJECT
public:
  explicit AppBar(const QString& title = {}, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  LineClampLabel* titleLabel() const { return title_; }

  // Adds a widget at the start side (after those added before), or at the end side.
  void addLeading(QWidget* widget);
  void addAction(QWidget* widget);

  // A bar in other colours than the theme's: its fill and its title's colour.
  void setColors(const QColor& background, const QColor& title);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void balanceSides();

  QWidget* leading_;
  QWidget* actions_;
  QHBoxLayout* leadingRow_;
  QHBoxLayout* actionsRow_;
  LineClampLabel* title_;
};

} // namespace veskar::kit

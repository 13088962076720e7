#pragma once

#include <QWidget>

#include <vector>

class QPainter;
class QVariantAnimation;

namespace veskar::grades {

// A strip of round choices painted as one widget. The chosen circle is filled and the
// others outlined; a new choice changes the looks over 150 ms.
//
// By keys the strip is one Tab stop, as a group of choices is: it holds a current circle,
// ringed while the strip has the focus; the arrow keys move it the way they point in the
// strip's direction, Home and End to the ends, and Space, Return or Enter tap it (once
// while held down).
class CircleStrip : public QWidget {
  Q_OBJECT
public:
  explicit CircleStrip(QWidget* parent = nullptr);

  // The circle the keys are on.
  int current() const { return current_; }
  // Where circle j's slot stands in the strip.
  virtual QRect circleRect(int circle) const = 0;

signals:
  void tapped(int circle);

protected:
  virtual int circleCount() const = 0;
  // The chosen circle, -1 for none.
  virtual int chosenCircle() const = 0;
  // The circle the keys start on as the strip takes the focus for `reason`.
  virtual int focusStart(Qt::FocusReason reason) const = 0;
  // Brings circle j into view where the strip shows only part of its circles.
  virtual void showCircle(int circle) = 0;
  // Taps circle j; by the keys, the current one.
  virtual void tap(int circle);

  // How circle j looks, from 0 (not chosen) to 1 (chosen).
  qreal levelOf(int circle) const { return levels_[static_cast<std::size_t>(circle)]; }
  // Gives the circles their looks at once (new circles).
  void settleLevels();
  // Moves the circles' looks to the chosen circle (a new choice).
  void moveLevels();

  // Moves the keys to circle j, kept within the circles, and (when told) into view.
  void setCurrent(int circle, bool bringIntoView = true);
  // Keeps the current circle within the circles there are now.
  void clampCurrent();
  // Rings the current circle in the primary colour while the strip has the focus.
  void paintFocusRing(QPainter& painter, qreal diameter) const;

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  int current_ = 0;
  std::vector<qreal> levels_;
  std::vector<qreal> from_;
  QVariantAnimation* animation_;
};

} // namespace veskar::grades

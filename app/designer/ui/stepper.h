#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace veskar::designer {

// A counter: minus, the value, plus (or plus first). Each button asks for the value one
// step away; a button at its bound is disabled. The value is written in Western digits.
class Stepper : public QWidget {
  Q_OBJECT
public:
  struct Sizes {
    int button = 26;
    int icon = 16;
    int valueWidth = 30;
    int valueText = 14;
  };
  enum class Order { minusFirst, plusFirst };

  explicit Stepper(QWidget* parent = nullptr);
  void setSizes(const Sizes& sizes);
  const Sizes& sizes() const { return sizes_; }
  void setOrder(Order order);
  void setRange(int minimum, int maximum);
  void setValue(int value);
  int value() const { return value_; }
  // Tints the buttons with `accent` (icon and a light fill) while enabled and with
  // `muted` while not; untinted buttons take the text colour.
  void setTint(const QColor& accent, const QColor& muted);
  QToolButton* plusButton() const { return plus_; }
  QToolButton* minusButton() const { return minus_; }
  QLabel* valueLabel() const { return label_; }

signals:
  // The value asked for (value + 1 or value - 1); the owner decides.
  void stepRequested(int value);

protected:
  void changeEvent(QEvent* event) override;

private:
  bool inPaletteChange_ = false;
  void refresh();
  void relayout();
  QToolButton* minus_;
  QToolButton* plus_;
  QLabel* label_;
  Sizes sizes_;
  Order order_ = Order::minusFirst;
  int minimum_ = 0;
  int maximum_ = 100;
  int value_ = 0;
  struct Tint {
    QColor accent;
    QColor muted;
  };
  std::optional<Tint> tint_;
};

} // namespace veskar::designer

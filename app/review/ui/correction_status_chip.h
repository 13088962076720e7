#pragma once

#include "review/paper_card_rules.h"

#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace veskar::review {

// A rounded state label: the colour at 15 % as fill and as border, and the bold 12 px
// label in the shade of that colour that reads on the fill.
class CorrectionStatusChip : public QWidget {
  Q_OBJECT
public:
  CorrectionStatusChip(const QString& label, const QColor& color, QWidget* parent = nullptr);
  QString label() const { return label_; }
  QColor color() const { return color_; }
  QColor labelColor() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString label_;
  QColor color_;
};

// The colour a chip is drawn in: its signal colour, or the theme's success colour.
QColor chipColor(const StateChip& chip);

// A wrapping-free row of the paper's state chips (empty when there is none).
QWidget* stateChipRow(const std::vector<StateChip>& chips, QWidget* parent = nullptr);

// The chips' row in a strip that scrolls sideways when they do not all fit: then its
// scroll bar shows under the chips, and the strip grows by the bar's height for as long
// as it shows, so the chips keep their whole height above it. `sides` is the room
// before the first chip and after the last.
QScrollArea* stateChipStrip(const std::vector<StateChip>& chips, int sides = 0, QWidget* parent = nullptr);

} // namespace veskar::review

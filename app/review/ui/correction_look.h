#pragma once

#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"
#include "review/correction_colors.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>

#include <functional>
#include <string_view>

namespace veskar::review {

// Colours of the installed theme as the correction views use them.
struct Tone {
  static QColor text();
  static QColor muted();     // the theme's secondary text colour
  static QColor secondary(); // the correction views' secondary text (light or dark set)
  static QColor surface();
  static QColor surfaceHighest();
  static QColor primary();
  static QColor error();
  static QColor border();
  // The shade of a signal colour (colors::) that reads as text in the installed theme.
  static QColor of(Argb signal);
  // Words in a signal colour on `ground`: the shade above, taken further from the ground
  // only where that ground asks for more.
  static QColor words(Argb signal, const QColor& ground);
  // A mark that carries a signal colour (an icon, a star, an arrow) on `ground`: the
  // signal itself wherever it reads there (3:1), else the shade that does. Rings and
  // tinted fills keep the signal colour whatever their ground.
  static QColor mark(Argb signal, const QColor& ground);
  static QColor mark(Argb signal) { return mark(signal, surface()); }
  static bool dark();
  static const CorrectionPalette& palette();
};

inline QColor qc(Argb argb) {
  return QColor::fromRgba(argb);
}
// `color` with its opacity set to `opacity` (0..1).
inline QColor withOpacity(QColor color, double opacity) {
  return kit::faded(color, opacity);
}

// The application's font at `pixelSize` and `weight`.
inline QFont panelFont(int pixelSize, QFont::Weight weight = QFont::Normal) {
  return kit::themeFont(pixelSize, weight);
}

inline QString u8q(std::string_view text) {
  return kit::qs(text);
}

// A one-or-more-line text whose colour is asked of `tone` whenever the theme changes,
// so it follows a switch between light and dark.
class ToneText : public kit::LineClampLabel {
  Q_OBJECT
public:
  using ToneFn = std::function<QColor()>;
  ToneText(const QString& text, ToneFn tone, int pixelSize, QFont::Weight weight = QFont::Normal,
           int maxLines = 1, QWidget* parent = nullptr);
  void setTone(ToneFn tone);

protected:
  bool event(QEvent* event) override;

private:
  void applyTone();
  ToneFn tone_;
};

// A rounded panel painted in colours asked of the theme at each paint.
class RoundedPanel : public QFrame {
  Q_OBJECT
public:
  using ToneFn = std::function<QColor()>;
  explicit RoundedPanel(ToneFn fill, ToneFn border = {}, qreal radius = 12, QWidget* parent = nullptr);
  void setFill(ToneFn fill);
  void setBorder(ToneFn border);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  ToneFn fill_;
  ToneFn border_;
  qreal radius_;
};

// Takes a widget off its parent now and deletes it later: it may be the button whose
// click is still being delivered.
inline void retireWidget(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

// A transparent scroll area style with thin handles.
inline QString reviewScrollStyle() {
  return kit::thinScrollStyle();
}

} // namespace veskar::review

#pragma once

#include "kit/color_scheme.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QToolButton;

namespace veskar::designer {

// Carries the width the editing panel was given down to the views inside it.
class SettingsScope : public QFrame {
  Q_OBJECT
public:
  explicit SettingsScope(QWidget* parent = nullptr);
  double scopeWidth() const;
  // Sets the width by hand until the widget's next resize (it follows the widget's own
  // width otherwise).
  void setScopeWidth(double width);
  // The width of the nearest enclosing scope, or none.
  static std::optional<double> maybeWidthOf(const QWidget* context);

signals:
  // Only when the width differs (a width that is not a number always differs).
  void scopeWidthChanged(double width);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void record(double width);
  double width_ = 0;
  bool pinned_ = false;
};

// The look of a card of the settings views.
struct CardDecoration {
  QColor fill;
  double radius = 10;
  QColor border;
  double borderWidth = 1;
  std::optional<QColor> shadow;
  double shadowOffsetY = 0;
  double shadowBlur = 0;
};

// One set of colours for the designer's settings views, light or dark by the asking
// view's palette, and the width test of the editing panel.
class SettingsTokens {
public:
  static QColor textSecondary(const QWidget* context);
  static QColor textTertiary(const QWidget* context);
  static QColor border(const QWidget* context);
  static QColor surfaceSunk(const QWidget* context);
  static QColor surfaceRaised(const QWidget* context);
  static CardDecoration cardDecoration(const QWidget* context, bool selected);
  // The scope's width, else the window's, below 800 (a width that is not a number: false).
  static bool isCompact(const QWidget* context);
  static kit::Brightness brightnessOf(const QWidget* context);
};

// The width test a view last laid itself out by. Measures chosen by it follow the panel:
// a view reads it again whenever its own width changes (it follows the panel's) and
// lays itself out anew when the answer differs.
class CompactReading {
public:
  // Reads SettingsTokens::isCompact(view); true when that differs from the last reading
  // (and on the first).
  bool changed(const QWidget* view) {
    const bool now = SettingsTokens::isCompact(view);
    if (compact_ && *compact_ == now) return false;
    compact_ = now;
    return true;
  }
  bool compact() const { return compact_.value_or(false); }

private:
  std::optional<bool> compact_;
};

// A row of segments of which one is selected; a click reports its value, also when it
// is the selected one.
class SettingsSegmented : public QWidget {
  Q_OBJECT
public:
  using Options = std::vector<std::pair<QString, QString>>; // value, label
  explicit SettingsSegmented(Options options, QWidget* parent = nullptr);
  void setValue(const QString& value);
  const QString& value() const { return value_; }
  QToolButton* segment(const QString& value) const;

signals:
  void changed(const QString& value);

protected:
  void changeEvent(QEvent* event) override;

private:
  void restyle();
  Options options_;
  QString value_;
  std::vector<QToolButton*> segments_;
  bool restyling_ = false;
};

// A label that takes the width the trailing view leaves, then the trailing view.
class SettingsRow : public QWidget {
  Q_OBJECT
public:
  SettingsRow(const QString& label, QWidget* trailing, QWidget* parent = nullptr);
  QLabel* label() const { return label_; }

private:
  QLabel* label_;
};

} // namespace veskar::designer

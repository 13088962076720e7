#pragma once

#include <QColor>
#include <QScrollArea>
#include <QWidget>

#include "kit/ui/icon_name.h"
#include <optional>
#include <vector>

class QPushButton;
class QVariantAnimation;

namespace veskar::review {

// One step of the idle view's guide.
struct StatusStep {
  kit::IconName icon;
  QString label;
};

// A 104-wide disc tinted with the accent, a thin ring and the symbol at 46.
class GlyphDisc : public QWidget {
  Q_OBJECT
public:
  GlyphDisc(kit::IconName symbol, QColor accent, QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  kit::IconName symbol_;
  QColor accent_;
};

// A 104-wide circular progress in blue with round caps; without a fraction it spins.
// In its centre a text, or the scanner symbol when the text is empty.
class ProgressRing : public QWidget {
  Q_OBJECT
public:
  ProgressRing(std::optional<double> fraction, const QString& centre, QWidget* parent = nullptr);
  // Another fraction and centre text (none: it spins).
  void setProgress(std::optional<double> fraction, const QString& centre);
  std::optional<double> fraction() const { return fraction_; }
  bool spinning() const { return spin_ != nullptr; }
  QString centreText() const { return centre_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<double> fraction_;
  QString centre_;
  QVariantAnimation* spin_ = nullptr;
  double angle_ = 0;
};

// A pill at most 320 wide: a small symbol and one left-to-right line of secondary
// text (paths read correctly in the right-to-left page), cut at its start with an
// ellipsis so that its end stays. With a label, the label comes first on the start side
// and the path after it, left to right.
class InfoChip : public QWidget {
  Q_OBJECT
public:
  InfoChip(kit::IconName symbol, const QString& text, QWidget* parent = nullptr);
  InfoChip(kit::IconName symbol, const QString& label, const QString& path, QWidget* parent = nullptr);
  // Another path (or text) after the label.
  void setText(const QString& path);
  // The label and the path as one line ("الافتراضي: /home/…").
  QString text() const { return label_.isEmpty() ? text_ : label_ + QStringLiteral(" ") + text_; }
  QString label() const { return label_; }
  // The path as drawn at the current width (without its direction marks).
  QString shownText() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRectF pathBox() const;
  QString shownPath() const;

  kit::IconName symbol_;
  QString text_; // the path
  QString label_;
};

// The filled button style of the status views: bold 15 px text on `color` in the colour
// that reads on it, radius 14.
QString primaryButtonStyle(const QColor& color);
QPushButton* primaryButton(const QString& label, kit::IconName symbol, const QColor& color, QWidget* parent);

// The common frame of the status views: a centred column at most 420 wide that scrolls
// when the page is short: glyph, title, message, action, footer and step strip.
class StatusScaffold : public QScrollArea {
  Q_OBJECT
public:
  struct Params {
    kit::IconName icon = "scanner";
    QWidget* glyph = nullptr; // else a GlyphDisc of `icon`
    QColor accent;
    QString title;
    QString message;
    QWidget* action = nullptr;
    QWidget* footer = nullptr;
    std::vector<StatusStep> steps;
  };
  explicit StatusScaffold(Params params, QWidget* parent = nullptr);
};

} // namespace veskar::review

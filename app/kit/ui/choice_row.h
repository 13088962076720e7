#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>

#include <functional>

class QHBoxLayout;

namespace veskar::kit {

class LineClampLabel;

// One choice of a dialog or sheet: a flat row, tinted under the pointer, with a symbol,
// a bold title and under it a muted subtitle; the texts wrap on narrow windows and the
// whole row is one button named by its title (objectNames "choiceIcon", "choiceTitle",
// "choiceSubtitle").
class ChoiceRow : public QAbstractButton {
  Q_OBJECT
public:
  // The subtitle's colour, asked again when the theme changes (default: the theme's
  // secondary text).
  using Tone = std::function<QColor()>;
  ChoiceRow(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr,
            Tone subtitleTone = {});

  // The line of the title: the title, then a stretch; a tag goes in at position 1, a note
  // at the line's end is added last.
  QHBoxLayout* titleLine() const { return titleLine_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void applyTones();

  QHBoxLayout* titleLine_;
  LineClampLabel* title_;
  LineClampLabel* subtitle_ = nullptr;
  Tone subtitleTone_;
};

} // namespace veskar::kit

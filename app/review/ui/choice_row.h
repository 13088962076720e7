#pragma once

#include <QAbstractButton>
#include <QIcon>

class QHBoxLayout;

namespace veskar::review {

// One choice of a dialog or sheet: a flat row, tinted under the pointer, with a symbol,
// a bold title and under it a muted subtitle; the texts wrap on narrow windows and the
// whole row is one button named by its title.
class ChoiceRow : public QAbstractButton {
  Q_OBJECT
public:
  ChoiceRow(const QIcon& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  // The line of the title: the title, then a stretch; a tag goes in at position 1.
  QHBoxLayout* titleLine() const { return titleLine_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  QHBoxLayout* titleLine_;
};

} // namespace veskar::review

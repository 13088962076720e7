#pragma once

#include <QPushButton>

namespace veskar::kit {

// A push button whose label is cut with an ellipsis when the button is narrower than its
// icon and whole label; the whole label is then its tooltip. Its size hint is that of
// the whole label, its least size that of the icon and "…".
class ElidedButton : public QPushButton {
  Q_OBJECT
public:
  explicit ElidedButton(const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);
  bool isElided() const { return elided_; }
  // Where the label is cut: at its end, as unless set; or as a name that keeps its own
  // direction (a Latin name in a right-to-left row shows its "…" at its own end), a file
  // name keeping its extension whole after the "…".
  enum class Cut { end, name, fileName };
  void setCut(Cut cut);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void elide();
  QSize sizeFor(const QString& shown) const;

  QString label_;
  Cut cut_ = Cut::end;
  bool elided_ = false;
  int elidedRoom_ = -1; // the room the label was last cut to; -1: to cut again
  bool ownToolTip_ = false;
};

} // namespace veskar::kit

#pragma once

#include <QPushButton>

namespace veskar::kit {

// A push button whose label is cut with an ellipsis when the button is narrower than its
// icon and whole label; the whole label is then its tooltip. Its size hint is that of
// the whole label.
class ElidedButton : public QPushButton {
  Q_OBJECT
public:
  explicit ElidedButton(const QString& label, QWidget* parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString& label);
  bool isElided() const { return text() != label_; }
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void elide();

  QString label_;
  bool ownToolTip_ = false;
};

} // namespace veskar::kit

#pragma once

#include <QFrame>

#include <functional>

namespace veskar::kit {

// A card or a row that runs one action when tapped, and by keys as a button does: Tab
// reaches it, Space, Return and Enter run it, and while it holds the keys a ring in the
// primary colour shows where they are. Without an action it is no stop and ignores
// clicks and keys alike.
class TapFrame : public QFrame {
  Q_OBJECT
public:
  explicit TapFrame(std::function<void()> onTap = {}, QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap);
  bool tappable() const { return static_cast<bool>(onTap_); }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Draws the focus ring over what the frame drew; a subclass that paints calls it last.
  void paintEvent(QPaintEvent* event) override;

private:
  void tap();
  std::function<void()> onTap_;
};

} // namespace veskar::kit

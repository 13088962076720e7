#pragma once

#include <QFrame>

#include <functional>

class QToolButton;

namespace veskar::review {

// A small raised panel with three buttons one above the other: "تكبير" (enabled when
// the view can zoom in), "تصغير" and "ملء الشاشة" (both enabled when it can zoom out).
// A disabled button shows its symbol faded to 0.3.
class ZoomControls : public QFrame {
  Q_OBJECT
public:
  struct Actions {
    std::function<void()> zoomIn;
    std::function<void()> zoomOut;
    std::function<void()> reset;
  };
  explicit ZoomControls(Actions actions, QWidget* parent = nullptr);

  void setEnabledStates(bool canZoomIn, bool canZoomOut);
  // The three buttons side by side (for a view too low for their column) or one above another.
  void setAcross(bool across);
  // The size of the column, however the buttons stand now.
  QSize upright() const;
  QToolButton* zoomInButton() const { return in_; }
  QToolButton* zoomOutButton() const { return out_; }
  QToolButton* resetButton() const { return reset_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QToolButton* in_;
  QToolButton* out_;
  QToolButton* reset_;
};

} // namespace veskar::review

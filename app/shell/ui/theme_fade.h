#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace veskar::shell {

// The change from one theme to the next: laid over a whole window ("themeFade"), it
// shows the window's look from before the change and fades it out over 200 ms, linearly,
// so that the new theme shows through more and more; at the end it goes and the window is
// left exactly in the new theme. It takes no input: the window works on beneath it.
class ThemeFade : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDurationMs = 200;

  // Covers `window` with `before` (what the window showed before the change) and starts.
  ThemeFade(QWidget* window, const QPixmap& before);

  // The fade's clock: 1 (the old look) to 0 over kDurationMs.
  QVariantAnimation* animation() const { return animation_; }
  double opacity() const { return opacity_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QPixmap before_;
  QVariantAnimation* animation_;
  double opacity_ = 1.0;
};

} // namespace veskar::shell

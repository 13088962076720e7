#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace veskar::kit {

// Dissolves what a place showed into what it shows next. Made just before the old
// content goes: it keeps a picture of `area` of `host` exactly as the window shows it
// then, and lies over that place, above the host's children, letting clicks through.
// `start` fades the picture out over `durationMs` while the new content, drawn under it,
// shows through ever more: half-way each counts half. At the end the picture goes.
// Laid over the whole of `host` (a window changing its look), it keeps covering the host
// when the host is resized, the picture stretched to it.
class CrossFade : public QWidget {
  Q_OBJECT
public:
  CrossFade(QWidget* host, const QRect& area, int durationMs);

  void start();
  QVariantAnimation* animation() const { return animation_; }
  // How much of the old picture shows: 1 at the start, 0 at the end.
  qreal outgoingOpacity() const { return outgoing_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QPixmap picture_;
  bool coversHost_ = false;
  qreal outgoing_ = 1.0;
  QVariantAnimation* animation_;
};

} // namespace veskar::kit

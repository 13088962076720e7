#pragma once

#include "kit/ui/icon_caption_button.h"

#include <QFrame>
#include <QPointer>

#include <vector>

class QPropertyAnimation;

namespace veskar::designer {

// The designer's tab ids (fixed) and the order every strip shows them in.
enum DesignerTabId { kHeaderTab = 0, kQuestionsTab = 1, kKeyTab = 2, kEssayTab = 3 };

// One tab: its icon above its label. Highlighting fades in and out over 200 ms: in the
// bottom bar a line in the primary colour along the top edge, in the action bar a
// tinted, bordered box; icon and label turn the primary colour either way.
class DesignerTabButton : public kit::IconCaptionButton {
  Q_OBJECT
  Q_PROPERTY(double highlight READ highlight WRITE setHighlight)
public:
  static constexpr int kChangeMs = 200;
  DesignerTabButton(kit::IconName icon, const QString& label, bool bottomBar, QWidget* parent = nullptr);
  void setHighlighted(bool on);
  bool highlighted() const { return on_; }
  // 0 plain .. 1 highlighted, as drawn now.
  double highlight() const { return highlight_; }
  void setHighlight(double highlight);
  QPropertyAnimation* changeAnimation() const { return change_; }

protected:
  void paintBackground(QPainter& painter) override;
  void changeEvent(QEvent* event) override;

private:
  void applyLook();
  bool bottomBar_;
  bool on_ = false;
  double highlight_ = 0;
  QPropertyAnimation* change_;
};

// The row of the four designer tabs: a bottom bar (compact) or the right-hand part of
// the wide action bar. Shows "الترويسة", "الأسئلة", "المقالي", "المفتاح" with the
// header tab at the right end in both styles. A tap reports the tab's id, also for
// the highlighted one; -1 highlights none. The bottom bar casts a light shadow upwards
// over what stands above it.
class DesignerTabStrip : public QFrame {
  Q_OBJECT
public:
  explicit DesignerTabStrip(bool compactMode, QWidget* parent = nullptr);
  ~DesignerTabStrip() override;
  void setSelectedId(int id);
  int selectedId() const { return selected_; }
  bool compactMode() const { return compact_; }
  DesignerTabButton* button(int id) const;
  // The bottom bar's shadow above its top edge (none in the action bar's style).
  QWidget* shadow() const { return shadow_; }

signals:
  void tabSelected(int id);

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void placeShadow();
  bool compact_;
  int selected_ = -1;
  std::vector<std::pair<int, DesignerTabButton*>> buttons_;
  QPointer<QWidget> shadow_;
  QPointer<QWidget> watchedParent_;
};

} // namespace veskar::designer

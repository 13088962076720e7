#pragma once

#include <QColor>
#include <QIcon>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QTimer;
class QVariantAnimation;

namespace veskar::review {

class ToneText;

// One action of the top bar or of a paper's action bar. Without `onTap` it is disabled.
struct CorrectionAction {
  QIcon icon;
  QString label;
  std::function<void()> onTap{};
  std::optional<QColor> color{};
  bool active = false;
};

// The button of one action: icon-only (46 x 46, icon 22) or icon above label (at
// least 56 x 52, icon 20). Its label shows as a tooltip after 500 ms of hovering,
// disabled or not.
class ActionButton : public QPushButton {
  Q_OBJECT
public:
  static constexpr int kTooltipDelayMs = 500;
  ActionButton(CorrectionAction action, bool iconOnly, QWidget* parent = nullptr);

  // The label's colour: the shade of the action's colour that reads as text.
  QColor foreground() const;
  // The icon's colour: the action's colour itself wherever it reads (3:1) on the button.
  QColor iconColor() const;
  QColor background() const;
  bool iconOnly() const { return iconOnly_; }
  const CorrectionAction& action() const { return action_; }
  // The same button for a changed action (its hover and focus stay).
  void setAction(CorrectionAction action);
  // The hover timer that shows the tooltip (for tests and the screen's timing).
  QTimer* tooltipTimer() const { return hover_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  void sizeToLabel();
  void fadeToBackground();
  // The action's signal colour (its own colour, else the active blue), if any.
  std::optional<std::uint32_t> signal() const;
  QColor ground() const;

  CorrectionAction action_;
  bool iconOnly_;
  QTimer* hover_ = nullptr;
  QVariantAnimation* fade_ = nullptr;
  QColor shownBackground_;
};

// The correction page's bar, 64 high: back, the exam's name in blue and the actions in
// the middle, icon-only below 600 wide.
class CorrectionTopBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int kNarrowBelow = 600;
  CorrectionTopBar(const QString& title, std::vector<CorrectionAction> actions, std::function<void()> onBack,
                   QWidget* parent = nullptr);
  QList<ActionButton*> buttons() const;
  // The button of the action with that label, or null.
  ActionButton* button(const QString& label) const;
  const std::vector<CorrectionAction>& actions() const { return actions_; }

  // The screen's current title and actions; buttons of unchanged places are kept.
  void setTitle(const QString& title);
  void setActions(std::vector<CorrectionAction> actions);

protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void layoutActions();

  std::vector<CorrectionAction> actions_;
  ToneText* title_;
  QHBoxLayout* actionRow_;
  int builtNarrow_ = -1;
};

// The paper's action bar: a rounded, outlined box holding a horizontally scrolling row
// of labelled action buttons, centred when they fit; when they do not, its scroll bar is
// shown for as long as they do not (it never fades). An empty list shows nothing.
class CorrectionActionRow : public QWidget {
  Q_OBJECT
public:
  explicit CorrectionActionRow(std::vector<CorrectionAction> actions, QWidget* parent = nullptr);
  // New actions: the buttons are kept when the same number of actions comes.
  void setActions(std::vector<CorrectionAction> actions);
  ActionButton* button(const QString& label) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QHBoxLayout* line_;
  QList<ActionButton*> buttons_;
};

} // namespace veskar::review

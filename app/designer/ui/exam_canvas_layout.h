#pragma once

#include "designer/ui/designer_inputs.h"
#include "designer/ui/designer_panel_slots.h"
#include "designer/ui/header_form.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <array>
#include <deque>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace veskar::designer {

class DesignerTabStrip;
class FillIndicator;
class PaperPreview;
class QuestionsSetupTab;
class SettingsScope;

// The bar at the top of the compact panel, a button "إغلاق اللوحة": a tap, a downward
// fling faster than 200 px/s (measured over the last 100 ms of the drag), or Space or
// Enter while it has the focus closes the panel.
class PanelHandle : public QAbstractButton {
  Q_OBJECT
public:
  static constexpr double kFlingVelocity = 200.0;
  explicit PanelHandle(QWidget* parent = nullptr);

signals:
  void closeRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  std::deque<std::pair<quint64, double>> samples_; // time (ms), y
  double pressY_ = 0;
  bool moved_ = false;
};

// The designer page's body: the live preview with its page-fill gauge beside the
// editing panel of four tabs (wide, 800 and more: two halves laid out left to right),
// or the preview above a slide-up panel and a bottom tab bar (compact). Made once by
// the page and updated in place: every edit goes back through the page's callbacks.
class ExamCanvasLayout : public QFrame {
  Q_OBJECT
public:
  static constexpr int kWideBreakpoint = 800;
  static constexpr int kPanelMs = 260;

  ExamCanvasLayout(DesignerCallbacks callbacks, SubjectSource subjects, QWidget* parent = nullptr);
  explicit ExamCanvasLayout(DesignerCallbacks callbacks, QWidget* parent = nullptr);
  ~ExamCanvasLayout() override;

  void setInputs(const DesignerInputs& inputs);
  const DesignerInputs& inputs() const { return inputs_; }

  bool isWide() const { return wide_; }
  int selectedTab() const { return selectedTab_; }
  bool isPanelOpen() const { return panelOpen_; }
  bool isPanelSettled() const { return panelSettled_; }
  double panelValue() const;
  QVariantAnimation* panelAnimation() const { return animation_; }
  double usagePercent() const { return usage_; }
  // The tab's content, or null while it has not been built.
  QWidget* tabContent(int id) const { return tabs_[static_cast<std::size_t>(id)]; }

  // Selecting a tab: wide, it is shown; compact, it opens, switches or closes the panel.
  void selectTab(int id);
  void closeCompactPanel();

  // The essay tab's edits of the first essay section.
  void setEssayCount(std::int64_t count);
  void insertEssayQuestion(std::int64_t index);
  void removeEssayQuestion(std::int64_t index);

signals:
  void arrangementChanged(bool wide);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void buildWide();
  void buildCompact();
  void arrange();
  void showTab(int id);
  QWidget* ensureTab(int id);
  void handleConfigChanged(const model::ExamCanvasConfig& content);
  void persistHeaderFields();
  void syncHeaderFields();
  void refreshUsage();
  void refreshBusy();
  void refreshCompact();
  void openPanelAtOnce();
  static QStringList standInsFor(const QString& name);
  void refreshEssayTab();
  void refreshDirection();
  const model::ExamSection* firstEssay() const;
  void refuseFull();

  DesignerCallbacks callbacks_;
  std::function<std::vector<model::Subject>(const std::string&)> subjectsAll_;
  std::function<void(const model::Subject&)> subjectsAdd_;
  DesignerInputs inputs_;
  std::shared_ptr<const model::ExamCanvasConfig> current_;
  bool hasInputs_ = false;
  double usage_ = 0;
  bool multiPage_ = false;
  bool wide_ = true;
  int selectedTab_ = 0;
  bool panelOpen_ = false;
  bool panelSettled_ = false;
  bool destroying_ = false;

  // Shared views, moved between the two arrangements.
  PaperPreview* preview_ = nullptr;
  FillIndicator* gauge_ = nullptr;
  SettingsScope* scope_ = nullptr; // the editing panel, publishing its width
  QStackedWidget* tabStack_ = nullptr;
  std::array<QWidget*, 4> tabs_{};
  HeaderForm* header_ = nullptr;
  QuestionsSetupTab* questions_ = nullptr;
  HostedPanel grades_;
  HostedPanel essay_;
  QStackedWidget* essayStack_ = nullptr;

  // Wide arrangement.
  QWidget* wideRoot_ = nullptr;
  QFrame* widePreviewBox_ = nullptr;
  QFrame* widePanelBox_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  DesignerTabStrip* wideTabs_ = nullptr;

  // Compact arrangement.
  QWidget* compactRoot_ = nullptr;
  QWidget* closedRow_ = nullptr;
  QPushButton* compactPrint_ = nullptr;
  QFrame* panelBox_ = nullptr;
  PanelHandle* handle_ = nullptr;
  QWidget* emptyFrame_ = nullptr;
  QWidget* panelBody_ = nullptr;
  DesignerTabStrip* bottomTabs_ = nullptr;
  QVariantAnimation* animation_ = nullptr;
};

} // namespace veskar::designer

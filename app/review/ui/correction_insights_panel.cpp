/*
 * Shows a session's figures in tabs and hands each tab its data no sooner than it is needed. New
 * inputs are stored whole and the tabs are marked as behind; updateCurrentTab then feeds the tab
 * in sight and clears its mark, and a later tab change does the same for the tab chosen. The
 * objectives tab comes and goes with the inputs. The sheet function wraps the same panel in a
 * dialog, with its width left free.
 */
#include "review/ui/correction_insights_panel.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "review/ui/correction_objectives_panel.h"
#include "review/ui/correction_stats_panel.h"

#include <QEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace veskar::review {
namespace {

bool hasObjectives(const InsightsInputs& inputs) {
  return inputs.objectives && !inputs.objectives->empty();
}

QString tabStyle() {
  const QString muted = kit::cssColor(Tone::muted());
  const QString text = kit::cssColor(Tone::text());
  const QString accent = kit::cssColor(Tone::primary());
  return QStringLiteral(
             "QTabWidget::pane { border: none; }"
             "QTabBar::tab { font-size: 12px; font-weight: normal; color: %1; background: transparent;"
             " padding: 8px 10px; border: none; border-bottom: 2px solid transparent; }"
             "QTabBar::tab:selected { font-weight: bold; color: %2; border-bottom: 2px solid %3; }")
      .arg(muted, text, accent);
}

} // namespace

CorrectionInsightsPanel::CorrectionInsightsPanel(InsightsInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName("correctionInsightsPanel");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("insightsTabs");
  tabs_->setDocumentMode(true);
  tabs_->tabBar()->setExpanding(true);
  tabs_->setStyleSheet(tabStyle());
  // Only the first tab works out its figures now; the others wait until they are chosen.
  stats_ = new CorrectionStatsPanel(inputs_.papers);
  items_ = new CorrectionItemAnalysisPanel(nullptr, nullptr, makeKeyRelay());
  // The item tab starts with null inputs, so it is behind from the start; the stats tab got its
  // papers in its constructor and is not.
  itemsBehind_ = true;
  tabs_->addTab(stats_, QStringLiteral("إحصائيات"));
  tabs_->addTab(items_, QStringLiteral("تحليل الفقرات"));
  if (hasObjectives(inputs_)) {
    objectives_ = new CorrectionObjectivesPanel(nullptr, nullptr);
    objectivesBehind_ = true;
    tabs_->addTab(objectives_, QStringLiteral("تحليل الأهداف"));
  }
  tabs_->setCurrentIndex(0);
  // Connected after the tabs are added, because the first addTab already changes the current index
  // and would run the handler on a half-built panel.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { updateCurrentTab(); });
  column->addWidget(tabs_);
  applyWidth();
}

void CorrectionInsightsPanel::setInputs(InsightsInputs inputs) {
  inputs_ = std::move(inputs);
  // The inputs and marks must be in place before the tabs change below: removing the selected
  // objectives tab emits currentChanged, which runs updateCurrentTab at once.
  statsBehind_ = itemsBehind_ = true;
  objectivesBehind_ = hasObjectives(inputs_);
  if (hasObjectives(inputs_)) {
    if (!objectives_) {
      objectives_ = new CorrectionObjectivesPanel(nullptr, nullptr);
      tabs_->addTab(objectives_, QStringLiteral("تحليل الأهداف"));
    }
  } else if (objectives_) {
    // removeTab only takes the page out of the tab widget and does not delete it, hence the
    // delete. Nulling the pointer lets a later setInputs with objectives make the tab again.
    tabs_->removeTab(tabs_->indexOf(objectives_));
    delete objectives_;
    objectives_ = nullptr;
  }
  updateCurrentTab();
  applyWidth();
}

MakeKeyFn CorrectionInsightsPanel::makeKeyRelay() {
  // Looks up inputs_ at the time of the call, so a relay given out earlier still reaches the
  // callback of the latest setInputs.
  return [this](std::int64_t q, const std::string& answer) {
    if (inputs_.onMakeKey) inputs_.onMakeKey(q, answer);
  };
}

void CorrectionInsightsPanel::updateCurrentTab() {
  QWidget* current = tabs_->currentWidget();
  if (current == stats_ && statsBehind_) {
    statsBehind_ = false;
    stats_->setPapers(inputs_.papers);
  } else if (current == items_ && itemsBehind_) {
    itemsBehind_ = false;
    items_->setInputs(inputs_.papers, inputs_.answerKey, makeKeyRelay());
  } else if (objectives_ && current == objectives_ && objectivesBehind_) {
    objectivesBehind_ = false;
    objectives_->setInputs(inputs_.papers, inputs_.objectives);
  }
}

void CorrectionInsightsPanel::applyWidth() {
  if (inputs_.fillWidth) {
    // Both limits are reset because setFixedWidth in the other branch sets minimum and maximum
    // alike; without this a panel once fixed would stay at that width.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  } else {
    setFixedWidth(static_cast<int>(std::lround(inputs_.width)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
}

void CorrectionInsightsPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The tab colours follow a switch between light and dark.
  if (event->type() == QEvent::PaletteChange) tabs_->setStyleSheet(tabStyle());
}

void CorrectionInsightsPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Tone::surface());
}

kit::AppDialogRoute* showStatisticsSheet(QWidget* context, InsightsInputs inputs) {
  inputs.fillWidth = true;
  // The inputs are copied into the closure, so the panel can be built after this function's own
  // argument is gone. The stated height drops fractions: a window 801 high gives 480.
  return kit::showAppSheet<bool>(context, [inputs](const kit::DialogCloser<bool>& close) {
    if (close.route)
      close.route->setStatedHeight([](QSize window, bool) { return static_cast<int>(window.height() * 0.6); },
                                   kit::AppDialogRoute::Measure::content);
    auto* panel = new CorrectionInsightsPanel(inputs);
    panel->setObjectName(QStringLiteral("statisticsSheet"));
    return panel;
  });
}

} // namespace veskar::review

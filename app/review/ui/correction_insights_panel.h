#pragma once

#include "review/shared_papers.h"
#include "review/ui/correction_item_analysis_panel.h"

#include <QWidget>

class QTabWidget;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::review {

class CorrectionStatsPanel;
class CorrectionObjectivesPanel;

// What the correction screen hands the insights panel on each redraw.
struct InsightsInputs {
  SharedPapers papers;
  SharedAnswerKey answerKey;   // absent when no key is applied
  SharedObjectives objectives; // absent or empty: no objectives tab
  bool fillWidth = false;      // take the parent's width (the statistics sheet)
  double width = 260;          // used only without fillWidth
  MakeKeyFn onMakeKey;         // a strong distractor made the key of its question
};

// The figures of a whole correction session in tabs: "إحصائيات", "تحليل الفقرات"
// and, when the exam has learning objectives, "تحليل الأهداف". The panel computes
// nothing itself; it keeps only the selected tab and hands its inputs on: to the tab in
// sight at once, to the others when they are chosen, so a redraw of a few hundred
// papers works out and lays out one tab, not all.
class CorrectionInsightsPanel : public QWidget {
  Q_OBJECT
public:
  explicit CorrectionInsightsPanel(InsightsInputs inputs, QWidget* parent = nullptr);
  // A redraw with the screen's current inputs; the selected tab stays.
  void setInputs(InsightsInputs inputs);

  QTabWidget* tabs() const { return tabs_; }
  CorrectionStatsPanel* statsPanel() const { return stats_; }
  CorrectionItemAnalysisPanel* itemAnalysisPanel() const { return items_; }
  CorrectionObjectivesPanel* objectivesPanel() const { return objectives_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void applyWidth();
  // Hands the newest inputs to the tab in sight, if it has not had them yet.
  void updateCurrentTab();
  // Calls the newest inputs' onMakeKey.
  MakeKeyFn makeKeyRelay();

  InsightsInputs inputs_;
  QTabWidget* tabs_;
  CorrectionStatsPanel* stats_;
  CorrectionItemAnalysisPanel* items_;
  CorrectionObjectivesPanel* objectives_ = nullptr;
  // The tabs that have not had the newest inputs yet.
  bool statsBehind_ = false;
  bool itemsBehind_ = false;
  bool objectivesBehind_ = false;
};

// The statistics sheet: the panel in its full-width form under the sheet's handle, 60 %
// of the window high whatever it shows, as the window is and whenever it changes size.
kit::AppDialogRoute* showStatisticsSheet(QWidget* context, InsightsInputs inputs);

} // namespace veskar::review

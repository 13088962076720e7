#pragma once

#include "correction/objective_analytics.h"
#include "review/shared_papers.h"
#include "review/ui/correction_look.h"
#include "review/ui/memoized_builder.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace veskar::kit {
class LazyGrid;
}

namespace veskar::review {

using correction::ObjectiveResult;
using ObjectiveResults = std::vector<ObjectiveResult>;

// The colour of a mastery tier, for its dots, bars and stripes: green, orange, or the
// theme's error colour.
QColor masteryColor(correction::ObjectiveMastery tier);
// The shade of the tier colour that reads as text (the percentage beside the bar).
QColor masteryTextColor(correction::ObjectiveMastery tier);

// One objective: its name and percent in the tier colour, a bar filled to the
// mastery and the line of questions, tier and correct answers.
class ObjectiveCard : public RoundedPanel {
  Q_OBJECT
public:
  explicit ObjectiveCard(const ObjectiveResult& result, QWidget* parent = nullptr);
  // Shows another objective: a list measures the cards it has not made yet on one card.
  void setResult(const ObjectiveResult& result);
  correction::ObjectiveMastery tier() const { return tier_; }
  double fill() const { return fill_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  correction::ObjectiveMastery tier_ = correction::ObjectiveMastery::weak;
  double fill_ = 0.0;
  QWidget* head_ = nullptr;
  ToneText* name_ = nullptr;
  ToneText* percent_ = nullptr;
  QWidget* bar_ = nullptr;
  ToneText* detail_ = nullptr;
};

// The third tab of the insights panel: mastery of each learning objective, a colour
// legend and a suggested remedial plan. Worked out once per papers list and
// objectives list object; an objective's card is made as it comes into view.
class CorrectionObjectivesPanel : public QWidget {
  Q_OBJECT
public:
  CorrectionObjectivesPanel(SharedPapers papers, SharedObjectives objectives, QWidget* parent = nullptr);
  ~CorrectionObjectivesPanel() override;
  void setInputs(SharedPapers papers, SharedObjectives objectives);

  const ObjectiveResults& results() const { return *memo_->value(); }
  int computeCount() const { return computeCount_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  MemoizedBuilder<ObjectiveResults>::Compute computeOf(SharedPapers papers, SharedObjectives objectives);
  void render(const MemoizedBuilder<ObjectiveResults>::Value& value);

  SharedPapers papers_;
  SharedObjectives objectives_;
  MemoizedBuilder<ObjectiveResults>* memo_ = nullptr;
  QWidget* content_ = nullptr; // holds the body
  QWidget* body_ = nullptr;
  kit::LazyGrid* grid_ = nullptr;
  // A card never shown, on which the objectives whose cards are not made yet are measured.
  std::unique_ptr<ObjectiveCard> measure_;

  const ObjectiveResults* rendered_ = nullptr;
  int computeCount_ = 0;
};

} // namespace veskar::review

#pragma once

#include "correction/objective_analytics.h"
#include "review/shared_papers.h"
#include "review/ui/correction_look.h"
#include "review/ui/memoized_builder.h"

#include <QWidget>

#include <vector>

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
  correction::ObjectiveMastery tier() const { return tier_; }
  double fill() const { return fill_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  correction::ObjectiveMastery tier_;
  double fill_;
};

// The third tab of the insights panel: mastery of each learning objective, a colour
// legend and a suggested remedial plan. Worked out once per papers list and
// objectives list object.
class CorrectionObjectivesPanel : public QWidget {
  Q_OBJECT
public:
  CorrectionObjectivesPanel(SharedPapers papers, SharedObjectives objectives, QWidget* parent = nullptr);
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
  const ObjectiveResults* rendered_ = nullptr;
  int computeCount_ = 0;
};

} // namespace veskar::review

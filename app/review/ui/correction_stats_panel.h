#pragma once

#include "correction/correction_stats.h"
#include "review/correction_colors.h"
#include "review/shared_papers.h"
#include "review/ui/memoized_builder.h"

#include <QWidget>

#include <array>

class QLabel;

namespace veskar::review {

class HistogramView;
class ToneText;
using correction::CorrectionStats;

// One answer-count column of the statistics panel: the count above a bar 18 wide
// whose height is the count's share of the largest count times 80 (4 to 80), above
// the label.
class TallyColumn : public QWidget {
  Q_OBJECT
public:
  static constexpr int kBarWidth = 18;
  static constexpr int kMaxBar = 80;
  static constexpr int kMinBar = 4;

  TallyColumn(const QString& label, Argb color, QWidget* parent = nullptr);
  void setCount(int count, int scale);
  // count / max(1, scale) x 80, clamped to 4..80.
  static int barHeightFor(int count, int scale);
  int count() const { return count_; }
  QWidget* bar() const { return bar_; }

private:
  int count_ = 0;
  ToneText* countText_;
  QWidget* bar_;
};

// The first tab of the insights panel: the summary of the scored papers' scores
// ("أقل", "أعلى", "المعياري", "المتوسط", "كاملة"), their histogram and the totals of
// correct, wrong, blank and duplicate answers. The figures are worked out once per
// papers list (a new list object), never on other rebuilds.
class CorrectionStatsPanel : public QWidget {
  Q_OBJECT
public:
  // The deviation cell's tooltip: which deviation it is (the workbook shows the same).
  static inline const QString kDeviationTip = QStringLiteral(
      "الانحراف المعياري للدرجات: الجذر التربيعي لمتوسط مربعات بُعدها عن المتوسط (القسمة على عدد الأوراق)، "
      "وهو نفسه في ملف النتائج");
  explicit CorrectionStatsPanel(SharedPapers papers, QWidget* parent = nullptr);
  // A rebuild: the figures are worked out again only for another papers list.
  void setPapers(SharedPapers papers);

  const CorrectionStats& stats() const { return *memo_->value(); }
  // Computations made so far (one at creation, one per new papers list).
  int computeCount() const { return computeCount_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  MemoDeps depsOf(const SharedPapers& papers) const;
  MemoizedBuilder<CorrectionStats>::Compute computeOf(SharedPapers papers);
  void render(const MemoizedBuilder<CorrectionStats>::Value& stats);

  std::array<ToneText*, 5> summary_{};
  HistogramView* histogram_ = nullptr;
  ToneText* noResults_ = nullptr;
  std::array<TallyColumn*, 4> tallies_{};
  const CorrectionStats* rendered_ = nullptr;
  int computeCount_ = 0;
  MemoizedBuilder<CorrectionStats>* memo_ = nullptr;
};

} // namespace veskar::review

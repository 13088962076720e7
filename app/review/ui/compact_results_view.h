#pragma once

#include "review/ui/correction_score_panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace veskar::review {

// The header's position label: "<index + 1> / <count>" in Arabic-Indic digits, drawn
// left to right in the right-to-left page ("٢ / ٥" for the second of five).
QString positionLabel(int index, int count);

// The identity and score row of a compact paper: identity line, then "بدون مفتاح
// إجابة", or the score over the maximum with the percent and grade chips.
class IdentityScoreRow : public QWidget {
  Q_OBJECT
public:
  IdentityScoreRow(const model::ScannedPaper& paper, SharedRoster roster, SharedPapers papers,
                   std::function<void(const model::Student&)> onLinkStudent, StudentPickerFn picker,
                   QWidget* parent = nullptr);
};

// The compact bar: "إجراءات الورقة", "المراجعة (n)" only when n > 0, "الأوراق (n)",
// "الإحصائيات"; ASCII counts. It stands raised on the surface colour: a short shadow falls
// from its top edge over what lies above it in its parent.
class CompactResultsBottomBar : public QWidget {
  Q_OBJECT
public:
  CompactResultsBottomBar(int paperCount, int reviewCount, std::function<void()> onPaperActions,
                          std::function<void()> onOpenReview, std::function<void()> onOpenPaperList,
                          std::function<void()> onOpenStats, QWidget* parent = nullptr);
  ~CompactResultsBottomBar() override;
  // The shadow above the bar, a sibling laid over the bar's neighbours; none without a parent.
  QWidget* shadow() const { return shadow_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  void placeShadow();
  QPointer<QWidget> shadow_;
};

// What the correction screen gives the compact results view on each rebuild.
struct CompactResultsInputs {
  QString title;
  model::ScannedPaper paper;
  SharedPapers papers;
  int index = 0;
  SharedRoster roster;
  bool editMode = false;
  QWidget* detail = nullptr;  // the paper view; taken over by the view
  QWidget* banners = nullptr; // optional; taken over by the view
  std::function<QWidget*(std::function<void()> onFinish)> makeEditHint;
  StudentPickerFn pickStudent;
  std::function<void()> onBack;
  std::function<void()> onPrevious; // absent at the first paper
  std::function<void()> onNext;     // absent at the last paper
  std::function<void(const model::Student&)> onLinkStudent;
  std::function<void()> onToggleEditMode;
  // The paper sheet's values and actions.
  bool canRedetect = false;
  bool mayNeedRotate = false;
  std::function<void()> onNextNeedingAttention, onRedetect, onRotate, onEditNote, onToggleDesignatedKey,
      onDeletePaper;
  // The batch sheet's values and actions.
  bool finalized = false;
  bool canRescan = false;
  std::function<void()> onEditKey, onExport, onAddPapers, onRescan, onFinalize, onDeleteResult;
  std::function<void()> onOpenPaperList;
  std::function<void()> onOpenStats;
  std::function<void()> onOpenReview;
  int reviewCount = 0;
};

// One paper at a time on a narrow window: header (back, title, previous, position,
// next, batch menu; identity and score; state chips), banners, the check-mode hint,
// the paper and the bottom bar. Holds no state; the screen makes it anew per change.
class CompactResultsView : public QWidget {
  Q_OBJECT
public:
  explicit CompactResultsView(CompactResultsInputs inputs, QWidget* parent = nullptr);

  // The two sheets, each at most 85 % of the window's height and not awaited. They
  // show the values of the moment they open; each row closes the sheet, then acts.
  void openPaperSheet();
  void openBatchSheet();
  const CompactResultsInputs& inputs() const { return inputs_; }
  // Hands the paper view over (to the next view of the same screen), or none.
  QWidget* takeDetail();

private:
  CompactResultsInputs inputs_;
  QPointer<QWidget> detail_;
};

} // namespace veskar::review

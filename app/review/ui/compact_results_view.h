#pragma once

#include "kit/ui/icon_name.h"
#include "review/ui/correction_score_panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace veskar::review {

class ToneText;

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
  // New counts in the same buttons; the review button comes and goes with its count.
  void setCounts(int paperCount, int reviewCount);

protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

private:
  QAbstractButton* addButton(kit::IconName icon, const QString& label, std::function<void()> onTap,
                             bool highlighted, int at = -1);
  void placeShadow();
  QPointer<QWidget> shadow_;
  std::function<void()> onOpenReview_;
  QAbstractButton* papers_ = nullptr;
  QPointer<QAbstractButton> review_;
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
  QString bannersKey;         // what the banners say: the same key keeps the banners shown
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
// the paper and the bottom bar. It stands for one paper (its file name): the screen
// hands it each new state of that paper, and makes a new view for another paper.
class CompactResultsView : public QWidget {
  Q_OBJECT
public:
  explicit CompactResultsView(CompactResultsInputs inputs, QWidget* parent = nullptr);

  // The file name of the paper the view stands for.
  const std::string& paperKey() const { return inputs_.paper.fileName; }
  // The same paper's new state, taken in place: what did not change stays as it is, the
  // keyboard focus and the check-mode hint's pulse with it. The buttons act on the
  // newest inputs.
  void setInputs(CompactResultsInputs inputs);

  // The two sheets, each at most 85 % of the window's height and not awaited. They
  // show the values of the moment they open; each row closes the sheet, then acts.
  void openPaperSheet();
  void openBatchSheet();
  const CompactResultsInputs& inputs() const { return inputs_; }
  QWidget* detail() const { return detail_; }

private:
  void placeHeaderRows();
  void placeBanners(QWidget* banners);
  void placeHint();

  CompactResultsInputs inputs_;
  ToneText* title_ = nullptr;
  QToolButton* previous_ = nullptr;
  QToolButton* next_ = nullptr;
  QPushButton* pill_ = nullptr;
  QVBoxLayout* headerColumn_ = nullptr;
  QPointer<QWidget> identity_;
  QPointer<QWidget> chips_;
  QPointer<QWidget> banners_;
  QPointer<QWidget> hint_;
  QPointer<QWidget> detail_;
  QVBoxLayout* page_ = nullptr; // header, banners, hint and the paper's place, over the bar
  QVBoxLayout* paperPlace_ = nullptr;
  CompactResultsBottomBar* bar_ = nullptr;
};

} // namespace veskar::review

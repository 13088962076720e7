#pragma once

#include "correction/exam_correction_stats.h"
#include "library/ui/exam_card.h"
#include "model/library/exam.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QScrollArea;

namespace veskar::library {

// The exam cards of the exams page, in the order given: one card a row across the
// width on compact windows, tiles of at most 260 x 92 on wide ones; it scrolls. With
// no exam it shows the view it was given (objectName "examsGridEmpty" by default:
// "لا توجد امتحانات").
class ExamsGridView : public QWidget {
  Q_OBJECT
public:
  static constexpr int kTileWidth = 260;
  static constexpr int kTileHeight = 92;

  struct Params {
    std::vector<model::Exam> exams;
    std::function<void(const model::Exam&)> onOpen;
    std::function<void(const model::Exam&)> onOptions;
    std::function<QWidget*()> makeEmptyView; // empty: the list's own empty state
    bool dragEnabled = false;
    std::map<std::string, correction::ExamCorrectionStats> stats;
    // How drags run (tests); the image width is set by the layout.
    ExamDragSupport drag;
  };

  explicit ExamsGridView(Params params, QWidget* parent = nullptr);

  // Shows other exams (the scroll position stays).
  void setParams(Params params);
  const Params& params() const { return params_; }
  std::vector<ExamCard*> cards() const;
  ExamCard* cardOf(const std::string& examId) const;
  bool isCompactLayout() const { return compact_; }
  // Whether the cards stand whole, as high as they need, in a page that scrolls them
  // (a window too low for the list to scroll by itself under what stands above it);
  // else the list fills the height it is given and scrolls.
  void setStandsWhole(bool whole);
  bool standsWhole() const { return whole_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void rebuild();
  void applyWhole();

  Params params_;
  bool compact_ = false;
  bool whole_ = false;
  QScrollArea* scroll_ = nullptr;
  QPointer<QWidget> content_;
};

} // namespace veskar::library

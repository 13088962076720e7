#pragma once

#include "correction/exam_correction_stats.h"
#include "library/ui/exam_card.h"
#include "model/library/exam.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QScrollArea;

namespace veskar::kit {
class LazyGrid;
}

namespace veskar::library {

// The exam cards of the exams page, in the order given: one card a row across the
// width on compact windows, tiles of at most 260 x 92 on wide ones; it scrolls. Only the
// cards in view are made, as they come into view; a card made stays for its exam, so that
// other exams given (a search, a reload) show the cards already made again, and only a
// card whose exam, figures or drag changed is made again. With no exam it shows the view
// it was given (objectName "examsGridEmpty" by default: "لا توجد امتحانات").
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
  void scrollToTop();
  const Params& params() const { return params_; }
  // The cards made of the exams shown, in their order: those in view at least.
  std::vector<ExamCard*> cards() const;
  ExamCard* cardOf(const std::string& examId) const;
  kit::LazyGrid* cardGrid() const { return cards_; }
  bool isCompactLayout() const { return compact_; }
  // The height that shows every card (or the empty view) at a width, without scrolling:
  // the list stands whole in a page that scrolls it in a window too low for it.
  int fullHeightAt(int width) const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // What a card was made from: made again when any of it changes.
  struct CardBasis {
    model::Exam exam;
    std::optional<correction::ExamCorrectionStats> stats;
    bool drag = false;
  };
  void showExams();
  // Takes the arrangement of the window's width (compact below 800).
  void followWindow();
  void applyShape();
  int dragImageWidth() const;
  std::optional<correction::ExamCorrectionStats> statsOf(const std::string& examId) const;
  QWidget* makeCard(int index);
  int cardHeightAt(int index, int width) const;

  Params params_;
  bool compact_ = false;
  QScrollArea* scroll_ = nullptr;
  kit::LazyGrid* cards_ = nullptr;
  QPointer<QWidget> empty_;
  // A compact card never shown, in no window: how high a card stands with a given title
  // at a width.
  std::unique_ptr<ExamCard> measure_;
  // The measuring card at the last width asked: its title's width, and the height of a
  // card by the height of its title.
  struct Probe {
    int width = -1;
    int titleWidth = 0;
    std::map<int, int> heightByTitle;
  };
  mutable Probe probe_;
  std::map<std::string, CardBasis> madeFrom_;
};

} // namespace veskar::library

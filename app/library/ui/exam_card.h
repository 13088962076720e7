#pragma once

#include "core/services/one_shot_timer.h"
#include "correction/exam_correction_stats.h"
#include "kit/ui/grid_tile_card.h"
#include "model/library/exam.h"

#include <functional>
#include <memory>
#include <optional>

class QDrag;
class QToolButton;

namespace veskar::kit {
class LineClampLabel;
}

namespace veskar::library {

// The MIME type of a dragged exam card; the data is the exam's id (UTF-8).
inline constexpr const char* kExamMimeType = "application/x-veskar-exam-id";

// How cards are dragged onto folder tiles: the press that starts a drag, the run of
// the drag (QDrag::exec by default) and the width of the drag image.
struct ExamDragSupport {
  static constexpr int kPressMs = 180;
  veskar::OneShotTimerFactory timers; // empty: the event loop's timers
  std::function<void(QDrag&)> run;    // empty: exec with the move action
  int imageWidth = 260;
};

// One exam in the exam list (a tile card with the property "examId"): its name, the options
// button, the subtitle (course · class · questions) and the progress headline with a
// dot in the success or warning colour. A tap opens it; a long press opens its
// options, or, where cards may be dragged, holding it 180 ms starts a drag instead. The
// Menu key and Shift+F10 open its options wherever it stands.
class ExamCard : public kit::GridTileCard {
  Q_OBJECT
public:
  struct Params {
    model::Exam exam;
    std::function<void()> onTap;
    std::function<void()> onOptions;
    std::optional<correction::ExamCorrectionStats> stats;
    bool compact = false;
    std::optional<ExamDragSupport> drag; // none: not draggable
  };

  explicit ExamCard(Params params, QWidget* parent = nullptr);
  ~ExamCard() override;

  const model::Exam& exam() const { return exam_; }
  // The title on two lines in the compact list, on one in the grid.
  void setCompact(bool compact);
  // The width of the picture a drag carries.
  void setDragImageWidth(int width);
  kit::LineClampLabel* subtitleLabel() const { return subtitle_; }
  kit::LineClampLabel* statusLabel() const { return status_; }
  QWidget* statusDot() const { return dot_; }
  QToolButton* optionsButton() const { return options_; }
  // The colour of the status line (warning or success).
  QColor statusColor() const { return statusColor_; }
  bool isDragging() const { return dragging_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void startDrag();

  model::Exam exam_;
  std::optional<ExamDragSupport> drag_;
  std::unique_ptr<veskar::OneShotTimer> pressTimer_;
  kit::LineClampLabel* subtitle_ = nullptr;
  kit::LineClampLabel* status_ = nullptr;
  QWidget* dot_ = nullptr;
  QToolButton* options_ = nullptr;
  QColor statusColor_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool dragged_ = false;
};

} // namespace veskar::library

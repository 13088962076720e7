#pragma once

#include "kit/ui/tap_frame.h"
#include "model/school/student.h"
#include "review/shared_papers.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace veskar::review {

using SharedRoster = std::shared_ptr<const std::vector<model::Student>>;

// Asks the teacher for the student of a paper (the student picker sheet) without
// waiting: `done` runs later with the chosen student, or none when the sheet was
// dismissed.
using StudentPickerFn = std::function<void(
    const std::vector<model::Student>& roster, const model::ScannedPaper& paper,
    const std::vector<model::ScannedPaper>& papers, std::function<void(std::optional<model::Student>)> done)>;

// The identity line of a paper: the key sheet with its barcode, the unlinked paper
// with "ربط بطالب" when there is a roster, or the linked student (a tap relinks when
// there is a roster; Space or Return once Tab reached it).
class CorrectionScorePanel : public kit::TapFrame {
  Q_OBJECT
public:
  enum class Kind { answerKey, unlinked, matched };

  CorrectionScorePanel(model::ScannedPaper paper, SharedRoster roster, SharedPapers papers,
                       std::function<void(const model::Student&)> onLinkStudent, StudentPickerFn picker,
                       QWidget* parent = nullptr);
  Kind kind() const { return kind_; }

private:
  void pickStudent();
  bool hasRoster() const { return roster_ && !roster_->empty(); }

  model::ScannedPaper paper_;
  SharedRoster roster_;
  SharedPapers papers_;
  std::function<void(const model::Student&)> onLinkStudent_;
  StudentPickerFn picker_;
  Kind kind_;
};

} // namespace veskar::review

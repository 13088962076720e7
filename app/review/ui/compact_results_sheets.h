#pragma once

#include "kit/ui/icon_name.h"
#include "model/scan/scanned_paper.h"
#include "review/correction_colors.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

namespace veskar::review {

// One row of a compact action sheet: a tinted disc with the symbol, title and
// subtitle, a check mark when active. A disabled row ignores taps and is drawn at 40 %.
class CompactResultsActionRow : public QAbstractButton {
  Q_OBJECT
public:
  struct Params {
    kit::IconName icon = "description";
    QString title;
    QString subtitle;
    std::function<void()> onTap;
    std::optional<Argb> color{}; // a signal colour (colors::)
    bool active = false;
    bool destructive = false;
    bool enabled = true;
  };
  explicit CompactResultsActionRow(Params params, QWidget* parent = nullptr);
  // The colour of the row's symbol: its own colour wherever that reads (3:1) on its disc,
  // else the shade that does.
  QColor accent() const;
  // The row's colour itself, for its tinted disc and background.
  QColor tint() const;
  // What the row's symbols stand on: the sheet's surface under the row's own tint.
  Argb rowGround() const;
  QString subtitle() const { return params_.subtitle; }
  kit::IconName icon() const { return params_.icon; }
  bool active() const { return params_.active; }
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Params params_;
};

// What the paper sheet shows and calls; every action already closes the sheet first.
struct PaperSheetInputs {
  model::ScannedPaper paper;
  bool editMode = false;
  bool canRedetect = false;
  bool mayNeedRotate = false;
  bool canLink = false;
  std::function<void()> onLink, onToggleEditMode, onNextNeedingAttention, onRedetect, onRotate, onEditNote,
      onToggleDesignatedKey, onDelete;
};

struct BatchSheetInputs {
  bool finalized = false;
  bool canRescan = false;
  std::function<void()> onEditKey, onExport, onAddPapers, onRescan, onFinalize, onDeleteResult;
};

// "هذه الورقة": the answer breakdown and the paper's actions.
QWidget* compactResultsPaperSheet(const PaperSheetInputs& in);
// "عمليات عامة": key and grades, export, add papers, rescan, finalise, delete.
QWidget* compactResultsBatchSheet(const BatchSheetInputs& in);

} // namespace veskar::review

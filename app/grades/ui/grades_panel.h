#pragma once

#include "core/services/one_shot_timer.h"
#include "grades/grades_state.h"
#include "grades/ui/answer_sheet.h"
#include "model/content/exam_canvas_config.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::grades {

class EssayKeyGradesCard;
class EssayReserveBanner;
class GradesHeader;
class SectionHeaderRow;
class SumWarning;

// What the grades editor's host receives: a complete new content for every grade
// change, and answer events for the key, which the host stores (a negative option
// removes the entry; a fill sets or clears every question of the section).
struct GradesPanelCallbacks {
  std::function<void(const model::ExamCanvasConfig& config)> onConfigChanged;
  std::function<void(const std::string& sectionId, std::int64_t index, std::int64_t option)> onAnswerChanged;
  std::function<void(const std::string& sectionId, std::int64_t option)> onFillAll;
};

// The editor of an exam's marks and answer key: the total with its warning, one row
// and answer sheet per bubble section, the essay key cards and the grading scale.
// It stores nothing: the host hands it its current content with setConfig and keeps
// what comes back through the callbacks. Typed marks reach the host 300 ms after the
// last keystroke; a waiting edit is delivered when the panel closes or the sections
// change, after the current frame.
class GradesPanel : public QWidget {
  Q_OBJECT
public:
  enum class Tier { compact, medium, wide };
  static constexpr int kDebounceMs = 300;
  static constexpr int kExpandMs = 180;

  GradesPanel(const model::ExamCanvasConfig& config, GradesPanelCallbacks callbacks,
              QWidget* parent = nullptr, veskar::OneShotTimerFactory timers = {});
  ~GradesPanel() override;

  // A part of the host's (a dialog's heading) that stands over the grades' header in the
  // part that scrolls: it keeps its place over the list while there is room, and scrolls
  // away with the header in a lower panel, so that the panel's one scroll holds it.
  void setLead(QWidget* lead);

  // The host's content after it applied a change (or any other edit).
  void setConfig(const model::ExamCanvasConfig& config);
  const model::ExamCanvasConfig& config() const { return config_; }
  const GradesState& grades() const { return *state_; }

  Tier tier() const { return tier_; }
  static Tier tierFor(int width);
  const std::optional<std::string>& expandedSection() const { return expanded_; }
  std::optional<QString> warning() const;
  bool hasPendingEdit() const { return pending_; }
  // Hands a typed mark still waiting for its delay to the host now (a host about to
  // take the content, e.g. on save).
  void commitPendingEdit();

  // Taps on a section's title: the answer sheet inline (medium, wide) or as a bottom
  // sheet (compact).
  void openAnswerSheet(const std::string& sectionId);
  AnswerSheet* inlineSheet(const std::string& sectionId) const;
  AnswerSheet* bottomSheet() const { return bottomSheet_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct SectionItem {
    SectionHeaderRow* row = nullptr;
    QWidget* divider = nullptr;
    QWidget* holder = nullptr; // clips the inline sheet while it opens or closes
    AnswerSheet* sheet = nullptr;
    QVariantAnimation* animation = nullptr;
  };

  // The list follows the content when it is on view; hidden (another tab shown), once it
  // comes into view again.
  void refreshList();
  void rebuildList();
  void refreshSheets();
  void recomputeWarning();
  void showBanner();
  void persistGrades();
  void persistGradesNow();
  void flushPendingEdit();
  void cancelTimer();
  void makeHolder(const std::string& sectionId, SectionItem& item);
  void expand(const std::string& sectionId);
  void collapse(const std::string& sectionId);
  void openGradingScaleDialog();
  void keyGradeChanged(const std::string& sectionId, std::int64_t index, double mark);
  const model::ExamSection* sectionOf(const std::string& id) const;
  AnswerSheetInputs sheetInputs(const model::ExamSection& section) const;
  AnswerSheetHost sheetHost();
  void applyTier();

  model::ExamCanvasConfig config_;
  GradesPanelCallbacks callbacks_;
  std::shared_ptr<GradesState> state_;
  std::unique_ptr<veskar::OneShotTimer> timer_;
  bool pending_ = false;
  Tier tier_ = Tier::wide;
  std::optional<std::string> expanded_;
  bool listStale_ = false;

  SumWarning* warning_;
  GradesHeader* header_;
  QVBoxLayout* column_ = nullptr; // what scrolls: the lead, the header, the banner, the list
  EssayReserveBanner* banner_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* listLayout_;
  QLabel* empty_;
  std::map<std::string, SectionItem> items_;
  std::map<std::string, EssayKeyGradesCard*> cards_;
  QPointer<AnswerSheet> bottomSheet_;
  QPointer<kit::AppDialogRoute> bottomRoute_;
  std::string bottomSection_;
};

} // namespace veskar::grades

#pragma once

#include "designer/ui/stepper.h"
#include "model/content/exam_canvas_config.h"

#include <QFrame>

#include <optional>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;

namespace veskar::designer {

// The table of bubble question types on the questions tab: one row per type (multiple
// choice, true/false, matching) editing the first section of that type, or a default
// one not stored until its count is raised. It keeps no state: every change goes to
// the page as a whole section and the table is redrawn from the new working copy.
class TableQuestionTypes : public QFrame {
  Q_OBJECT
public:
  using UpdateSection = std::function<void(const std::string& sectionId, const model::ExamSection& section)>;
  // True when the sheet cannot take the section in place of its stored form.
  using Overflows = std::function<bool(const model::ExamSection& section)>;

  TableQuestionTypes(UpdateSection onUpdateSection, Overflows overflows, QWidget* parent = nullptr);
  void setConfig(std::shared_ptr<const model::ExamCanvasConfig> config);

  // The row's section: the first of the type, else the default one (count 0).
  model::ExamSection sectionOf(model::SectionType type) const;
  static model::ExamSection defaultSection(model::SectionType type, const std::string& language);

  bool isCompact() const { return compact_; }
  bool isVeryCompact() const { return veryCompact_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct Row {
    model::SectionType type;
    QFrame* frame = nullptr;
    QLabel* icon = nullptr;
    QLabel* label = nullptr;
    Stepper* count = nullptr;
    QStackedWidget* optionsCell = nullptr;
    Stepper* options = nullptr;
    QStackedWidget* columnsCell = nullptr;
    Stepper* columns = nullptr;
    std::optional<bool> shownActive; // whether the row shows its section as in use
  };
  void buildRow(Row& row, const QString& label, bool hasOptions, bool hasColumns);
  // The rows follow the content while the table is on view; hidden, once shown again.
  void refresh();
  bool stale_ = false;
  void applySizes();
  void updateCount(const model::ExamSection& s, int n);
  void updateOptions(const model::ExamSection& s, int n);
  void updateColumns(const model::ExamSection& s, int n);

  UpdateSection onUpdateSection_;
  Overflows overflows_;
  std::shared_ptr<const model::ExamCanvasConfig> config_;
  std::array<Row, 3> rows_;
  QFrame* header_ = nullptr;
  QList<QLabel*> headers_;
  bool compact_ = false;
  bool veryCompact_ = false;
};

} // namespace veskar::designer

#pragma once

#include "designer/ui/table_question_types.h"

#include <QScrollArea>

namespace veskar::designer {

// The questions tab: the question-type table in a framed box, given the page-fill rule
// with which it refuses count increases that would not fit the sheet.
class QuestionsSetupTab : public QScrollArea {
  Q_OBJECT
public:
  QuestionsSetupTab(TableQuestionTypes::UpdateSection onUpdateSection, bool compactMode,
                    QWidget* parent = nullptr);
  void setConfig(std::shared_ptr<const model::ExamCanvasConfig> config);
  // The arrangement changed: the margin around the table is 10 compact, 16 wide.
  void setCompactMode(bool compactMode);
  TableQuestionTypes* table() const { return table_; }

private:
  std::shared_ptr<const model::ExamCanvasConfig> config_;
  TableQuestionTypes* table_;
  QLayout* column_;
};

} // namespace veskar::designer

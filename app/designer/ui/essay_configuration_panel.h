#pragma once

// The essay tab: the question count of one essay section, its pictures among the
// questions, and the editor of the one expanded question. The panel keeps no copy of
// the section beyond the one it was last given: every change is handed to the host,
// which answers with the stored section (setSection).

#include "designer/ui/essay_question_row.h"
#include "designer/ui/stimulus_card.h"
#include "model/content/exam_section.h"

#include <QFrame>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace veskar::designer {

class EssayConfigurationPanel : public QFrame {
  Q_OBJECT
public:
  struct Callbacks {
    SectionChanged onSectionChanged;
    std::function<void(std::int64_t count)> onCountChanged;
    std::function<void(std::int64_t index)> onInsertQuestion;
    std::function<void(std::int64_t index)> onRemoveQuestion;
    // Whether a section with more questions still fits the sheet; a picture added
    // with its question is refused otherwise. Without it every addition fits.
    std::function<bool(const model::ExamSection& candidate)> fits;
  };
  struct Services {
    std::shared_ptr<ImagePicker> picker; // the designer's default when empty
    StimulusCompressorFn compressor;     // compressStimulus when empty
  };

  EssayConfigurationPanel(const model::ExamSection& section, const std::string& language, Callbacks callbacks,
                          std::int64_t maxQuestions = 100, Services services = {}, QWidget* parent = nullptr);

  // A new section from the host (and the paper language, which may have changed).
  void setSection(const model::ExamSection& section, const std::string& language);
  const model::ExamSection& section() const { return section_; }
  std::optional<std::int64_t> expandedIndex() const { return expanded_; }

  EssayQuestionRow* row(std::int64_t index) const;
  StimulusCard* card(const std::string& pictureId) const;
  QToolButton* minusButton() const { return minus_; }
  QToolButton* plusButton() const { return plus_; }
  QPushButton* addImageButton() const { return addImage_; }
  QLabel* countLabel() const { return count_; }

  void toggle(std::int64_t index);
  void insertAt(std::int64_t index);
  void addImage();
  void replaceImage(const std::string& pictureId);
  void moveImage(const std::string& pictureId, std::int64_t step);
  void deleteImage(const std::string& pictureId);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void rebuildList();
  void refreshList();
  void refreshCountRow();
  void setStimuli(std::vector<model::StimulusImage> pictures,
                  std::optional<std::int64_t> count = std::nullopt);
  std::string structure() const;

  model::ExamSection section_;
  std::string language_;
  Callbacks callbacks_;
  std::int64_t maxQuestions_;
  Services services_;
  std::optional<std::int64_t> expanded_;
  std::optional<std::int64_t> pendingInsert_;
  std::string shownStructure_;
  std::string rowsLanguage_; // the language the rows were made in
  bool listStale_ = false;

  QLabel* count_;
  QToolButton* minus_;
  QToolButton* plus_;
  QPushButton* addImage_;
  QWidget* list_ = nullptr;
  QVBoxLayout* column_;
  std::map<std::int64_t, EssayQuestionRow*> rows_;
  std::map<std::string, StimulusCard*> cards_;
  std::vector<QWidget*> groups_;
};

} // namespace veskar::designer

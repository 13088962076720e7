#pragma once

// The editor of one essay question, shown in its expanded row: grade cells, the
// question text, the answer type and that type's settings.
// Every change becomes a new section handed to the page's section update; the page
// then hands the row the stored section again (setSection).

#include "designer/ui/image_picker.h"
#include "designer/ui/settings_views.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/switch_button.h"
#include "model/content/essay_answer_type.h"
#include "model/content/exam_section.h"

#include <QAbstractButton>
#include <QFrame>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QSpacerItem;
class QToolButton;

namespace veskar::designer {

class Stepper;
class EssayLinesCustomizer;
class EssayBoxesCustomizer;
class EssayNumberCustomizer;
class EssayImageCustomizer;

using SectionChanged = std::function<void(const std::string& sectionId, const model::ExamSection& section)>;

// The label of an answer type: English for the paper language "en", else Arabic.
QString essayTypeLabel(model::EssayAnswerType type, bool english = false);
// The icon of an answer type, in its chip and in its question's row.
kit::IconName essayTypeIcon(model::EssayAnswerType type);

// Six chips, one per answer type; pressing any chip (the selected one too) reports it.
class EssayTypeSelector : public QWidget {
  Q_OBJECT
public:
  EssayTypeSelector(model::EssayAnswerType selected, const std::string& language, QWidget* parent = nullptr);
  void setSelected(model::EssayAnswerType type);
  model::EssayAnswerType selected() const { return selected_; }
  QAbstractButton* chip(model::EssayAnswerType type) const;

signals:
  void typeChosen(model::EssayAnswerType type);

private:
  void restyle();
  model::EssayAnswerType selected_;
  std::map<model::EssayAnswerType, QAbstractButton*> chips_;
};

// "خانات الدرجة" (0..20) and "خانات الكسر" (0..4); a press reports both counts.
class EssayGradesPanel : public QWidget {
  Q_OBJECT
public:
  EssayGradesPanel(std::int64_t integerCount, std::int64_t decimalCount,
                   std::function<void(std::int64_t, std::int64_t)> onChanged, QWidget* parent = nullptr);
  void setCounts(std::int64_t integerCount, std::int64_t decimalCount);
  Stepper* integerStepper() const { return integer_; }
  Stepper* decimalStepper() const { return decimal_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void sizeCounters();
  CompactReading compact_;
  std::int64_t integerCount_;
  std::int64_t decimalCount_;
  std::function<void(std::int64_t, std::int64_t)> onChanged_;
  Stepper* integer_;
  Stepper* decimal_;
};

// The editor of question `index`.
class EssayQuestionContent : public QFrame {
  Q_OBJECT
public:
  EssayQuestionContent(std::int64_t index, const model::ExamSection& section, const std::string& language,
                       SectionChanged onSectionChanged, std::shared_ptr<ImagePicker> picker = {},
                       QWidget* parent = nullptr);
  // The stored section after a write or any other change.
  void setSection(const model::ExamSection& section);

  EssayGradesPanel* gradesPanel() const { return grades_; }
  kit::SwitchButton* showSwitch() const { return show_; }
  QPlainTextEdit* textField() const { return text_; }
  EssayTypeSelector* typeSelector() const { return types_; }
  QWidget* typeControls() const { return controls_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void write(const nlohmann::ordered_json& map);
  void rebuildControls();
  void refresh();
  void fitTextHeight();
  void applyInsets();

  std::int64_t index_;
  model::ExamSection section_;
  std::string language_;
  SectionChanged onSectionChanged_;
  std::shared_ptr<ImagePicker> picker_;
  EssayGradesPanel* grades_;
  QWidget* showRow_;
  kit::SwitchButton* show_;
  QPlainTextEdit* text_;
  EssayTypeSelector* types_;
  QLabel* controlsLabel_;
  QWidget* controls_ = nullptr;
  // The gaps above the question text and above the settings of the answer type, none
  // while these are not shown.
  QSpacerItem* textGap_;
  QSpacerItem* controlsGap_;
  QSpacerItem* controlsLabelGap_;
  CompactReading compact_;
  model::EssayAnswerType controlsType_ = model::EssayAnswerType::lines;
  bool writing_ = false;
};

} // namespace veskar::designer

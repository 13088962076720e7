#pragma once

#include "designer/ui/settings_views.h"
#include "model/content/exam_canvas_config.h"
#include "model/library/subject.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace veskar::designer {

// The sheet's letter language: "عربي" or "English". Every click (the selected one too)
// sets the language and retitles every section by its type.
class LanguageSelector : public QWidget {
  Q_OBJECT
public:
  using ConfigChanged = std::function<void(const model::ExamCanvasConfig& content)>;
  explicit LanguageSelector(ConfigChanged onConfigChanged, QWidget* parent = nullptr);
  void setConfig(std::shared_ptr<const model::ExamCanvasConfig> config);
  SettingsSegmented* segmented() const { return segmented_; }

private:
  void updateLanguage(const QString& code);
  ConfigChanged onConfigChanged_;
  std::shared_ptr<const model::ExamCanvasConfig> config_;
  SettingsSegmented* segmented_;
};

// The school's subjects and adding one: the subject store as the header form sees it.
struct SubjectSource {
  std::function<std::vector<model::Subject>(const std::string& schoolId)> all;
  std::function<void(const model::Subject& subject)> add;
};

// The header tab: the exam name, the subject with suggestions of the school's subjects,
// the class (read only: it comes from the exam library) and the letter language. It
// owns the three fields; every change of the exam name or the subject calls `onChanged`.
class HeaderForm : public QFrame {
  Q_OBJECT
public:
  HeaderForm(QString schoolId, SubjectSource subjects, std::function<void()> onChanged,
             LanguageSelector::ConfigChanged onLanguageChanged, QWidget* parent = nullptr);
  // The working content, for the language selector; the subject list is read again.
  void setConfig(std::shared_ptr<const model::ExamCanvasConfig> config);
  QLineEdit* examNameEdit() const { return examName_; }
  QLineEdit* courseNameEdit() const { return courseName_; }
  QLineEdit* classNameEdit() const { return className_; }
  QCompleter* subjectCompleter() const { return completer_; }
  LanguageSelector* languageSelector() const { return language_; }
  // The subject names offered, oldest first (empty when the store cannot be read).
  QStringList subjectNames() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::vector<model::Subject> readSubjects() const;
  void refreshSuggestions();
  void registerSubject();
  // Lists every subject under the field while it has the focus and no text.
  void showEverySubject();

  QString schoolId_;
  SubjectSource subjects_;
  std::function<void()> onChanged_;
  QLineEdit* examName_;
  QLineEdit* courseName_;
  QLineEdit* className_;
  QCompleter* completer_;
  QStringListModel* model_;
  LanguageSelector* language_;
};

} // namespace veskar::designer

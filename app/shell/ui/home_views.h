#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace veskar::library {
class FolderNavController;
}

namespace veskar::shell {

using library::FolderNavController;

// The school the home shell works on (its registry entry: id and name).
struct ActiveSchool {
  QString id;
  QString name;
};

// Makes the content of the home shell's four views. The exam library, the students,
// the committees and the settings are screens of their own subsystems; the shell
// asks this factory for them.
class HomeViewFactory {
public:
  virtual ~HomeViewFactory() = default;
  // "exams": the exam library of `school`, moving between folders through `folders`
  // (which it does not own).
  virtual QWidget* makeExamsPage(const ActiveSchool& school, FolderNavController* folders) = 0;
  virtual QWidget* makeStudentsPage(const QString& schoolId) = 0;
  virtual QWidget* makeCommitteesPage(const QString& schoolId) = 0;
  // "account".
  virtual QWidget* makeSettingsPage() = 0;
};

// The application's four views: the exam library, the students, the committees and
// the settings screens.
class AppHomeViews final : public HomeViewFactory {
public:
  QWidget* makeExamsPage(const ActiveSchool& school, FolderNavController* folders) override;
  QWidget* makeStudentsPage(const QString& schoolId) override;
  QWidget* makeCommitteesPage(const QString& schoolId) override;
  QWidget* makeSettingsPage() override;
};

} // namespace veskar::shell

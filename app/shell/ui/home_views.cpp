#include "shell/ui/home_views.h"

#include "committees/ui/committees_page.h"
#include "shell/ui/library_wiring.h"
#include "shell/ui/settings_wiring.h"
#include "students/ui/enhanced_students_page.h"

namespace veskar::shell {

QWidget* AppHomeViews::makeExamsPage(const ActiveSchool& school, FolderNavController* folders) {
  return makeLibraryExamsPage(school, folders);
}
QWidget* AppHomeViews::makeStudentsPage(const QString& schoolId) {
  return new students::EnhancedStudentsPage(schoolId);
}
QWidget* AppHomeViews::makeCommitteesPage(const QString& schoolId) {
  return new committees::CommitteesPage(schoolId.toStdString(), committees::defaultCommitteesPageServices());
}
QWidget* AppHomeViews::makeSettingsPage() {
  return makeWiredSettingsPage();
}

} // namespace veskar::shell

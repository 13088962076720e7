#pragma once

#include "model/scan/scanned_paper.h"
#include "model/school/student.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::review {

// Where the picker finds the whole school's students: the active school's id (none:
// no school), and an asynchronous read that answers with the students or none on error.
struct SchoolRoster {
  std::function<std::optional<std::string>()> activeSchoolId;
  std::function<void(const std::string& schoolId,
                     std::function<void(std::optional<std::vector<model::Student>>)>)>
      loadAll;
  static SchoolRoster defaults();
};

// "ربط الورقة بطالب": the candidates grouped as the current student, the unlinked ones,
// those linked on other papers and, once the school is read, the others of the school;
// a search filters every group. The groups are one list (StudentPickerList) that draws
// only the rows in view, however large the school. Choosing a student linked elsewhere
// asks "نقل الربط؟". Gives the chosen student, or none when dismissed. ObjectNames
// "pickerSearch", "pickerRows" (the list), "pickerEmpty", "pickerBusy".
kit::AppDialogRoute* showStudentPickerSheet(QWidget* context, std::vector<model::Student> candidates,
                                            const model::ScannedPaper& paper,
                                            const std::vector<model::ScannedPaper>& papers,
                                            std::function<void(std::optional<model::Student>)> onResult,
                                            SchoolRoster school = SchoolRoster::defaults());

} // namespace veskar::review

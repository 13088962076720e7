#pragma once

#include "library/ui/library_openers.h"
#include "shell/ui/home_views.h"

namespace veskar::shell {

// The screens of the features above the exam library that it opens: the designer
// (printing through the print-folder export), the correction and the preview.
library::LibraryOpeners libraryOpeners();

// The exams page of the home shell for `school`, browsing through `folders`.
QWidget* makeLibraryExamsPage(const ActiveSchool& school, FolderNavController* folders);

} // namespace veskar::shell

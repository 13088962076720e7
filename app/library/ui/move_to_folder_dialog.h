#pragma once

#include "model/library/exam_folder.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace veskar::kit {
class AppDialogRoute;
}

namespace veskar::library {

// A simple dialog titled `title` that lists first `rootLabel` (answering "") and then
// each folder by name, flat, in the order given (answering its id). Closing it
// without a choice answers none. Options: objectNames "moveOption_root" and
// "moveOption_<folder id>".
kit::AppDialogRoute* showMoveToFolderDialog(QWidget* context, const std::vector<model::ExamFolder>& folders,
                                            const QString& rootLabel, const QString& title,
                                            std::function<void(std::optional<std::string>)> onResult);

// A simple dialog of a title and options, each answering its value; closing it
// answers none. Used by the folder move and the source-file choice. An option's label
// that does not fit the dialog's width ends in "…" (its whole text is then its tooltip
// and, as every row's, its property "fullText"); a file name keeps its extension.
struct SimpleOption {
  QString label;
  std::string value;
  QString objectName;
  bool fileName = false;
};
kit::AppDialogRoute* showSimpleOptionsDialog(QWidget* context, const QString& title,
                                             const std::vector<SimpleOption>& options,
                                             std::function<void(std::optional<std::string>)> onResult);

} // namespace veskar::library

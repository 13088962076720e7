#pragma once

#include "core/date_time.h"
#include "kit/services/print_export/print_folder_export.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace veskar::kit {
class AppDialogRoute;
class ProgressDialogView;
} // namespace veskar::kit

// The dialogs of the print export.
namespace veskar::kit {

// "الأوراق مُصدَّرة مسبقًا": when and where the sheets were exported before. `onAnswer`
// gets true only for "إعادة التصدير"; "فتح المجلد" opens the folder first. ObjectNames
// "previousExportText", "previousExportPath", "previousExportAgain", "previousExportClose",
// "previousExportOpen".
kit::AppDialogRoute* showPreviousExportDialog(QWidget* context, const QString& folder,
                                              const DateTime& modified, std::function<void(bool)> onAnswer,
                                              std::function<void(const QString&)> openFolder);

// "جاري التصدير" with the count, a bar, the percentage and the cancel button, which turns
// into a disabled "جارٍ الإلغاء…". ObjectNames "exportProgressText", "exportProgressBar",
// "exportProgressPercent", "exportProgressCancel".
kit::ProgressDialogView* newExportProgressView(std::function<void()> onCancel);
void showExportProgress(kit::ProgressDialogView& view, int done, int total);

// The closing dialog: a title, a message (its path, if any, on lines of its own read
// from the left: "exportResultPath"), "فتح المجلد" when `folder` is given (opens it,
// then closes) and "حسناً" (in the error colour for a failure). ObjectNames
// "exportResultTitle", "exportResultMessage", "exportResultOpen", "exportResultOk".
kit::AppDialogRoute* showExportResult(QWidget* context, const QString& title, const QString& message,
                                      const std::optional<QString>& messagePath,
                                      const std::optional<QString>& folder, bool failure,
                                      std::function<void(const QString&)> openFolder,
                                      std::function<void()> onClosed = {});

// How a run ends on screen: the toasts (success first, then the class warning) and the
// closing dialog. `error` is the text of a failure.
struct ExportEnding {
  std::optional<QString> successToast;
  std::optional<QString> warningToast;
  QString title;
  QString message;
  std::optional<QString> messagePath; // the message ends with this folder
  std::optional<QString> folder;      // the open-folder button's folder
  bool failure = false;
};
ExportEnding exportEnding(const PrintExportResult& result, const std::optional<QString>& error);

} // namespace veskar::kit

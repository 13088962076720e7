#pragma once

#include "kit/services/background_job.h"
#include "kit/ui/app_dialog.h"
#include "model/school/org_structure.h"
#include "model/school/student.h"
#include "students/services/student_excel_service.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace veskar::kit {
class FileDialogs;
}

namespace veskar::students {

// Imports a student workbook into one class in two steps: the file (or first the
// template), then a review of the students read and the rejected rows. The accepted
// students go to `onImport`, which answers whether they were added; the dialog closes on
// success and stays ready on failure.
class StudentImportDialog : public QFrame {
  Q_OBJECT
public:
  enum class ImportStep { file, review };
  // Adds the students; false (or an exception) means they were not added.
  using OnImport = std::function<bool(const std::vector<model::Student>& students)>;
  struct Params {
    std::string nodeId;
    QString nodeName;
    model::OrgStructure structure;
    kit::FileDialogs* files = nullptr;
    OnImport onImport;
  };

  StudentImportDialog(Params params, kit::DialogCloser<bool> close, QWidget* parent = nullptr);
  ~StudentImportDialog() override;
  static kit::AppDialogRoute* show(QWidget* context, Params params);

  ImportStep step() const { return step_; }
  bool busy() const { return busy_; }
  const std::optional<ImportResult>& result() const { return result_; }
  bool dirty() const { return result_.has_value() && !busy_; }
  void goTo(ImportStep step);
  void downloadTemplate();
  void selectFile();
  void handleImport();

private:
  void read(const QString& path);
  void readDone(std::optional<ImportResult> result, const QString& error);
  void rebuild();
  // The control of the rebuilt content or buttons named `name`, or null.
  QWidget* newestControl(const QString& name) const;
  QWidget* buildStepStrip();
  QWidget* buildFileStep();
  QWidget* buildReviewStep();
  QWidget* destinationCard();

  Params params_;
  kit::DialogCloser<bool> close_;
  ImportStep step_ = ImportStep::file;
  std::optional<QString> chosenPath_;
  std::optional<ImportResult> result_;
  bool busy_ = false;
  QVBoxLayout* column_;
  QWidget* body_ = nullptr;
  // The buttons of the step shown, kept in view under the content by the dialog.
  QPointer<QWidget> actions_;
  // The name of the control that had the keys as the content was last rebuilt: the new
  // control of that name takes them back as soon as it is enabled (after a busy spell).
  QString keysTo_;
  // Reads and checks the workbook off the UI thread; a dialog that closes asks it to stop
  // and never waits for it.
  kit::BackgroundJob reader_;
};

} // namespace veskar::students

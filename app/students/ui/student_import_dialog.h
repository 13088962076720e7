#pragma once

#include "kit/services/background_job.h"
#include "kit/ui/app_dialog.h"
#include "model/school/org_structure.h"
#include "model/school/student.h"
#include "students/services/student_excel_service.h"

#include <QFrame>
#include <QPointer>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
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
// students go to `onImport`, which adds them in the background, telling how far it has
// come, and answers once whether they were added; the dialog closes on success and stays
// ready on failure, holding only the students the import had not yet dealt with and
// saying how many it added before it stopped, so that importing again adds exactly the
// rest. While they are added the dialog shows how many of them are written.
class StudentImportDialog : public QFrame {
  Q_OBJECT
public:
  enum class ImportStep { file, review };
  // How many of the students to add are written so far, of how many.
  using ImportProgress = std::function<void(std::size_t written, std::size_t total)>;
  // How an import ended: `added` when the students were added. When they were not, the
  // import may have stopped part way: `rowsDone` of the leading students were dealt with
  // (added, or skipped as already in the school) and `addedBefore` of them added.
  struct ImportEnd {
    bool added = false;
    std::size_t rowsDone = 0;
    int addedBefore = 0;
  };
  // Adds the students: `progress` as they are written, then `finished` once with how it
  // ended (an exception from the call: nothing added). Both on the UI thread, later or at
  // once; a dialog closed meanwhile hears nothing.
  using OnImport = std::function<void(const std::vector<model::Student>& students, ImportProgress progress,
                                      std::function<void(ImportEnd)> finished)>;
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
  // The students are being added.
  bool importing() const { return importing_; }
  const std::optional<ImportResult>& result() const { return result_; }
  bool dirty() const { return result_.has_value() && !busy_; }
  void goTo(ImportStep step);
  void downloadTemplate();
  void selectFile();
  void handleImport();

private:
  void read(const QString& path);
  void readDone(std::optional<ImportResult> result, const QString& error);
  void importProgress(std::size_t written, std::size_t total);
  void importDone(const ImportEnd& end);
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
  bool importing_ = false;
  std::size_t written_ = 0;
  // The students the last import added before it stopped, while the rest waits.
  std::optional<int> addedBeforeError_;
  QPointer<QProgressBar> progressBar_;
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

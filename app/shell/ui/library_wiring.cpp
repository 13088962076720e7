#include "shell/ui/library_wiring.h"

#include "designer/ui/exam_canvas_designer.h"
#include "kit/ui/page_route.h"
#include "kit/ui/print_export/exam_export_handler.h"
#include "library/services/subject_manager.h"
#include "library/ui/exams_page.h"
#include "library/ui/library_openers.h"
#include "reports/ui/file_preview_page.h"
#include "review/ui/correction_entry.h"
#include "review/ui/exam_correction_screen.h"
#include "shell/ui/designer_wiring.h"
#include "shell/ui/students_wiring.h"

#include <QPointer>

#include <memory>

namespace veskar::shell {
namespace {

// The print-folder export as the designer's print run.
class HandlerExportRun final : public designer::ExamExportRun {
public:
  HandlerExportRun(const model::ExamCanvasConfig& content, QWidget* context, const QString& schoolId,
                   std::function<void(const model::ExamCanvasConfig&)> onContentChanged,
                   const std::optional<std::string>& schoolName)
      : handler_(std::make_unique<kit::ExamExportHandler>(content, context, schoolId.toStdString(),
                                                          std::move(onContentChanged), schoolName,
                                                          exportServices())) {}
  void exportExam(bool pickStudents, bool promptIfAlreadyExported, Done done) override {
    handler_->exportExam(pickStudents, promptIfAlreadyExported, [done] {
      if (done) done(nullptr);
    });
  }

private:
  static kit::ExamExportServices exportServices() {
    kit::ExamExportServices services;
    services.ports = printExportPorts();
    return services;
  }
  std::unique_ptr<kit::ExamExportHandler> handler_;
};

void openDesigner(QWidget* context, const model::Exam& exam, const std::string& schoolId,
                  library::LibraryOpeners::ExamStore store, library::LibraryOpeners::ExamDone done) {
  auto hooks = designer::DesignerHooks::defaults();
  hooks.storeExam = std::move(store);
  hooks.exportRun =
      [](const model::ExamCanvasConfig& content, QWidget* ctx, const QString& school,
         std::function<void(const model::ExamCanvasConfig&)> onChanged,
         const std::optional<std::string>& schoolName) -> std::unique_ptr<designer::ExamExportRun> {
    return std::make_unique<HandlerExportRun>(content, ctx, school, std::move(onChanged), schoolName);
  };
  hooks.subjects = [](const std::string& id) { return library::SubjectManager().getAllSubjects(id); };
  hooks.addSubject = [](const model::Subject& subject) { library::SubjectManager().addSubject(subject); };
  auto* page = new designer::ExamCanvasDesigner(exam, QString::fromStdString(schoolId), hooks);
  auto result = std::make_shared<std::optional<model::Exam>>();
  kit::PageRoute* route = kit::PageRoute::push(context, page, [done, result] {
    if (done) done(*result);
  });
  if (route == nullptr) return;
  QObject::connect(page, &designer::ExamCanvasDesigner::finished, route,
                   [r = QPointer(route), result](std::optional<model::Exam> saved) {
                     *result = std::move(saved);
                     if (r) r->pop();
                   });
}

} // namespace

library::LibraryOpeners libraryOpeners() {
  library::LibraryOpeners openers;
  openers.designer = openDesigner;
  openers.correction = [](QWidget* context, const model::ExamCanvasConfig& config,
                          const std::string& schoolId, const model::Exam& exam,
                          std::function<void(const model::Exam&)> onExamChanged, std::function<void()> done) {
    review::openExamCorrection(context, config, schoolId, exam, std::move(onExamChanged), std::move(done),
                               studentsScopePicker());
  };
  openers.correctionScreen = [](QWidget* context, const library::CorrectionScreenRequest& request,
                                std::function<void()> done) {
    review::CorrectionScreenArgs args{request.config,       request.exam,     request.schoolId,
                                      request.sourceFolder, request.autoScan, request.savedSession};
    review::CorrectionEntryHooks::defaults().pushScreen(context, std::move(args), std::move(done));
  };
  openers.preview = [](QWidget* context, const QString& path, const QString& name) {
    auto* page = new reports::FilePreviewPage(path, name);
    kit::PageRoute* route = kit::PageRoute::push(context, page);
    if (route == nullptr) return;
    QObject::connect(page, &reports::FilePreviewPage::closed, route, [r = QPointer(route)] {
      if (r) r->pop();
    });
  };
  return openers;
}

QWidget* makeLibraryExamsPage(const ActiveSchool& school, FolderNavController* folders) {
  library::ExamsPage::Params params;
  params.schoolId = school.id.toStdString();
  params.schoolName = school.name;
  params.folders = folders;
  // The information sheet picks the exam's scope in the school's structure.
  params.infoServices.scopePicker = studentsLibraryScopePicker();
  params.openers = libraryOpeners();
  params.exportPorts = printExportPorts();
  return new library::ExamsPage(std::move(params));
}

} // namespace veskar::shell

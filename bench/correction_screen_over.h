#pragma once

// The correction screen over a school's saved correction, its students, papers and seats
// read from the record store, as the exam's folder page opens it: the benches of the
// screens over a corrected class make it one way.

#include "correction/record_store_ports.h"
#include "correction/services/correction_controller.h"
#include "review/ui/exam_correction_screen.h"
#include "saved_correction.h"
#include "store/record/record_store.h"

#include <filesystem>
#include <memory>
#include <string>

namespace veskar::bench {

struct CorrectedSchool {
  std::string id;
  std::string name;
  // The students the exam's scope gives; none: the scope gives no students.
  std::shared_ptr<const correction::ScopeStudents> scope;
};

// `folder` holds the scans and the previews' cache.
inline review::ExamCorrectionScreen*
correctionScreenOver(store::RecordStore& records, const CorrectedSchool& school,
                     const model::ExamCanvasConfig& config, const model::Exam& exam,
                     const model::SavedScanSession& saved, const std::filesystem::path& folder) {
  correction::CorrectionServices services;
  services.students = std::make_shared<correction::StoreSchoolStudents>(records);
  services.scopeStudents = school.scope;
  services.sessions = std::make_shared<correction::StoreSessionRecords>(records);
  services.results = std::make_shared<DiscardedResults>();
  services.seats = std::make_shared<correction::StoreSeatAssignments>(records);
  services.directory = std::make_shared<NoExamDirectory>();
  services.activeSchool = [id = school.id, name = school.name] {
    store::DatabaseModel model;
    model.id = id;
    model.name = name;
    return std::optional<store::DatabaseModel>(model);
  };
  services.cacheFolder = folder / "cache";
  review::CorrectionScreenArgs args;
  args.config = config;
  args.exam = exam;
  args.databaseId = school.id;
  args.savedSession = saved;
  review::CorrectionScreenHooks hooks;
  hooks.makeController = [services](const correction::CorrectionArgs& a) {
    return correction::createCorrectionController(services, a);
  };
  hooks.activeSchool = services.activeSchool;
  hooks.scansDir = [folder](const store::DatabaseModel&, const model::Exam&) { return folder; };
  hooks.nowMicros = [] { return std::int64_t(1); };
  return new review::ExamCorrectionScreen(args, hooks);
}

} // namespace veskar::bench

#pragma once

// The correction screen over a school's saved correction, its students, papers and seats
// read from the record store, as the exam's folder page opens it: the benches of the
// screens over a corrected class make it one way.

#include "correction/record_store_ports.h"
#include "correction/services/correction_controller.h"
#include "one_core.h"
#include "review/ui/exam_correction_screen.h"
#include "saved_correction.h"
#include "screen_bench_support.h"
#include "store/record/record_store.h"

#include <QSize>
#include <QWidget>

#include <benchmark/benchmark.h>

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
  args.savedSession = std::make_shared<const model::SavedScanSession>(saved);
  review::CorrectionScreenHooks hooks;
  hooks.makeController = [services](const correction::CorrectionArgs& a) {
    return correction::createCorrectionController(services, a);
  };
  hooks.activeSchool = services.activeSchool;
  hooks.scansDir = [folder](const store::DatabaseModel&, const model::Exam&) { return folder; };
  hooks.nowMicros = [] { return std::int64_t(1); };
  return new review::ExamCorrectionScreen(args, hooks);
}

// Times `window` resized to and fro with the correction screen on view, on one core:
// between 1200 × 800 and 1366 × 768, or across the compact width (1200 and 700 wide) when
// the bench's argument is 1. The bench fails when the screen did not follow the window or
// take the arrangement of its width.
inline void timeResizesOver(benchmark::State& state, QWidget* window, review::ExamCorrectionScreen* screen) {
  const bool compactWalk = state.range(0) == 1;
  const QSize sizes[2] = {{1200, 800}, compactWalk ? QSize(700, 800) : QSize(1366, 768)};
  using Body = review::ExamCorrectionScreen::BodyKind;
  bool followed = true;
  bool arranged = true;
  int turn = 0;
  {
    OneCore oneCore;
    if (!oneCore.pinned()) state.SkipWithError("the process cannot be kept on one core");
    for (auto _ : state) {
      turn = 1 - turn;
      window->resize(sizes[turn]);
      showScreen(window);
      followed = followed && screen->size() == sizes[turn];
      arranged =
          arranged && screen->bodyKind() == (sizes[turn].width() < 800 ? Body::compact : Body::results);
    }
  }
  if (!followed) state.SkipWithError("the screen did not follow the window");
  if (!arranged) state.SkipWithError("the screen did not take the arrangement of its width");
  state.SetLabel(compactWalk ? "1200<->700" : "1200x800<->1366x768");
}

} // namespace veskar::bench

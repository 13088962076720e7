#pragma once

#include "correction/correction_args.h"
#include "correction/services/correction_controller.h"
#include "store/exam_dir/exam_folder_records.h"
#include "store/registry/database_model.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace veskar::review {

// What the correction screen takes from outside: the controller, the exam's directory,
// the platform's file dialogs and file manager. `defaults()` gives the application's;
// tests hand in fakes.
struct CorrectionScreenHooks {
  std::function<std::unique_ptr<correction::CorrectionController>(const correction::CorrectionArgs&)>
      makeController;
  // The exam directory's scan batches and scannable print batches, ready to be corrected
  // where they lie; none without an active school. A failure is thrown: the screen logs
  // it and shows no batches.
  std::function<std::vector<store::PrintBatch>(const correction::CorrectionArgs&)> listReadyBatches;
  // The platform's folder dialog, opened at `start`; none when cancelled.
  std::function<std::optional<std::string>(QWidget* context, const std::optional<std::string>& start)>
      pickFolder;
  // The platform's open-file dialog for one page image (png, jpg, jpeg); none when cancelled.
  std::function<std::optional<std::string>(QWidget* context)> pickImage;
  std::function<std::optional<store::DatabaseModel>()> activeSchool;
  // Makes sure of the exam's directory and gives its scans folder (created); throws on failure.
  std::function<std::filesystem::path(const store::DatabaseModel& school, const model::Exam& exam)> scansDir;
  // Opens the file's folder in the file manager.
  std::function<void(const QString& path)> reveal;
  // Microseconds since the epoch (unique copy names).
  std::function<std::int64_t()> nowMicros;

  static CorrectionScreenHooks defaults();
};

// The standard services of a correction over the application's records and folders.
correction::CorrectionServices applicationCorrectionServices();

} // namespace veskar::review

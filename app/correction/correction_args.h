#pragma once

#include "model/content/exam_canvas_config.h"
#include "model/library/exam.h"
#include "model/session/saved_scan_session.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veskar::correction {

// What a correction controller is made for, and the identity of its session: two
// arguments are equal when they would run the same correction, so a screen builds a new
// controller exactly when its arguments change.
struct CorrectionArgs {
  model::ExamCanvasConfig config;          // the exam's content as the screen opened it
  model::Exam exam;                        // the exam record (its folder on disk is derived from it)
  std::string databaseId;                  // the school; empty means none
  std::optional<std::string> sourceFolder; // scanned at once when autoScan is set
  bool autoScan = false;
  // Reopened at once when given; shared, as the screen and its controller only read it.
  std::shared_ptr<const model::SavedScanSession> savedSession;

  // Sections (id, type, first number, count, options, columns), the stored key, the
  // total, section and question grades: every change of these scores papers otherwise.
  std::string configSignature() const;

  // Exam ids, configuration signatures, schools, source folders, autoScan and the ids
  // of the saved sessions (or both none).
  friend bool operator==(const CorrectionArgs& a, const CorrectionArgs& b);
  std::size_t hash() const;
};

} // namespace veskar::correction

template <>
struct std::hash<veskar::correction::CorrectionArgs> {
  std::size_t operator()(const veskar::correction::CorrectionArgs& args) const { return args.hash(); }
};

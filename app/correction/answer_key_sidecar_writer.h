#pragma once

#include "store/content/exam_canvas_config.h"

#include <filesystem>

namespace veskar::correction {

// Writes the answer-key side file "answer_key.json" of an exam into a folder (the
// exam's directory, a print folder), replacing an earlier one.
class AnswerKeySidecarWriter {
public:
  // True when the file was written; on any failure logs the warning "Failed to write
  // answer_key.json sidecar" and gives false, leaving an earlier file in place.
  static bool write(const store::ExamCanvasConfig& config, const std::filesystem::path& folder);
};

} // namespace veskar::correction

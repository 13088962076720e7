#pragma once

#include "model/content/exam_canvas_config.h"
#include "model/scan/paper_template.h"
#include "model/scoring/answer_key.h"
#include "model/scoring/scoring_config.h"
#include "omr/layout/resolved_omr_layout.h"
#include "sheet/keyqr/key_qr_payload.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::omr {

// Decides which layout a folder of scans is read with: an answer-key side file in the
// folder, else the open exam's own content. A key sheet of another exam found among the
// scans (`embedded`) is logged, never adopted. Holds no state.
class OmrLayoutResolver {
public:
  static constexpr const char* kSidecarName = "answer_key.json";

  ResolvedOmrLayout resolve(const model::ExamCanvasConfig& config, const std::filesystem::path& folderPath,
                            const std::optional<sheet::KeyQrPayload>& embedded = std::nullopt) const;

  // The side file's map: "schemaVersion" 1, "examId", "examName", "template", then
  // "answerKey" and "scoringConfig" when given.
  static nlohmann::ordered_json encodeSidecar(const std::optional<model::AnswerKey>& answerKey,
                                              const std::string& examId, const std::string& examName,
                                              const std::optional<model::ScoringConfig>& scoringConfig,
                                              const model::PaperTemplate& paperTemplate);

  // The layout an exam content gives by itself (template, key and rules from it).
  static ResolvedOmrLayout layoutFromConfig(const model::ExamCanvasConfig& config, OmrLayoutSource source);

  // The side file of a folder: "answer_key.json" at once, else the last other
  // "*answer_key*.json", else "batch.json" (names compared in lower case, the listing
  // sorted by name first). None when the folder has none or does not exist.
  static std::optional<std::filesystem::path> findSidecarFile(const std::filesystem::path& folderPath);

  // The layout of a side file; none without a file or without a "template" map. The
  // file is untrusted: a template that no sheet could hold is refused. Throws
  // SidecarError (or a JSON or format error) when the file cannot be read.
  static std::optional<ResolvedOmrLayout> readSidecar(const std::optional<std::filesystem::path>& file);
};

// A side file that holds values outside what a printed sheet can hold.
struct SidecarError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

} // namespace veskar::omr

#pragma once

#include "core/codec.h"
#include "model/scan/detected_answer.h"
#include "model/scan/json_fields.h"
#include "model/scan/processing_error.h"
#include "model/scan/processing_metrics.h"
#include "model/scan/scan_enums.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veskar::model {

// The reading of one scanned page. Image buffers are shared between copies and
// never modified once placed here; a null pointer means none.
struct PaperProcessingResult {
  using SharedBytes = std::shared_ptr<const veskar::Bytes>;

  std::string paperId; // a fresh version 4 UUID for every reading
  ProcessingStatus status = ProcessingStatus::pending;
  PaperOrientation detectedOrientation = PaperOrientation::unknown;
  // The QR text, "000000" for an answer-key sheet, none when no code was read.
  std::optional<std::string> detectedBarcode;
  // Carried and stored; recognition never fills them.
  std::optional<std::string> matchedStudentId;
  std::optional<int> matchedSeatNumber;
  // Every question of every grid, in template order.
  std::vector<DetectedAnswer> answers;
  double overallConfidence = 0;
  // Question numbers of the answers that need review, in answer order.
  std::vector<int> flaggedQuestions;
  std::vector<ProcessingError> errors;
  ProcessingMetrics metrics;
  // Never written to JSON.
  SharedBytes processedImageBytes; // the straightened page (grey) as JPEG
  SharedBytes rawImageBytes;       // the page file's bytes as read
  std::optional<std::string> previewPath;

  bool needsReview() const { return status == ProcessingStatus::needsReview || !flaggedQuestions.empty(); }

  // The page is the answer-key sheet of another exam than the one it was read for (an
  // `outdatedPaper` entry): it is reported, and neither its key nor its structure is
  // taken. The entry's details hold that exam's name.
  static constexpr const char* kKeySheetOfAnotherExam = "Answer-key sheet of another exam";
  bool isKeySheetOfAnotherExam() const;
  // The name of that other exam, or none.
  std::optional<std::string> otherExamName() const;

  // A new result with these three replaced; everything else, image bytes and
  // preview path included, kept.
  PaperProcessingResult copyWith(std::optional<std::vector<DetectedAnswer>> answers = std::nullopt,
                                 std::optional<std::vector<int>> flaggedQuestions = std::nullopt,
                                 std::optional<ProcessingStatus> status = std::nullopt) const;

  // Raw bytes dropped; processed bytes kept only when keepProcessed and no preview
  // path is given; the preview path replaced when one is given.
  PaperProcessingResult withoutRawImages(bool keepProcessed = true,
                                         std::optional<std::string> previewPath = std::nullopt) const;

  // The image bytes and preview path are not written.
  Json toJson() const;
  // Every key required (the three nullable ones may be null); image bytes and
  // preview path come back empty.
  static PaperProcessingResult fromJson(const Json& json);

  // Image buffers compare by content.
  bool operator==(const PaperProcessingResult& other) const;
};

} // namespace veskar::model

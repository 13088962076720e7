#pragma once

#include "core/date_time.h"
#include "model/scan/paper_processing_result.h"
#include "model/school/student.h"
#include "model/scoring/scoring_result.h"

#include <optional>
#include <string>

namespace veskar::model {

// One scanned page inside a correction session. A value: a change makes a new paper
// (copyWith); a new detection or score is a new paper built by its owner. It has no
// stored form of its own (the saved session keeps a SavedScannedPaper).
struct ScannedPaper {
  // The barcode that marks the answer-key sheet.
  static constexpr const char* kAnswerKeyBarcode = "000000";

  ScannedPaper() = default;
  ScannedPaper(const ScannedPaper&) = default;
  ScannedPaper(ScannedPaper&&) = default;
  ScannedPaper& operator=(ScannedPaper&&) = default;
  // A score cannot be assigned in place (its section map holds constant keys): the
  // other value is copied, then moved in.
  ScannedPaper& operator=(const ScannedPaper& other) { return *this = ScannedPaper(other); }

  std::string filePath; // the page image on disk
  std::string fileName;
  PaperProcessingResult detection;
  std::optional<veskar::model::ScoringResult> scoring;
  std::optional<veskar::model::Student> matchedStudent;
  std::optional<std::string> note; // the teacher's note
  // The teacher's marks; none means not set, and the sheet's flag bubble decides.
  std::optional<bool> manualAbsent;
  std::optional<bool> manualCheater;
  bool isDesignatedKey = false; // the teacher chose this paper as the answer key
  std::optional<veskar::DateTime> reviewedAt;

  // What copyWith may change: a given value replaces the field, one not given keeps it;
  // the two clear flags win over a given student or note.
  struct Changes {
    std::optional<veskar::model::Student> matchedStudent{};
    std::optional<std::string> note{};
    std::optional<bool> manualAbsent{};
    std::optional<bool> manualCheater{};
    std::optional<bool> isDesignatedKey{};
    std::optional<veskar::DateTime> reviewedAt{};
    bool clearMatchedStudent = false;
    bool clearNote = false;
  };
  // filePath, fileName, detection and scoring are always kept.
  ScannedPaper copyWith(const Changes& changes) const;

  // Designated by the teacher, or carrying the answer-key barcode.
  bool isAnswerKey() const;
  // An answer-key sheet whose code names another exam, and that the teacher did not
  // designate as this exam's key.
  bool isKeySheetOfAnotherExam() const;
  // A note that is not blank.
  bool isFlagged() const;
  // The reading turned the page upright / undid a mirror image.
  bool wasRotated() const;
  bool wasMirrored() const;

  bool operator==(const ScannedPaper&) const = default;
};

} // namespace veskar::model

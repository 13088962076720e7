#pragma once

#include "core/codec.h"
#include "model/scan/paper_processing_result.h"
#include "model/scan/paper_template.h"
#include "omr/bubble_detector.h"
#include "omr/registration_mark_detector.h"

#include <functional>
#include <optional>
#include <string>

namespace veskar::omr {

// Reads one scanned page against a recognition template: decodes it as grey,
// measures its quality, finds the four corner marks, turns a rotated page
// upright, warps it onto the template's pixel grid, reads the QR code of the top
// strip (where the warp loses it, of its region on the scan itself), fits the
// page locally to the printed grids, reads every bubble grid, re-thresholds the
// page and decides confidence and status. A page read as mirrored is read again
// from its mirror image. One instance per thread; it keeps nothing between pages.
class PaperProcessor {
public:
  // The clock the step durations of the metrics are read from: the steady clock
  // unless another is given (a benchmark gives the thread's processor time).
  using StepClock = std::function<model::ProcessingMetrics::Duration()>;
  explicit PaperProcessor(StepClock clock = {});

  // The page's result; never throws: every problem of the page is an entry in it.
  // The result's raw bytes are the given bytes, its processed bytes the
  // straightened page as JPEG. `passes`, when given, receives the number of
  // passes that ran (1, or 2 with the mirrored pass).
  model::PaperProcessingResult process(Bytes imageBytes, const model::PaperTemplate& paperTemplate,
                                       int* passes = nullptr) const;

  // The trimmed text of the first QR code found in an image file (the whole
  // image at scale 1 and 2, then its top strip at scale 1 and 2), not
  // normalised; none when the file cannot be read or holds no code. Decoder
  // exceptions other than an unreadable file pass to the caller.
  static std::optional<std::string> decodeStructureQrFromFile(const std::string& path);

private:
  struct Pass;
  Pass processInternal(const model::PaperProcessingResult::SharedBytes& bytes,
                       const model::PaperTemplate& paperTemplate, bool mirrorSource) const;

  model::ProcessingMetrics::Duration now() const;
  model::ProcessingMetrics::Duration elapsed(model::ProcessingMetrics::Duration start) const {
    return now() - start;
  }

  StepClock clock_;
  RegistrationMarkDetector markDetector_;
  BubbleDetector bubbleDetector_ = BubbleDetector::standard();
};

} // namespace veskar::omr

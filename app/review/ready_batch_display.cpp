#include "review/ready_batch_display.h"

#include "core/bidi.h"

namespace veskar::review {

std::string batchKindLabel(store::PrintBatchKind kind) {
  switch (kind) {
  case store::PrintBatchKind::print:
    return "أوراق مطبوعة";
  case store::PrintBatchKind::testScenarios:
    return "أوراق اختبار OMR (تجريبية)";
  case store::PrintBatchKind::scannedPapers:
    return "أوراق ممسوحة";
  }
  return "أوراق مطبوعة";
}

std::string displayTitle(const store::PrintBatch& batch) {
  // The batch's own label in its own direction after the program's words.
  return batchKindLabel(batch.kind) + " — " + userRun(batch.label);
}

} // namespace veskar::review

#pragma once

// Leaves a correction screen as its back button does, and writes its last save.

#include "correction/services/correction_branch_persistence_service.h"
#include "review/ui/exam_correction_screen.h"

#include <QApplication>
#include <QPointer>

namespace veskar::bench {

inline void leaveCorrection(review::ExamCorrectionScreen* screen) {
  QPointer<review::ExamCorrectionScreen> open(screen);
  screen->leave();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete open.data();
  correction::CorrectionBranchPersistenceService::finishAllSaves();
}

} // namespace veskar::bench

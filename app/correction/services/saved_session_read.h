#pragma once

#include "model/session/saved_scan_session.h"
#include "store/session/scan_session_repository_impl.h"

#include <QFuture>

#include <functional>
#include <optional>

namespace veskar::correction {

// The exam's saved correction, asked for on the UI thread: its read, decoded on a worker.
using SavedSessionReader = std::function<std::function<store::ScanSessionRepositoryImpl::ExamRead()>()>;

// Reads an exam's saved correction without holding the window: once the corrections'
// saves under way are written (`savesWritten`; none: at once), `reader` gives the read
// on the UI thread, the read decodes on a worker and its afterwards runs on the UI
// thread. Gives the session, none when there is none; a failure of any step (logged by
// the caller) fails the future.
QFuture<std::optional<model::SavedScanSession>> readSavedSession(SavedSessionReader reader,
                                                                 std::function<QFuture<void>()> savesWritten);

} // namespace veskar::correction

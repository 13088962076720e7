#pragma once

#include "core/codec.h"
#include "correction/compressed_stimulus.h"

#include <QFuture>

#include <optional>

namespace veskar::correction {

// Compresses a chosen stimulus picture (StimulusCompressor) on a one-off
// background worker that gets its own copy of the bytes; the caller awaits the
// future. None for bytes that are not a picture or a JPEG above 1.5 MiB.
QFuture<std::optional<CompressedStimulus>> compressStimulus(veskar::Bytes bytes);

} // namespace veskar::correction

#include "correction/services/stimulus_compression.h"

#include "correction/stimulus_compressor.h"

#include <QtConcurrent/QtConcurrentRun>

namespace veskar::correction {

QFuture<std::optional<CompressedStimulus>> compressStimulus(veskar::Bytes bytes) {
  return QtConcurrent::run([bytes = std::move(bytes)]() -> std::optional<CompressedStimulus> {
    return StimulusCompressor::compress(bytes);
  });
}

} // namespace veskar::correction

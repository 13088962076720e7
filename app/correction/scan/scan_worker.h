#pragma once

#include "core/codec.h"
#include "model/scan/paper_processing_result.h"
#include "model/scan/paper_template.h"

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace veskar::correction {

// Reads one page image's bytes against a template. One instance serves one thread.
using PageProcessor =
    std::function<model::PaperProcessingResult(Bytes imageBytes, const model::PaperTemplate&)>;
// Makes a worker's own page processor; called on the worker's thread.
using PageProcessorFactory = std::function<PageProcessor()>;

// What one worker thread is given: plain data only, copied to the thread.
struct ScanWorkerConfig {
  nlohmann::ordered_json templateJson; // the PaperTemplate as its JSON map
  std::vector<int> indices;            // positions in the scan's sorted file list
  std::vector<std::string> paths;      // full paths of those files, same order
  bool keepProcessedImage = true;      // true in every folder scan
  std::optional<std::string> previewFolder;
  // Same order as `indices`: the key probe's slot of each page, -1 for none. A page of
  // index -1 is read for the probe only and gives no output.
  std::vector<int> probeSlots;
  // The QR text the probe takes from a page's reading (given the page's path).
  std::function<std::optional<std::string>(const model::PaperProcessingResult&, const std::string& path)>
      probeText;
  // When set, every worker holding it takes its next page from this one counter over
  // the same list, so pages are read in list order by whichever worker is free.
  std::shared_ptr<std::atomic<size_t>> sharedNext;
};

// Where a worker sends its messages.
struct ScanWorkerSink {
  std::function<void(int index, model::PaperProcessingResult result)> output;
  std::function<void()> done;
  // The QR text of the key probe's slot `slot` (sent after the page's output).
  std::function<void(int slot, std::optional<std::string> text)> probed{};
};

// The body of one scan worker: every page of its shard in order (or of the shared
// list, as the counter gives them), one result each, then `done`. A page that cannot be read or processed
// gives a failed result; the raw image bytes never leave the worker. Stops quietly, sending nothing more,
// once `stop` is requested (checked between pages and between the steps of a page). Anything that fails
// outside a page (the template map, the processor) is thrown.
void runScanWorker(const ScanWorkerConfig& config, const PageProcessorFactory& makeProcessor,
                   std::stop_token stop, const ScanWorkerSink& sink);

// A finished page as it leaves its reader: its straightened image written to the
// preview folder when there is one (and kept in the result only when that fails or
// there is none and `keepProcessedImage` is set), the raw image bytes dropped.
model::PaperProcessingResult pageLeavingReader(int index, model::PaperProcessingResult result,
                                               bool keepProcessedImage,
                                               const std::optional<std::string>& previewFolder);

// Reads a whole file; throws std::runtime_error naming the path.
Bytes readFileBytes(const std::string& path);

} // namespace veskar::correction

#pragma once

#include "model/scan/paper_processing_result.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace veskar::correction {

// Most worker threads a folder scan starts.
inline constexpr int kMaxScanWorkers = 4;
// A scan of more pages than this keeps its preview images on disk.
inline constexpr int kPreviewFolderThreshold = 150;

// The page images of a scan folder: its direct files ending in ".png", ".jpg" or
// ".jpeg" (any case), full paths sorted by their character codes ("B.JPG" before
// "a.png", "p10" before "p2"). A page's index is its position in this list.
// Left out: names in `alreadyProcessedFileNames`; turned copies written by a
// re-detection ("page1.rot90.jpg"); and a page whose turned copy is already
// processed, since that copy stands for it in the session.
std::vector<std::filesystem::path>
listScanImages(const std::filesystem::path& folder,
               const std::set<std::string>& alreadyProcessedFileNames = {});

// True for the name of a turned copy: "<stem>.rot<degrees>.jpg", degrees a whole
// number, maybe negative ("page1.rot90.jpg", "page1.rot-90.jpg").
bool isRotatedCopyName(const std::string& fileName);

// The name of a turned copy of `fileName` ("page1.png", 90 -> "page1.rot90.jpg"), within
// the file system's 255 bytes: a long page name is cut at a letter and marked with its
// whole stem (store::fitDistinctFileName), before the turns it had already.
std::string rotatedCopyName(const std::string& fileName, int degrees);

// Worker threads for `count` pages: 1 for at most one page; otherwise half the
// processor cores (rounded down) within 1..4, never more than the pages.
int workerCountFor(int count, int processorCores);
// The same with the cores this process may run on (a one-core affinity gives one worker).
int workerCountFor(int count);

// Contiguous runs of indices from 0: with q = count / workers and r the remainder,
// shard j holds q + 1 indices when j < r, else q; empty shards are left out.
std::vector<std::vector<int>> shardIndices(int count, int workers);

// The result that stands for a page a worker could not read or process.
model::PaperProcessingResult failedPageResult(int index, const std::string& details);

// "preview_<index>.jpg"
std::string previewFileName(int index);

} // namespace veskar::correction

#include "correction/scan/scan_rules.h"

#include "core/platform.h"
#include "store/file_name_rules.h"

#include <algorithm>
#include <cctype>

namespace veskar::correction {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isPageImage(const std::filesystem::path& path) {
  const std::string ext = lower(path.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// A stem split into the stem it was turned from and its turns: "page1.rot90.rot-90" ->
// {"page1", ".rot90.rot-90"}; a stem without turns has none.
std::pair<std::string, std::string> splitTurns(const std::string& stem) {
  std::string source = stem;
  while (isRotatedCopyName(source + ".jpg"))
    source = source.substr(0, source.rfind(".rot"));
  return {source, stem.substr(source.size())};
}

// "page1.rot90.rot-90.jpg" -> "page1"; a name that is no turned copy -> none. The stem of
// a cut copy ends in the mark of the page's whole stem.
std::optional<std::string> sourceStemOfRotatedCopy(const std::string& name) {
  if (!isRotatedCopyName(name)) return std::nullopt;
  return splitTurns(name.substr(0, name.size() - 4)).first;
}

} // namespace

bool isRotatedCopyName(const std::string& fileName) {
  constexpr std::string_view ext = ".jpg";
  if (fileName.size() <= ext.size() || fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0)
    return false;
  const std::string stem = fileName.substr(0, fileName.size() - ext.size());
  const auto dot = stem.rfind(".rot");
  if (dot == std::string::npos || dot == 0) return false;
  std::string_view degrees = std::string_view(stem).substr(dot + 4);
  if (!degrees.empty() && degrees.front() == '-') degrees.remove_prefix(1);
  return !degrees.empty() &&
         std::all_of(degrees.begin(), degrees.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string rotatedCopyName(const std::string& fileName, int degrees) {
  // A page name near the file system's limit is cut before its turns, and marked with its
  // whole stem, so that the copy still fits and the pages of one PDF keep copies apart.
  const auto [source, turns] = splitTurns(std::filesystem::path(fileName).stem().string());
  return store::fitDistinctFileName(source, turns + ".rot" + std::to_string(degrees) + ".jpg");
}

std::vector<std::filesystem::path> listScanImages(const std::filesystem::path& folder,
                                                  const std::set<std::string>& alreadyProcessedFileNames) {
  // The pages whose turned copies the session holds: by their stem, or by the mark of
  // their stem when the copy's name was cut.
  std::set<std::string> processedStems;
  std::set<std::string, std::less<>> processedMarks;
  for (const auto& name : alreadyProcessedFileNames) {
    const auto stem = sourceStemOfRotatedCopy(name);
    if (!stem) continue;
    processedStems.insert(*stem);
    if (const auto mark = store::distinctNameMarkOf(*stem); !mark.empty()) processedMarks.emplace(mark);
  }
  const auto turnedCopyProcessed = [&](const std::string& stem) {
    return processedStems.contains(stem) ||
           (!processedMarks.empty() && processedMarks.contains(store::distinctNameMark(stem)));
  };

  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) continue;
    const auto& path = entry.path();
    const std::string name = path.filename().string();
    if (!isPageImage(path) || isRotatedCopyName(name) || alreadyProcessedFileNames.contains(name) ||
        turnedCopyProcessed(path.stem().string()))
      continue;
    pages.push_back(path);
  }
  // UTF-8 byte order is the order of the code points.
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.string() < b.string(); });
  return pages;
}

int workerCountFor(int count, int processorCores) {
  if (count <= 1) return 1;
  const int half = std::clamp(processorCores / 2, 1, kMaxScanWorkers);
  return std::min(half, count);
}

int workerCountFor(int count) {
  return workerCountFor(count, platform::usableProcessorCores());
}

std::vector<std::vector<int>> shardIndices(int count, int workers) {
  std::vector<std::vector<int>> shards;
  if (count <= 0 || workers <= 0) return shards;
  const int q = count / workers;
  const int r = count % workers;
  int next = 0;
  for (int j = 0; j < workers; ++j) {
    const int size = q + (j < r ? 1 : 0);
    if (size == 0) continue;
    std::vector<int> shard(size);
    for (int& i : shard)
      i = next++;
    shards.push_back(std::move(shard));
  }
  return shards;
}

model::PaperProcessingResult failedPageResult(int index, const std::string& details) {
  model::PaperProcessingResult result;
  result.paperId = "error-" + std::to_string(index);
  result.status = model::ProcessingStatus::failed;
  result.detectedOrientation = model::PaperOrientation::unknown;
  result.overallConfidence = 0;
  result.errors.push_back(model::ProcessingError{model::ProcessingErrorType::imageQualityTooLow,
                                                 "Failed to read or process paper", details});
  result.metrics = model::kEmptyMetrics;
  return result;
}

std::string previewFileName(int index) {
  return "preview_" + std::to_string(index) + ".jpg";
}

} // namespace veskar::correction

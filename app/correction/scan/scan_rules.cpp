#include "correction/scan/scan_rules.h"

#include "core/platform.h"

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

// "page1.rot90.rot-90.jpg" -> "page1"; a name that is no turned copy -> none.
std::optional<std::string> sourceStemOfRotatedCopy(std::string name) {
  if (!isRotatedCopyName(name)) return std::nullopt;
  while (isRotatedCopyName(name)) {
    name = name.substr(0, name.size() - 4);    // drop ".jpg"
    name = name.substr(0, name.rfind(".rot")); // drop ".rot<degrees>"
    name += ".jpg";
  }
  return name.substr(0, name.size() - 4);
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
  return std::filesystem::path(fileName).stem().string() + ".rot" + std::to_string(degrees) + ".jpg";
}

std::vector<std::filesystem::path> listScanImages(const std::filesystem::path& folder,
                                                  const std::set<std::string>& alreadyProcessedFileNames) {
  std::set<std::string> processedStems;
  for (const auto& name : alreadyProcessedFileNames)
    if (auto stem = sourceStemOfRotatedCopy(name)) processedStems.insert(*stem);

  std::vector<std::filesystem::path> pages;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code ec;
    if (!entry.is_regular_file(ec)) continue;
    const auto& path = entry.path();
    const std::string name = path.filename().string();
    if (!isPageImage(path) || isRotatedCopyName(name) || alreadyProcessedFileNames.contains(name) ||
        processedStems.contains(path.stem().string()))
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

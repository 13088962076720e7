#include "correction/scan/rotated_image.h"

#include "core/app_logger.h"
#include "correction/scan/scan_rules.h"
#include "correction/scan/scan_worker.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace veskar::omr {
namespace {

void writeFlushed(const std::filesystem::path& path, const std::vector<uchar>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot open " + path.string() + " for writing");
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                  std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) throw std::runtime_error("cannot write " + path.string());
}

} // namespace

std::string writeRotated(const std::string& path, int degrees) {
  try {
    const Bytes bytes = readFileBytes(path);
    cv::Mat image =
        cv::imdecode(cv::Mat(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<uint8_t*>(bytes.data())),
                     cv::IMREAD_COLOR);
    if (image.empty()) return path;
    const int quarters = ((degrees / 90) % 4 + 4) % 4;
    cv::Mat turned;
    if (quarters == 1)
      cv::rotate(image, turned, cv::ROTATE_90_CLOCKWISE);
    else if (quarters == 2)
      cv::rotate(image, turned, cv::ROTATE_180);
    else if (quarters == 3)
      cv::rotate(image, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
    else
      turned = image;
    std::vector<uchar> jpeg;
    if (!cv::imencode(".jpg", turned, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90}))
      throw std::runtime_error("cannot encode the turned image");
    const auto out = std::filesystem::path(path).parent_path() /
                     rotatedCopyName(std::filesystem::path(path).filename().string(), degrees);
    writeFlushed(out, jpeg);
    return out.string();
  } catch (const std::exception& e) {
    AppLogger::warning("Manual rotate failed for " + path + ": " + e.what());
    return path;
  }
}

} // namespace veskar::omr

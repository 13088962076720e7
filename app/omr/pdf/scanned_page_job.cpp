#include "omr/pdf/scanned_page_job.h"

#include "core/text.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace veskar::omr {

std::optional<Bytes> encodeScannedPage(const ScannedPageJob& job) {
  try {
    if (job.width <= 0 || job.height <= 0 ||
        job.pixels.size() != static_cast<size_t>(job.width) * static_cast<size_t>(job.height) * 4)
      return std::nullopt;
    const cv::Mat rgba(job.height, job.width, CV_8UC4, const_cast<uint8_t*>(job.pixels.data()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    const int longer = std::max(job.width, job.height);
    if (longer > job.maximumSide) {
      int w, h;
      if (job.height > job.width) {
        h = job.maximumSide;
        w = static_cast<int>(roundHalfAway(static_cast<double>(job.width) * job.maximumSide / job.height));
      } else {
        w = job.maximumSide;
        h = static_cast<int>(roundHalfAway(static_cast<double>(job.height) * job.maximumSide / job.width));
      }
      cv::Mat scaled;
      cv::resize(bgr, scaled, cv::Size(std::max(w, 1), std::max(h, 1)), 0, 0, cv::INTER_NEAREST);
      bgr = scaled;
    }
    std::vector<uint8_t> jpeg;
    if (!cv::imencode(".jpg", bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, job.quality})) return std::nullopt;
    return jpeg;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

} // namespace veskar::omr

#include "omr/image_views.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace veskar::omr {

cv::Mat greyView(const cv::Mat& image) {
  if (image.empty()) return cv::Mat();
  cv::Mat eight = image;
  if (image.depth() != CV_8U) image.convertTo(eight, CV_8U);
  switch (eight.channels()) {
  case 1:
    return eight;
  case 3: {
    cv::Mat grey;
    cv::cvtColor(eight, grey, cv::COLOR_BGR2GRAY);
    return grey;
  }
  case 4: {
    cv::Mat grey;
    cv::cvtColor(eight, grey, cv::COLOR_BGRA2GRAY);
    return grey;
  }
  default: {
    cv::Mat grey;
    cv::extractChannel(eight, grey, 0);
    return grey;
  }
  }
}

} // namespace veskar::omr

#pragma once

#include <opencv2/core/mat.hpp>

namespace veskar::omr {

// The image as one byte per pixel grey: the image itself (shared, not copied)
// when it already is, else a converted copy (BGR or BGRA to grey, other depths
// saturated to 8 bits). An empty image gives an empty image.
cv::Mat greyView(const cv::Mat& image);

} // namespace veskar::omr

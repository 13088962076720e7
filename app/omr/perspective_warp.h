#pragma once

#include <opencv2/core/mat.hpp>

namespace veskar::omr {

// A grey image warped through the 3 x 3 perspective `matrix` (source to output)
// into an image of `size`: bilinear, black outside the source. The same pixels,
// to the last bit, as OpenCV's warpPerspective with linear interpolation and a
// constant black border: each output pixel's source position is formed in double
// precision as that routine forms it (the inverse by LU decomposition, the same
// 64-column blocks, rounded to 1/32 pixel), and the four neighbours are weighed
// with its whole-number weights. Where the processor has AVX2 the positions are
// formed four at a time and the pixels read eight at a time; elsewhere, and for
// images other than 8-bit grey, OpenCV's routine itself is used.
cv::Mat warpPerspectiveLinear(const cv::Mat& grey, const cv::Mat& matrix, cv::Size size);

} // namespace veskar::omr

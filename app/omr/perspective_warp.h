#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>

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

// One row of `count` pixels of an 8-bit grey image resampled bilinearly from source
// positions in 1/32 pixel (the whole pixel is the position shifted right by five,
// saturated to 16 bits; the fraction its low five bits): the same pixels as OpenCV's
// remap with linear interpolation of such positions in its 16-bit maps. Neighbours
// outside the source are black, or with `replicateBorder` those of the nearest edge
// pixel.
void resampleRow(const cv::Mat& grey, const int* fixedX, const int* fixedY, int count, bool replicateBorder,
                 uint8_t* out);

} // namespace veskar::omr

#include "omr/perspective_warp.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

using namespace veskar::omr;

namespace {

cv::Mat warpTestNoise(int rows, int cols, uint64_t seed) {
  cv::Mat m(rows, cols, CV_8UC1);
  cv::RNG rng{seed};
  rng.fill(m, cv::RNG::UNIFORM, 0, 256);
  return m;
}

cv::Mat warpTestReference(const cv::Mat& grey, const cv::Mat& matrix, cv::Size size) {
  cv::Mat out;
  cv::warpPerspective(grey, out, matrix, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
  return out;
}

// Source corners onto the output's corners.
cv::Mat warpTestQuad(std::vector<cv::Point2f> from, cv::Size size) {
  const std::vector<cv::Point2f> to{{0, 0},
                                    {float(size.width - 1), 0},
                                    {float(size.width - 1), float(size.height - 1)},
                                    {0, float(size.height - 1)}};
  return cv::getPerspectiveTransform(from, to);
}

void expectSamePixels(const cv::Mat& grey, const cv::Mat& matrix, cv::Size size, const std::string& what) {
  const cv::Mat expected = warpTestReference(grey, matrix, size);
  const cv::Mat got = warpPerspectiveLinear(grey, matrix, size);
  ASSERT_EQ(got.type(), CV_8UC1) << what;
  ASSERT_EQ(got.size(), expected.size()) << what;
  EXPECT_EQ(cv::countNonZero(got != expected), 0) << what;
}

} // namespace

// Every kind of page the reader warps: slight and strong perspective, quarter and
// half turns, mirror images, a page larger than the source (black borders and
// partly covered edge pixels), a sheet far outside, enlargements whose positions
// fall between pixels; outputs of odd widths and of fewer rows than a block.
TEST(PerspectiveWarp, SamePixelsAsOpenCv) {
  const cv::Mat page = warpTestNoise(301, 257, 7);
  const float w = 256;
  const float h = 300;
  struct Case {
    std::string name;
    std::vector<cv::Point2f> from;
  };
  const std::vector<Case> cases{
      {"upright", {{10, 12}, {w - 9, 8}, {w - 12, h - 10}, {7, h - 6}}},
      {"perspective", {{30, 5}, {w - 40, 20}, {w - 2, h - 3}, {1, h - 30}}},
      {"quarter turn", {{w - 5, 6}, {w - 8, h - 4}, {4, h - 7}, {6, 3}}},
      {"half turn", {{w - 3, h - 5}, {4, h - 2}, {6, 7}, {w - 9, 2}}},
      {"mirrored", {{w - 10, 12}, {9, 8}, {12, h - 10}, {w - 7, h - 6}}},
      {"beyond the source", {{-60, -45}, {w + 50, -30}, {w + 70, h + 40}, {-55, h + 65}}},
      {"far away", {{5000, 5000}, {5600, 5010}, {5620, 5700}, {4990, 5690}}},
      {"enlarged corner", {{100.3f, 100.7f}, {131.9f, 101.2f}, {130.4f, 140.1f}, {99.6f, 139.8f}}},
      {"edge rows", {{-0.5f, h - 3}, {w + 0.5f, h - 3}, {w + 0.5f, h + 1}, {-0.5f, h + 1}}},
  };
  for (const cv::Size size : {cv::Size(240, 320), cv::Size(67, 13), cv::Size(1, 1)})
    for (const Case& c : cases) {
      const cv::Mat matrix = warpTestQuad(c.from, size);
      expectSamePixels(page, matrix, size, c.name + " " + std::to_string(size.width));
      cv::Mat single;
      matrix.convertTo(single, CV_32F);
      expectSamePixels(page, single, size, c.name + " (float matrix)");
    }
}

TEST(PerspectiveWarp, RandomQuadsAndSmallSources) {
  cv::RNG rng{29};
  const cv::Mat page = warpTestNoise(230, 170, 11);
  for (int i = 0; i < 12; ++i) {
    std::vector<cv::Point2f> from;
    for (const cv::Point2f corner :
         {cv::Point2f(0, 0), cv::Point2f(169, 0), cv::Point2f(169, 229), cv::Point2f(0, 229)})
      from.push_back(corner + cv::Point2f(rng.uniform(-40.f, 40.f), rng.uniform(-40.f, 40.f)));
    const cv::Size size(rng.uniform(60, 200), rng.uniform(60, 260));
    expectSamePixels(page, warpTestQuad(from, size), size, "random " + std::to_string(i));
  }
  // Sources too small for the eight-pixel path, a view into a larger image.
  const cv::Mat big = warpTestNoise(40, 50, 3);
  for (const cv::Mat& small : {big(cv::Rect(0, 0, 1, 1)), big(cv::Rect(3, 4, 3, 2)),
                               big(cv::Rect(5, 2, 2, 7)), big(cv::Rect(7, 9, 33, 21))}) {
    const cv::Size size(37, 29);
    const float w = float(small.cols);
    const float h = float(small.rows);
    expectSamePixels(small, warpTestQuad({{0, 0}, {w, 0}, {w, h}, {0, h}}, size), size,
                     "source " + std::to_string(small.cols) + "x" + std::to_string(small.rows));
  }
}

// Rows resampled from given positions against OpenCV's remap of the same positions
// in its 16-bit maps, with a black and with a replicated border: positions inside,
// on the last row and column, partly and wholly outside, and far beyond 16 bits.
TEST(PerspectiveWarp, ResampledRowsMatchTheResampler) {
  const cv::Mat big = warpTestNoise(60, 70, 5);
  const cv::Mat source = big(cv::Rect(4, 3, 41, 33));
  cv::RNG rng{31};
  const int count = 77;
  const int rows = 24;
  std::vector<std::vector<int>> fixedX(rows, std::vector<int>(count));
  std::vector<std::vector<int>> fixedY(rows, std::vector<int>(count));
  cv::Mat mapXY(rows, count, CV_16SC2);
  cv::Mat mapFraction(rows, count, CV_16UC1);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < count; ++x) {
      int fx = rng.uniform(-6 * 32, (source.cols + 6) * 32);
      int fy = rng.uniform(-6 * 32, (source.rows + 6) * 32);
      if (y == 0) fx = (source.cols - 1) * 32 + x % 32; // along the last column
      if (y == 1) fy = (source.rows - 1) * 32 + x % 32; // along the last row
      if (y == 2 && x % 3 == 0) fx = x % 2 ? 3'000'000 : -3'000'000;
      fixedX[size_t(y)][size_t(x)] = fx;
      fixedY[size_t(y)][size_t(x)] = fy;
      mapXY.at<cv::Vec2s>(y, x) = {cv::saturate_cast<short>(fx >> 5), cv::saturate_cast<short>(fy >> 5)};
      mapFraction.at<uint16_t>(y, x) = uint16_t((fy & 31) * 32 + (fx & 31));
    }
  for (const bool replicate : {false, true}) {
    cv::Mat expected;
    cv::remap(source, expected, mapXY, mapFraction, cv::INTER_LINEAR,
              replicate ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat got(rows, count, CV_8UC1);
    for (int y = 0; y < rows; ++y)
      resampleRow(source, fixedX[size_t(y)].data(), fixedY[size_t(y)].data(), count, replicate,
                  got.ptr<uint8_t>(y));
    EXPECT_EQ(cv::countNonZero(got != expected), 0) << (replicate ? "replicated" : "black") << " border";
  }
}

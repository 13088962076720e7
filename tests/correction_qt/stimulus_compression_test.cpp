/*
 * Runs the asynchronous picture compressor on a real PNG and on five bytes that are no picture;
 * each outcome is read from its future, where a failed compression shows as an empty optional.
 */
#include "correction/services/stimulus_compression.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

using namespace veskar::correction;

TEST(StimulusCompression, FutureGivesTheCompressedPictureOrNone) {
  // cv::Mat takes rows first, so the picture is 2400 wide and 900 high.
  cv::Mat picture(900, 2400, CV_8UC3, cv::Scalar(30, 120, 200));
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(cv::imencode(".png", picture, png));

  QFuture<std::optional<CompressedStimulus>> future = compressStimulus(png);
  future.waitForFinished();
  const auto result = future.result();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->width, 1044);
  EXPECT_EQ(result->height, 392); // 900 x 1044 / 2400 = 391.5, rounded half away
  EXPECT_FALSE(result->imageData.empty());

  QFuture<std::optional<CompressedStimulus>> none = compressStimulus(veskar::Bytes{1, 2, 3, 4, 5});
  none.waitForFinished();
  EXPECT_FALSE(none.result().has_value());
}

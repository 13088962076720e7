#include "omr/registration_mark_detector.h"
#include "synthetic_sheet.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>

using namespace veskar::model;
using namespace veskar::omr;
using Candidate = RegistrationMarkDetector::Candidate;

namespace {

// A page with marks and a few bubble grids (whose outlines also pass the shape filters).
cv::Mat registrationMarkDetectorSheet() {
  const auto t = synth::sheetTemplate({synth::answerGrid("a", 1, 10, 4, 402, 258),
                                       synth::answerGrid("a", 11, 10, 4, 642, 258), synth::absentFlag()});
  return synth::page(t);
}

void expectNear(const std::optional<Point>& p, double x, double y, double tolerance, const char* what) {
  ASSERT_TRUE(p.has_value()) << what;
  EXPECT_NEAR(p->x, x, tolerance) << what;
  EXPECT_NEAR(p->y, y, tolerance) << what;
}

Candidate square(double x, double y) {
  return Candidate{Point{x, y}, 0.785};
}
Candidate disc(double x, double y) {
  return Candidate{Point{x, y}, 0.9};
}

} // namespace

TEST(RegistrationMarkDetector, QuarterTurnsGiveRolesAndOrientation) {
  const cv::Mat page = registrationMarkDetectorSheet();
  const RegistrationMarkDetector detector;
  // Clockwise quarter turns of the 1240 x 1754 page move the printed top-left
  // mark (30, 30) to these image positions; it is always the square opposite the disc.
  struct Case {
    int turns;
    PaperOrientation orientation;
    Point topLeft;
    Point bottomRight;
  } cases[] = {
      {0, PaperOrientation::normal, {30, 30}, {1210, 1724}},
      {1, PaperOrientation::rotated90, {1724, 30}, {30, 1210}},
      {2, PaperOrientation::rotated180, {1210, 1724}, {30, 30}},
      {3, PaperOrientation::rotated270, {30, 1210}, {1724, 30}},
  };
  for (const auto& c : cases) {
    const cv::Mat turned = synth::quarterTurns(page, c.turns);
    const RegistrationMarks marks = detector.detect(turned);
    EXPECT_EQ(marks.foundCount(), 4) << c.turns;
    EXPECT_TRUE(marks.allFound()) << c.turns;
    EXPECT_EQ(marks.orientation, c.orientation) << c.turns;
    expectNear(marks.topLeft, c.topLeft.x, c.topLeft.y, 1.5, "topLeft");
    expectNear(marks.bottomRight, c.bottomRight.x, c.bottomRight.y, 1.5, "bottomRight");
  }
}

TEST(RegistrationMarkDetector, ScannedDamageStillGivesFourMarks) {
  const cv::Mat page = registrationMarkDetectorSheet();
  const RegistrationMarkDetector detector;
  cv::Mat colour;
  cv::cvtColor(page, colour, cv::COLOR_GRAY2BGR);
  struct Case {
    const char* name;
    cv::Mat image;
  } cases[] = {
      {"turned 2 degrees", synth::rotated(page, 2)},
      {"turned -3 degrees, blurred and noisy",
       synth::noisy(synth::blurred(synth::rotated(page, -3), 1.2), 10, 5)},
      {"three channels", colour},
      {"upside down and turned 1.5 degrees", synth::rotated(synth::quarterTurns(page, 2), 1.5)},
  };
  for (const auto& c : cases) {
    const RegistrationMarks marks = detector.detect(c.image);
    EXPECT_EQ(marks.foundCount(), 4) << c.name;
  }
  EXPECT_EQ(detector.detect(cases[3].image).orientation, PaperOrientation::rotated180);
  const cv::Mat before = colour.clone();
  detector.detect(colour);
  EXPECT_EQ(cv::norm(before, colour, cv::NORM_INF), 0.0) << "the image is not changed";
}

TEST(RegistrationMarkDetector, OneMarkErasedGivesThreeCornersAndNoOrientation) {
  cv::Mat page = synth::blankPage();
  synth::drawMarks(page, {1});
  const RegistrationMarks marks = RegistrationMarkDetector().detect(page);
  EXPECT_EQ(marks.foundCount(), 3);
  EXPECT_EQ(marks.orientation, PaperOrientation::unknown);
  expectNear(marks.topLeft, 30, 30, 1, "topLeft");
  // The top-right corner takes the nearest remaining candidate: the disc at the bottom right.
  expectNear(marks.topRight, 1210.5, 1724.5, 1, "topRight");
  expectNear(marks.bottomLeft, 30, 1724, 1, "bottomLeft");
  EXPECT_FALSE(marks.bottomRight.has_value());
}

TEST(RegistrationMarkDetector, PartialAssignmentTakesNearestUnusedCandidates) {
  // Equally near candidates: the earlier one wins.
  const auto marks = RegistrationMarkDetector::partialAssignment(
      {square(100, 100), square(0, 141.42135623730951)}, 1000, 1000);
  ASSERT_TRUE(marks.topLeft && marks.topRight);
  EXPECT_EQ(*marks.topLeft, (Point{100, 100}));
  EXPECT_EQ(*marks.topRight, (Point{0, 141.42135623730951}));
  EXPECT_FALSE(marks.bottomLeft || marks.bottomRight);
  EXPECT_EQ(RegistrationMarkDetector::partialAssignment({}, 10, 10), RegistrationMarks{});
}

TEST(RegistrationMarkDetector, ImplausibleQuadsGiveTheEmptyResult) {
  const std::vector<Candidate> good{square(30, 30), square(1210, 30), square(30, 1724), disc(1210, 1724)};
  struct Case {
    const char* name;
    std::vector<Candidate> candidates;
    int found;
  } cases[] = {
      {"four good marks", good, 4},
      {"disc no rounder than squares + 0.03",
       {square(30, 30), square(1210, 30), square(30, 1724), Candidate{{1210, 1724}, 0.785 + 0.029}},
       0},
      {"disc just over 0.03 rounder",
       {square(30, 30), square(1210, 30), square(30, 1724), Candidate{{1210, 1724}, 0.8150001}},
       4},
      {"a square rounder than 0.86",
       {Candidate{{30, 30}, 0.87}, square(1210, 30), square(30, 1724), Candidate{{1210, 1724}, 0.95}},
       0},
      {"sides too unequal", {square(30, 30), square(1210, 30), square(30, 1724), disc(1210 * 1.5, 1724)}, 0},
      {"a fifth blot within 6 % of the mean side",
       {square(30, 30), square(1210, 30), square(30, 1724), disc(1210, 1724), square(60, 60)},
       0},
      {"a fifth blot beyond 6 % of the mean side",
       {square(30, 30), square(1210, 30), square(30, 1724), disc(1210, 1724), square(140, 140)},
       4},
      // The top-right mark taken from a bubble far down the right side: the sides
      // pass (1.33), the quad is sheared by 20 degrees.
      {"a corner 20 degrees off square",
       {square(30, 30), square(1210, 454), square(30, 1724), disc(1210, 1724)},
       0},
      // A page seen from its left: the right side 1.38 times shorter, corners 11 degrees off.
      {"a view at the sides' limit",
       {square(30, 30), square(1210, 263), square(30, 1724), disc(1210, 1491)},
       4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegistrationMarkDetector::fromCandidates(c.candidates, 1240, 1754).foundCount(), c.found)
        << c.name;

  // The same on a drawn page: a blot beside the top-right mark.
  cv::Mat page = synth::blankPage();
  synth::drawMarks(page);
  cv::rectangle(page, cv::Rect(1140, 70, 20, 20), cv::Scalar(0), cv::FILLED);
  EXPECT_EQ(RegistrationMarkDetector().detect(page).foundCount(), 0);
  // A square drawn in place of the disc.
  page = synth::blankPage();
  synth::drawMarks(page, {3});
  cv::rectangle(page, cv::Rect(1195, 1709, 30, 30), cv::Scalar(0), cv::FILLED);
  EXPECT_EQ(RegistrationMarkDetector().detect(page).foundCount(), 0);
}

TEST(RegistrationMarkDetector, RolesFollowTheArrangementWhenTheListIsShuffled) {
  // The disc and its diagonal square decide the roles, whatever the list order.
  const std::vector<Candidate> c{disc(1210, 1724), square(30, 1724), square(1210, 30), square(30, 30)};
  const auto marks = RegistrationMarkDetector::fromCandidates(c, 1240, 1754);
  ASSERT_TRUE(marks.allFound());
  EXPECT_EQ(*marks.topLeft, (Point{30, 30}));
  EXPECT_EQ(*marks.topRight, (Point{1210, 30}));
  EXPECT_EQ(*marks.bottomLeft, (Point{30, 1724}));
  EXPECT_EQ(*marks.bottomRight, (Point{1210, 1724}));
  EXPECT_EQ(marks.orientation, PaperOrientation::normal);
}

TEST(RegistrationMarkDetector, ManyCandidatesKeepTheFarthestFromTheirMean) {
  // Thirty-six blobs near the centre come first in the list; the marks come
  // last and still win, being farthest from the mean.
  std::vector<Candidate> c;
  for (int i = 0; i < 36; ++i)
    c.push_back(disc(500 + (i % 6) * 40, 700 + (i / 6) * 40));
  for (const auto& m : {square(30, 30), square(1210, 30), square(30, 1724), disc(1210, 1724)})
    c.push_back(m);
  const auto marks = RegistrationMarkDetector::fromCandidates(c, 1240, 1754);
  ASSERT_TRUE(marks.allFound());
  EXPECT_EQ(*marks.bottomRight, (Point{1210, 1724}));
}

TEST(RegistrationMarkDetector, OrientationRoundsQuarterTurnsHalfAwayFromZero) {
  // The vector from the top-left to the top-right mark, in image pixels (y down).
  struct Case {
    double dx;
    double dy;
    PaperOrientation orientation;
  } cases[] = {
      {50, 0, PaperOrientation::normal},        {0, 50, PaperOrientation::rotated90},
      {-50, 0, PaperOrientation::rotated180},   {0, -50, PaperOrientation::rotated270},
      {50, 50, PaperOrientation::rotated90},    // exactly half a quarter: away from zero
      {50, -50, PaperOrientation::rotated270},  // -0.5 -> -1 -> 3
      {-50, 50, PaperOrientation::rotated180},  // 1.5 -> 2
      {-50, -50, PaperOrientation::rotated180}, // -1.5 -> -2 -> 2
      {50, 40, PaperOrientation::normal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegistrationMarkDetector::orientationOf({100, 100}, {100 + c.dx, 100 + c.dy}), c.orientation)
        << c.dx << "," << c.dy;
}

TEST(RegistrationMarkDetector, ShapeFilterBoundsAreInclusive) {
  // A 100 x 100 image: a filled rectangle whose contour area is its pixel extent minus one per side.
  auto found = [](cv::Size image, cv::Rect blob) {
    cv::Mat m(image, CV_8UC1, cv::Scalar(255));
    cv::rectangle(m, blob, cv::Scalar(0), cv::FILLED);
    return RegistrationMarkDetector::findCandidates(m).size();
  };
  // Relative area exactly 0.005: contour 25 x 20 = 500 in 100 000 pixels (blob 26 x 21).
  EXPECT_EQ(found({400, 250}, cv::Rect(100, 100, 26, 21)), 1u);
  EXPECT_EQ(found({400, 250}, cv::Rect(100, 100, 27, 21)), 0u);
  // Aspect exactly 1.6 of the bounding box (32 x 20) is kept, 33 x 20 is not.
  EXPECT_EQ(found({800, 800}, cv::Rect(100, 100, 32, 20)), 1u);
  EXPECT_EQ(found({800, 800}, cv::Rect(100, 100, 33, 20)), 0u);
}

TEST(RegistrationMarkDetector, BadImagesGiveTheEmptyResult) {
  const RegistrationMarkDetector detector;
  struct Case {
    const char* name;
    cv::Mat image;
  } cases[] = {
      {"empty", cv::Mat()},
      {"white", synth::blankPage()},
      {"black", cv::Mat(1754, 1240, CV_8UC1, cv::Scalar(0))},
      {"one pixel", cv::Mat(1, 1, CV_8UC1, cv::Scalar(0))},
      {"tiny", cv::Mat(5, 3, CV_8UC3, cv::Scalar(0, 0, 0))},
      {"huge white", cv::Mat(7016, 4960, CV_8UC1, cv::Scalar(255))},
      {"four channels", cv::Mat(100, 100, CV_8UC4, cv::Scalar(255, 255, 255, 255))},
      {"float", cv::Mat(100, 100, CV_32FC1, cv::Scalar(0.5))},
  };
  for (const auto& c : cases) {
    const RegistrationMarks marks = detector.detect(c.image);
    EXPECT_EQ(marks.foundCount(), 0) << c.name;
    EXPECT_EQ(marks.orientation, PaperOrientation::unknown) << c.name;
  }
}

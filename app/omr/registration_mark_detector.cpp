#include "omr/registration_mark_detector.h"

#include "core/text.h"
#include "omr/image_views.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace veskar::omr {

namespace {

constexpr double kMinRelativeArea = 0.00002;
constexpr double kMaxRelativeArea = 0.005;
constexpr double kMinAspect = 0.6;
constexpr double kMaxAspect = 1.6;
constexpr double kMinExtent = 0.5;
constexpr size_t kMaxQuadCandidates = 32;
constexpr double kMaxSquareCircularity = 0.86;
constexpr double kDiscMargin = 0.03;
constexpr double kMaxSideRatio = 1.4;
constexpr double kMaxCornerTurn = 15; // degrees from a right angle
constexpr double kCrowdingShare = 0.06;
// A blob enclosing at least this share of the image is a frame around the page.
constexpr double kFrameShare = 0.25;

using Candidate = RegistrationMarkDetector::Candidate;

double squaredDistance(const model::Point& a, const model::Point& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

double distance(const model::Point& a, const model::Point& b) {
  return std::sqrt(squaredDistance(a, b));
}

// Area of the polygon through the four centres taken in the order of their
// angle around the centres' mean.
double quadArea(const std::array<const Candidate*, 4>& quad) {
  double mx = 0;
  double my = 0;
  for (const auto* c : quad) {
    mx += c->centre.x;
    my += c->centre.y;
  }
  mx /= 4;
  my /= 4;
  std::array<std::pair<double, model::Point>, 4> byAngle;
  for (size_t i = 0; i < 4; ++i)
    byAngle[i] = {std::atan2(quad[i]->centre.y - my, quad[i]->centre.x - mx), quad[i]->centre};
  // Stable insertion sort of four entries by angle, ascending.
  for (size_t i = 1; i < 4; ++i)
    for (size_t j = i; j > 0 && byAngle[j].first < byAngle[j - 1].first; --j)
      std::swap(byAngle[j], byAngle[j - 1]);
  double twice = 0;
  for (size_t i = 0; i < 4; ++i) {
    const model::Point& p = byAngle[i].second;
    const model::Point& q = byAngle[(i + 1) % 4].second;
    twice += p.x * q.y - q.x * p.y;
  }
  return std::abs(twice) / 2;
}

// Area of the bounding box of the four centres.
double boxArea(const std::array<const Candidate*, 4>& quad) {
  double left = quad[0]->centre.x;
  double right = left;
  double top = quad[0]->centre.y;
  double bottom = top;
  for (size_t i = 1; i < 4; ++i) {
    left = std::min(left, quad[i]->centre.x);
    right = std::max(right, quad[i]->centre.x);
    top = std::min(top, quad[i]->centre.y);
    bottom = std::max(bottom, quad[i]->centre.y);
  }
  return (right - left) * (bottom - top);
}

struct OrderedQuad {
  const Candidate* topLeft;
  const Candidate* topRight;
  const Candidate* bottomLeft;
  const Candidate* round;
};

OrderedQuad orderByRole(const std::array<const Candidate*, 4>& quad) {
  size_t disc = 0;
  for (size_t i = 1; i < 4; ++i)
    if (quad[i]->circularity > quad[disc]->circularity) disc = i;
  const Candidate* round = quad[disc];
  std::vector<const Candidate*> squares;
  for (size_t i = 0; i < 4; ++i)
    if (i != disc) squares.push_back(quad[i]);
  std::stable_sort(squares.begin(), squares.end(), [&](const Candidate* a, const Candidate* b) {
    return squaredDistance(a->centre, round->centre) > squaredDistance(b->centre, round->centre);
  });
  const model::Point& tl = squares[0]->centre;
  const model::Point& a = squares[1]->centre;
  const double c = (round->centre.x - tl.x) * (a.y - tl.y) - (round->centre.y - tl.y) * (a.x - tl.x);
  if (c < 0) return {squares[0], squares[1], squares[2], round};
  return {squares[0], squares[2], squares[1], round};
}

bool sidesAlike(double a, double b) {
  if (!(a > 0) || !(b > 0)) return false;
  return std::max(a, b) / std::min(a, b) <= kMaxSideRatio;
}

// The marks are a view of the printed rectangle: each corner of their quad within
// 15 degrees of a right angle. A scanned page keeps them within a degree; a view
// whose opposite sides differ by the 1.4 allowed above bends them by up to 12. A
// quad with one corner on a bubble or on the scanner bed beside a torn-off mark
// is sheared far beyond that (21 degrees on such a 130-dpi scan), and a page
// straightened on it would be read at the wrong places.
bool cornersNearlySquare(const OrderedQuad& q) {
  const std::array<const model::Point*, 4> ring{&q.topLeft->centre, &q.topRight->centre, &q.round->centre,
                                                &q.bottomLeft->centre};
  const double limit = std::sin(kMaxCornerTurn * std::numbers::pi / 180);
  for (size_t i = 0; i < 4; ++i) {
    const model::Point& before = *ring[(i + 3) % 4];
    const model::Point& at = *ring[i];
    const model::Point& after = *ring[(i + 1) % 4];
    const double ux = before.x - at.x;
    const double uy = before.y - at.y;
    const double vx = after.x - at.x;
    const double vy = after.y - at.y;
    const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    // |cos| of the corner's angle, which is sin of its turn away from a right angle.
    if (!(lengths > 0) || !(std::abs(ux * vx + uy * vy) <= limit * lengths)) return false;
  }
  return true;
}

bool plausible(const OrderedQuad& q, const std::vector<Candidate>& all) {
  const double squareMax =
      std::max({q.topLeft->circularity, q.topRight->circularity, q.bottomLeft->circularity});
  if (!(squareMax <= kMaxSquareCircularity)) return false;
  if (!(q.round->circularity >= squareMax + kDiscMargin)) return false;

  const double top = distance(q.topLeft->centre, q.topRight->centre);
  const double bottom = distance(q.bottomLeft->centre, q.round->centre);
  const double left = distance(q.topLeft->centre, q.bottomLeft->centre);
  const double right = distance(q.topRight->centre, q.round->centre);
  if (!sidesAlike(top, bottom) || !sidesAlike(left, right)) return false;
  if (!cornersNearlySquare(q)) return false;

  const double r = kCrowdingShare * (top + bottom + left + right) / 4;
  const double r2 = r * r;
  const std::array<const Candidate*, 4> marks{q.topLeft, q.topRight, q.bottomLeft, q.round};
  for (const auto& other : all) {
    if (std::find(marks.begin(), marks.end(), &other) != marks.end()) continue;
    for (const auto* m : marks)
      if (squaredDistance(other.centre, m->centre) < r2) return false;
  }
  return true;
}

} // namespace

model::RegistrationMarks RegistrationMarkDetector::detect(const cv::Mat& image) const {
  try {
    const cv::Mat grey = greyView(image);
    if (grey.empty()) return {};
    return fromCandidates(findCandidates(grey), grey.cols, grey.rows);
  } catch (const cv::Exception&) {
    return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::vector<Candidate> RegistrationMarkDetector::findCandidates(const cv::Mat& grey) {
  std::vector<Candidate> out;
  if (grey.empty()) return out;
  cv::Mat binary;
  cv::adaptiveThreshold(grey, binary, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY_INV, 21, 10);
  // The outer boundary of every dark blob, and of blobs that lie in the hole of a
  // frame, a blob enclosing most of the image: a page on a darker scanner bed is
  // framed by a dark ring along its edge, and the marks lie inside that ring.
  // Blobs in the holes of other shapes (a QR code's finder pattern, a box, a
  // bubble, a letter) are left out, as they always were.
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(binary, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_SIMPLE);

  const double imageArea = double(grey.cols) * double(grey.rows);
  auto isFrame = [&](int blob) { return cv::contourArea(contours[size_t(blob)]) >= kFrameShare * imageArea; };
  for (size_t i = 0; i < contours.size(); ++i) {
    // Up the tree two steps at a time: the hole i lies in, then the blob around
    // that hole. A contour whose parent has no parent is itself a hole.
    bool outer = true;
    for (int hole = hierarchy[i][3]; hole >= 0; hole = hierarchy[size_t(hole)][3]) {
      const int blob = hierarchy[size_t(hole)][3];
      if (blob < 0 || !isFrame(blob)) {
        outer = false;
        break;
      }
      hole = blob;
    }
    if (!outer) continue;
    const auto& contour = contours[i];
    const double area = cv::contourArea(contour);
    const double relative = area / imageArea;
    if (relative < kMinRelativeArea || relative > kMaxRelativeArea) continue;
    const cv::Rect box = cv::boundingRect(contour);
    const double aspect = double(box.width) / double(box.height);
    if (aspect < kMinAspect || aspect > kMaxAspect) continue;
    const double boxArea = double(box.width) * double(box.height);
    const double extent = boxArea < 1 ? 0.0 : area / boxArea;
    if (extent < kMinExtent) continue;
    const double perimeter = cv::arcLength(contour, true);
    const double circularity = perimeter > 0 ? 4 * std::numbers::pi * area / (perimeter * perimeter) : 0.0;
    out.push_back(Candidate{model::Point{box.x + box.width / 2.0, box.y + box.height / 2.0}, circularity});
  }
  return out;
}

model::RegistrationMarks RegistrationMarkDetector::fromCandidates(const std::vector<Candidate>& candidates,
                                                                  int width, int height) {
  if (candidates.size() < 4) return partialAssignment(candidates, width, height);

  std::vector<const Candidate*> pool;
  pool.reserve(candidates.size());
  for (const auto& c : candidates)
    pool.push_back(&c);
  if (pool.size() > kMaxQuadCandidates) {
    double mx = 0;
    double my = 0;
    for (const auto* c : pool) {
      mx += c->centre.x;
      my += c->centre.y;
    }
    const model::Point mean{mx / double(pool.size()), my / double(pool.size())};
    std::stable_sort(pool.begin(), pool.end(), [&](const Candidate* a, const Candidate* b) {
      return squaredDistance(a->centre, mean) > squaredDistance(b->centre, mean);
    });
    pool.resize(kMaxQuadCandidates);
  }

  std::array<const Candidate*, 4> best{pool[0], pool[1], pool[2], pool[3]};
  if (pool.size() > 4) {
    double bestArea = -1;
    const size_t n = pool.size();
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j)
        for (size_t k = j + 1; k < n; ++k)
          for (size_t l = k + 1; l < n; ++l) {
            const std::array<const Candidate*, 4> quad{pool[i], pool[j], pool[k], pool[l]};
            // No polygon through four points is larger than their bounding box:
            // a quad whose box cannot beat the best is not measured (the margin
            // covers the rounding of both areas).
            if (boxArea(quad) * (1 + 1e-9) + 1e-3 <= bestArea) continue;
            const double area = quadArea(quad);
            if (area > bestArea) {
              bestArea = area;
              best = quad;
            }
          }
  }

  const OrderedQuad q = orderByRole(best);
  if (!plausible(q, candidates)) return {};
  model::RegistrationMarks marks;
  marks.topLeft = q.topLeft->centre;
  marks.topRight = q.topRight->centre;
  marks.bottomLeft = q.bottomLeft->centre;
  marks.bottomRight = q.round->centre;
  marks.orientation = orientationOf(q.topLeft->centre, q.topRight->centre);
  return marks;
}

model::RegistrationMarks RegistrationMarkDetector::partialAssignment(const std::vector<Candidate>& candidates,
                                                                     int width, int height) {
  model::RegistrationMarks marks;
  if (candidates.empty()) return marks;
  const std::array<model::Point, 4> corners{model::Point{0, 0}, model::Point{double(width), 0},
                                            model::Point{0, double(height)},
                                            model::Point{double(width), double(height)}};
  const std::array<std::optional<model::Point>*, 4> slots{&marks.topLeft, &marks.topRight, &marks.bottomLeft,
                                                          &marks.bottomRight};
  std::vector<bool> taken(candidates.size(), false);
  for (size_t c = 0; c < 4; ++c) {
    std::optional<size_t> nearest;
    double nearestDistance = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (taken[i]) continue;
      const double d = distance(candidates[i].centre, corners[c]);
      if (!nearest || d < nearestDistance) {
        nearest = i;
        nearestDistance = d;
      }
    }
    if (!nearest) continue;
    taken[*nearest] = true;
    *slots[c] = candidates[*nearest].centre;
  }
  marks.orientation = model::PaperOrientation::unknown;
  return marks;
}

model::PaperOrientation RegistrationMarkDetector::orientationOf(const model::Point& topLeft,
                                                                const model::Point& topRight) {
  const double angle = std::atan2(topRight.y - topLeft.y, topRight.x - topLeft.x);
  const long long q = veskar::roundHalfAway(angle / (std::numbers::pi / 2));
  switch (((q % 4) + 4) % 4) {
  case 0:
    return model::PaperOrientation::normal;
  case 1:
    return model::PaperOrientation::rotated90;
  case 2:
    return model::PaperOrientation::rotated180;
  default:
    return model::PaperOrientation::rotated270;
  }
}

} // namespace veskar::omr

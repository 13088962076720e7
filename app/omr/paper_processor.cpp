#include "omr/paper_processor.h"

#include "core/text.h"
#include "omr/local_alignment.h"
#include "omr/page_image_decoder.h"
#include "omr/perspective_warp.h"
#include "omr/qr_reading.h"
#include "omr/sharpness.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veskar::omr {

namespace {

using Clock = std::chrono::steady_clock;
using Micros = model::ProcessingMetrics::Duration;

constexpr int kDetectionSide = 1600;    // longer side of the copy the marks are found on
constexpr int kSmallPageSide = 1000;    // a page below this is enlarged to it when marks are missing
constexpr int kSmallCopySide = 900;     // the detection copy is reduced towards this longer side
constexpr double kPrintedMarkSide = 30; // the corner marks' side on the printed sheet, template pixels
constexpr double kBlurLimit = 30;       // Laplacian variance below which the page is too blurry
constexpr double kQrStripShare = 0.18;  // share of the straightened page searched for the QR code
constexpr double kQrRegionMargin = 40;  // template pixels around the QR region when it is read on the scan
constexpr int kAlignmentPasses = 2;
constexpr double kReviewConfidence = 0.75;
// Printed black lighter than this share of the paper is no black at all (a mark
// missed by the warp reads as paper, near 1): the bubbles are then measured against
// pure black. A faded scan prints its black as a grey up to about 0.75 of the paper.
constexpr double kMaxInkShare = 0.8;
// Image files larger than this are not read for their QR code.
constexpr std::uintmax_t kMaxImageFileBytes = 256u << 20;

const char* const kVerifyAnswers = "Verify answers align with the correct questions";

std::string freshPaperId() {
  try {
    return uuidV4();
  } catch (...) {
    return std::string();
  }
}

model::ProcessingError entry(model::ProcessingErrorType type, std::string message,
                             std::optional<std::string> details = std::nullopt) {
  return model::ProcessingError{type, std::move(message), std::move(details)};
}

struct DetectionCopy {
  cv::Mat image;
  double scale = 1;
};

std::optional<model::Point> divided(const std::optional<model::Point>& p, double factor) {
  if (!p || factor == 1) return p;
  return model::Point{p->x / factor, p->y / factor};
}

// Marks found on an image `factor` times the page, in page pixels.
model::RegistrationMarks onPage(model::RegistrationMarks marks, double factor) {
  marks.topLeft = divided(marks.topLeft, factor);
  marks.topRight = divided(marks.topRight, factor);
  marks.bottomLeft = divided(marks.bottomLeft, factor);
  marks.bottomRight = divided(marks.bottomRight, factor);
  return marks;
}

// The page reduced by a whole factor, so that its longer side is at most 1600
// pixels and, where the page allows, near 900: enough for marks 15 pixels wide,
// and read by the resizer's fast path for whole factors. The factor leads from
// the page to the copy (1 when the page is used as it is).
DetectionCopy detectionCopy(const cv::Mat& page) {
  const int longer = std::max(page.cols, page.rows);
  const int factor = std::max({1, (longer + kDetectionSide - 1) / kDetectionSide, longer / kSmallCopySide});
  if (factor == 1) return {page, 1};
  const cv::Mat whole = page(cv::Rect(0, 0, page.cols / factor * factor, page.rows / factor * factor));
  DetectionCopy copy{cv::Mat(), 1.0 / factor};
  cv::resize(whole, copy.image, cv::Size(whole.cols / factor, whole.rows / factor), 0, 0, cv::INTER_AREA);
  return copy;
}

// The page brought to a longer side of at most 1600 pixels (itself when it is no
// larger), by linear interpolation: cheap, and within a few per cent of the
// area-averaged copy the sharpness was first measured on.
cv::Mat sharpnessCopy(const cv::Mat& page) {
  const int longer = std::max(page.cols, page.rows);
  if (longer <= kDetectionSide) return page;
  const double scale = double(kDetectionSide) / longer;
  cv::Mat copy;
  cv::resize(page, copy,
             cv::Size(std::max(1, int(roundHalfAway(page.cols * scale))),
                      std::max(1, int(roundHalfAway(page.rows * scale)))),
             0, 0, cv::INTER_LINEAR);
  return copy;
}

// The largest reduction (2, 4 or 8) a page can be decoded at and still be at least
// the template's size each way (1 for smaller pages): the straightened page holds
// no more detail than the template's size.
int reductionOnDecode(std::span<const uint8_t> bytes, const model::PaperTemplate& t) {
  const auto header = readImageHeader(bytes);
  if (!header) return 1;
  const int shorter = std::min(header->width, header->height);
  const int longer = std::max(header->width, header->height);
  int reduction = 1;
  while (reduction < 8 && shorter >= 2 * reduction * std::min(t.templateWidth, t.templateHeight) &&
         longer >= 2 * reduction * std::max(t.templateWidth, t.templateHeight))
    reduction *= 2;
  return reduction;
}

// One mark's centre found again on the page around `near`: the centre of the
// bounding box of the dark blob there (Otsu's split of a window three marks
// wide), the blob nearest `near` of about a mark's size. `near` when none is.
model::Point refinedMark(const cv::Mat& page, const model::Point& near, double side) {
  const int half = std::max(4, int(std::lround(1.5 * side)));
  const cv::Rect window =
      cv::Rect(int(std::lround(near.x)) - half, int(std::lround(near.y)) - half, 2 * half + 1, 2 * half + 1) &
      cv::Rect(0, 0, page.cols, page.rows);
  if (window.width < 3 || window.height < 3) return near;
  cv::Mat dark;
  cv::threshold(page(window), dark, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(dark, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  std::optional<model::Point> best;
  double bestDistance = side;
  for (const auto& c : contours) {
    const cv::Rect box = cv::boundingRect(c);
    if (box.width < 0.5 * side || box.width > 1.6 * side || box.height < 0.5 * side ||
        box.height > 1.6 * side)
      continue;
    const model::Point centre{window.x + box.x + box.width / 2.0, window.y + box.y + box.height / 2.0};
    const double d = std::hypot(centre.x - near.x, centre.y - near.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = centre;
    }
  }
  return best.value_or(near);
}

// The four marks found on the reduced copy, found again at the page's resolution.
// A mark's side on the page follows from the marks' spread against the template's.
model::RegistrationMarks refinedOnPage(const cv::Mat& page, model::RegistrationMarks marks,
                                       const model::PaperTemplate& t) {
  const double printed =
      std::hypot(t.regMarkTopRight.x - t.regMarkTopLeft.x, t.regMarkTopRight.y - t.regMarkTopLeft.y);
  const double found = std::hypot(marks.topRight->x - marks.topLeft->x, marks.topRight->y - marks.topLeft->y);
  if (!(printed > 0) || !(found > 0)) return marks;
  const double side = kPrintedMarkSide * found / printed;
  for (std::optional<model::Point>* p :
       {&marks.topLeft, &marks.topRight, &marks.bottomLeft, &marks.bottomRight})
    *p = refinedMark(page, **p, side);
  return marks;
}

// round(v) clamped into lo..hi (a value that is not a number gives lo).
int clampedRound(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (!(v <= hi)) return hi;
  return std::clamp(int(roundHalfAway(v)), lo, hi);
}

cv::Point2f rounded(const model::Point& p) {
  return cv::Point2f(float(roundHalfAway(p.x)), float(roundHalfAway(p.y)));
}

int qrStripRows(int height) {
  return std::clamp(int(roundHalfAway(kQrStripShare * height)), 1, std::max(1, height));
}

// Where the template's QR code lies on the scan, at the scan's own pixels: the box
// around the corners of its region (widened by kQrRegionMargin template pixels each
// way, for marks found a little off and the code's quiet zone) taken back through the
// warp (`toPage`, template to decoded page, then `scanPerPage` scan pixels a page
// pixel), within the scan. Empty for a template without a region.
cv::Rect qrRegionOnScan(const cv::Mat& toPage, double scanPerPage, cv::Size scan,
                        const model::PaperTemplate& t) {
  const model::Rect& r = t.barcodeRegion;
  if (!(r.width > 0) || !(r.height > 0)) return {};
  const double m = kQrRegionMargin;
  const double left = r.x * t.templateWidth - m, top = r.y * t.templateHeight - m;
  const double right = (r.x + r.width) * t.templateWidth + m,
               bottom = (r.y + r.height) * t.templateHeight + m;
  const std::vector<cv::Point2d> corners{{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  std::vector<cv::Point2d> onPage;
  cv::perspectiveTransform(corners, onPage, toPage);
  cv::Point2d low(scan.width, scan.height), high(0, 0);
  for (const cv::Point2d& p : onPage) {
    const cv::Point2d q = p * scanPerPage;
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return {};
    low = {std::min(low.x, q.x), std::min(low.y, q.y)};
    high = {std::max(high.x, q.x), std::max(high.y, q.y)};
  }
  const auto within = [](double v, int side) { return int(std::clamp(v, 0.0, double(side))); };
  return cv::Rect(cv::Point(within(std::floor(low.x), scan.width), within(std::floor(low.y), scan.height)),
                  cv::Point(within(std::ceil(high.x), scan.width), within(std::ceil(high.y), scan.height)));
}

// The scan at its own pixels: `page` itself when it was decoded whole, else the file
// decoded again in full (and mirrored as `page` is). Empty when that fails, which then
// only leaves the code unread.
cv::Mat scanAtItsOwnPixels(const Bytes& bytes, const cv::Mat& page, int reduction, bool mirrored) {
  if (reduction == 1) return page;
  try {
    cv::Mat scan = decodeGreyImage(bytes);
    if (mirrored && !scan.empty()) cv::flip(scan, scan, 1);
    return scan;
  } catch (const std::exception&) {
    return cv::Mat();
  }
}

// The name of the exam a key sheet's code names, when that exam is not the one the
// template reads for; none for a student's code, an unreadable payload or a key sheet
// of this exam.
std::optional<std::string> keySheetOfAnotherExam(const std::string& text, const model::PaperTemplate& t) {
  if (t.examId.empty() || !sheet::KeyQrCodec::isKeyPayload(text)) return std::nullopt;
  const std::optional<sheet::KeyQrPayload> payload = sheet::KeyQrCodec::decodeKeyPayload(text);
  if (!payload || payload->examId == t.examId) return std::nullopt;
  return payload->examName;
}

bool forcesReview(model::ProcessingErrorType type) {
  switch (type) {
  case model::ProcessingErrorType::registrationMarksNotFound:
  case model::ProcessingErrorType::perspectiveCorrectionFailed:
  case model::ProcessingErrorType::orientationDetectionFailed:
  case model::ProcessingErrorType::outdatedPaper:
  case model::ProcessingErrorType::barcodeNotFound:
    return true;
  default:
    return false;
  }
}

// Mean confidence of the answers that are not blank; of all when every one is
// blank; 0 without answers.
double overallConfidence(const std::vector<model::DetectedAnswer>& answers) {
  double sum = 0;
  int counted = 0;
  for (const auto& a : answers)
    if (a.status != model::DetectedAnswerStatus::blank) {
      sum += a.confidence;
      ++counted;
    }
  if (counted > 0) return sum / counted;
  if (answers.empty()) return 0;
  for (const auto& a : answers)
    sum += a.confidence;
  return sum / double(answers.size());
}

std::vector<int> flaggedOf(const std::vector<model::DetectedAnswer>& answers) {
  std::vector<int> flagged;
  for (const auto& a : answers)
    if (a.needsReview) flagged.push_back(a.questionNumber);
  return flagged;
}

// The middle of a mark, (2 half + 1) pixels square around its centre, against the
// paper beside it (the brightest tenth of a window 51 pixels square): its grey as a
// share of the paper's. None where the window leaves the page or the paper is darker
// than 64.
std::optional<double> markShare(const cv::Mat& page, const model::Point& centre, int half) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return std::nullopt;
  const cv::Point c(int(roundHalfAway(centre.x)), int(roundHalfAway(centre.y)));
  const int side = 2 * half + 1;
  const cv::Rect core = cv::Rect(c.x - half, c.y - half, side, side) & cv::Rect(0, 0, page.cols, page.rows);
  const cv::Rect around = cv::Rect(c.x - 25, c.y - 25, 51, 51) & cv::Rect(0, 0, page.cols, page.rows);
  if (core.area() < side * side || around.area() < 51 * 51) return std::nullopt;
  std::vector<uint8_t> values;
  values.reserve(size_t(around.area()));
  for (int y = around.y; y < around.br().y; ++y) {
    const uint8_t* row = page.ptr<uint8_t>(y);
    values.insert(values.end(), row + around.x, row + around.br().x);
  }
  const size_t bright = values.size() - values.size() / 10;
  std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(bright), values.end());
  const double paper = values[bright];
  if (paper < 64) return std::nullopt;
  return cv::mean(page(core))[0] / paper;
}

std::array<model::Point, 4> markCentres(const model::PaperTemplate& t) {
  return {t.regMarkTopLeft, t.regMarkTopRight, t.regMarkBottomLeft, t.regMarkBottomRight};
}

// How dark the printer's black is on this scan, as a share of the paper's grey:
// the middle of each corner mark against the paper beside it, the median of the
// four. 0 when nothing sensible is found.
double inkShareOf(const cv::Mat& page, const model::PaperTemplate& t) {
  std::vector<double> shares;
  for (const model::Point& centre : markCentres(t))
    if (const auto share = markShare(page, centre, 3)) shares.push_back(*share);
  if (shares.empty()) return 0;
  std::sort(shares.begin(), shares.end());
  const double median = shares.size() % 2 ? shares[shares.size() / 2]
                                          : (shares[shares.size() / 2 - 1] + shares[shares.size() / 2]) / 2;
  return median <= kMaxInkShare ? std::max(0.0, median) : 0.0;
}

// The marks of the straightened page that are ink: a printed mark is solid, so the
// middle two thirds of it read darker than printed black ever fades (kMaxInkShare of
// the paper). Something taken for a torn-off mark (a piece of the scanner bed, a
// word, a bubble's edge) reads as paper there once the page is straightened on it. A
// mark that cannot be judged (its window off the page, paper darker than 64) counts.
int inkMarksOf(const cv::Mat& straight, const model::PaperTemplate& t) {
  int ink = 0;
  for (const model::Point& centre : markCentres(t)) {
    const auto share = markShare(straight, centre, int(kPrintedMarkSide / 3));
    if (!share || *share <= kMaxInkShare) ++ink;
  }
  return ink;
}

// The result of a pass that could not go on (undecodable page, missing marks).
model::PaperProcessingResult failedPass(std::string paperId, model::ProcessingError error, Micros total,
                                        double sharpness = 0, double brightness = 0, int marksFound = 0) {
  model::PaperProcessingResult r;
  r.paperId = std::move(paperId);
  r.status = model::ProcessingStatus::failed;
  r.detectedOrientation = model::PaperOrientation::unknown;
  r.errors = {std::move(error)};
  r.metrics.totalTime = total;
  r.metrics.imageSharpness = sharpness;
  r.metrics.imageBrightness = brightness;
  r.metrics.registrationMarksFound = marksFound;
  return r;
}

// The result of a pass that stops for its marks: only `found` of the four are marks.
model::PaperProcessingResult marksMissing(std::string paperId, int found, Micros total,
                                          const model::ProcessingMetrics& metrics) {
  return failedPass(
      std::move(paperId),
      entry(model::ProcessingErrorType::registrationMarksNotFound,
            "Cannot process paper without all 4 registration marks (found " + std::to_string(found) + "/4)"),
      total, metrics.imageSharpness, metrics.imageBrightness, found);
}

// An error that escaped a pass. C++ exceptions carry no stack trace, so the
// details hold the error's text and an empty trace after the line break.
model::PaperProcessingResult pipelineFailure(const model::PaperProcessingResult::SharedBytes& bytes,
                                             const std::string& what) {
  model::PaperProcessingResult r;
  r.paperId = freshPaperId();
  r.status = model::ProcessingStatus::failed;
  r.detectedOrientation = model::PaperOrientation::unknown;
  r.errors = {entry(model::ProcessingErrorType::imageQualityTooLow, "Pipeline error while processing paper",
                    what + "\n")};
  r.metrics = model::kEmptyMetrics;
  r.rawImageBytes = bytes;
  return r;
}

void checkPageSize(const model::PaperTemplate& t) {
  if (t.templateWidth < 1 || t.templateHeight < 1 ||
      (long long)t.templateWidth * t.templateHeight > kMaxPagePixels)
    throw std::invalid_argument("template page size out of range: " + std::to_string(t.templateWidth) +
                                " x " + std::to_string(t.templateHeight));
}

std::optional<Bytes> readBoundedFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(path);
  const auto size = std::filesystem::file_size(p, ec);
  if (ec || size > kMaxImageFileBytes) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes(size_t(size), 0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return std::nullopt;
  return bytes;
}

// A page is read through a handful of large buffers (the decoded page, its reduced
// copies, the threshold's float copy, the straightened page), each made and freed
// again for every page. With the allocator's defaults a freed block past its
// thresholds goes back to the kernel, and the next page faults the same memory in
// anew, page by page: about 2 ms of a page's processor time, a third of what the
// reading spends in the kernel, and more with several workers, as each unmapping
// stops the other threads to flush their address caches. So blocks of up to 32 MB
// (a 300-dpi page is 9 MB) come from the heap, and a heap keeps up to 64 MB free at
// its top before it returns memory: once a scan is over, each reading thread's
// heap still holds about its largest page's buffers, a few tens of megabytes.
// Process-wide, set once, by the first reader.
void keepPageBuffersMapped() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest the allocator accepts
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  });
#endif
}

} // namespace

struct PaperProcessor::Pass {
  model::PaperProcessingResult result;
  bool qrMirrored = false;
};

model::PaperProcessingResult
PaperProcessor::process(Bytes imageBytes, const model::PaperTemplate& paperTemplate, int* passes) const {
  model::PaperProcessingResult::SharedBytes bytes;
  try {
    bytes = std::make_shared<const Bytes>(std::move(imageBytes));
    if (passes) *passes = 1;
    Pass first = processInternal(bytes, paperTemplate, false);
    const bool readAgain = first.qrMirrored || (!first.result.detectedBarcode &&
                                                first.result.status != model::ProcessingStatus::failed);
    if (!readAgain) return std::move(first.result);
    if (passes) *passes = 2;
    Pass second = processInternal(bytes, paperTemplate, true);
    if (second.result.detectedBarcode && !second.qrMirrored) return std::move(second.result);
    return std::move(first.result);
  } catch (const std::exception& e) {
    return pipelineFailure(bytes, e.what());
  } catch (...) {
    return pipelineFailure(bytes, "unknown error");
  }
}

PaperProcessor::PaperProcessor(StepClock clock) : clock_(std::move(clock)) {
  keepPageBuffersMapped();
}

model::ProcessingMetrics::Duration PaperProcessor::now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<Micros>(Clock::now().time_since_epoch());
}

PaperProcessor::Pass PaperProcessor::processInternal(const model::PaperProcessingResult::SharedBytes& bytes,
                                                     const model::PaperTemplate& t, bool mirrorSource) const {
  // 1. Stopwatch, id, errors.
  const Micros start = now();
  std::string paperId = freshPaperId();
  std::vector<model::ProcessingError> errors;
  model::ProcessingMetrics metrics;

  // 2. Decode as grey, the header's size checked first. A page scanned at twice the
  // template's resolution or more is decoded reduced (a JPEG by the decoder itself).
  const int reduction = reductionOnDecode(*bytes, t);
  cv::Mat page = decodeGreyImage(*bytes, reduction);
  if (page.empty())
    return {failedPass(std::move(paperId),
                       entry(model::ProcessingErrorType::imageQualityTooLow, "Failed to decode image"),
                       elapsed(start)),
            false};

  // 3. The mirror image on the second pass.
  if (mirrorSource) {
    cv::flip(page, page, 1);
    errors.push_back(entry(model::ProcessingErrorType::paperMirrored,
                           "Paper was scanned mirrored; auto-corrected", kVerifyAnswers));
  }

  // 4. Detection copy, reduced by a whole factor (the resizer's fast path). 5.
  // Quality: brightness on the copy (an area reduction keeps the mean); sharpness
  // on the page brought to a longer side of at most 1600 pixels, the scale it has
  // always been measured at.
  DetectionCopy detection = detectionCopy(page);
  metrics.imageBrightness = cv::mean(detection.image)[0];
  metrics.imageSharpness = laplacianVariance(sharpnessCopy(page));
  if (metrics.imageSharpness < kBlurLimit)
    errors.push_back(
        entry(model::ProcessingErrorType::imageTooBlurry, "Image is too blurry for reliable detection"));
  metrics.preprocessingTime = elapsed(start);

  // 6. Marks, then an equalised copy and (small pages) an enlargement.
  const Micros marksStart = now();
  model::RegistrationMarks marks = onPage(markDetector_.detect(detection.image), detection.scale);
  metrics.registrationDetectionTime = elapsed(marksStart);
  // The reduced copy can leave the marks too few pixels for their shapes (a 130-dpi
  // page reduced by two draws them 13 pixels wide, where the disc no longer looks
  // rounder than the squares): then the page itself is searched, before the
  // equalised copy, which brings up the scanner bed and grey fills as well.
  const bool reduced = detection.scale != 1;
  bool marksOnCopy = reduced;
  if (!marks.allFound() && reduced) {
    model::RegistrationMarks again = markDetector_.detect(page);
    if (again.foundCount() > marks.foundCount()) {
      marks = again;
      marksOnCopy = false;
    }
  }
  if (!marks.allFound()) {
    cv::Mat equalised;
    cv::equalizeHist(detection.image, equalised);
    model::RegistrationMarks again = onPage(markDetector_.detect(equalised), detection.scale);
    if (again.foundCount() > marks.foundCount()) {
      marks = again;
      marksOnCopy = reduced;
    }
  }
  const int longer = std::max(page.cols, page.rows);
  if (!marks.allFound() && longer < kSmallPageSide) {
    const double factor = double(kSmallPageSide) / longer;
    cv::Mat enlarged;
    cv::resize(page, enlarged,
               cv::Size(std::max(1, int(roundHalfAway(page.cols * factor))),
                        std::max(1, int(roundHalfAway(page.rows * factor)))),
               0, 0, cv::INTER_CUBIC);
    model::RegistrationMarks again = onPage(markDetector_.detect(enlarged), factor);
    if (again.foundCount() > marks.foundCount()) marks = again;
  }
  if (!marks.allFound())
    return {marksMissing(std::move(paperId), marks.foundCount(), elapsed(start), metrics), false};
  // The centres found on the reduced copy, set on the page's own pixels.
  if (marksOnCopy) marks = refinedOnPage(page, marks, t);
  detection = {};

  // 7. Orientation. The warp below maps each mark by its role, so a turned page is
  // straightened as it lies: turning it first would cost a copy of the page and a
  // second search for the same marks.
  const model::PaperOrientation orientation = marks.orientation;
  if (orientation == model::PaperOrientation::rotated90 ||
      orientation == model::PaperOrientation::rotated180 ||
      orientation == model::PaperOrientation::rotated270)
    errors.push_back(entry(model::ProcessingErrorType::paperRotated,
                           "Paper was rotated (" + std::string(toString(orientation)) + "); auto-corrected",
                           kVerifyAnswers));

  // 8. Perspective: the mark centres onto the template's.
  const Micros warpStart = now();
  checkPageSize(t);
  const cv::Point2f from[4] = {rounded(*marks.topLeft), rounded(*marks.topRight), rounded(*marks.bottomRight),
                               rounded(*marks.bottomLeft)};
  const cv::Point2f to[4] = {rounded(t.regMarkTopLeft), rounded(t.regMarkTopRight),
                             rounded(t.regMarkBottomRight), rounded(t.regMarkBottomLeft)};
  cv::Mat straight = warpPerspectiveLinear(page, cv::getPerspectiveTransform(from, to),
                                           cv::Size(t.templateWidth, t.templateHeight));
  Micros perspective = elapsed(warpStart);
  if (const int ink = inkMarksOf(straight, t); ink < 4)
    return {marksMissing(std::move(paperId), ink, elapsed(start), metrics), false};

  // 9. QR code in the top strip; where the straightened page loses it, the region the
  // template prints it in, on the scan at the scan's own pixels (decoded again in full
  // when it was decoded reduced). A page whose code is read at once costs nothing more.
  const Micros qrStart = now();
  std::optional<std::string> barcode;
  std::optional<QrReading> code = readQr(straight.rowRange(0, qrStripRows(straight.rows)));
  if (!code) {
    const cv::Mat scan = scanAtItsOwnPixels(*bytes, page, reduction, mirrorSource);
    const cv::Rect region = scan.empty() ? cv::Rect()
                                         : qrRegionOnScan(cv::getPerspectiveTransform(to, from),
                                                          double(scan.cols) / page.cols, scan.size(), t);
    if (!region.empty()) code = readQrThoroughly(scan(region));
  }
  page.release();
  if (!code) {
    errors.push_back(
        entry(model::ProcessingErrorType::barcodeNotFound, "Barcode not detected in expected region"));
  } else {
    barcode = sheet::KeyQrCodec::normalizeBarcode(code->text);
    if (auto other = keySheetOfAnotherExam(code->text, t))
      errors.push_back(entry(model::ProcessingErrorType::outdatedPaper,
                             model::PaperProcessingResult::kKeySheetOfAnotherExam, std::move(*other)));
    if (code->mirrored && !mirrorSource)
      errors.push_back(
          entry(model::ProcessingErrorType::paperMirrored, "Paper appears to be scanned mirrored",
                "Answers may be read from reflected positions; verify or rescan the sheet face-up"));
  }
  metrics.barcodeDetectionTime = elapsed(qrStart);

  // 10. Local alignment.
  const Micros alignStart = now();
  for (int i = 0; i < kAlignmentPasses; ++i) {
    std::optional<cv::Mat> aligned = LocalAlignment::refine(straight, t);
    if (!aligned) break;
    straight = std::move(*aligned);
  }
  perspective += elapsed(alignStart);
  metrics.perspectiveCorrectionTime = perspective;

  // 11. Every bubble grid. 12. The page-level re-threshold.
  const Micros bubblesStart = now();
  std::vector<model::DetectedAnswer> answers;
  std::vector<int> flagged;
  const double inkShare = inkShareOf(straight, t);
  for (const model::AnswerSectionTemplate& s : t.sections) {
    try {
      const int left = clampedRound(s.x, 0, straight.cols - 1);
      const int top = clampedRound(s.y, 0, straight.rows - 1);
      const int width = clampedRound(s.width, 1, straight.cols - left);
      const int height = clampedRound(s.height, 1, straight.rows - top);
      const std::vector<model::DetectedAnswer> read = bubbleDetector_.analyzeSection(
          straight(cv::Rect(left, top, width, height)), s.optionsPerQuestion, s.optionLabels,
          s.isEssayGrade(), s.questionCount, s.sectionId, s.startQuestion, inkShare);
      for (const model::DetectedAnswer& a : read) {
        if (a.needsReview) flagged.push_back(a.questionNumber);
        answers.push_back(a);
      }
    } catch (const std::exception& e) {
      errors.push_back(entry(model::ProcessingErrorType::sectionExtractionFailed,
                             "Failed to process section: " + s.sectionId, std::string(e.what())));
    }
  }
  answers = calibratePage(answers, t, bubbleDetector_);
  flagged = flaggedOf(answers);
  metrics.bubbleDetectionTime = elapsed(bubblesStart);
  metrics.registrationMarksFound = marks.foundCount();
  metrics.totalTime = elapsed(start);

  // 13. Confidence. 14. Status.
  const double confidence = overallConfidence(answers);
  const bool allBlank =
      !answers.empty() && std::all_of(answers.begin(), answers.end(), [](const model::DetectedAnswer& a) {
        return a.status == model::DetectedAnswerStatus::blank;
      });
  const bool review = std::any_of(errors.begin(), errors.end(),
                                  [](const model::ProcessingError& e) { return forcesReview(e.type); }) ||
                      !flagged.empty() || allBlank || confidence < kReviewConfidence;

  // 15. The straightened page as JPEG, and the result.
  std::vector<uint8_t> jpeg;
  cv::imencode(".jpg", straight, jpeg);
  straight.release();

  Pass pass;
  model::PaperProcessingResult& r = pass.result;
  r.paperId = std::move(paperId);
  r.status = review ? model::ProcessingStatus::needsReview : model::ProcessingStatus::success;
  r.detectedOrientation = orientation;
  r.detectedBarcode = std::move(barcode);
  r.answers = std::move(answers);
  r.overallConfidence = confidence;
  r.flaggedQuestions = std::move(flagged);
  r.errors = std::move(errors);
  r.metrics = metrics;
  r.processedImageBytes = std::make_shared<const Bytes>(std::move(jpeg));
  r.rawImageBytes = bytes;
  pass.qrMirrored = code && code->mirrored;
  return pass;
}

std::optional<std::string> PaperProcessor::decodeStructureQrFromFile(const std::string& path) {
  const std::optional<Bytes> bytes = readBoundedFile(path);
  if (!bytes) return std::nullopt;
  const cv::Mat image = decodeGreyImage(*bytes);
  if (image.empty()) return std::nullopt;
  if (auto code = readQr(image)) return code->text;
  if (auto code = readQr(image.rowRange(0, qrStripRows(image.rows)))) return code->text;
  return std::nullopt;
}

} // namespace veskar::omr

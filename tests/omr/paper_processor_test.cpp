// One scanned page through the whole pipeline, on synthetic scans drawn like
// `omrdev synth-sheet` from the sheet geometry.
#include "distortion_matrix.h"
#include "synthetic_scan.h"

#include "omr/layout/template_generator.h"
#include "omr/page_image_decoder.h"
#include "omr/paper_processor.h"
#include "omr/qr_reading.h"
#include "sheet/keyqr/key_qr_codec.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace veskar::model;
using namespace veskar::sheet;
using namespace veskar::omr;
using omrdev::SheetFill;
using omrdev::SheetFills;
using veskar::Bytes;
using veskar::model::ExamCanvasConfig;
using veskar::model::ExamSection;
using veskar::model::SectionType;

ExamSection section(std::string id, SectionType type, int count, int options, int columns) {
  return omrdev::syntheticSection(std::move(id), type, count, options, columns);
}

// An Arabic exam: 12 four-option questions in two columns, 4 true/false
// questions and one essay question with a grade strip of 0..3 and a fraction row.
ExamCanvasConfig exam() {
  ExamCanvasConfig c;
  c.examId = "exam-7";
  c.paperSettings.language = "ar";
  ExamSection essay = section("9", SectionType::essay, 1, 0, 1);
  essay.essayIntegerCount = 3;
  essay.essayDecimalCount = 1;
  c.sections = {section("1", SectionType::mcq, 12, 4, 2), section("2", SectionType::trueFalse, 4, 2, 1),
                essay};
  return c;
}

// Answers drawn on every page: section 1 question i takes option i % 4, except the
// blank question 1-5; true/false alternates; the essay is graded 2 and 0.5.
SheetFills fills() {
  SheetFills f;
  for (int i = 0; i < 12; ++i)
    if (i != 5) f["1-" + std::to_string(i)][i % 4] = SheetFill{};
  for (int i = 0; i < 4; ++i)
    f["2-" + std::to_string(i)][i % 2] = SheetFill{};
  f["9::grade::1::0"][1] = SheetFill{};
  f["9::grade::1::1"][0] = SheetFill{};
  return f;
}

// (section id, question number) -> the label expected, none for blank.
std::map<std::pair<std::string, int>, std::optional<std::string>> expectedAnswers() {
  static const char* const kArabic[] = {"أ", "ب", "ج", "د"};
  static const char* const kTrueFalse[] = {"ص", "خ"};
  std::map<std::pair<std::string, int>, std::optional<std::string>> want;
  for (int i = 0; i < 12; ++i)
    want[{"1", i + 1}] = i == 5 ? std::nullopt : std::optional<std::string>(kArabic[i % 4]);
  for (int i = 0; i < 4; ++i)
    want[{"2", i + 1}] = kTrueFalse[i % 2];
  // Grade strips: the second whole value and the first fraction, as labelled.
  for (const auto& grid : TemplateGenerator::generate(exam()).sections)
    if (grid.isEssayGrade())
      want[{grid.sectionId, 1}] = grid.optionLabels.at(grid.sectionId.ends_with("::0") ? 1 : 0);
  want[{"flag_absent", -1}] = std::nullopt;
  want[{"flag_cheater", -2}] = std::nullopt;
  return want;
}

Bytes scan(const omrdev::ScanDamage& damage = {}, const std::string& qr = "912345", double dpi = 150,
           std::optional<int> jpeg = std::nullopt, const SheetFills& drawn = fills()) {
  return omrdev::encodePage(omrdev::scanned(omrdev::drawSheet(exam(), drawn, 0, qr, dpi), damage), jpeg);
}

const PaperTemplate& sheet() {
  static const PaperTemplate t = TemplateGenerator::generate(exam());
  return t;
}

void expectAnswersAsDrawn(const PaperProcessingResult& r) {
  const auto want = expectedAnswers();
  ASSERT_EQ(r.answers.size(), want.size());
  for (const DetectedAnswer& a : r.answers) {
    const auto it = want.find({a.sectionId, a.questionNumber});
    ASSERT_NE(it, want.end()) << a.sectionId << " " << a.questionNumber;
    EXPECT_EQ(a.selectedOption, it->second) << a.sectionId << " " << a.questionNumber;
    EXPECT_EQ(a.status, it->second ? DetectedAnswerStatus::single : DetectedAnswerStatus::blank);
    EXPECT_FALSE(a.needsReview) << a.sectionId << " " << a.questionNumber;
  }
}

std::vector<std::string> messages(const PaperProcessingResult& r) {
  std::vector<std::string> m;
  for (const auto& e : r.errors)
    m.push_back(e.message);
  return m;
}

TEST(PaperProcessor, SyntheticSheetReadsEveryAnswerTheBarcodeAndSucceeds) {
  const Bytes file = scan();
  int passes = 0;
  const PaperProcessingResult r = PaperProcessor().process(file, sheet(), &passes);
  EXPECT_EQ(r.status, ProcessingStatus::success);
  EXPECT_EQ(r.detectedBarcode, "912345");
  EXPECT_EQ(r.detectedOrientation, PaperOrientation::normal);
  EXPECT_TRUE(r.errors.empty()) << testing::PrintToString(messages(r));
  EXPECT_TRUE(r.flaggedQuestions.empty());
  EXPECT_GE(r.overallConfidence, 0.75);
  EXPECT_EQ(r.metrics.registrationMarksFound, 4);
  EXPECT_GT(r.metrics.imageSharpness, 30);
  EXPECT_GT(r.metrics.imageBrightness, 200);
  EXPECT_EQ(passes, 1);
  expectAnswersAsDrawn(r);
  EXPECT_EQ(r.paperId.size(), 36u);
  ASSERT_TRUE(r.rawImageBytes);
  EXPECT_EQ(*r.rawImageBytes, file);
  ASSERT_TRUE(r.processedImageBytes);
  const cv::Mat processed = cv::imdecode(*r.processedImageBytes, cv::IMREAD_UNCHANGED);
  EXPECT_EQ(processed.cols, 1240);
  EXPECT_EQ(processed.rows, 1754);
  EXPECT_EQ(processed.channels(), 1);
}

TEST(PaperProcessor, EveryReadingGetsItsOwnPaperId) {
  const Bytes file = scan();
  const PaperProcessor processor;
  EXPECT_NE(processor.process(file, sheet()).paperId, processor.process(file, sheet()).paperId);
}

// Turned and mirrored scans are repaired, read as drawn, and say so in their errors.
TEST(PaperProcessor, TurnedAndMirroredScansAreRepairedWithTheirEntries) {
  struct Case {
    const char* name;
    omrdev::ScanDamage damage;
    double dpi;
    std::optional<int> jpeg;
    PaperOrientation orientation;
    std::vector<std::string> errors;
    int passes;
  };
  const std::vector<Case> cases = {
      {"upside down",
       {.quarters = 2},
       150,
       {},
       PaperOrientation::rotated180,
       {"Paper was rotated (rotated180); auto-corrected"},
       1},
      {"quarter turn clockwise, 200 dpi JPEG",
       {.quarters = 1, .skew = 1.5},
       200,
       70,
       PaperOrientation::rotated90,
       {"Paper was rotated (rotated90); auto-corrected"},
       1},
      {"quarter turn anticlockwise",
       {.quarters = 3},
       170,
       85,
       PaperOrientation::rotated270,
       {"Paper was rotated (rotated270); auto-corrected"},
       1},
      {"mirrored",
       {.mirror = true},
       150,
       {},
       PaperOrientation::normal,
       {"Paper was scanned mirrored; auto-corrected"},
       2},
      {"mirrored and upside down",
       {.quarters = 2, .mirror = true},
       150,
       {},
       PaperOrientation::rotated180,
       {"Paper was scanned mirrored; auto-corrected", "Paper was rotated (rotated180); auto-corrected"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int passes = 0;
    const PaperProcessingResult r =
        PaperProcessor().process(scan(c.damage, "912345", c.dpi, c.jpeg), sheet(), &passes);
    EXPECT_EQ(r.status, ProcessingStatus::success);
    EXPECT_EQ(r.detectedOrientation, c.orientation);
    EXPECT_EQ(r.detectedBarcode, "912345");
    EXPECT_EQ(messages(r), c.errors);
    for (const auto& e : r.errors)
      EXPECT_EQ(e.details, "Verify answers align with the correct questions");
    EXPECT_EQ(passes, c.passes);
    expectAnswersAsDrawn(r);
  }
}

TEST(PaperProcessor, PageWithoutQrIsReadTwiceAndKeepsTheFirstReadingForReview) {
  int passes = 0;
  const PaperProcessingResult r = PaperProcessor().process(scan({}, ""), sheet(), &passes);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(r.status, ProcessingStatus::needsReview);
  EXPECT_FALSE(r.detectedBarcode);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].type, ProcessingErrorType::barcodeNotFound);
  EXPECT_EQ(r.errors[0].message, "Barcode not detected in expected region");
  EXPECT_EQ(r.errors[0].details, std::nullopt);
  expectAnswersAsDrawn(r); // the unflipped reading
}

// A long code printed small, its modules one pixel wide at the sheet's 150 dpi: the
// straightened page, resampled onto the sheet's grid, loses it. The scan's own pixels
// still hold it, at 150 or 300 dpi, read straight or from its mirror image. A blur as
// wide as a module loses it for good: the page is read twice and kept for review
// without a barcode.
TEST(PaperProcessor, ACodeTheStraightenedPageLosesIsReadOnTheScanItself) {
  ExamCanvasConfig named = exam();
  named.examName = std::string(560, 'x');
  const std::string payload = KeyQrCodec::encodeKeyPayload(named);
  ASSERT_GT(payload.size(), 750u);
  struct Case {
    double dpi;
    double blur;
    bool mirror;
    std::optional<std::string> barcode;
    int passes;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {150, 0.6, false, "000000", 1, {}},
      {300, 0.6, false, "000000", 1, {}},
      {300, 0.6, true, "000000", 2, {"Paper was scanned mirrored; auto-corrected"}},
      {150, 1.0, false, std::nullopt, 2, {"Barcode not detected in expected region"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, blur " << c.blur << (c.mirror ? ", mirrored" : ""));
    int passes = 0;
    const PaperProcessingResult r = PaperProcessor().process(
        scan({.blur = c.blur, .mirror = c.mirror}, payload, c.dpi), sheet(), &passes);
    EXPECT_EQ(r.detectedBarcode, c.barcode);
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(messages(r), c.errors);
    EXPECT_EQ(r.status, c.barcode ? ProcessingStatus::success : ProcessingStatus::needsReview);
    expectAnswersAsDrawn(r);
  }
}

TEST(PaperProcessor, QrTextIsTrimmedAndAKeyPayloadReadsAsTheKeySheetBarcode) {
  const std::string payload = KeyQrCodec::encodeKeyPayload(exam());
  const PaperProcessingResult own = PaperProcessor().process(scan({}, payload), sheet());
  EXPECT_EQ(own.detectedBarcode, "000000");
  EXPECT_FALSE(own.isKeySheetOfAnotherExam());
  EXPECT_EQ(PaperProcessor().process(scan({}, "  S-12 \n"), sheet()).detectedBarcode, "S-12");
}

TEST(PaperProcessor, TheKeySheetOfAnotherExamIsMarkedForReviewWithThatExamsName) {
  ExamCanvasConfig other = exam();
  other.examId = "exam-8";
  other.examName = "علوم الصف الثامن";
  const PaperProcessingResult r =
      PaperProcessor().process(scan({}, KeyQrCodec::encodeKeyPayload(other)), sheet());
  EXPECT_EQ(r.detectedBarcode, "000000") << "still a key sheet, never a student's paper";
  EXPECT_TRUE(r.isKeySheetOfAnotherExam());
  EXPECT_EQ(r.otherExamName(), "علوم الصف الثامن");
  EXPECT_EQ(r.status, ProcessingStatus::needsReview);
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors.back().type, ProcessingErrorType::outdatedPaper);
  EXPECT_EQ(r.errors.back().message, "Answer-key sheet of another exam");
  expectAnswersAsDrawn(r);
}

TEST(PaperProcessor, UntouchedSheetIsReviewedAlthoughEveryBlankIsConfident) {
  const PaperProcessingResult r = PaperProcessor().process(scan({}, "912345", 150, {}, {}), sheet());
  EXPECT_EQ(r.status, ProcessingStatus::needsReview);
  EXPECT_TRUE(r.flaggedQuestions.empty());
  EXPECT_GE(r.overallConfidence, 0.75);
  for (const auto& a : r.answers)
    EXPECT_EQ(a.status, DetectedAnswerStatus::blank);
}

// Templates the pipeline must survive: no sections, a grid that cannot be cut,
// a grid past the page edge, a page size no sheet has.
TEST(PaperProcessor, TemplateOddities) {
  const Bytes file = scan();
  const PaperProcessor processor;

  PaperTemplate empty = sheet();
  empty.sections.clear();
  PaperProcessingResult r = processor.process(file, empty);
  EXPECT_TRUE(r.answers.empty());
  EXPECT_EQ(r.overallConfidence, 0);
  EXPECT_EQ(r.status, ProcessingStatus::needsReview);

  PaperTemplate broken = sheet();
  broken.sections[0].optionsPerQuestion = 0;
  r = processor.process(file, broken);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].type, ProcessingErrorType::sectionExtractionFailed);
  EXPECT_EQ(r.errors[0].message, "Failed to process section: 1");
  EXPECT_EQ(r.errors[0].details, "grid has no options");
  EXPECT_EQ(r.answers.size(), expectedAnswers().size() - 6); // the other grids are read

  // The last grid of section 1 moved so that it reaches past the right edge.
  PaperTemplate clipped = sheet();
  AnswerSectionTemplate& grid = clipped.sections[1];
  grid.width = 1240 - grid.x + 200;
  r = processor.process(file, clipped);
  EXPECT_EQ(r.answers.size(), expectedAnswers().size());
  EXPECT_TRUE(r.errors.empty());

  PaperTemplate huge = sheet();
  huge.templateWidth = huge.templateHeight = 100000;
  r = processor.process(file, huge);
  EXPECT_EQ(r.status, ProcessingStatus::failed);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].type, ProcessingErrorType::imageQualityTooLow);
  EXPECT_EQ(r.errors[0].message, "Pipeline error while processing paper");
  EXPECT_EQ(r.errors[0].details, "template page size out of range: 100000 x 100000\n");
  EXPECT_EQ(r.metrics, kEmptyMetrics);
  ASSERT_TRUE(r.rawImageBytes);
  EXPECT_EQ(*r.rawImageBytes, file);
}

Bytes pngHeaderOnly(uint32_t width, uint32_t height) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(uint8_t(v >> shift));
  for (uint8_t v : {8, 0, 0, 0, 0, 0, 0, 0, 0}) // depth, colour type, methods, CRC
    b.push_back(v);
  return b;
}

// A JPEG that declares its size after an APP0 segment and then ends.
Bytes jpegHeaderOnly(uint16_t width, uint16_t height) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  const Bytes frame{
      0xFF, 0xC2, 0, 11,   8,   uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 1,
      1,    0x11, 0, 0xFF, 0xD9};
  b.insert(b.end(), frame.begin(), frame.end());
  return b;
}

TEST(PaperProcessor, HeadersAreReadWithoutDecoding) {
  const auto png = readImageHeader(pngHeaderOnly(20000, 20000));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 20000);
  const auto jpeg = readImageHeader(jpegHeaderOnly(1406, 1988));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 1406);
  EXPECT_EQ(jpeg->height, 1988);
  const Bytes real = scan({}, "1", 170, 60);
  const auto realJpeg = readImageHeader(real);
  ASSERT_TRUE(realJpeg);
  EXPECT_EQ(realJpeg->width, 1405);
  EXPECT_EQ(realJpeg->height, 1988);
  Bytes truncated = jpegHeaderOnly(10, 10);
  truncated.resize(22);
  EXPECT_FALSE(readImageHeader(truncated));
  EXPECT_FALSE(readImageHeader(pngHeaderOnly(0, 10)));
  EXPECT_FALSE(readImageHeader(Bytes{'B', 'M', 0, 0}));
}

// A reduced decode gives the size the JPEG decoder gives (rounded up), PNG and
// JPEG alike, and a PNG's pixels are the means of their blocks.
TEST(PaperProcessor, PagesDecodeReduced) {
  cv::Mat page(50, 37, CV_8UC1);
  for (int y = 0; y < page.rows; ++y)
    for (int x = 0; x < page.cols; ++x)
      page.at<uint8_t>(y, x) = uint8_t((x / 4 + y / 4) % 2 ? 200 : 40);
  Bytes png, jpeg;
  cv::imencode(".png", page, png);
  cv::imencode(".jpg", page, jpeg, {cv::IMWRITE_JPEG_QUALITY, 95});
  for (int reduction : {1, 2, 4, 8, 3}) {
    SCOPED_TRACE(reduction);
    const int expected = reduction == 3 ? 1 : reduction;
    for (const Bytes* file : {&png, &jpeg}) {
      const cv::Mat read = decodeGreyImage(*file, reduction);
      EXPECT_EQ(read.cols, (37 + expected - 1) / expected);
      EXPECT_EQ(read.rows, (50 + expected - 1) / expected);
    }
  }
  cv::Mat even = page(cv::Rect(0, 0, 32, 48)).clone();
  even.at<uint8_t>(0, 0) = 0; // one of the top left block's four pixels
  Bytes evenPng;
  cv::imencode(".png", even, evenPng);
  const cv::Mat half = decodeGreyImage(evenPng, 2);
  EXPECT_EQ(half.at<uint8_t>(0, 0), 30);
  EXPECT_EQ(half.at<uint8_t>(0, 2), 200);
  EXPECT_EQ(decodeGreyImage(evenPng, 4).at<uint8_t>(1, 1), 40);
}

// Input that is no page: a failed result with the entry and only the total time,
// no crash and no large allocation (a huge header is refused before decoding).
TEST(PaperProcessor, BadInputFailsWithTheEntry) {
  cv::Mat dot(1, 1, CV_8UC1, cv::Scalar(255));
  Bytes onePixel;
  cv::imencode(".png", dot, onePixel);
  const std::string text = "student,answer\n1,A\n";
  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"text file", Bytes(text.begin(), text.end()), "Failed to decode image"},
      {"empty file", Bytes{}, "Failed to decode image"},
      {"20000 x 20000 PNG header", pngHeaderOnly(20000, 20000), "Failed to decode image"},
      {"20000 x 20000 JPEG header", jpegHeaderOnly(20000, 20000), "Failed to decode image"},
      {"1 x 1 image", onePixel, "Cannot process paper without all 4 registration marks (found 0/4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int passes = 0;
    const PaperProcessingResult r = PaperProcessor().process(c.bytes, sheet(), &passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(r.status, ProcessingStatus::failed);
    EXPECT_EQ(r.detectedOrientation, PaperOrientation::unknown);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].message, c.message);
    EXPECT_EQ(r.errors[0].details, std::nullopt);
    EXPECT_TRUE(r.answers.empty());
    EXPECT_FALSE(r.rawImageBytes);
    EXPECT_FALSE(r.processedImageBytes);
    EXPECT_EQ(r.metrics.preprocessingTime.count(), 0);
    EXPECT_EQ(r.metrics.registrationDetectionTime.count(), 0);
    EXPECT_EQ(r.metrics.bubbleDetectionTime.count(), 0);
  }
}

// Three marks alone give their count. On a whole sheet with a torn-off mark the
// mark detector finds other candidates (QR finder patterns, bubbles) and, with no
// plausible quad among them, reports none: the page fails the same way.
TEST(PaperProcessor, MissingMarkFailsWithTheCountFound) {
  cv::Mat bare(1754, 1240, CV_8UC1, cv::Scalar(255));
  cv::rectangle(bare, cv::Rect(15, 15, 30, 30), cv::Scalar(0), cv::FILLED);
  cv::rectangle(bare, cv::Rect(15, 1709, 30, 30), cv::Scalar(0), cv::FILLED);
  cv::circle(bare, cv::Point(1210, 1724), 15, cv::Scalar(0), cv::FILLED);
  cv::Mat torn = omrdev::drawSheet(exam(), fills(), 0, "912345");
  cv::rectangle(torn, cv::Rect(1190, 10, 40, 40), cv::Scalar(255), cv::FILLED);
  struct Case {
    const char* name;
    cv::Mat page;
    int found;
  };
  for (const Case& c : {Case{"three marks", bare, 3}, Case{"sheet with a torn-off mark", torn, 0}}) {
    SCOPED_TRACE(c.name);
    const PaperProcessingResult r =
        PaperProcessor().process(omrdev::encodePage(c.page, std::nullopt), sheet());
    EXPECT_EQ(r.status, ProcessingStatus::failed);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].type, ProcessingErrorType::registrationMarksNotFound);
    EXPECT_EQ(r.errors[0].message, "Cannot process paper without all 4 registration marks (found " +
                                       std::to_string(c.found) + "/4)");
    EXPECT_EQ(r.metrics.registrationMarksFound, c.found);
    EXPECT_GT(r.metrics.imageBrightness, 200);
    EXPECT_GT(r.metrics.totalTime.count(), 0);
    EXPECT_FALSE(r.rawImageBytes);
  }
}

// A blurred page keeps the warning but is still read.
TEST(PaperProcessor, BlurIsAWarningOnly) {
  const PaperProcessingResult r = PaperProcessor().process(scan({.blur = 2.5}), sheet());
  ASSERT_FALSE(r.errors.empty());
  EXPECT_EQ(r.errors[0].type, ProcessingErrorType::imageTooBlurry);
  EXPECT_EQ(r.errors[0].message, "Image is too blurry for reliable detection");
  EXPECT_LT(r.metrics.imageSharpness, 30);
  EXPECT_NE(r.status, ProcessingStatus::failed);
}

TEST(PaperProcessor, StructureQrIsReadFromAFileAsWritten) {
  const veskar::testing::TempFolder folder;
  const std::filesystem::path& dir = folder.path();
  const std::string payload = KeyQrCodec::encodeKeyPayload(exam());
  const auto write = [&](const char* name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return (dir / name).string();
  };
  EXPECT_EQ(PaperProcessor::decodeStructureQrFromFile(write("key.png", scan({}, payload))), payload);
  EXPECT_EQ(
      PaperProcessor::decodeStructureQrFromFile(write("turned.jpg", scan({.quarters = 1}, payload, 150, 80))),
      payload);
  EXPECT_EQ(PaperProcessor::decodeStructureQrFromFile(write("student.png", scan({}, "912345"))), "912345");
  EXPECT_EQ(PaperProcessor::decodeStructureQrFromFile(write("blank.png", scan({}, ""))), std::nullopt);
  EXPECT_EQ(PaperProcessor::decodeStructureQrFromFile(write("notes.png", Bytes{'h', 'i'})), std::nullopt);
  EXPECT_EQ(PaperProcessor::decodeStructureQrFromFile((dir / "missing.png").string()), std::nullopt);
}

// A seeded slice of the distortion matrix (the full run is `omrdev
// recognize-matrix`): every clearly filled or empty bubble read as drawn, and no
// answer read wrong without being flagged.
TEST(PaperProcessor, DistortionMatrixSlice) {
  const PaperProcessor processor;
  const PaperTemplate t = TemplateGenerator::generate(omrdev::matrixExam());
  for (unsigned seed : {3u, 5u, 9u, 14u, 16u, 17u, 18u, 22u}) {
    const omrdev::MatrixPage page = omrdev::matrixPage(seed);
    SCOPED_TRACE(page.describe());
    const omrdev::PageCheck check =
        omrdev::checkPage(page, processor.process(omrdev::matrixPageFile(page), t));
    EXPECT_TRUE(check.pageErrors.empty()) << testing::PrintToString(check.pageErrors);
    EXPECT_TRUE(check.clearBubbleErrors.empty()) << testing::PrintToString(check.clearBubbleErrors);
    EXPECT_TRUE(check.wrongUnflagged.empty()) << testing::PrintToString(check.wrongUnflagged);
  }
}

} // namespace

// A JPEG page scanned at twice the template's resolution is decoded at half size; the
// same sheet at 150 dpi, and at 300 dpi as PNG and as JPEG, gives the same answers.
TEST(PaperProcessor, SheetReadsAlikeAt150And300DpiPngAndJpeg) {
  auto answersOf = [](const PaperProcessingResult& r) {
    std::vector<std::tuple<std::string, int, DetectedAnswerStatus, std::vector<std::string>>> out;
    for (const auto& a : r.answers)
      out.emplace_back(a.sectionId, a.questionNumber, a.status, a.allMarkedOptions);
    return out;
  };
  const PaperProcessingResult base = PaperProcessor().process(scan({}, "912345", 150), sheet());
  expectAnswersAsDrawn(base);
  for (const std::optional<int> jpeg : {std::optional<int>(), std::optional<int>(85)}) {
    const omrdev::ScanDamage damage{.quarters = 1, .skew = 1.2, .blur = 0.8, .seed = 5};
    const PaperProcessingResult r = PaperProcessor().process(scan(damage, "912345", 300, jpeg), sheet());
    EXPECT_EQ(answersOf(r), answersOf(base)) << (jpeg ? "JPEG" : "PNG");
    EXPECT_EQ(r.detectedBarcode, "912345");
    EXPECT_EQ(r.detectedOrientation, PaperOrientation::rotated90);
  }
}

// A faded scan (a light scanner setting, a copy of a copy): printed black comes out
// as mid grey. The bubbles are measured against that grey, so the page reads as
// drawn, not as a page of doubtful marks.
TEST(PaperProcessor, FadedScanReadsAsDrawn) {
  struct Case {
    double contrast;
    double offset; // printed black comes out at `offset`, the paper near 255
  };
  for (const Case c : {Case{0.5, 120}, Case{0.35, 165}, Case{0.3, 178}}) {
    SCOPED_TRACE(c.offset);
    cv::Mat page = omrdev::scanned(omrdev::drawSheet(exam(), fills(), 0, "912345", 150), {});
    page.convertTo(page, -1, c.contrast, c.offset);
    const PaperProcessingResult r = PaperProcessor().process(omrdev::encodePage(page, 60), sheet());
    expectAnswersAsDrawn(r);
    EXPECT_EQ(r.detectedBarcode, "912345");
  }
}

// Two low-resolution scans of a school's sheet. A 130-dpi page (JPEG quality 51,
// turned 2.4 degrees, on a light scanner bed) is larger than 1600 pixels with its
// margins, so its marks are searched on a copy reduced by two, where they are 13
// pixels wide and the disc no longer looks rounder than the squares: the page itself
// is searched then, and all four are found. An 80-dpi page (JPEG quality 20, turned a
// quarter, on a grey bed) whose bottom-left mark is torn off: the equalised copy offers
// a piece of the bed beside the tear in its place, which reads as paper once the page
// is straightened on it, so the page is refused for its marks instead of being read
// at the wrong places.
TEST(PaperProcessor, LowResolutionScansAreReadOnlyOnTheirOwnMarks) {
  struct Case {
    const char* file;
    int marks;
    bool failed;
  };
  for (const Case& c :
       {Case{"scan_130dpi_light_bed.jpg", 4, false}, Case{"scan_80dpi_torn_mark.jpg", 3, true}}) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(VESKAR_TEST_DATA) + "/" + c.file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 20'000u);
    const PaperProcessingResult r = PaperProcessor().process(bytes, sheet());
    EXPECT_EQ(r.metrics.registrationMarksFound, c.marks);
    EXPECT_EQ(r.status == ProcessingStatus::failed, c.failed);
    const bool marksMissing = std::any_of(r.errors.begin(), r.errors.end(), [](const ProcessingError& e) {
      return e.type == ProcessingErrorType::registrationMarksNotFound;
    });
    EXPECT_EQ(marksMissing, c.failed);
    if (c.failed) {
      EXPECT_EQ(r.errors.at(0).message, "Cannot process paper without all 4 registration marks (found 3/4)");
    }
  }
}

// The key sheet as printed, read back: the marks the painter fills in for the exam's
// key give, through the key builder, exactly the key the exam itself holds.
#include "correction/answer_key_builder.h"
#include "correction/scan/paper_scoring.h"
#include "key_sheet_print.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "sheet/keyqr/key_qr_codec.h"
#include "sheet/services/omr_paper_widget.h"
#include "support/exam_sections.h"
#include "synthetic_scan.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace veskar::correction {
namespace {

namespace keySheetRoundTripNumbered = veskar::testing::numbered;
using model::SectionType;

model::ExamCanvasConfig examWithKey() {
  model::ExamCanvasConfig c;
  c.examId = "exam-rt";
  c.examName = "رياضيات";
  c.sections = {keySheetRoundTripNumbered::section("m", SectionType::mcq, 1, 12, 4, 2),
                keySheetRoundTripNumbered::section("t", SectionType::trueFalse, 13, 6, 2, 2),
                keySheetRoundTripNumbered::section("x", SectionType::matching, 19, 4, 5, 1),
                keySheetRoundTripNumbered::essay("e", 23, 1, 5)};
  for (int i = 0; i < 12; ++i)
    c.answerKey["m-" + std::to_string(i)] = i % 4;
  for (int i = 0; i < 6; ++i)
    c.answerKey["t-" + std::to_string(i)] = (i * 5) % 2;
  for (int i = 0; i < 4; ++i)
    c.answerKey["x-" + std::to_string(i)] = 4 - i;
  c.questionGrades = {{"m", {{0, 2.0}, {11, 1.5}}}, {"t", {{3, 0.5}}}};
  return c;
}

// The key sheet of `exam` as the painter prints it, in grey at the sheet's own 150 dpi.
QImage paintedKeySheetImage(const model::ExamCanvasConfig& exam) {
  model::ExamCanvasConfig keyContent = exam;
  keyContent.studentId = "000000";
  QImage image(sheet::OmrPaperWidget::kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    sheet::OmrPaperWidget(keyContent, 0, sheet::OmrHeaderLayer::full,
                          sheet::OmrPaperWidget::filledFromAnswerKey(exam.answerKey), false)
        .paint(painter);
  }
  return image.convertToFormat(QImage::Format_Grayscale8);
}

veskar::Bytes paintedKeySheet(const model::ExamCanvasConfig& exam) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  paintedKeySheetImage(exam).save(&buffer, "PNG");
  return veskar::Bytes(png.begin(), png.end());
}

TEST(KeySheetRoundTrip, PaintedKeySheetGivesTheExamsKey) {
  const model::ExamCanvasConfig exam = examWithKey();
  const model::PaperTemplate paperTemplate = omr::TemplateGenerator::generate(exam);
  model::PaperProcessingResult read = omr::PaperProcessor().process(paintedKeySheet(exam), paperTemplate);
  ASSERT_NE(read.status, model::ProcessingStatus::failed);
  EXPECT_EQ(read.detectedBarcode, "000000");

  const model::ScannedPaper sheet = correction::paperForPage("/scans/key.png", std::move(read), std::nullopt);
  const std::vector<model::ScannedPaper> papers = {sheet};
  ASSERT_EQ(findKeySheet(papers), &papers[0]);
  const auto scanned = keyFromPaper(exam, std::nullopt, sheet);
  ASSERT_TRUE(scanned);
  const model::AnswerKey expected = omr::TemplateGenerator::generateAnswerKey(
      exam, omr::TemplateGenerator::keyByQuestionNumber(exam, true));
  ASSERT_EQ(expected.answers.size(), 22u);
  EXPECT_EQ(scanned->answers, expected.answers);
  EXPECT_EQ(scanned->examId, "exam-rt");
  EXPECT_FALSE(compareKeys(expected, *scanned));
}

// The sheet's border is a closed frame around the corner marks: a bordered key sheet,
// scanned at 100 to 300 dpi, turned and laid on a darker bed, still shows its four marks
// and reads back as the exam's key.
TEST(KeySheetRoundTrip, ABorderedSheetReadsAtEveryResolutionAndTurn) {
  model::ExamCanvasConfig exam = examWithKey();
  exam.paperSettings.showSheetBorder = true;
  const QImage painted = paintedKeySheetImage(exam);
  const cv::Mat page(painted.height(), painted.width(), CV_8UC1, const_cast<uchar*>(painted.constBits()),
                     static_cast<std::size_t>(painted.bytesPerLine()));
  const model::PaperTemplate paperTemplate = omr::TemplateGenerator::generate(exam);
  const model::AnswerKey expected = omr::TemplateGenerator::generateAnswerKey(
      exam, omr::TemplateGenerator::keyByQuestionNumber(exam, true));
  struct Case {
    double dpi;
    omrdev::ScanDamage damage;
    model::PaperOrientation orientation;
  };
  const Case cases[] = {
      {100, {}, model::PaperOrientation::normal},
      {200, {.quarters = 2, .skew = 1.5}, model::PaperOrientation::rotated180},
      {300, {.quarters = 1, .skew = -1, .bed = 170}, model::PaperOrientation::rotated90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.dpi)) + " dpi, " + std::to_string(c.damage.quarters) +
                 " quarter turns");
    cv::Mat scaled;
    cv::resize(page, scaled, cv::Size(), c.dpi / 150, c.dpi / 150,
               c.dpi < 150 ? cv::INTER_AREA : cv::INTER_CUBIC);
    const veskar::Bytes file = omrdev::encodePage(omrdev::scanned(scaled, c.damage), std::nullopt);
    model::PaperProcessingResult read = omr::PaperProcessor().process(file, paperTemplate);
    ASSERT_NE(read.status, model::ProcessingStatus::failed);
    EXPECT_EQ(read.metrics.registrationMarksFound, 4);
    EXPECT_EQ(read.detectedOrientation, c.orientation);
    EXPECT_EQ(read.detectedBarcode, "000000");
    const model::ScannedPaper sheet =
        correction::paperForPage("/scans/key.png", std::move(read), std::nullopt);
    const auto scanned = keyFromPaper(exam, std::nullopt, sheet);
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->answers, expected.answers);
  }
}

// An exam of 20 choice questions whose key sheet's code is long for its name: `letters`
// Arabic letters, as a school may type a subject, a class and a term into it.
model::ExamCanvasConfig examWithLongName(int letters) {
  model::ExamCanvasConfig c;
  c.examId = "3f6c1a52-8e1d-4b7a-9c2e-5d4f6a7b8c9d";
  static const char* const kWord[] = {"ا", "ل", "ع", "ر", "ب", "ي", "ة", " "};
  for (int i = 0; i < letters; ++i)
    c.examName += kWord[i % 8];
  c.sections = {keySheetRoundTripNumbered::section("1700000000001", SectionType::mcq, 1, 20, 4, 2)};
  for (int i = 0; i < 20; ++i)
    c.answerKey["1700000000001-" + std::to_string(i)] = (i * 3) % 4;
  return c;
}

// The key sheet as printed (its PDF, whose sheet picture is drawn at 150 dpi, laid on
// paper at `dpi`), scanned with `damage` and read by the page pipeline.
model::PaperProcessingResult scannedKeySheet(const model::ExamCanvasConfig& exam, double dpi,
                                             const omrdev::ScanDamage& damage) {
  const veskar::Bytes file =
      omrdev::encodePage(omrdev::scanned(omrdev::PrintedKeySheet(exam).at(dpi), damage), std::nullopt);
  return omr::PaperProcessor().process(file, omr::TemplateGenerator::generate(exam));
}

// A code of about 500 characters has about two pixels a module on the sheet's grid:
// scanned at 300 dpi with a slight blur, the straightened page loses it while the scan
// still holds it. The sheet is the key sheet and gives the exam's key.
TEST(KeySheetRoundTrip, ALongCodeScannedWithASlightBlurGivesTheKey) {
  const model::ExamCanvasConfig exam = examWithLongName(170);
  ASSERT_GT(sheet::KeyQrCodec::encodeKeyPayload(exam).size(), 480u);
  model::PaperProcessingResult read = scannedKeySheet(exam, 300, {.blur = 0.6});
  ASSERT_EQ(read.detectedBarcode, "000000");
  const std::vector<model::ScannedPaper> papers = {
      correction::paperForPage("/scans/key.png", std::move(read), std::nullopt)};
  ASSERT_EQ(findKeySheet(papers), &papers[0]);
  const auto scanned = keyFromPaper(exam, std::nullopt, papers[0]);
  ASSERT_TRUE(scanned);
  EXPECT_EQ(scanned->answers, omr::TemplateGenerator::generateAnswerKey(
                                  exam, omr::TemplateGenerator::keyByQuestionNumber(exam, true))
                                  .answers);
}

// A code no scan holds any more (a module about a pixel wide on a 100-dpi scan): the
// page is still read, as a paper without a barcode for review, and no key is taken
// from it.
TEST(KeySheetRoundTrip, AKeySheetWhoseCodeIsLostIsAPaperWithoutBarcode) {
  const model::ExamCanvasConfig exam = examWithLongName(400);
  model::PaperProcessingResult read = scannedKeySheet(exam, 100, {});
  ASSERT_NE(read.status, model::ProcessingStatus::failed);
  EXPECT_EQ(read.status, model::ProcessingStatus::needsReview);
  EXPECT_FALSE(read.detectedBarcode);
  ASSERT_FALSE(read.errors.empty());
  EXPECT_EQ(read.errors.back().type, model::ProcessingErrorType::barcodeNotFound);
  EXPECT_FALSE(read.answers.empty());
  const std::vector<model::ScannedPaper> papers = {
      correction::paperForPage("/scans/key.png", std::move(read), std::nullopt)};
  EXPECT_EQ(findKeySheet(papers), nullptr);
  EXPECT_FALSE(papers[0].matchedStudent);
}

} // namespace
} // namespace veskar::correction

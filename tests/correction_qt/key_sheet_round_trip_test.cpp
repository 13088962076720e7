// The key sheet as printed, read back: the marks the painter fills in for the exam's
// key give, through the key builder, exactly the key the exam itself holds.
#include "correction/answer_key_builder.h"
#include "correction/scan/paper_scoring.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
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

} // namespace
} // namespace veskar::correction

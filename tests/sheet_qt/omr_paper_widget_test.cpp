#include "sheet_render_support.h"

#include "sheet/bubble_layout.h"
#include "sheet/keyqr/key_qr_codec.h"
#include "sheet/services/qr_painter.h"
#include "sheet/sheet_student.h"
#include "support/placed_words.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

namespace veskar::sheet {
namespace {

using testing::darkness;
using testing::examContent;
using testing::inkIn;
using testing::render;

model::ExamCanvasConfig studentContent() {
  SheetStudent student{"أحمد محمد", "912345", "الأول الثانوي", "3", 17};
  return student.applyTo(examContent("student_exam.json"));
}

model::ExamCanvasConfig omrPaperWidgetKeyContent() {
  model::ExamCanvasConfig content = examContent("student_exam.json");
  content.studentId = "000000";
  return content;
}

ZXing::Result readQr(const QImage& page) {
  const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
  return ZXing::ReadBarcode(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(),
                                             ZXing::ImageFormat::Lum, gray.bytesPerLine()),
                            ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode).setTryHarder(true));
}

TEST(OmrPaperWidget, KeyBubblesAreDarkAndOthersLightWhereTheLayoutPlacesThem) {
  const model::ExamCanvasConfig content = omrPaperWidgetKeyContent();
  const QImage page = render(OmrPaperWidget(content, 0, OmrHeaderLayer::full,
                                            OmrPaperWidget::filledFromAnswerKey(content.answerKey), true));
  ASSERT_EQ(page.size(), QSize(1240, 1754));

  for (const auto& [x, y] : {std::pair{30, 30}, {1210, 30}, {30, 1724}, {1210, 1724}})
    EXPECT_GT(darkness(page, x, y, 13), 0.95) << "mark at " << x << "," << y;
  EXPECT_LT(darkness(page, 60, 1724, 5), 0.05);

  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  int filled = 0;
  for (const SectionLayout& section : layout.sectionsOnPage(0))
    for (const QuestionColumnLayout& column : section.columns)
      for (std::int64_t r = 0; r < column.rows; ++r) {
        const std::string key = section.sectionId + "-" + std::to_string(column.firstQuestionIndex + r);
        for (int k = 0; k < column.options; ++k) {
          const bool expected = content.answerKey.count(key) && content.answerKey.at(key) == k;
          const double dark = darkness(page, column.optionCenterX(k), column.rowCenterY(r), 13);
          EXPECT_EQ(dark > 0.5, expected) << key << " option " << k << " darkness " << dark;
          filled += expected;
        }
      }
  EXPECT_EQ(filled, 28);
  for (const FlagMarker& flag : {layout.absentFlag, layout.cheaterFlag})
    EXPECT_LT(darkness(page, flag.centerX, flag.centerY, 12), 0.05);

  // The essay key mark 3.5 fills the integer bubble 3; the fraction row (0.33, 0.25) has no 0.5.
  const EssaySectionLayout& essay = layout.essaySections.at(0);
  const auto rows =
      BubbleLayout::essayGradeRowsFor(content.sections[2], 0, essay.width, essay.x, essay.questions[0].y);
  ASSERT_EQ(rows.size(), 2u);
  for (const EssayGradeRow& row : rows)
    for (std::size_t k = 0; k < row.values.size(); ++k) {
      const double cx = row.x + k * 30 + 12, cy = row.y + 12;
      EXPECT_EQ(darkness(page, cx, cy, 9) > 0.5, !row.isFraction && row.values[k] == 3) << row.values[k];
    }
}

TEST(OmrPaperWidget, WithoutFilledOptionsEveryBubbleAndGradeBubbleIsLight) {
  const model::ExamCanvasConfig content = studentContent();
  const QImage page = render(OmrPaperWidget(content, 0));
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  for (const SectionLayout& section : layout.sectionsOnPage(0))
    for (const QuestionColumnLayout& column : section.columns)
      for (std::int64_t r = 0; r < column.rows; ++r)
        for (int k = 0; k < column.options; ++k)
          EXPECT_LT(darkness(page, column.optionCenterX(k), column.rowCenterY(r), 13), 0.5);
  const EssaySectionLayout& essay = layout.essaySections.at(0);
  for (const EssayGradeRow& row : essay.questions[0].gradeRows)
    for (std::size_t k = 0; k < row.values.size(); ++k)
      EXPECT_LT(darkness(page, row.x + k * 30 + 12, row.y + 12, 9), 0.5);
}

TEST(OmrPaperWidget, TwoIndicesFillTwoBubblesOfTheRow) {
  const model::ExamCanvasConfig content = studentContent();
  const QImage page =
      render(OmrPaperWidget(content, 0, OmrHeaderLayer::full, FilledOptions{{"1-4", {1, 3}}}));
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  const QuestionColumnLayout& column = layout.sections[0].columns[0];
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(darkness(page, column.optionCenterX(k), column.rowCenterY(4), 13) > 0.5, k == 1 || k == 3);
}

TEST(OmrPaperWidget, StudentQrCarriesTheNumberWithMediumCorrection) {
  const QImage page = render(OmrPaperWidget(studentContent(), 0));
  const ZXing::Result result = readQr(page);
  ASSERT_TRUE(result.isValid());
  EXPECT_EQ(result.text(), "912345");
  EXPECT_EQ(result.ecLevel(), "M");
  // The code fills the square (102, 20, 160) inside its 8 px margin.
  EXPECT_GT(darkness(page, 113, 31, 3), 0.9);
  EXPECT_LT(darkness(page, 105, 24, 2), 0.05);
}

TEST(OmrPaperWidget, KeySheetQrCarriesTheAnswerKeyPayloadWithLowCorrection) {
  const model::ExamCanvasConfig content = omrPaperWidgetKeyContent();
  const QImage page = render(OmrPaperWidget(content, 0));
  const ZXing::Result result = readQr(page);
  ASSERT_TRUE(result.isValid());
  EXPECT_EQ(result.text(), sheet::KeyQrCodec::encodeKeyPayload(content));
  EXPECT_TRUE(sheet::KeyQrCodec::decodeKeyPayload(result.text()).has_value());
  EXPECT_EQ(result.ecLevel(), "L");
  // The 176 square starts at x 94: its code's finder pattern begins at x 102.
  EXPECT_GT(darkness(page, 105, 31, 2), 0.9);
  // No number below the key sheet's code.
  EXPECT_EQ(inkIn(page, QRect(100, 199, 170, 6)), 0);
}

// The number of modules across a code, read from its dark runs (each one module high).
int qrModulesAcross(const std::string& content, QrErrorCorrection level) {
  const double side = 1000;
  const std::vector<QRectF> rects = qrModuleRects(content, level, side);
  if (rects.empty()) return 0;
  return static_cast<int>(std::lround(side / rects.front().height()));
}

// Every content is written in byte mode at the smallest version that holds its bytes: a
// number of digits or a scan code in capitals takes the version byte mode needs, larger
// than the numeric or alphanumeric mode would (version v has 17 + 4v modules across).
TEST(QrCode, ContentIsWrittenInByteModeAtTheSmallestVersion) {
  struct Case {
    std::string content;
    QrErrorCorrection level;
    int version; // byte mode's; what the other modes would take in the comment
  };
  const std::string digits30(30, '7');
  const Case cases[] = {
      {"912345", QrErrorCorrection::medium, 1},
      {"12345678901234", QrErrorCorrection::medium, 1},               // 14 bytes: version 1 at M holds 14
      {"123456789012345", QrErrorCorrection::medium, 2},              // 15 bytes (numeric: version 1)
      {digits30, QrErrorCorrection::medium, 3},                       // numeric: version 1
      {"S-ABCDEFGHIJKLMNOPQRSTUVWXYZ", QrErrorCorrection::medium, 3}, // alphanumeric: version 2
      {std::string(17, '5'), QrErrorCorrection::low, 1},              // 17 bytes: version 1 at L holds 17
      {std::string(18, '5'), QrErrorCorrection::low, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qrModulesAcross(c.content, c.level), 17 + 4 * c.version) << c.content;
}

// A long number, a scan code and an Arabic text printed on a sheet read back whole.
TEST(QrCode, ByteModeCodesOnTheSheetReadBack) {
  for (const std::string& id :
       {std::string("123456789012345678901234"), std::string("S-7F3A9C"), std::string("طالب ٣٤")}) {
    model::ExamCanvasConfig content = studentContent();
    content.studentId = id;
    const ZXing::Result result = readQr(render(OmrPaperWidget(content, 0)));
    ASSERT_TRUE(result.isValid()) << id;
    EXPECT_EQ(result.text(), id);
    EXPECT_EQ(result.ecLevel(), "M");
  }
}

TEST(OmrPaperWidget, PageIndicatorOnlyOnSheetsOfSeveralPages) {
  const QRect indicator(70, 1688, 1100, 16);
  EXPECT_EQ(inkIn(render(OmrPaperWidget(studentContent(), 0)), indicator), 0);
  const model::ExamCanvasConfig essays = examContent("essay_exam.json");
  ASSERT_EQ(BubbleLayout::layoutFor(essays).pageCount(), 2);
  EXPECT_GT(inkIn(render(OmrPaperWidget(essays, 1)), indicator), 20);
}

TEST(OmrPaperWidget, SheetBorderOnlyWhenAskedAndMarksAlways) {
  model::ExamCanvasConfig content = studentContent();
  content.paperSettings.showSheetBorder = false;
  const QImage page = render(OmrPaperWidget(content, 0));
  EXPECT_EQ(inkIn(page, QRect(4, 600, 5, 200)), 0);
  EXPECT_GT(darkness(page, 1210, 1724, 12), 0.95);
  content.paperSettings.showSheetBorder = true;
  const QImage bordered = render(OmrPaperWidget(content, 0));
  EXPECT_GT(inkIn(bordered, QRect(4, 600, 5, 200)), 150);
  // A closed frame: its sides run into the corners, outside the marks, 6 px inside the page.
  for (const QRect& corner : {QRect(6, 6, 40, 2), QRect(1194, 6, 40, 2), QRect(6, 1746, 40, 2),
                              QRect(1194, 1746, 40, 2), QRect(6, 6, 2, 40), QRect(1232, 1708, 2, 40)})
    EXPECT_GE(inkIn(bordered, corner), 30) << corner.x() << "," << corner.y();
  EXPECT_EQ(inkIn(bordered, QRect(0, 0, 1240, 5)), 0) << "nothing outside the frame";
  EXPECT_EQ(inkIn(bordered, QRect(9, 9, 5, 1600)), 0) << "a thin line";
}

// The header's texts are set in the page's direction: on an English sheet the course and
// class lines read "المادة / Art", the Arabic label at the left and the name at the right
// end of the right-aligned box; on an Arabic sheet the label stands at the right. Read
// back from the painted page: the right end of the box stays the same for two names only
// where the label stands there.
TEST(OmrPaperWidget, HeaderLinesReadInThePagesDirection) {
  struct Part {
    const char* what;
    QRect box;
    std::string model::ExamCanvasConfig::*field;
  };
  const Part parts[] = {{"course line", QRect(944, 118, 198, 62), &model::ExamCanvasConfig::courseName},
                        {"class line", QRect(944, 68, 198, 48), &model::ExamCanvasConfig::className}};
  for (const std::string language : {"ar", "en"}) {
    for (const Part& part : parts) {
      SCOPED_TRACE(language + " " + part.what);
      const auto box = [&](const std::string& name) {
        model::ExamCanvasConfig content = studentContent();
        content.paperSettings.language = language;
        content.*part.field = name;
        return render(OmrPaperWidget(content, 0)).copy(part.box);
      };
      const QImage art = box("Art"), music = box("Music");
      const QRect rightEnd(part.box.width() - 36, 0, 36, part.box.height());
      ASSERT_GT(inkIn(art, rightEnd), 20);
      EXPECT_EQ(art.copy(rightEnd) == music.copy(rightEnd), language == "ar");
    }
  }
}

// A school that types its names in Latin letters: on an Arabic sheet every header text
// reads in its own order, alone ("St. John's School, Inc.") or after an Arabic label
// ("المادة / Math, Part 2.", "الصف / Grade 5 (A)", "لجنة B-12."). Read back as the words
// stand on the page, from the sheet painted as a vector PDF.
TEST(OmrPaperWidget, LatinHeaderTextsReadInTheirOwnOrder) {
  SheetStudent student{"Mr. Smith Jr.", "912345", "Grade 5 (A)", "B-12.", 17};
  model::ExamCanvasConfig content = student.applyTo(examContent("student_exam.json"));
  content.paperSettings.schoolName = "St. John's School, Inc.";
  content.courseName = "Math, Part 2.";
  QByteArray pdf;
  {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(150); // one sheet pixel a dot: A4 is 1240 x 1754
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    OmrPaperWidget(content, 0).paint(painter);
  }
  const veskar::testing::PlacedWords words(pdf);
  ASSERT_EQ(words.pages(), 1);
  for (const auto& [text, last] :
       {std::pair{"St. John's School, Inc.", "Inc."}, std::pair{"Grade 5 (A)", "(A)"},
        std::pair{"Mr. Smith Jr.", "Jr."}, std::pair{"Part 2.", "2."}})
    EXPECT_TRUE(words.lineWith(0, QString::fromUtf8(last)).contains(QString::fromUtf8(text)))
        << text << " | " << words.lineWith(0, QString::fromUtf8(last)).toStdString();
  // The course may wrap after "Math,": its words still follow one another.
  const QRectF math = words.find(0, QStringLiteral("Math,"));
  ASSERT_FALSE(math.isEmpty());
  EXPECT_TRUE(math.bottom() < words.find(0, QStringLiteral("Part")).top() ||
              math.right() < words.find(0, QStringLiteral("Part")).left());
  EXPECT_FALSE(words.find(0, QStringLiteral("B-12.")).isEmpty());
  EXPECT_TRUE(words.signsAtTheStart(0).isEmpty()) << words.signsAtTheStart(0).join(' ').toStdString();
}

TEST(OmrHeaderLayers, StaticBaseHasNoStudentPartsAndTheOverlayCompletesIt) {
  const model::ExamCanvasConfig content = studentContent();
  const QImage base = render(OmrPaperWidget(content, 0, OmrHeaderLayer::staticBase));
  EXPECT_EQ(inkIn(base, QRect(102, 20, 160, 160)), 0) << "QR";
  EXPECT_EQ(inkIn(base, QRect(485, 155, 350, 28)), 0) << "name and seat";
  EXPECT_EQ(inkIn(base, QRect(944, 68, 198, 48)), 0) << "class line";
  EXPECT_GT(inkIn(base, QRect(844, 155, 60, 28)), 20) << "name label";

  const QImage overlay =
      render(OmrStudentHeaderOverlay(content), OmrStudentHeaderOverlay::kSize, Qt::transparent);
  ASSERT_EQ(overlay.size(), QSize(1240, 210));
  // Transparent outside the class line, the QR block, the name and the seat.
  const QRect drawn[] = {QRect(940, 64, 206, 56), QRect(80, 16, 204, 184), QRect(481, 151, 361, 36)};
  for (int y = 0; y < overlay.height(); ++y)
    for (int x = 0; x < overlay.width(); ++x) {
      const bool inside =
          std::any_of(std::begin(drawn), std::end(drawn), [&](const QRect& r) { return r.contains(x, y); });
      if (!inside) {
        ASSERT_EQ(qAlpha(overlay.pixel(x, y)), 0) << x << "," << y;
      }
    }

  // The base with the overlay on top is the full sheet.
  QImage composed = base;
  QPainter(&composed).drawImage(0, 0, overlay);
  const QImage full = render(OmrPaperWidget(content, 0));
  int differing = 0;
  for (int y = 0; y < 210; ++y)
    for (int x = 0; x < 1240; ++x)
      differing += std::abs(qGray(composed.pixel(x, y)) - qGray(full.pixel(x, y))) > 40;
  EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace veskar::sheet

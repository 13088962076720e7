// The synthetic scans that stand in for printed sheets read like the printed sheet: an
// empty bubble of either carries about the same ink, so that a figure measured on
// synthetic scans counts what a real print would.
#include "synthetic_scan.h"

#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "sheet/services/omr_paper_widget.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using veskar::model::ExamCanvasConfig;
using veskar::model::PaperProcessingResult;
using veskar::model::SectionType;

// Four-option questions and an essay question whose grade strip has every whole value
// up to 3 and every fraction.
ExamCanvasConfig likenessExam() {
  ExamCanvasConfig c;
  c.examId = "exam-likeness";
  c.paperSettings.language = "ar";
  auto essay = omrdev::syntheticSection("9", SectionType::essay, 1, 0, 1);
  essay.essayIntegerCount = 3;
  essay.essayDecimalCount = 5;
  c.sections = {omrdev::syntheticSection("1", SectionType::mcq, 6, 4, 1), essay};
  return c;
}

veskar::Bytes likenessPng(const QImage& page) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "PNG");
  return veskar::Bytes(png.begin(), png.end());
}

// The printed page at `dpi`, drawn by the sheet's own painter.
veskar::Bytes printedPage(const ExamCanvasConfig& content, double dpi) {
  const double scale = dpi / 150;
  const QSize size(int(std::lround(1240 * scale)), int(std::lround(1754 * scale)));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.scale(scale, scale);
    veskar::sheet::OmrPaperWidget(content, 0, veskar::sheet::OmrHeaderLayer::full, std::nullopt, false)
        .paint(painter);
  }
  return likenessPng(image.convertToFormat(QImage::Format_Grayscale8));
}

// The mean fill read in the empty bubbles of each kind of grid: "mcq", "whole", "fraction".
std::map<std::string, double> emptyFills(const veskar::Bytes& page, const ExamCanvasConfig& content) {
  const PaperProcessingResult r =
      veskar::omr::PaperProcessor().process(page, veskar::omr::TemplateGenerator::generate(content));
  std::map<std::string, std::pair<double, int>> sums;
  for (const auto& answer : r.answers) {
    const std::string kind = answer.sectionId == "1"                       ? "mcq"
                             : answer.sectionId.ends_with("::grade::1::0") ? "whole"
                             : answer.sectionId.ends_with("::grade::1::1") ? "fraction"
                                                                           : "";
    if (kind.empty()) continue;
    for (const auto& bubble : answer.bubbleResults) {
      sums[kind].first += bubble.fillRatio;
      ++sums[kind].second;
    }
  }
  std::map<std::string, double> out;
  for (const auto& [kind, sum] : sums)
    out[kind] = sum.first / sum.second;
  return out;
}

TEST(SyntheticScan, AnEmptyBubbleReadsLikeThePrintedOne) {
  const ExamCanvasConfig content = likenessExam();
  for (const double dpi : {200.0, 600.0}) {
    SCOPED_TRACE(dpi);
    const auto printed = emptyFills(printedPage(content, dpi), content);
    const auto synthetic = emptyFills(
        omrdev::encodePage(omrdev::drawSheet(content, {}, 0, "912345", dpi), std::nullopt), content);
    for (const char* kind : {"mcq", "whole", "fraction"}) {
      ASSERT_TRUE(printed.count(kind) && synthetic.count(kind)) << kind;
      EXPECT_NEAR(synthetic.at(kind), printed.at(kind), 0.05) << kind;
      // The readings, in the test's XML report (--gtest_output=xml).
      ::testing::Test::RecordProperty(std::string(kind) + "@" + std::to_string(int(dpi)),
                                      std::to_string(printed.at(kind)) + " printed, " +
                                          std::to_string(synthetic.at(kind)) + " synthetic");
    }
  }
}

} // namespace

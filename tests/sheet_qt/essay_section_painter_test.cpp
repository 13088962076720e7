#include "sheet_render_support.h"

#include "sheet/bubble_layout.h"
#include "support/drawn_order.h"
#include "support/exam_sections.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace veskar::sheet {
namespace {

using testing::darkness;
using testing::inkIn;
using testing::render;

// One essay question with a stimulus picture and an image answer area.
model::ExamCanvasConfig essaySectionPainterPictureContent(const std::string& stimulusData,
                                                          const std::string& imagePath) {
  model::ExamSection s;
  s.id = "e";
  s.type = model::SectionType::essay;
  s.count = 1;
  s.showEssayQuestion = false;
  s.essayAnswerType = "image";
  s.essayConfig = nlohmann::ordered_json{{"imagePath", imagePath}, {"imageAspectRatio", "3:1"}};
  model::StimulusImage picture;
  picture.id = "p";
  picture.imageData = stimulusData;
  picture.width = 300;
  picture.height = 100;
  s.stimuli = {picture};
  model::ExamCanvasConfig c;
  c.sections = {s};
  return c;
}

// The empty frame symbol is grey (black at 26 %) in the middle of an empty box.
bool showsEmptyFrame(const QImage& page, const QRectF& box) {
  const QRect middle = QRectF(box.center().x() - 17, box.center().y() - 17, 34, 34).toRect();
  const QRect ring = QRectF(box.center().x() - 60, box.center().y() - 60, 120, 20).toRect();
  int grey = 0;
  for (int y = middle.top(); y <= middle.bottom(); ++y)
    for (int x = middle.left(); x <= middle.right(); ++x) {
      const int g = qGray(page.pixel(x, y));
      grey += g > 150 && g < 230;
    }
  return grey > 40 && inkIn(page, ring) == 0;
}

TEST(EssaySectionPainter, UndecodablePicturesShowTheEmptyFrame) {
  const model::ExamCanvasConfig content =
      essaySectionPainterPictureContent("not base64!", "/nonexistent/answer.png");
  const QImage page = render(OmrPaperWidget(content, 0));
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  const EssaySectionLayout& block = layout.essaySections.at(0);
  const EssayQuestionLayout& q = block.questions.at(0);
  ASSERT_TRUE(q.stimulus);
  const QRectF stimulus(block.x + (block.width - q.stimulus->imageWidth) / 2, q.stimulus->y,
                        q.stimulus->imageWidth, q.stimulus->imageHeight);
  EXPECT_TRUE(showsEmptyFrame(page, stimulus));
  // The caption is still printed below the picture box.
  EXPECT_GT(inkIn(page, QRectF(block.x, stimulus.bottom(), block.width, 26).toRect()), 30);
  const double areaTop = q.y + 8;
  const QRectF area(block.x, areaTop, block.width - 26, q.y + q.height - areaTop);
  EXPECT_TRUE(showsEmptyFrame(page, area));
}

TEST(EssaySectionPainter, ARegularPictureFileFillsTheImageArea) {
  const QString path =
      QDir::temp().filePath(QStringLiteral("veskar_answer_%1.png").arg(QCoreApplication::applicationPid()));
  QImage black(300, 100, QImage::Format_RGB32);
  black.fill(Qt::black);
  ASSERT_TRUE(black.save(path));
  const model::ExamCanvasConfig content = essaySectionPainterPictureContent("", path.toStdString());
  const QImage page = render(OmrPaperWidget(content, 0));
  QFile::remove(path);
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  const EssayQuestionLayout& q = layout.essaySections.at(0).questions.at(0);
  const double middleY = (q.y + 8 + q.y + q.height) / 2;
  EXPECT_GT(darkness(page, 600, middleY, 20), 0.95);
}

// The left and right ends of each line the question's text box of `content` draws (its
// first question), from the top: the runs drawn inside the box, the number's aside.
std::vector<std::pair<qreal, qreal>> questionTextLineEnds(const model::ExamCanvasConfig& content) {
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  const EssayQuestionLayout& q = layout.essaySections.at(0).questions.at(0);
  const double top = q.y + BubbleLayout::essayGradeBarHeight(content.sections.at(0), 0) + 8;
  veskar::testing::DrawnRunsEngine engine;
  veskar::testing::RecordingDevice device(OmrPaperWidget::kSize, &engine);
  {
    QPainter painter(&device);
    OmrPaperWidget(content, 0).paint(painter);
  }
  std::map<long, std::pair<qreal, qreal>> lines;
  for (const veskar::testing::DrawnRun& run : engine.runs) {
    if (run.baseline < top || run.baseline > top + 50 || run.text.trimmed().isEmpty()) continue;
    QString signs = run.text.trimmed();
    if (signs.remove(QChar(0x0661)).remove(QLatin1Char('.')).isEmpty()) continue; // the number "١."
    auto [it, added] = lines.try_emplace(std::lround(run.baseline), run.left, run.right);
    it->second = {std::min(it->second.first, run.left), std::max(it->second.second, run.right)};
  }
  std::vector<std::pair<qreal, qreal>> out;
  for (const auto& [baseline, ends] : lines)
    out.push_back(ends);
  return out;
}

// A question's text of two lines reads as a paragraph of its own direction, its lines
// starting on the same side: a Latin one's at the left, an Arabic one's at the right,
// whatever the sheet's language. A line break typed into it starts its second line.
TEST(EssaySectionPainter, AQuestionsTextOfTwoLinesStartsEachOnItsOwnSide) {
  struct Case {
    const char* what;
    std::string text;
    bool fromLeft;
  };
  const std::string latin = "Compare the two maps of the delta (الدلتا) and explain in your own words how "
                            "the river changed the life of the farmers who live near its banks";
  const std::string arabic = "قارن بين خريطتي الدلتا (Nile Delta) ثم اشرح بأسلوبك كيف غيّر النهر حياة "
                             "المزارعين الذين يعيشون قرب ضفافه في الشمال وفي الجنوب على مر السنين الطويلة";
  const Case cases[] = {{"Latin, wrapped", latin, true},
                        {"Arabic, wrapped", arabic, false},
                        {"Latin, a typed break", "Read the text.\nاقرأ النص ثم أجب", true}};
  for (const std::string language : {"ar", "en"})
    for (const Case& c : cases) {
      SCOPED_TRACE(language + " sheet, " + c.what);
      model::ExamSection essay = veskar::testing::numbered::essay("e1", 1, 1);
      essay.showEssayQuestion = true;
      essay.essayConfig = nlohmann::ordered_json{{"questions", {{"0", {{"questionText", c.text}}}}}};
      model::ExamCanvasConfig content;
      content.paperSettings.language = language;
      content.sections = {essay};
      const auto lines = questionTextLineEnds(content);
      ASSERT_EQ(lines.size(), 2u);
      if (c.fromLeft)
        EXPECT_NEAR(lines[1].first, lines[0].first, 4.0) << "the second line starts at the first's left";
      else
        EXPECT_NEAR(lines[1].second, lines[0].second, 4.0) << "the second line starts at the first's right";
    }
}

} // namespace
} // namespace veskar::sheet

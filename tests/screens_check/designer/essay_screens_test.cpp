// The essay panel (a picture group and an open question) and the answer-area
// steppers, in both themes, wide and compact, "ar" and "en". With VESKAR_SCREENS_DIR
// set, the images are written there as PNG for review.
#include "designer_fixture.h"
#include "screen_check.h"

#include "core/codec.h"
#include "designer/ui/essay_area_customizers.h"
#include "designer/ui/essay_configuration_panel.h"

#include <QBuffer>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;
using nlohmann::ordered_json;

namespace {

class EssayScreens : public DesignerTest, public ::testing::WithParamInterface<bool> {};

// Paints a 320 by 200 picture and returns its JPEG bytes as base64 text, the form in which
// sampleSection stores it in imageData. The green ellipse is centred at y 230 with a vertical
// radius of 100, so its top lies at 130 and all below 200 is cut off, which leaves a hill.
std::string sampleJpeg() {
  QImage image(320, 200, QImage::Format_RGB32);
  image.fill(QColor(230, 240, 250));
  QPainter p(&image);
  p.setBrush(QColor(60, 140, 80));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(120, 230), 200, 100);
  p.setBrush(QColor(250, 200, 60));
  p.drawEllipse(QPoint(250, 60), 30, 30);
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return base64Encode(Bytes(bytes.begin(), bytes.end()));
}

// Four essay questions starting at number 21. The keys under "questions" count from 0: 0, 2 and 3
// each name an answer type, while 1 has no entry of its own. integerCount stands at both levels, 2
// for the section and 3 inside question 2.
model::ExamSection sampleSection() {
  model::ExamSection s;
  s.id = "e1";
  s.type = model::SectionType::essay;
  s.startNumber = 21;
  s.count = 4;
  s.essayConfig = ordered_json{
      {"integerCount", 2},
      {"questions",
       {{"0", {{"answerType", "boxes"}}},
        {"2", {{"answerType", "lines"}, {"integerCount", 3}, {"questionText", "صف ما تراه في الشكل."}}},
        {"3", {{"answerType", "verticalNumber"}}}}}};
  model::StimulusImage picture;
  picture.id = "fig";
  picture.fromIndex = 1;
  picture.imageData = sampleJpeg();
  picture.width = 320;
  picture.height = 200;
  s.stimuli = {picture};
  return s;
}

TEST_P(EssayScreens, PanelAndSteppers) {
  const bool dark = GetParam();
  useTheme(dark);
  const QString theme = dark ? "dark" : "light";
  for (const int width : {640, 420}) {
    const QString form = width == 420 ? "compact" : "wide";
    resizeWindow(width, 1200);
    for (const char* language : {"ar", "en"}) {
      auto* column = new QVBoxLayout(window_.get());
      column->setContentsMargins(0, 0, 0, 0);
      auto* panel = new EssayConfigurationPanel(sampleSection(), language, {}, 100, {}, window_.get());
      panel->setLayoutDirection(std::string(language) == "en" ? Qt::LeftToRight : Qt::RightToLeft);
      column->addWidget(panel);
      QApplication::processEvents();
      // Opens the question at index 2, the one with a question text. Events run first so that the
      // panel is laid out before it is toggled.
      panel->toggle(2);
      veskar::testing::checkScreen(shot(window_.get()),
                                   QString("essay-panel-%1-%2-%3.png").arg(language, form, theme));
      delete panel;
      // A widget holds one layout at a time, so this one must go before the next pass can install
      // its own on the window.
      delete column;
      flush();
    }
    auto* column = new QVBoxLayout(window_.get());
    model::ExamSection section = sampleSection();
    column->addWidget(new EssayLinesCustomizer(section, 2, {}, {}, window_.get()));
    column->addWidget(
        new EssayNumberCustomizer({}, model::EssayAnswerType::verticalNumber, {}, window_.get()));
    column->addWidget(
        new EssayNumberCustomizer({}, model::EssayAnswerType::horizontalNumber, {}, window_.get()));
    column->addWidget(new EssayBoxesCustomizer(section, 0, {}, {}, window_.get()));
    column->addStretch(1);
    resizeWindow(width, 330);
    veskar::testing::checkScreen(shot(window_.get()), QString("essay-steppers-%1-%2.png").arg(form, theme));
    // The steppers are children of the window, and deleting a layout leaves its widgets alive, so
    // they are deleted one by one. The list is taken before the loop starts, so the deletions do
    // not change it.
    for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      delete child;
    delete column;
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, EssayScreens, ::testing::Values(false, true));

} // namespace

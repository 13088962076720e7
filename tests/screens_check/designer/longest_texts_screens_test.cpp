// The designer with the longest texts a school types in its header: an exam title of 120
// letters, a subject and a class named with its section, from the widest window schools
// have to the smallest, in both themes. Each field that is not being typed in shows the
// start of its text, as a person reads it, and nothing scrolls sideways.
#include "screen_check.h"
#include "screens.h"
#include "support/drawn_text_runs.h"
#include "support/longest_texts.h"

#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/exam_canvas_layout.h"
#include "designer/ui/header_form.h"

#include <QLineEdit>
#include <QVariantAnimation>

using namespace veskar::designer;
using namespace veskar::designer::testing;
namespace longest = veskar::testing::longest;

namespace {

// Where the text's start stands as the field draws it: its first word's run must end
// inside the field (the right end of an Arabic text), not past its side.
void expectShowsItsStart(QLineEdit* field, const char* first) {
  ASSERT_NE(field, nullptr);
  SCOPED_TRACE(field->objectName().toStdString());
  const auto runs = veskar::testing::drawnRuns(field);
  const veskar::testing::DrawnRun* start = nullptr;
  for (const auto& run : runs)
    if (run.text.contains(QString::fromUtf8(first))) start = &run;
  ASSERT_NE(start, nullptr) << veskar::testing::drawnTexts(runs);
  EXPECT_LE(start->right, field->width()) << "the text's start lies past the field's side";
}

TEST_P(PageScreens, TheHeaderFieldsOpenShowingTheStartOfLongTexts) {
  veskar::model::ExamCanvasConfig content = fixtureContent();
  content.examName = longest::kExam;
  content.courseName = longest::kSubject;
  content.className = longest::kClass;
  for (const auto& size :
       {veskar::testing::ScreenSize{1366, 768, "1366x768"}, veskar::testing::kOpeningWindow,
        veskar::testing::kSmallestWindow, veskar::testing::kNarrowTallWindow, veskar::testing::kTinyWindow}) {
    SCOPED_TRACE(size.name);
    resize(size.width, size.height);
    open(fixtureExam(content));
    page_->canvasLayout()->selectTab(kHeaderTab);
    if (auto* slide = page_->canvasLayout()->panelAnimation(); slide && size.width < 800)
      slide->setCurrentTime(slide->duration());
    shot();
    auto* form = window_->findChild<HeaderForm*>();
    ASSERT_NE(form, nullptr);
    expectShowsItsStart(form->examNameEdit(), "اختبار");
    expectShowsItsStart(form->classNameEdit(), "الصف");
    veskar::testing::checkScreen(window_.get(),
                                 QString("longest-designer-header-%1%2").arg(size.name, suffix()));
  }
}

} // namespace

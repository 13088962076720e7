// The answer sheet inline under its section row (wide) and as a bottom sheet
// (compact), Arabic and English, in both themes. With VESKAR_SCREENS_DIR set, the
// images are written there as PNG for review.
#include "designer_fixture.h"
#include "screen_check.h"

#include "grades/answer_key_rules.h"
#include "grades/ui/answer_sheet.h"
#include "grades/ui/designer_look.h"
#include "grades/ui/section_header_row.h"
#include "kit/ui/app_dialog.h"

#include "support/exam_sections.h"

#include <QVBoxLayout>

using namespace veskar::grades;
using namespace veskar;
using namespace veskar::designer::testing;
namespace numbered = veskar::testing::numbered;

namespace {

// Fixture that builds one multiple-choice section, a partial answer key and matching grades for a
// theme and language pair. The test draws the same data twice, inline in a frame and then over the
// fixture's window, so the two images differ only in form.
class AnswerSheetScreens : public DesignerTest,
                           public ::testing::WithParamInterface<std::tuple<bool, const char*>> {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    dark_ = std::get<0>(GetParam());
    language_ = std::get<1>(GetParam());
    // The theme is set before the test body creates its widgets.
    useTheme(dark_);
    section_ = numbered::section("s1", model::SectionType::mcq, 1, 8, 4);
    section_.title = language_ == "en" ? "Multiple Choice" : "الاختيار من متعدد";
    // Only indexes 0, 1, 3 and 6 have an answer, so the images show answered and unanswered
    // questions together.
    key_ = {{"s1-0", 0}, {"s1-1", 2}, {"s1-3", 1}, {"s1-6", 3}};
    state_ = std::make_shared<GradesState>();
    // The section's 8 equals the sum of its questions, eight at 1 each; change both together.
    state_->sectionGrades["s1"] = 8;
    for (std::int64_t i = 0; i < 8; ++i)
      state_->questionGrades["s1"][i] = 1;
  }
  QString name(const char* form) const {
    // Form, language and theme all go into the name, so no run overwrites another's image:
    // "inline", "ar" and light give answer-sheet-inline-ar-light.png.
    return QString("answer-sheet-%1-%2-%3.png")
        .arg(form, QString::fromStdString(language_), dark_ ? "dark" : "light");
  }
  AnswerSheetInputs inputs() const {
    return {section_, AnswerSheet::labelsFor(section_, language_), key_, 1.0, language_};
  }

  bool dark_ = false;
  std::string language_;
  model::ExamSection section_;
  model::ContentAnswerKey key_;
  std::shared_ptr<GradesState> state_;
};

TEST_P(AnswerSheetScreens, InlineUnderItsRowAndAsABottomSheet) {
  auto frame = std::make_unique<QFrame>();
  frame->setObjectName("page");
  frame->setAttribute(Qt::WA_StyledBackground);
  frame->setLayoutDirection(directionFor(language_));
  auto* column = new QVBoxLayout(frame.get());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(
      new SectionHeaderRow({section_, keyedAnswerCount(section_, key_), false, language_}, state_.get()));
  column->addWidget(new InlineAnswerSheet(inputs(), state_, {}));
  // Takes the spare height, keeping the row and the sheet together at the top.
  column->addStretch(1);
  frame->resize(900, 560);
  frame->show();
  veskar::testing::checkScreen(shot(frame.get()), name("inline"));

  resizeWindow(420, 800);
  // The window is separate from the frame above, so it needs the language's direction set too.
  window_->setLayoutDirection(directionFor(language_));
  kit::AppDialogRoute* route = showAnswerSheet(window_.get(), inputs(), state_, {});
  ASSERT_NE(route, nullptr);
  veskar::testing::checkScreen(shot(window_.get()), name("sheet"));
  route->dismiss();
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AnswerSheetScreens,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values("ar", "en")));

} // namespace

// The essay key card and the grading scale dialog in both themes, wide and compact.
// With VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "designer_fixture.h"
#include "screen_check.h"

#include "grades/ui/essay_key_grades_card.h"
#include "grades/ui/grading_scale_dialog.h"
#include "kit/ui/app_dialog.h"

#include "support/exam_sections.h"

#include <QVBoxLayout>

using namespace veskar::grades;
using namespace veskar;
using namespace veskar::designer::testing;
namespace numbered = veskar::testing::numbered;

namespace {

class EssayKeyAndScaleScreens : public DesignerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EssayKeyAndScaleScreens, CardAndDialog) {
  const bool dark = GetParam();
  useTheme(dark);
  const QString theme = dark ? "dark" : "light";
  auto section = numbered::essay("e", 21, 2, 0, 0);
  section.title = "أجب عما يلي";
  section.essayConfig = nlohmann::ordered_json::parse(
      R"({"questions": {"0": {"integerCount": 5, "decimalCount": 3, "keyGrade": 3.5},
                        "1": {"integerCount": 8, "decimalCount": 2}}})");
  for (const auto& size : veskar::testing::screenSizes({{420, 760, "compact"}})) {
    const bool compact = size.width < 600;
    const int width = compact ? 420 : 900; // the card in the designer's panel
    auto frame = std::make_unique<QFrame>();
    frame->setObjectName("page");
    frame->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(frame.get());
    column->addWidget(new EssayKeyGradesCard(section, "ar", compact));
    column->addStretch(1);
    // High enough for the card whole: its rows are made as they come into view, as in the
    // grades panel's list, and a host lower than them would cut them.
    frame->resize(width, 420);
    frame->show();
    veskar::testing::checkScreen(shot(frame.get()),
                                 QString("essay-key-card-%1-%2.png").arg(size.name, theme));

    resizeWindow(size.width, size.height);
    auto* route = showGradingScaleDialog(window_.get(), model::GradingScale(), {});
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("grading-scale-default-%1-%2.png").arg(size.name, theme));
    route->dismiss();
    settle(window_.get());
    flush();
    route = showGradingScaleDialog(
        window_.get(), model::LetterGradingScale{{{"A", 90}, {"B", 75}, {"C", 60}, {"D", 0}}}, {});
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("grading-scale-custom-%1-%2.png").arg(size.name, theme));
    route->dismiss();
    settle(window_.get());
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, EssayKeyAndScaleScreens, ::testing::Values(false, true));

} // namespace

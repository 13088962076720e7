// The grade header, section rows and essay banner in both themes, wide and narrow.
// With VESKAR_SCREENS_DIR set, the images are written there as PNG for review.
#include "designer_fixture.h"
#include "screen_check.h"

#include "grades/grades_state.h"
#include "grades/ui/grades_header.h"
#include "grades/ui/section_header_row.h"

#include "support/exam_sections.h"

#include <QVBoxLayout>

using namespace veskar::grades;
using namespace veskar;
using namespace veskar::designer::testing;
namespace numbered = veskar::testing::numbered;

namespace {

class GradeControlsScreens : public DesignerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GradeControlsScreens, HeaderWithWarningRowsAndBanner) {
  const bool dark = GetParam();
  useTheme(dark);
  for (const int width : {900, 420}) {
    auto frame = std::make_unique<QFrame>();
    frame->setObjectName("page");
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setLayoutDirection(Qt::RightToLeft);
    GradesState state;
    state.examTotal = 20;
    state.totalController()->setText("20");
    // 10.05 + 10 = 20.05, which passes the exam total of 20 by 0.05. The warning below is fixed
    // text with the same figures, so the two have to be changed together.
    state.sectionGrades = {{"a", 10.05}, {"b", 10}};
    SumWarning warning;
    warning.setValue(QStringLiteral("مجموع درجات الأقسام (20.05) أكبر من الدرجة الكلية للاختبار (20.00)."));
    auto* column = new QVBoxLayout(frame.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new GradesHeader(&state, &warning));
    auto* banner = new EssayReserveBanner;
    banner->setValues(20, 20);
    column->addWidget(banner);
    auto a = numbered::section("a", model::SectionType::mcq, 1, 10);
    a.title = "الاختيار من متعدد";
    auto b = numbered::section("b", model::SectionType::trueFalse, 11, 10);
    b.title = "صح أو خطأ";
    // 600 parts the two widths: rows in the 900 frame get false and those in the 420 frame get
    // true, the same test that picks "wide" or "narrow" for the file name.
    column->addWidget(new SectionHeaderRow({a, 3, width < 600, "ar"}, &state));
    column->addWidget(new SectionHeaderRow({b, 10, width < 600, "ar"}, &state));
    // Takes up the spare height, so the header, banner and rows stay together at the top of the
    // 330 pixel frame.
    column->addStretch(1);
    frame->resize(width, 330);
    // The frame is a window of its own, apart from the fixture's, and is freed at the end of each
    // pass with the widgets in it.
    frame->show();
    veskar::testing::checkScreen(
        shot(frame.get()),
        QString("grades-controls-%1-%2.png").arg(width < 600 ? "narrow" : "wide", dark ? "dark" : "light"));
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, GradeControlsScreens, ::testing::Values(false, true));

} // namespace

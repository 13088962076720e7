// The designer's grades panel, answer sheet, objectives editor and student selection in
// the smallest window and in low, wide ones: nothing is pressed below its least height,
// what does not fit scrolls once, and a list is in view as its sheet opens.
#include "designer_fixture.h"
#include "page_fixture.h"
#include "student_selection_fixture.h"

#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/enhanced_student_selection_dialog.h"
#include "designer/ui/exam_canvas_layout.h"
#include "designer/ui/folder_picker.h"
#include "designer/ui/objectives_editor.h"
#include "grades/ui/answer_sheet.h"
#include "grades/ui/grades_panel.h"
#include "kit/ui/fill_or_scroll.h"
#include "kit/ui/line_clamp_label.h"

#include "support/room_check.h"

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <cstdlib>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;
using veskar::testing::scrollingInScrolling;
using veskar::testing::shownRect;
using veskar::testing::shownWhole;
using veskar::testing::sidewaysScrolling;
using veskar::testing::squeezedWidgets;

namespace {

struct LowWindow {
  int width;
  int height;
};

class LowWindowTest : public PageTest {
protected:
  void resize(int width, int height) {
    window_->resize(width, height);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  void settleAll() {
    dialogs().finishAnimations();
    for (int i = 0; i < 3; ++i) {
      for (auto* a : window_->findChildren<QVariantAnimation*>())
        if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
};

std::string lowWindowName(const LowWindow& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// --- The grades panel in the designer's key tab ---

TEST_F(LowWindowTest, TheGradesHeaderIsNeverPressedAndTheTabScrollsOnce) {
  model::ExamCanvasConfig content = fixtureContent();
  content.totalGrade = 40; // the sections sum to less: the warning line shows under the total
  for (const LowWindow size : {LowWindow{400, 300}, {1024, 420}, {1200, 400}, {560, 800}}) {
    SCOPED_TRACE(lowWindowName(size));
    resize(size.width, size.height);
    open(fixtureExam(content));
    ExamCanvasLayout* layout = page_->canvasLayout();
    auto* strip =
        layout->findChild<DesignerTabStrip*>(layout->isWide() ? "designerTabStrip" : "designerTabBar");
    strip->button(2)->click();
    settleAll();
    auto* panel = layout->findChild<grades::GradesPanel*>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->warning().has_value());
    EXPECT_EQ(squeezedWidgets(panel), "");
    EXPECT_EQ(scrollingInScrolling(window_.get()), "");
    // The grading-scale button and the warning's icon stand apart, the warning under the row.
    auto* scale = panel->findChild<QWidget*>("gradingScaleButton");
    auto* warning = panel->findChild<QWidget*>("gradesWarningLine");
    ASSERT_TRUE(scale && warning);
    EXPECT_GE(warning->mapTo(panel, QPoint()).y(), scale->mapTo(panel, QPoint(0, scale->height())).y());
    // While the whole tab scrolls, the list in it is shown whole, its own scrolling off.
    auto* fill = panel->findChild<kit::FillOrScrollArea*>();
    ASSERT_NE(fill, nullptr);
    auto* list = panel->findChild<QScrollArea*>("gradesListScroll");
    if (fill->scrollsWhole()) {
      EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    } else {
      EXPECT_TRUE(shownWhole(panel->findChild<QWidget*>("gradesHeader")));
    }
  }
}

// --- The answer sheet as a bottom sheet ---

class LowAnswerSheetTest : public DesignerTest {};

TEST_F(LowAnswerSheetTest, TheTitleQuickFillAndARowStayInViewAndOnlyTheListScrolls) {
  auto section = veskar::testing::numbered::section("s1", model::SectionType::mcq, 1, 20, 4);
  section.title = "الاختيار من متعدد";
  auto state = std::make_shared<grades::GradesState>();
  const grades::AnswerSheetInputs inputs{
      section, grades::AnswerSheet::labelsFor(section, "ar"), {}, 1.0, "ar"};
  for (const LowWindow size : {LowWindow{400, 300}, {1024, 420}, {560, 700}}) {
    SCOPED_TRACE(lowWindowName(size));
    resizeWindow(size.width, size.height);
    kit::AppDialogRoute* route = grades::showAnswerSheet(window_.get(), inputs, state, {});
    ASSERT_NE(route, nullptr);
    veskar::testing::DialogDriver(window_.get()).finishAnimations();
    settle(window_.get());
    auto* sheet = route->findChild<grades::AnswerSheet*>();
    ASSERT_NE(sheet, nullptr);
    // Never taller than the window, never below 55 % of it.
    EXPECT_LE(route->panel()->height(), size.height);
    EXPECT_GE(route->panel()->height(), static_cast<int>(size.height * 0.55));
    EXPECT_EQ(squeezedWidgets(route->panel()), "");
    EXPECT_EQ(route->findChild<QScrollArea*>("appDialogScroll")->verticalScrollBar()->maximum(), 0);
    for (const char* name : {"answerSheetTitle", "quickFillLabel", "answerRow-0"}) {
      auto* part = sheet->findChild<QWidget*>(name);
      ASSERT_NE(part, nullptr) << name;
      EXPECT_TRUE(shownWhole(part)) << name;
    }
    route->dismiss();
    settle(window_.get());
    flush();
  }
}

// --- The objectives editor ---

class LowObjectivesTest : public LowWindowTest {
protected:
  static model::ExamObjective objective(std::string id, std::string name, std::int64_t from,
                                        std::int64_t to) {
    model::ExamObjective o;
    o.id = std::move(id);
    o.name = std::move(name);
    o.startQuestion = from;
    o.endQuestion = to;
    return o;
  }
};

TEST_F(LowObjectivesTest, ALongNameStaysInItsTileAndTheListScrollsOnce) {
  model::ExamCanvasConfig content = fixtureContent();
  content.objectives = {
      objective("a", "الهندسة", 1, 5),
      objective("b",
                "فهم العلاقات بين الزوايا المتكونة من قاطع لمستقيمين متوازيين وتطبيقها في حل المسائل "
                "الهندسية والبراهين",
                6, 10),
      objective("c",
                "Pythagoras_theorem_applications_in_right_triangles_distances_between_points_on_the_"
                "coordinate_plane_and_the_converse_of_the_theorem_in_proofs",
                11, 15)};
  for (const LowWindow size : {LowWindow{400, 300}, {1024, 420}, {560, 800}}) {
    SCOPED_TRACE(lowWindowName(size));
    resize(size.width, size.height);
    open(fixtureExam(content));
    page_->editObjectives();
    settleAll();
    auto* route = dialogs().top();
    ASSERT_NE(route, nullptr);
    auto* editor = route->panel()->findChild<ObjectivesEditor*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(squeezedWidgets(route->panel()), "");
    EXPECT_EQ(sidewaysScrolling(route->panel()), "");
    EXPECT_EQ(scrollingInScrolling(route->panel()), "");
    // Every tile's buttons stand inside the sheet; a name too long for two lines ends in "…".
    const int sheetRight = route->panel()->width();
    for (auto* remove : editor->findChildren<QPushButton*>("objectiveDelete")) {
      const QPoint at = remove->mapTo(route->panel(), QPoint());
      EXPECT_GE(at.x(), 0);
      EXPECT_LE(at.x() + remove->width(), sheetRight);
    }
    auto names = editor->findChildren<kit::LineClampLabel*>("objectiveName");
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(names[2]->isElided());
    // The first tile is in view as the sheet opens, the smallest window included: the
    // sheet's handle, heading and buttons keep their height and leave the list room for
    // the whole tile under the guide text, which scrolls by itself.
    EXPECT_FALSE(editor->findChild<kit::FillOrScrollArea*>()->scrollsWhole());
    EXPECT_TRUE(shownWhole(editor->findChild<QWidget*>("objectiveTile-0")));
    route->dismiss();
    settleAll();
  }
}

// --- The student selection ---

// Whether the list's first row shows whole through everything that holds the list.
bool firstRowOnView(QListView* list) {
  if (list->model() == nullptr || list->model()->rowCount() == 0) return false;
  const QRect row = list->visualRect(list->model()->index(0, 0));
  return list->isVisible() && shownRect(list->viewport()).contains(row);
}

struct LowFolders : FolderPicker {
  void pickFolder(QWidget*, const QString&, std::function<void(std::optional<QString>)> done) override {
    done(std::nullopt);
  }
};

class LowSelectionTest : public DesignerTest {
protected:
  EnhancedStudentSelectionDialog* open(int width, int height) {
    resizeWindow(width, height);
    EnhancedStudentSelectionDialog::Options options{school_, loads_.executor(),
                                                    std::make_shared<LowFolders>()};
    route_ = EnhancedStudentSelectionDialog::show(
        window_.get(), "school", "/exports", std::nullopt, [](std::optional<StudentSelectionResult>) {},
        options);
    veskar::testing::DialogDriver(window_.get()).finishAnimations();
    loads_.runAll();
    settle(window_.get());
    return route_ ? route_->findChild<EnhancedStudentSelectionDialog*>() : nullptr;
  }
  std::shared_ptr<FakeSchool> school_ = sampleSchool();
  HeldLoads loads_;
  kit::AppDialogRoute* route_ = nullptr;
};

TEST_F(LowSelectionTest, TheFiltersKeepTheirHeightAndTheListIsInViewOnOpening) {
  for (int i = 0; i < 40; ++i)
    school_->pupil("x" + std::to_string(i), "c2", "طالب " + std::to_string(i), std::to_string(2000 + i));
  struct Case {
    LowWindow size;
    // A sheet with the room for the list and a few lines above it keeps the list in view,
    // under the filters or under their own scrolling.
    bool listFills;
  };
  // (A dialog 420 high holds its body in 220: too low for a strip of the filters over the
  // selection bar and a row of the list, so the whole body scrolls, the list whole in it,
  // opened at the list.)
  for (const auto& [size, listFills] :
       {Case{{1024, 500}, true}, Case{{1200, 400}, false}, Case{{560, 800}, true}, Case{{560, 700}, true},
        Case{{420, 800}, true}, Case{{400, 300}, false}, Case{{1024, 420}, false}, Case{{1200, 800}, true},
        Case{{1024, 700}, true}, Case{{1280, 720}, true}, Case{{799, 800}, true}}) {
    SCOPED_TRACE(lowWindowName(size));
    EnhancedStudentSelectionDialog* dialog = open(size.width, size.height);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(squeezedWidgets(route_->panel()), "");
    EXPECT_EQ(scrollingInScrolling(route_->panel()), "");
    // The mode switch and every tier field can be used.
    for (const char* name : {"modeAcademic", "modeCommittee", "tier-0", "tier-1", "tier-2"}) {
      auto* w = dialog->findChild<QWidget*>(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
    }
    // A sheet opens with rows of its list in view whenever the filters leave it the room:
    // its list fills the rest of the sheet.
    QListView* list = dialog->list();
    ASSERT_TRUE(list->isVisible());
    auto* fill = dialog->findChild<kit::FillOrScrollArea*>();
    EXPECT_EQ(fill->scrollsWhole(), !listFills);
    if (listFills) {
      EXPECT_GE(shownRect(list->viewport()).height(), list->sizeHintForRow(0));
      // The selection bar stands over the list, on view with it.
      for (const char* name : {"selectAll", "clearSelection", "selectionCount"}) {
        auto* part = dialog->findChild<QWidget*>(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(shownRect(part).height(), part->height()) << name;
      }
      const int listBottom = list->mapTo(route_->panel(), QPoint(0, list->height())).y();
      EXPECT_LE(listBottom, dialog->exportButton()->mapTo(route_->panel(), QPoint()).y());
    } else {
      EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    }
    if (const char* dir = std::getenv("VESKAR_GRAB_DIR"))
      window_->grab().save(
          QString("%1/selection-%2.png").arg(dir, QString::fromStdString(lowWindowName(size))));
    // Whichever scrolls, the first student is on view as the form opens.
    EXPECT_TRUE(firstRowOnView(list));
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

// A committee chosen in a low window: its students come into view as they are read, the
// first of them whole.
TEST_F(LowSelectionTest, AChosenCommitteesFirstStudentComesIntoView) {
  school_->halls = {{"k1", "لجنة ١", "القاعة الكبرى", 40, 0, {}, {}, {}}};
  for (int i = 0; i < 30; ++i) {
    const std::string id = "x" + std::to_string(i);
    school_->pupil(id, "c2", "طالب " + std::to_string(i), std::to_string(2000 + i));
    school_->seatList.push_back({"a" + std::to_string(i), id, "k1", i + 1});
  }
  for (const LowWindow size : {LowWindow{400, 300}, {1024, 420}}) {
    SCOPED_TRACE(lowWindowName(size));
    EnhancedStudentSelectionDialog* dialog = open(size.width, size.height);
    ASSERT_NE(dialog, nullptr);
    // The person scrolls up to the filters to change the mode and pick the committee.
    auto* fill = dialog->findChild<kit::FillOrScrollArea*>();
    fill->verticalScrollBar()->setValue(0);
    QTest::mouseClick(dialog->findChild<QToolButton*>("modeCommittee"), Qt::LeftButton);
    settle(window_.get());
    auto* combo = dialog->findChild<QComboBox*>("committee");
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    loads_.runAll();
    settle(window_.get());
    if (const char* dir = std::getenv("VESKAR_GRAB_DIR"))
      window_->grab().save(
          QString("%1/committee-%2.png").arg(dir, QString::fromStdString(lowWindowName(size))));
    ASSERT_EQ(dialog->list()->model()->rowCount(), 30);
    EXPECT_TRUE(firstRowOnView(dialog->list()));
    EXPECT_EQ(scrollingInScrolling(route_->panel()), "");
    route_->dismiss();
    settle(window_.get());
    flush();
  }
}

} // namespace

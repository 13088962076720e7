// Renders the students page, its dialogs and the wizard in both themes at a compact and
// a wide width. With VESKAR_SCREENS_DIR set, the images are written there.
#include "screen_check.h"
#include "students_page_fixture.h"
#include "support/long_names.h"
#include "support/mixed_names.h"

#include "kit/ui/cross_fade.h"
#include "model/scoring/scoring_result.h"
#include "students/ui/org_structure_setup.h"
#include "students/ui/student_import_dialog.h"
#include "students/ui/students_search_sort_bar.h"
#include "students/workbook/xlsx_file.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace veskar::students {
namespace {

using testing::settle;

using testing::fixtureId;

struct StudentsScreensLook {
  bool dark;
  veskar::testing::ScreenSize size;
  QString name(const QString& what) const {
    return what + "-" + size.name + (dark ? "-dark.png" : "-light.png");
  }
};

// A class named with its section and a student of four names and the family's, as a
// school's register has them; the student is an external one, so the tree shows its tag.
void seedLongNames(store::RecordStore& recordStore) {
  namespace longnames = veskar::testing::longnames;
  const std::string id = fixtureId("st13");
  veskar::testing::seedBoxes(recordStore, {{"org_nodes",
                                            {{fixtureId("class1b"),
                                              {{"id", fixtureId("class1b")},
                                               {"parentId", fixtureId("grade1")},
                                               {"tierIndex", 2},
                                               {"name", longnames::kClass},
                                               {"sortOrder", 1},
                                               {"colorIndex", 3},
                                               {"isExternal", false},
                                               {"createdAt", "2024-09-01T08:00:00.000"}}}}},
                                           {"students",
                                            {{id,
                                              {{"id", id},
                                               {"nodeId", fixtureId("class1a")},
                                               {"name", longnames::kStudent},
                                               {"academicNumber", "1445123456"},
                                               {"sortOrder", 12},
                                               {"isExternal", true}}}}}});
}

// Checks a shown scroll bar has the kit's look in `window`'s picture: thin, its handle the
// muted ink of the theme laid over the track, not the native grey bevel.
void expectKitScrollBar(QScrollBar* bar, QWidget* window, const QImage& picture) {
  ASSERT_TRUE(bar->isVisible()) << "the view is taller than its place";
  EXPECT_EQ(bar->width(), 8) << "the kit's thin bar";
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  option.singleStep = bar->singleStep();
  option.upsideDown = bar->invertedAppearance();
  const QRect handle =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  ASSERT_FALSE(handle.isEmpty());
  ASSERT_LT(handle.bottom() + 6, bar->height()) << "the handle leaves some track below it";
  const QPoint origin = bar->mapTo(window, QPoint());
  const qreal ratio = picture.devicePixelRatio();
  const auto at = [&](QPoint p) {
    return picture.pixelColor(QPoint(static_cast<int>((origin.x() + p.x()) * ratio),
                                     static_cast<int>((origin.y() + p.y()) * ratio)));
  };
  const QColor track = at(QPoint(bar->width() / 2, bar->height() - 3));
  const QColor ink = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
  const auto mix = [](int a, int b) { return static_cast<int>(0.45 * a + 0.55 * b + 0.5); };
  const QColor expected(mix(ink.red(), track.red()), mix(ink.green(), track.green()),
                        mix(ink.blue(), track.blue()));
  const QColor shown = at(QPoint(bar->width() / 2, handle.center().y()));
  EXPECT_LE(std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) +
                std::abs(shown.blue() - expected.blue()),
            24)
      << "the handle is " << shown.name().toStdString() << ", the kit's " << expected.name().toStdString();
}

class StudentsScreens : public testing::StudentsPageTest,
                        public ::testing::WithParamInterface<StudentsScreensLook> {
protected:
  void SetUp() override {
    StudentsPageTest::SetUp();
    useTheme(GetParam().dark);
    seedLongNames(*recordStore.service);
    resizeWindow(GetParam().size.width, GetParam().size.height);
  }
  void save(const QString& what) { veskar::testing::checkScreen(shot(), GetParam().name(what)); }
  void closeAll() {
    for (auto* r : routes())
      r->dismiss();
    settle(window_.get());
  }
};

TEST_P(StudentsScreens, TreeSearchSortAndExams) {
  model::SavedScanSession s;
  s.id = s.examId = "E1";
  s.updatedAt = DateTime::fromEpochMilliseconds(1'700'000'000'000LL);
  auto add = [&](const char* id, std::optional<double> score, bool absent) {
    model::SavedScannedPaper p;
    p.fileName = "p.jpg";
    p.matchedStudentId = fixtureId(id);
    if (score) {
      model::ScoringResult r;
      r.totalScore = *score;
      r.maxPossibleScore = 20;
      r.percentage = *score * 5;
      r.passed = true;
      p.scoring.emplace(r);
    }
    if (absent) p.manualAbsent = true;
    s.papers.push_back(p);
  };
  add("st01", 17.5, false);
  add("st03", 20, false);
  add("st04", std::nullopt, true);
  results->stored = {s};
  model::SavedScanSession s2 = s;
  s2.id = s2.examId = "E2";
  s2.papers.clear();
  add("st01", std::nullopt, false);
  s2.papers = {s.papers.back()};
  results->stored.push_back(s2);
  open();
  save("students-tree-collapsed");
  expandAll();
  save("students-tree-expanded");
  testing::typeText(find<QLineEdit>("studentsSearchField"), "سعيد");
  settle(window_.get());
  save("students-search-no-match");
  page->findChild<StudentsSearchSortBar*>()->clearAction()->trigger();
  settle(window_.get());
  QTest::mouseClick(find<QPushButton>("studentsSortButton"), Qt::LeftButton);
  settle(window_.get());
  save("students-sort-sheet");
  closeAll();
  clickAt(tree()->examCountRect(rowOf("أحمد محمد علي")).center());
  save("students-exams-sheet");
}

TEST_P(StudentsScreens, PageBodiesAndDialogs) {
  open("7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
  save("students-wizard-body");
  delete page;
  structures.save("5a5a5a5a-4a5b-4c6d-8e9f-0a1b2c3d4e5f", model::OrgStructure::defaults());
  open("5a5a5a5a-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
  save("students-empty-state");
  delete page;
  open();
  expandAll();
  page->addNode(*controller()->nodeById(fixtureId("grade1")));
  settle(window_.get());
  save("node-dialog-class");
  closeAll();
  page->addNode(*controller()->nodeById(fixtureId("stage1")));
  settle(window_.get());
  save("node-dialog-grade");
  closeAll();
  page->deleteNode(*controller()->nodeById(fixtureId("grade1")));
  settle(window_.get());
  save("node-delete-confirm");
  closeAll();
  files.answers = {QString::fromStdU16String((root.path() / "x.json").u16string())};
  page->importSchoolData();
  settle(window_.get());
  save("data-file-import-confirm");
}

TEST_P(StudentsScreens, ImportDialogAndWizard) {
  open();
  page->importStudents(*controller()->nodeById(fixtureId("class2a")));
  settle(window_.get());
  save("student-import-file-step");
  const auto file = root.path() / "mixed.xlsx";
  students::workbook::writeTextWorkbook(file, "الطلاب",
                                        {{"الاسم", "رقم الوزارة"}, {"منى", "1"}, {"هدى", "2"}, {"سها", "2"}});
  files.answers = {QString::fromStdU16String(file.u16string())};
  QTest::mouseClick(find<QPushButton>("importChooseFile"), Qt::LeftButton);
  while (find<StudentImportDialog>("studentImportDialog")->busy())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  save("student-import-review-errors");
  // The students read: each led by its position in a circle, the name over the number.
  auto* tabs = find<QTabWidget>("importTabs");
  ASSERT_NE(tabs, nullptr);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
  save("student-import-review-students");
  dismissToast();
  for (auto* r : routes())
    r->dismiss();
  settle(window_.get());
  page->editStructure();
  settle(window_.get());
  auto* setup = find<OrgStructureSetup>("orgStructureSetup");
  ASSERT_NE(setup, nullptr);
  // Its dialog is 680 by 620 wherever the window has room for it (not the kit's usual
  // widest, 560); a compact window gives it its whole width.
  if (GetParam().size.width >= 800) {
    ASSERT_NE(topRoute(), nullptr);
    EXPECT_EQ(topRoute()->panel()->size(),
              QSize(std::min(680, GetParam().size.width - 80), std::min(620, GetParam().size.height - 48)));
  }
  save("structure-wizard-type");
  // Half-way through the cross-fade into the next step both steps show (a passing frame:
  // only its picture is kept, its faded text is not held to the contrast rule).
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  auto* fade = setup->findChild<kit::CrossFade*>("setupStepFade");
  ASSERT_NE(fade, nullptr);
  fade->animation()->pause();
  fade->animation()->setCurrentTime(OrgStructureSetup::kStepFadeMs / 2);
  QApplication::processEvents();
  testing::saveScreen(window_->grab().toImage(), GetParam().name("structure-wizard-cross-fade"));
  fade->animation()->setCurrentTime(OrgStructureSetup::kStepFadeMs);
  save("structure-wizard-tiers-locked");
  setup->goTo(OrgStructureSetup::SetupStep::number);
  save("structure-wizard-number");
}

// At the opening window: the open tree of a full class scrolls with the kit's bar, and
// the import's review shows the kit's tabs over a list that scrolls with it too.
TEST_P(StudentsScreens, KitScrollBarsAndImportReviewTabs) {
  if (GetParam().size.width != veskar::testing::kOpeningWindow.width) GTEST_SKIP() << "one size is enough";
  open();
  for (int i = 0; i < 30; ++i)
    controller()->addStudent("طالب رقم " + std::to_string(i + 1), std::to_string(7000 + i), false,
                             fixtureId("class1a"));
  expandAll();
  settle(window_.get());
  const QImage tree = shot();
  expectKitScrollBar(this->tree()->list()->verticalScrollBar(), window_.get(), tree);
  veskar::testing::checkScreen(tree, GetParam().name("students-tree-scroll-bar"));

  page->importStudents(*controller()->nodeById(fixtureId("class2a")));
  settle(window_.get());
  std::vector<std::vector<std::string>> rows{{"الاسم", "رقم الوزارة"}};
  for (int i = 0; i < 40; ++i)
    rows.push_back({"طالبة رقم " + std::to_string(i + 1), std::to_string(8000 + i)});
  rows.push_back({"مكررة", "8000"});
  const auto file = root.path() / "many.xlsx";
  students::workbook::writeTextWorkbook(file, "الطلاب", rows);
  files.answers = {QString::fromStdU16String(file.u16string())};
  QTest::mouseClick(find<QPushButton>("importChooseFile"), Qt::LeftButton);
  while (find<StudentImportDialog>("studentImportDialog")->busy())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  dismissToast();
  auto* tabs = find<QTabWidget>("importTabs");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  // The students read, the first tab, as the teacher opens it.
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
  settle(window_.get());
  ASSERT_EQ(tabs->currentIndex(), 0);
  const QImage review = shot();
  // The chosen tab: its label in the primary colour over a primary line; the other one
  // muted, with no line; neither on a native box.
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  const QImage bar = tabs->tabBar()->grab().toImage();
  const auto underlined = [&](int tab) {
    const QRect r = tabs->tabBar()->tabRect(tab);
    int inPrimary = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      inPrimary += QColor(bar.pixel(x, r.bottom() - 1)) == primary;
    return inPrimary;
  };
  EXPECT_GT(underlined(0), tabs->tabBar()->tabRect(0).width() * 3 / 4) << "the chosen tab is underlined";
  EXPECT_EQ(underlined(1), 0) << "the other tab is not";
  auto* list = find<QListView>("importStudentList");
  ASSERT_NE(list, nullptr);
  expectKitScrollBar(list->verticalScrollBar(), window_.get(), review);
  veskar::testing::checkScreen(review, GetParam().name("student-import-review-tabs"));
}

// The tree's cards, drawn by its rows, cast the theme's card shadow between them: the
// line just under a card (in the gap to the next card, or in the space under the last)
// is darker than the page where no shadow reaches, at the opening and the smallest
// window.
TEST_P(StudentsScreens, TreeCardsCastTheirShadowUnderThem) {
  const int width = GetParam().size.width;
  if (width != veskar::testing::kOpeningWindow.width && width != veskar::testing::kSmallestWindow.width)
    GTEST_SKIP() << "checked at the opening and the smallest window";
  // A second stage: a second card under the first.
  veskar::testing::seedBoxes(*recordStore.service, {{"org_nodes",
                                                     {{fixtureId("stage2"),
                                                       {{"id", fixtureId("stage2")},
                                                        {"parentId", nullptr},
                                                        {"tierIndex", 0},
                                                        {"name", "المرحلة المتوسطة"},
                                                        {"sortOrder", 1},
                                                        {"colorIndex", 1},
                                                        {"isExternal", false},
                                                        {"createdAt", "2024-09-01T08:00:00.000"}}}}}});
  open();
  const QImage picture = shot().convertToFormat(QImage::Format_RGB32);
  QWidget* viewport = tree()->list()->viewport();
  const auto at = [&](QPoint p) { return viewport->mapTo(window_.get(), p); };
  const auto& rows = tree()->rows();
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.back().kind, TreeRowKind::endSpace);
  // The page under the last card, well past the shadow's reach.
  const QRect end = tree()->rowRect(static_cast<int>(rows.size()) - 1);
  ASSERT_TRUE(viewport->rect().contains(end)) << "the tree fits its view";
  const QRgb page = picture.pixel(at(QPoint(end.center().x(), end.bottom() - 1)));
  int under = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].kind != TreeRowKind::gap && rows[i].kind != TreeRowKind::endSpace) continue;
    const QRect r = tree()->rowRect(static_cast<int>(i));
    const QRgb shown = picture.pixel(at(QPoint(r.center().x(), r.top() + 1)));
    EXPECT_LT(qGray(shown), qGray(page))
        << "under the card above row " << i << ": " << QColor(shown).name().toStdString() << " on "
        << QColor(page).name().toStdString();
    ++under;
  }
  EXPECT_GE(under, 2) << "a gap between two cards and the space under the last";
}

// The names a school types beside its Arabic ones, of one kind: in Latin letters (students
// "Mr. Smith Jr.", "Smith, J." and "(Ali) Hassan.", a class "B-12.", a grade "Grade 3.") or
// mixing Arabic with Latin words, digits, signs and brackets (fixture_school.h
// seedMixedNames). A word of a renamed student to search for, and the rows of a workbook
// to import.
struct StudentsNames {
  const char* kind;
  void (*seed)(store::RecordStore&);
  const char* search;
  std::vector<std::vector<std::string>> workbook;
};

const StudentsNames kStudentsNames[] = {
    {"latin",
     &veskar::testing::seedLatinNames,
     "Smith",
     {{"الاسم", "رقم الوزارة"},
      {"Mr. Smith Jr.", "1"},
      {"Smith, J.", "2"},
      {"(Ali) Hassan.", "3"},
      {"أحمد محمد", "4"}}},
    {"mixed",
     &veskar::testing::seedMixedNames,
     "Baker",
     {{"الاسم", "رقم الوزارة"},
      {veskar::testing::kMixedStudent, "1"},
      {veskar::testing::kLatinLedStudent, "AB-12/3"},
      {veskar::testing::kBracketLedStudent, "3"},
      {veskar::testing::kLineBreakStudent, "4"},
      {"صورة (3).png", "98765432109876"}}},
};

// A school that types some names in Latin letters or mixed with Arabic ones, in the opening
// window and the smallest, light. The tree, a search, the student's dialogs and the
// import's review show each name in its own order.
class StudentsNamesScreens
    : public testing::StudentsPageTest,
      public ::testing::WithParamInterface<std::tuple<veskar::testing::ScreenSize, StudentsNames>> {
protected:
  void SetUp() override {
    StudentsPageTest::SetUp();
    useTheme(false);
    names().seed(*recordStore.service);
    resizeWindow(size().width, size().height);
  }
  const veskar::testing::ScreenSize& size() const { return std::get<0>(GetParam()); }
  const StudentsNames& names() const { return std::get<1>(GetParam()); }
  void save(const QString& what) {
    veskar::testing::checkScreen(shot(), what + "-" + names().kind + "-" + size().name + "-light.png");
  }
  void closeAll() {
    for (auto* r : routes())
      r->dismiss();
    settle(window_.get());
  }
  model::Student student(const char* local) const {
    for (const auto& s : storedStudents())
      if (s.id == fixtureId(local)) return s;
    ADD_FAILURE() << "no student " << local;
    return {};
  }
};

TEST_P(StudentsNamesScreens, TreeDialogsAndImport) {
  open();
  expandAll();
  save("students-tree");
  testing::typeText(find<QLineEdit>("studentsSearchField"), QString::fromUtf8(names().search));
  settle(window_.get());
  save("students-search");
  page->findChild<StudentsSearchSortBar*>()->clearAction()->trigger();
  settle(window_.get());

  const model::OrgNode leaf = *controller()->nodeById(fixtureId("class1a"));
  page->editStudent(leaf, student("st03"));
  settle(window_.get());
  save("student-form-edit");
  closeAll();
  page->moveStudent(leaf, student("st05"));
  settle(window_.get());
  save("student-move");
  closeAll();
  // Each renamed student's deletion: its message wraps inside the name.
  for (const char* local : {"st03", "st05", "st06"}) {
    page->deleteStudent(leaf, student(local));
    settle(window_.get());
    save(QString("student-delete-confirm-") + local);
    closeAll();
  }
  page->deleteNode(*controller()->nodeById(fixtureId("class1b")));
  settle(window_.get());
  save("node-delete-confirm");
  closeAll();

  page->importStudents(*controller()->nodeById(fixtureId("class1b")));
  settle(window_.get());
  const auto file = root.path() / (std::string(names().kind) + ".xlsx");
  students::workbook::writeTextWorkbook(file, "Students", names().workbook);
  files.answers = {QString::fromStdU16String(file.u16string())};
  QTest::mouseClick(find<QPushButton>("importChooseFile"), Qt::LeftButton);
  while (find<StudentImportDialog>("studentImportDialog")->busy())
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  dismissToast();
  save("student-import-review");
}

INSTANTIATE_TEST_SUITE_P(Sizes, StudentsNamesScreens,
                         ::testing::Combine(::testing::Values(veskar::testing::kOpeningWindow,
                                                              veskar::testing::kTinyWindow),
                                            ::testing::ValuesIn(kStudentsNames)),
                         [](const auto& info) {
                           return std::string("W") + std::get<0>(info.param).name + "_" +
                                  std::get<1>(info.param).kind;
                         });

std::vector<StudentsScreensLook> studentsScreensLooks() {
  std::vector<StudentsScreensLook> out;
  for (const bool dark : {false, true})
    for (const auto& size : veskar::testing::screenSizes({{799, 760, "799"}}))
      out.push_back({dark, size});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Looks, StudentsScreens, ::testing::ValuesIn(studentsScreensLooks()));

} // namespace
} // namespace veskar::students

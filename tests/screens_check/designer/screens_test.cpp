/*
 * Brings the designer into the states a teacher meets and hands an image of each to checkScreen.
 * Tests of the page size the window, open an exam, act on it through page_ and dialogs(), then
 * call shot(), which ends dialog animations and paints the preview canvases before grabbing. Tests
 * of single widgets put them in a holder in the window's layout and delete it after each width.
 * File names join the subject, often a size, and suffix(), which adds the theme. Dialogs have to
 * be closed before the next state is set up, since every step shares one window.
 */
#include "screen_check.h"
#include "screens.h"
#include "support/mixed_names.h"

#include "designer/ui/canvas_toolbar.h"
#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/essay_image_customizer.h"
#include "designer/ui/essay_question_row.h"
#include "designer/ui/exam_canvas_layout.h"
#include "designer/ui/header_form.h"

#include "designer/ui/paper_preview.h"
#include "designer/ui/questions_setup_tab.h"
#include "kit/ui/line_clamp_label.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

using namespace veskar::designer;
using namespace veskar::designer::testing;

namespace {

// An objective over questions `first` to `last`, its id its name.
veskar::model::ExamObjective objectiveOf(int first, int last, const char* name) {
  veskar::model::ExamObjective o;
  o.id = name;
  o.name = name;
  o.startQuestion = first;
  o.endQuestion = last;
  return o;
}

} // namespace

// The exam is opened and changed once. "leaveStay" closes the dialog and keeps the page with its
// changes, so the next size can ask to go back again.
TEST_P(PageScreens, LeaveDialog) {
  open();
  makeDirty();
  for (const auto& size : veskar::testing::screenSizes({{420, 800, "compact"}})) {
    resize(size.width, size.height);
    page_->handleBack();
    veskar::testing::checkScreen(shot(), QString("designer-leave-%1%2").arg(size.name, suffix()));
    ASSERT_TRUE(dialogs().click("leaveStay"));
  }
}

TEST_P(PageScreens, SavedDialogsAndARefusal) {
  for (const auto& size : veskar::testing::screenSizes()) {
    // This local name hides the method, hence this->suffix(). It puts the size before the theme,
    // so a size named "compact" would give "-compact-dark.png".
    const QString suffix = QString("-%1%2").arg(size.name, this->suffix());
    // The pass before left a previous export here. Without the reset, the first dialog of the next
    // size would be the one that mentions it.
    folders_->previous.reset();
    resize(size.width, size.height);
    open();
    makeDirty();
    page_->save();
    veskar::testing::checkScreen(shot(), "designer-saved" + suffix);
    ASSERT_TRUE(dialogs().click("savedLater"));

    // With an earlier export on record, the same open, change and save lead to the second form of
    // the dialog, which closes by a different button.
    folders_->previous =
        PapersExportInfo{"/home/teacher/فيسكار/المدارس/مدرسة النور/الامتحانات/اختبار/١_للطباعة",
                         veskar::DateTime::parse("2025-03-07T10:00:00").value()};
    open();
    makeDirty();
    page_->save();
    veskar::testing::checkScreen(shot(), "designer-saved-previous" + suffix);
    ASSERT_TRUE(dialogs().click("savedClose"));

    veskar::model::ExamCanvasConfig c = fixtureContent();
    // An exam without a class makes exportPapers answer with a refusal instead of an export.
    c.className = "";
    open(fixtureExam(c));
    page_->exportPapers();
    veskar::testing::checkScreen(shot(), "designer-refusal" + suffix);
    dialogs().dismiss();
  }
}

TEST_P(PageScreens, QuestionTableAndTabStrips) {
  using veskar::testing::numbered::section;
  veskar::model::ExamCanvasConfig c = fixtureContent();
  // The first section takes questions 1 to 12 and the matching one starts at 13, so the table
  // shows two section types.
  c.sections = {section("s1", SectionType::mcq, 1, 12, 4, 4),
                section("s3", SectionType::matching, 13, 0, 5, 1)};
  auto config = std::make_shared<const veskar::model::ExamCanvasConfig>(c);
  for (const auto& [w, name] :
       {std::pair{640, QString("designer-questions")}, {380, QString("designer-questions-compact")}}) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // The callback does nothing, as no edit is made here. The flag is false at 640 and true at
    // 380, so each width gets its own form of the tab.
    auto* tab = new QuestionsSetupTab([](const std::string&, const veskar::model::ExamSection&) {}, w < 420);
    tab->setConfig(config);
    column->addWidget(tab, 1);
    auto* wide = new DesignerTabStrip(false);
    wide->setSelectedId(1);
    wide->setFixedHeight(60);
    column->addWidget(wide);
    // Both forms of the tab strip are in each image, with different tabs selected, whatever the
    // width.
    auto* bar = new DesignerTabStrip(true);
    bar->setSelectedId(3);
    column->addWidget(bar);
    window_->layout()->addWidget(holder);
    resize(w, 420);
    veskar::testing::checkScreen(shot(), name + suffix());
    delete holder;
  }
}

TEST_P(PageScreens, PreviewAndGauge) {
  using veskar::testing::numbered::essay;
  veskar::model::ExamCanvasConfig c = fixtureContent();
  c.sections.push_back(essay("e", 16, 2, 5));
  // Copied before the extra sections are added, so c stays the short exam and two grows from it.
  // The two added essays ask for answer areas 700 pixels high, which is meant to carry the exam on
  // to a second page for showPage(1) below.
  veskar::model::ExamCanvasConfig two = c;
  for (const char* id : {"e2", "e3"}) {
    two.sections.push_back(essay(id, 18, 1, 4));
    two.sections.back().essayConfig = nlohmann::ordered_json{{"answerHeightPx", 700}};
  }
  for (bool compact : {false, true}) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(8, 8, 8, 8);
    // Each level is a percentage and the flag for more than one page: a middling one, a nearly
    // full one, and a low one with the flag set.
    std::vector<std::pair<double, bool>> levels = {{46, false}, {92, false}, {23, true}};
    for (const auto& [percent, multi] : levels) {
      auto* gauge = new FillIndicator;
      gauge->setUsage(percent, multi);
      column->addWidget(gauge);
    }
    auto* preview = new PaperPreview(compact);
    column->addWidget(preview, 1);
    window_->layout()->addWidget(holder);
    resize(compact ? 420 : 640, 800);
    const QString name = compact ? "designer-preview-compact" : "designer-preview";
    preview->setContent(std::make_shared<const veskar::model::ExamCanvasConfig>(c));
    veskar::testing::checkScreen(shot(), name + suffix());
    preview->zoomIn();
    preview->zoomIn();
    // The canvas settles after both zoom steps, so the image shows the final zoom and not a stage
    // on the way.
    preview->canvas()->settle();
    veskar::testing::checkScreen(shot(), name + "-zoomed" + suffix());
    // Undoes the two steps above, so the two-page exam is pictured at the normal zoom.
    preview->resetZoom();
    preview->setContent(std::make_shared<const veskar::model::ExamCanvasConfig>(two));
    preview->showPage(1);
    veskar::testing::checkScreen(shot(), name + "-two-pages" + suffix());
    delete holder;
  }
}

TEST_P(PageScreens, HeaderForm) {
  subjects_ = {};
  for (const char* name : {"الرياضيات", "العلوم", "اللغة العربية", "التربية الإسلامية"}) {
    veskar::model::Subject s;
    s.id = name;
    // The same id is given to the form below, so these subjects belong to the school the form is
    // made for.
    s.databaseId = "school-1";
    s.name = name;
    subjects_.push_back(s);
  }
  for (const auto& [w, name] :
       {std::pair{640, QString("designer-header")}, {380, QString("designer-header-compact")}}) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 16, 16, 16);
    SubjectSource source;
    source.all = hooks().subjects;
    auto* form = new HeaderForm(
        "school-1", source, [] {}, [](const veskar::model::ExamCanvasConfig&) {});
    column->addWidget(form);
    column->addStretch(1);
    window_->layout()->addWidget(holder);
    resize(w, 420);
    auto config = std::make_shared<const veskar::model::ExamCanvasConfig>(fixtureContent());
    form->setConfig(config);
    // The name and class are typed into their fields here, while the course field is left to
    // setConfig and then gets the focus.
    form->examNameEdit()->setText(QString::fromStdString(config->examName));
    form->classNameEdit()->setText(QString::fromStdString(config->className));
    // Qt gives keyboard focus within the active window, so the window is activated before the
    // course field asks for it. The focus is what may bring up the list of subjects.
    window_->activateWindow();
    form->courseNameEdit()->setFocus();
    QApplication::processEvents();
    QImage image = shot();
    QWidget* popup = form->subjectCompleter()->popup();
    // The list is a window of its own and is missing from a grab of window_. It is painted in
    // where it stands, by mapping its corner to the screen and back into the window. If the
    // platform did not open it, the image goes without.
    if (popup->isVisible()) {
      QPainter p(&image);
      p.drawImage(window_->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab().toImage());
    }
    veskar::testing::checkScreen(image, name + suffix());
    delete holder;
  }
}

TEST_P(PageScreens, ObjectivesAndToolbar) {
  for (const auto& size : veskar::testing::screenSizes()) {
    const QString suffix = QString("-%1%2").arg(size.name, this->suffix());
    resize(size.width, size.height);
    veskar::model::ExamCanvasConfig c = fixtureContent();
    open(fixtureExam(c));
    page_->editObjectives();
    veskar::testing::checkScreen(shot(), "designer-objectives-empty" + suffix);
    dialogs().dismiss();
    // Question 5 lies in both of the first two ranges, 1 to 5 and 5 to 10. The third objective
    // alone gets a description, so the list shows rows with and without one.
    for (auto [a, b, name] : {std::tuple{1, 5, "الهندسة"}, {5, 10, "الجبر"}, {11, 15, "الإحصاء"}}) {
      c.objectives.push_back(objectiveOf(a, b, name));
      if (a == 11) c.objectives.back().description = "قراءة الجداول والرسوم البيانية";
    }
    open(fixtureExam(c));
    page_->editObjectives();
    veskar::testing::checkScreen(shot(), "designer-objectives" + suffix);
    dialogs().click("objectivesAdd");
    auto* panel = dialogs().top()->panel();
    panel->findChild<QLineEdit*>("objectiveName")->setText("الاحتمالات");
    // 40 is far past 15, where the last objective ends. The dialog is expected to stay open after
    // the save: it is pictured next, and two dismissals follow, one for it and one for the list
    // beneath.
    panel->findChild<QLineEdit*>("objectiveEnd")->setText("40");
    dialogs().click("objectiveSave");
    veskar::testing::checkScreen(shot(), "designer-objective-dialog" + suffix);
    dialogs().dismiss();
    dialogs().dismiss();
  }
  for (const auto& size : veskar::testing::screenSizes({{420, 800, "compact"}})) {
    const QString name = QString("designer-toolbar-") + size.name;
    resize(size.width, size.height);
    open(fixtureExam(fixtureContent()));
    // Taken before makeDirty, so that the same toolbar is seen without and then with unsaved
    // changes.
    QImage clean = page_->toolbar()->grab().toImage();
    makeDirty();
    QImage dirty = page_->toolbar()->grab().toImage();
    // A clean exam with neither course nor class: the title alone, in the bar's middle.
    veskar::model::ExamCanvasConfig bare = fixtureContent();
    bare.courseName = bare.className = "";
    open(fixtureExam(bare));
    QImage alone = page_->toolbar()->grab().toImage();
    // Stacks the three toolbars in one image, at 0, one and two toolbar heights from the top. The
    // clean one sets the size for all, which holds as the window keeps its size between the grabs.
    QImage all(clean.width(), clean.height() * 3, QImage::Format_ARGB32);
    QPainter p(&all);
    p.drawImage(0, 0, clean);
    p.drawImage(0, clean.height(), dirty);
    p.drawImage(0, clean.height() * 2, alone);
    p.end();
    veskar::testing::checkScreen(all, name + suffix());
  }
  // A course and class too long for the bar: the subtitle is cut, the rest stays.
  delete page_;
  // Cleared so that nothing later reaches the deleted page. The page had to go to leave the
  // window's layout to the bare toolbar.
  page_ = nullptr;
  auto* bar = new CanvasToolbar;
  window_->layout()->addWidget(bar);
  CanvasToolbar::Inputs in;
  in.title = "اختبار الوحدة الأولى";
  in.courseName = "التربية الإسلامية والقرآن الكريم والحديث الشريف والسيرة النبوية والفقه والتوحيد "
                  "والتجويد والتفسير وعلوم القرآن";
  in.className = "الصف الثالث المتوسط - الشعبة الأولى المسائية - مجموعة المتفوقين";
  in.isDirty = true;
  bar->setInputs(in);
  resize(veskar::testing::kSmallestWindow.width, 120);
  EXPECT_TRUE(bar->subtitleLabel()->isElided());
  // 1024 is fixed text in the name, while the width comes from kSmallestWindow. If that constant
  // changes, the name has to follow.
  veskar::testing::checkScreen(bar->grab().toImage(), "designer-toolbar-long-1024" + suffix());
  delete bar;
}

// An exam "Math 1." of class "B-12." with objectives named in Latin letters beside an
// Arabic one, in the opening window and the smallest desktop one, light: the toolbar, the
// header form and the objectives read each name in its own order.
TEST_P(PageScreens, LatinNamesReadInTheirOwnOrder) {
  // Ends the dark run here, so these images exist in the light theme alone.
  if (GetParam()) GTEST_SKIP() << "the light theme shows the names";
  veskar::model::ExamCanvasConfig c = fixtureContent();
  c.examName = "Math 1.";
  c.courseName = "Math 1.";
  c.className = "B-12.";
  // The objectives are in the exam before it is opened, so one open at each size serves both the
  // header and the dialog. Their ranges, 1 to 5, 6 to 10 and 11 to 15, neither overlap nor leave a
  // gap.
  for (auto [a, b, name] : {std::tuple{1, 5, "Grade 3."}, {6, 10, "Smith, J."}, {11, 15, "رياضيات."}})
    c.objectives.push_back(objectiveOf(a, b, name));
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
    const QString suffix = QString("-latin-%1%2").arg(size.name, this->suffix());
    resize(size.width, size.height);
    open(fixtureExam(c));
    veskar::testing::checkScreen(shot(), "designer-header" + suffix);
    page_->editObjectives();
    veskar::testing::checkScreen(shot(), "designer-objectives" + suffix);
    dialogs().dismiss();
  }
}

// An exam of a Latin-led name holding an Arabic word, for a course that mixes Arabic with a
// Latin code and a bracket pair and a class of digits and a bracket pair, with objectives
// of such names, in the opening window and the smallest desktop one, light: the toolbar,
// the header form and the objectives read each name as it reads alone.
TEST_P(PageScreens, MixedNamesReadAsTheyReadAlone) {
  using namespace veskar::testing;
  if (GetParam()) GTEST_SKIP() << "the light theme shows the names";
  veskar::model::ExamCanvasConfig c = fixtureContent();
  c.examName = kLatinLedExam;
  c.courseName = kMixedCourse;
  c.className = kBracketClass;
  // Each objective takes a different kind of mixed name, so one image of the list covers three of
  // them.
  for (auto [a, b, name] : {std::tuple{1, 5, kCodeExam}, {6, 10, kLatinLedGrade}, {11, 15, kMixedFolder}})
    c.objectives.push_back(objectiveOf(a, b, name));
  for (const auto& size : {kOpeningWindow, kSmallestWindow}) {
    const QString suffix = QString("-mixed-%1%2").arg(size.name, this->suffix());
    resize(size.width, size.height);
    open(fixtureExam(c));
    checkScreen(shot(), "designer-header" + suffix);
    page_->editObjectives();
    checkScreen(shot(), "designer-objectives" + suffix);
    dialogs().dismiss();
  }
}

// An essay question answered with a picture, open in the essay tab of the window the
// program opens at: the settings panel is below 800 pixels, so the frames are the
// narrow ones.
TEST_P(PageScreens, PictureSettingsInTheEssayTab) {
  using veskar::testing::numbered::essay;
  veskar::model::ExamCanvasConfig c = fixtureContent();
  c.sections.push_back(essay("e", 16, 2, 5));
  // The picture answer is set for question index 0 of the essay section, the same index that ends
  // the row's name "essay-row-0" below.
  c.sections.back().essayConfig =
      nlohmann::ordered_json{{"questions", {{"0", {{"answerType", "image"}, {"imageAspectRatio", "3:2"}}}}}};
  resize(veskar::testing::kOpeningWindow.width, veskar::testing::kOpeningWindow.height);
  open(fixtureExam(c));
  page_->canvasLayout()->selectTab(kEssayTab);
  auto* row = page_->canvasLayout()->findChild<EssayQuestionRow*>("essay-row-0");
  ASSERT_NE(row, nullptr);
  row->header()->click();
  // The opening of the row is brought to its end before the frame is looked up and measured, or
  // its height could be one from midway.
  dialogs().finishAnimations();
  auto* frame = row->findChild<ImageEmptyFrame*>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->height(), 120); // 3:2 on a narrow panel
  // Goes up through all the parents because scroll areas can lie inside one another, and each must
  // bring the frame into view. The margin of 80 keeps some space above or below it.
  for (QWidget* w = frame; w; w = w->parentWidget()) {
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(frame, 0, 80);
  }
  veskar::testing::checkScreen(shot(), "designer-1200-essay-picture" + suffix());
}

// An open essay question's card glows in the accent colour round it; a closed one casts
// no shadow, at the window the program opens at and at the smallest.
TEST_P(PageScreens, AnOpenEssayCardGlowsRoundIt) {
  using veskar::testing::numbered::essay;
  veskar::model::ExamCanvasConfig c = fixtureContent();
  c.sections.push_back(essay("e", 16, 2, 5));
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
    SCOPED_TRACE(size.name);
    resize(size.width, size.height);
    open(fixtureExam(c));
    page_->canvasLayout()->selectTab(kEssayTab);
    auto* row = page_->canvasLayout()->findChild<EssayQuestionRow*>("essay-row-0");
    ASSERT_NE(row, nullptr);
    // How blue the pixel 3 beside the card's left edge is, level with its header.
    const auto besideTheCard = [&] {
      // shot() ends the animations first, so the pixel is read once the glow has reached its final
      // strength.
      const QImage image = shot();
      const QPoint at = row->mapTo(window_.get(), QPoint(-3, row->header()->height() / 2));
      // The grabbed image is in device pixels and the point in window units. At a ratio of 2, the
      // point (10, 20) is read at (20, 40).
      const QRgb pixel = image.pixel(at * image.devicePixelRatio());
      // A grey gives 0 however light or dark it is, so the difference measures the blue tint and
      // not the brightness. A pixel of red 240 and blue 250 gives 10.
      return qBlue(pixel) - qRed(pixel);
    };
    const int closed = besideTheCard();
    row->header()->click();
    // The open card must be bluer by more than 4 steps, so a tiny change of shade does not pass
    // for a glow.
    EXPECT_GT(besideTheCard(), closed + 4);
    row->header()->click();
    // Closed again, the pixel must match its first value exactly, which shows that no trace of the
    // shadow stays.
    EXPECT_EQ(besideTheCard(), closed);
  }
}

TEST_P(PageScreens, WholePage) {
  using veskar::testing::numbered::essay;
  veskar::model::ExamCanvasConfig c = fixtureContent();
  c.sections.push_back(essay("e", 16, 2, 5));
  const std::vector<std::pair<int, QString>> tabs = {
      {kHeaderTab, "header"}, {kQuestionsTab, "questions"}, {kEssayTab, "essay"}, {kKeyTab, "key"}};
  for (const auto& size : veskar::testing::screenSizes()) {
    resize(size.width, size.height);
    open(fixtureExam(c));
    makeDirty();
    // The tabs are visited on one open page, so each image after the first also shows a change
    // from the tab before.
    for (const auto& [id, name] : tabs) {
      page_->canvasLayout()->selectTab(id);
      veskar::testing::checkScreen(shot(), QString("designer-%1-%2%3").arg(size.name, name, suffix()));
    }
  }
  resize(420, 800);
  open(fixtureExam(c));
  // At 420 wide the page opens with its panel shut; choosing a tab is what slides it in.
  veskar::testing::checkScreen(shot(), "designer-compact-closed" + suffix());
  page_->canvasLayout()->selectTab(kQuestionsTab);
  auto* a = page_->canvasLayout()->panelAnimation();
  // Jumps to the end of the slide. shot() is not relied on for this, since the half-open image
  // below needs the slide to stay where it was put.
  a->setCurrentTime(a->duration());
  veskar::testing::checkScreen(shot(), "designer-compact-open" + suffix());
  // Half open: the panel's place holds a turning ring on the surface colour.
  open(fixtureExam(c));
  page_->canvasLayout()->selectTab(kEssayTab);
  // Fetched again because the exam has been opened anew since the last use.
  a = page_->canvasLayout()->panelAnimation();
  // Paused before it is moved, or the events run for the image could carry the slide on from its
  // middle.
  a->pause();
  a->setCurrentTime(a->duration() / 2);
  veskar::testing::checkScreen(shot(), "designer-compact-opening" + suffix());
  // Printing prepared: the print button turns its ring beside its text.
  open(fixtureExam(c));
  // The task drops the Done it is handed and so never reports its end, which keeps the page busy
  // for the image. It comes last because the page stays in that state.
  page_->runExclusive([](ExamCanvasDesigner::Done) {});
  veskar::testing::checkScreen(shot(), "designer-compact-busy" + suffix());
}

// Runs each test of this fixture twice, for false and true, including those that other sources
// linked into the same program define on it. The last argument names the runs, so a test is listed
// as LeaveDialog/dark and not LeaveDialog/1.
INSTANTIATE_TEST_SUITE_P(Themes, PageScreens, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

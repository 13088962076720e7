// The objectives editor and the designer toolbar, answered as a user would.
#include "page_fixture.h"

#include "designer/ui/canvas_toolbar.h"
#include "designer/ui/objectives_editor.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/keys_lists.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"

#include "support/drawn_text_runs.h"
#include "support/mixed_names.h"
#include "support/painted_colour.h"
#include "support/reads_alone.h"
#include "support/tab_walk.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;

namespace {

model::ExamObjective objective(std::string id, std::int64_t a, std::int64_t b) {
  model::ExamObjective o;
  o.id = std::move(id);
  o.name = "هدف " + o.id;
  o.startQuestion = a;
  o.endQuestion = b;
  return o;
}

class ObjectivesTest : public PageTest {
protected:
  ObjectivesEditor* editor() {
    auto* route = dialogs().top();
    return route ? route->panel()->findChild<ObjectivesEditor*>() : nullptr;
  }
  void fill(const QString& name, const QString& start, const QString& end, const QString& description = {}) {
    auto d = dialogs();
    auto* panel = d.top()->panel();
    panel->findChild<QLineEdit*>("objectiveName")->setText(name);
    panel->findChild<QLineEdit*>("objectiveStart")->setText(start);
    panel->findChild<QLineEdit*>("objectiveEnd")->setText(end);
    panel->findChild<QLineEdit*>("objectiveDescription")->setText(description);
  }
  QString field(const char* name) { return dialogs().top()->panel()->findChild<QLineEdit*>(name)->text(); }
  // A widget of the objectives sheet, its buttons under the list included.
  template <typename T>
  T* sheetChild(const char* name) {
    for (auto* route : dialogs().open())
      if (route->panel()->findChild<ObjectivesEditor*>() != nullptr)
        return route->panel()->findChild<T*>(name);
    return nullptr;
  }
  QStringList ranges() {
    QStringList out;
    for (auto* l : editor()->findChildren<QLabel*>("objectiveRange"))
      out << l->text();
    return out;
  }
};

TEST_F(ObjectivesTest, AddingEditingAndSavingObjectives) {
  open(); // 15 bubble questions
  page_->editObjectives();
  ASSERT_NE(editor(), nullptr);
  EXPECT_TRUE(page_->isBusy());
  EXPECT_EQ(dialogs().label("objectivesEmptyTitle"), "لم تُضِف أي أهداف بعد");
  // The bold title, the muted explanation, and the check on "حفظ الأهداف".
  auto* panel = dialogs().top()->panel();
  EXPECT_EQ(panel->findChild<QLabel*>("objectivesTitle")->font().weight(), QFont::Bold);
  const auto& scheme = kit::AppTheme::current().scheme();
  auto* explanation = panel->findChild<QLabel*>("objectivesExplanation");
  EXPECT_TRUE(veskar::testing::paintsColour(explanation, kit::toQColor(scheme.onSurfaceVariant)));
  EXPECT_FALSE(veskar::testing::paintsColour(explanation, kit::toQColor(scheme.onSurface)));
  EXPECT_EQ(panel->findChild<QPushButton*>("objectivesSave")->icon().pixmap(18, 18).toImage(),
            kit::icon("check", kit::toQColor(scheme.onPrimary)).pixmap(18, 18).toImage());

  // A cancelled first dialog still uses "_0".
  ASSERT_TRUE(dialogs().click("objectivesAdd"));
  EXPECT_EQ(dialogs().label("objectiveDialogTitle"), "هدف تعليمي جديد");
  EXPECT_EQ(dialogs().label("objectiveGuide"), "اكتب اسم الهدف ونطاق الأسئلة التي تقيسه (١ إلى 15).");
  EXPECT_EQ(field("objectiveStart"), "1");
  // As tall as its fields: no band of spare height under the title.
  auto* title = dialogs().top()->panel()->findChild<QLabel*>("objectiveDialogTitle");
  EXPECT_EQ(title->height(), title->sizeHint().height());
  ASSERT_TRUE(dialogs().click("objectiveCancel"));

  ASSERT_TRUE(dialogs().click("objectivesAdd"));
  fill("الهندسة", "1", "16");
  ASSERT_TRUE(dialogs().click("objectiveSave"));
  EXPECT_EQ(dialogs().label("objectiveError"), "أقصى رقم سؤال في الورقة هو 15.");
  fill("الهندسة", "6", "10", "  ");
  ASSERT_TRUE(dialogs().click("objectiveSave"));
  ASSERT_EQ(editor()->objectives().size(), 1u);
  EXPECT_EQ(editor()->objectives()[0].id, "obj_1700000000000_1");
  EXPECT_FALSE(editor()->objectives()[0].description.has_value());

  ASSERT_TRUE(dialogs().click("objectivesAdd"));
  EXPECT_EQ(field("objectiveStart"), "11");
  fill("الجبر", "1", "6");
  ASSERT_TRUE(dialogs().click("objectiveSave"));
  EXPECT_EQ(ranges(), (QStringList{"الأسئلة 1–6 (6 أسئلة)", "الأسئلة 6–10 (5 أسئلة)"}));
  EXPECT_TRUE(editor()->findChild<QWidget*>("overlapBanner")->isVisible());
  // The font's warning icon beside the text, in the warning colour.
  EXPECT_EQ(editor()->findChild<QLabel*>("overlapBannerIcon")->pixmap().toImage(),
            kit::icon("warning", kit::AppColors::warningOf(editor()->palette())).pixmap(18, 18).toImage());
  EXPECT_EQ(editor()->findChild<QLabel*>("overlapBannerText")->text(),
            "تنبيه: بعض النطاقات متداخلة — سيُحتسب السؤال المتداخل ضمن أكثر من هدف.");
  EXPECT_TRUE(editor()->findChild<QFrame*>("objectiveTile-0")->property("overlapping").toBool());

  // Editing keeps the id and moves the objective to its place.
  auto edits = editor()->findChildren<QPushButton*>("objectiveEdit");
  edits[0]->click();
  veskar::testing::DialogDriver::settle();
  EXPECT_EQ(dialogs().label("objectiveDialogTitle"), "تعديل الهدف");
  fill("الجبر", "11", "12");
  ASSERT_TRUE(dialogs().click("objectiveSave"));
  EXPECT_EQ(editor()->objectives()[1].name, "الجبر");
  EXPECT_EQ(editor()->objectives()[1].id, "obj_1700000000000_2");
  EXPECT_FALSE(editor()->findChild<QWidget*>("overlapBanner")->isVisible());

  EXPECT_EQ(page_->configRevision(), 0);
  ASSERT_TRUE(dialogs().click("objectivesSave"));
  EXPECT_EQ(page_->configRevision(), 1);
  EXPECT_FALSE(page_->isBusy());
  ASSERT_EQ(page_->content()->objectives.size(), 2u);
  EXPECT_EQ(page_->content()->objectives[0].startQuestion, 6);
}

TEST_F(ObjectivesTest, ClosingTheSheetOtherwiseDropsEveryEdit) {
  model::ExamCanvasConfig c = fixtureContent();
  c.objectives = {objective("a", 9, 3), objective("b", 10, 12)};
  open(fixtureExam(c));
  page_->editObjectives();
  EXPECT_EQ(ranges().front(), "الأسئلة 3–9 (7 أسئلة)");
  editor()->findChildren<QPushButton*>("objectiveDelete")[0]->click();
  veskar::testing::DialogDriver::settle();
  EXPECT_EQ(editor()->objectives().size(), 1u);
  // Dragged down by its handle past half its height: closed as a dismissal.
  ASSERT_TRUE(dialogs().dragDown(dialogs().top()->dragDismissDistance() + 10));
  EXPECT_EQ(dialogs().count(), 0);
  EXPECT_EQ(page_->content()->objectives, c.objectives);
  EXPECT_EQ(page_->configRevision(), 0);
  EXPECT_FALSE(page_->isBusy());

  // A reversed stored objective opens with its bounds in order and is saved in order.
  page_->editObjectives();
  editor()->findChildren<QPushButton*>("objectiveEdit")[0]->click();
  veskar::testing::DialogDriver::settle();
  EXPECT_EQ(field("objectiveStart"), "3");
  EXPECT_EQ(field("objectiveEnd"), "9");
  ASSERT_TRUE(dialogs().click("objectiveSave"));
  ASSERT_TRUE(dialogs().click("objectivesSave"));
  EXPECT_EQ(page_->content()->objectives[0].startQuestion, 3);
  EXPECT_EQ(page_->content()->objectives[0].endQuestion, 9);
}

// A Latin objective's name and description read in their own order and stand on the
// tile's start side, under one another and flush with the range line, as an Arabic one does.
TEST_F(ObjectivesTest, LatinNamesAndDescriptionsStandOnTheStartSide) {
  model::ExamCanvasConfig c = fixtureContent();
  model::ExamObjective latin = objective("a", 1, 4);
  latin.name = "Fractions, Part 2.";
  latin.description = "Smith, J.";
  c.objectives = {latin, objective("b", 5, 6)};
  c.objectives[1].description = "وصف الهدف";
  open(fixtureExam(c));
  page_->editObjectives();
  ASSERT_NE(editor(), nullptr);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* tile = editor()->findChild<QFrame*>(QStringLiteral("objectiveTile-%1").arg(i));
    ASSERT_NE(tile, nullptr);
    // The right end of the drawn text of `label` in the tile; `text` is drawn in its order.
    const auto drawnRight = [tile](const char* label, const QString& text) {
      auto* l = tile->findChild<QWidget*>(label); // a label, or a label cut to its lines
      if (l == nullptr) return -1.0;
      const auto runs = veskar::testing::drawnRuns(l);
      EXPECT_TRUE(veskar::testing::drawnInOrder(runs, text))
          << text.toStdString() << " in " << veskar::testing::drawnTexts(runs);
      return l->mapTo(tile, QPoint(0, 0)).x() + veskar::testing::drawnRightEnd(runs);
    };
    const auto& o = c.objectives[static_cast<std::size_t>(i)];
    const qreal range = drawnRight("objectiveRange", QStringLiteral("الأسئلة"));
    EXPECT_NEAR(drawnRight("objectiveName", QString::fromStdString(o.name)), range, 2);
    EXPECT_NEAR(drawnRight("objectiveDescription", QString::fromStdString(*o.description)), range, 2);
  }
}

// Keys alone: the tiles are one stop, Tab goes through the current tile's buttons, then
// the two buttons under them, stopping on nothing that only shows; the arrows go from tile
// to tile in their order; Return and Space run what they reach, Escape leaves.
TEST_F(ObjectivesTest, TheKeysGoThroughTheTilesAndRunTheirButtons) {
  model::ExamCanvasConfig c = fixtureContent();
  c.objectives = {objective("a", 1, 4), objective("b", 5, 9), objective("c", 10, 12)};
  open(fixtureExam(c));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  const auto names = [](const QList<QWidget*>& stops) {
    QStringList out;
    for (QWidget* w : stops)
      out << w->objectName();
    return out;
  };
  const auto walk = [this](QWidget* from) {
    from->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops = veskar::testing::walkTab(dialogs().top()->panel());
    EXPECT_EQ(veskar::testing::tabFaults(dialogs().top()->panel(), stops), QStringList());
    return stops;
  };
  page_->editObjectives();
  ASSERT_NE(editor(), nullptr);
  veskar::testing::DialogDriver::settle();
  const QStringList tiles{"objectiveEdit", "objectiveDelete", "objectivesAdd", "objectivesSave"};
  QList<QWidget*> stops = walk(sheetChild<QWidget>("objectivesSave"));
  EXPECT_EQ(names(stops), tiles);

  // "حذف" by Space on the second tile; the tiles made again keep the order.
  auto* remove = editor()->findChildren<QPushButton*>("objectiveDelete")[1];
  remove->setFocus(Qt::TabFocusReason);
  QTest::keyClick(remove, Qt::Key_Space);
  veskar::testing::DialogDriver::settle();
  ASSERT_EQ(editor()->objectives().size(), 2u);
  stops = walk(sheetChild<QWidget>("objectivesSave"));
  EXPECT_EQ(names(stops), tiles);

  // "تعديل" by Return opens the dialog: its fields and buttons in reading order, "من سؤال"
  // before "إلى سؤال"; Escape leaves it and the sheet stays.
  auto* edit = editor()->findChildren<QPushButton*>("objectiveEdit")[1];
  edit->setFocus(Qt::TabFocusReason);
  QTest::keyClick(edit, Qt::Key_Return);
  veskar::testing::DialogDriver::settle();
  ASSERT_EQ(dialogs().count(), 2);
  EXPECT_EQ(dialogs().label("objectiveDialogTitle"), "تعديل الهدف");
  stops = walk(dialogs().top()->panel()->findChild<QWidget*>("objectiveSave"));
  EXPECT_EQ(names(stops), QStringList({"objectiveName", "objectiveStart", "objectiveEnd",
                                       "objectiveDescription", "objectiveCancel", "objectiveSave"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  veskar::testing::DialogDriver::settle();
  ASSERT_EQ(dialogs().count(), 1);

  // A new objective added by keys is reached in its place among the tiles.
  auto* add = sheetChild<QPushButton>("objectivesAdd");
  add->setFocus(Qt::TabFocusReason);
  QTest::keyClick(add, Qt::Key_Return);
  veskar::testing::DialogDriver::settle();
  fill(QStringLiteral("الكسور"), "5", "8");
  auto* save = dialogs().top()->panel()->findChild<QWidget*>("objectiveSave");
  save->setFocus(Qt::TabFocusReason);
  QTest::keyClick(save, Qt::Key_Return);
  veskar::testing::DialogDriver::settle();
  ASSERT_EQ(editor()->objectives().size(), 3u);
  stops = walk(sheetChild<QWidget>("objectivesSave"));
  EXPECT_EQ(names(stops), tiles);
  // The arrows go to it from the first tile.
  QTest::keyClick(stops.front(), Qt::Key_Home);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  veskar::testing::DialogDriver::settle();
  QWidget* list = kit::keysListOf(QApplication::focusWidget());
  ASSERT_NE(list, nullptr);
  QWidget* second = kit::keysListItemOf(list, QApplication::focusWidget());
  ASSERT_NE(second, nullptr);
  auto* secondName = second->findChild<kit::LineClampLabel*>("objectiveName");
  ASSERT_NE(secondName, nullptr);
  EXPECT_EQ(secondName->text(), QStringLiteral("الكسور"));

  // "حفظ الأهداف" by Return hands the list to the page.
  auto* done = sheetChild<QPushButton>("objectivesSave");
  done->setFocus(Qt::TabFocusReason);
  QTest::keyClick(done, Qt::Key_Return);
  veskar::testing::DialogDriver::settle();
  EXPECT_EQ(dialogs().count(), 0);
  ASSERT_EQ(page_->content()->objectives.size(), 3u);
  EXPECT_EQ(page_->content()->objectives[1].name, "الكسور");
}

// A delete shows the list in the tiles there are: only the last tile goes, the keys stay
// on "حذف" where they were (now the next objective's), and the borders follow the overlaps.
TEST_F(ObjectivesTest, ADeleteKeepsTheTilesAndTheKeysWhereTheyStand) {
  model::ExamCanvasConfig c = fixtureContent();
  c.objectives = {objective("a", 1, 4), objective("b", 4, 6), objective("c", 7, 9), objective("d", 10, 12)};
  open(fixtureExam(c));
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  page_->editObjectives();
  veskar::testing::DialogDriver::settle();
  const auto listed = [this] {
    QList<ObjectiveTile*> out;
    for (auto* tile : editor()->findChildren<ObjectiveTile*>())
      if (tile->objectName().startsWith("objectiveTile-")) out << tile;
    return out;
  };
  const QList<ObjectiveTile*> tiles = listed();
  ASSERT_EQ(tiles.size(), 4);
  EXPECT_TRUE(tiles[0]->property("overlapping").toBool());
  auto* remove = tiles[1]->findChild<QPushButton*>("objectiveDelete");
  remove->setFocus(Qt::TabFocusReason);
  QTest::keyClick(remove, Qt::Key_Space);
  veskar::testing::DialogDriver::settle();
  ASSERT_EQ(editor()->objectives().size(), 3u);
  EXPECT_EQ(listed(), tiles.mid(0, 3));
  EXPECT_EQ(ranges(),
            (QStringList{"الأسئلة 1–4 (4 أسئلة)", "الأسئلة 7–9 (3 أسئلة)", "الأسئلة 10–12 (3 أسئلة)"}));
  EXPECT_EQ(QApplication::focusWidget(), remove);
  EXPECT_FALSE(tiles[0]->property("overlapping").toBool());
  EXPECT_FALSE(editor()->findChild<QWidget*>("overlapBanner")->isVisible());
  // Space again takes the objective now under the keys.
  QTest::keyClick(remove, Qt::Key_Space);
  veskar::testing::DialogDriver::settle();
  ASSERT_EQ(editor()->objectives().size(), 2u);
  EXPECT_EQ(editor()->objectives()[1].id, "d");
}

// Fifty objectives: the tiles are made as they come into view, each as high as its texts
// need, and the list reaches the last one.
TEST_F(ObjectivesTest, TilesAreMadeAsTheyComeIntoView) {
  model::ExamCanvasConfig c = fixtureContent();
  for (int k = 0; k < 50; ++k) {
    c.objectives.push_back(objective("o" + std::to_string(k), k % 15 + 1, k % 15 + 1));
    if (k % 3 == 0)
      c.objectives.back().description = "وصف يطول حتى يلتف على أكثر من سطر واحد في البطاقة الضيقة";
  }
  open(fixtureExam(c));
  page_->editObjectives();
  dialogs().finishAnimations();
  veskar::testing::DialogDriver::settle();
  const auto made = [this] {
    QList<ObjectiveTile*> out;
    for (auto* tile : editor()->findChildren<ObjectiveTile*>())
      if (tile->objectName().startsWith("objectiveTile-") && tile->isVisible()) out << tile;
    return out;
  };
  ASSERT_FALSE(made().isEmpty());
  EXPECT_LT(made().size(), 20);
  for (ObjectiveTile* tile : made())
    EXPECT_EQ(tile->height(), tile->heightForWidth(tile->width())) << tile->objectName().toStdString();
  auto* list = editor()->findChild<QScrollArea*>("objectivesList");
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  veskar::testing::DialogDriver::settle();
  ObjectiveTile* last = nullptr;
  for (ObjectiveTile* tile : made())
    if (tile->position() == 49) last = tile;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->height(), last->heightForWidth(last->width()));
}

TEST_F(PageTest, ToolbarShowsTheTitleSubtitleAndUnsavedMarker) {
  model::ExamCanvasConfig c = fixtureContent();
  c.courseName = "";
  c.className = "";
  open(fixtureExam(c));
  CanvasToolbar* bar = page_->toolbar();
  EXPECT_EQ(bar->titleLabel()->text(), "اختبار الوحدة الأولى");
  EXPECT_FALSE(bar->subtitleLabel()->isVisible());
  EXPECT_FALSE(bar->dirtyLabel()->isVisible());
  makeDirty();
  EXPECT_TRUE(bar->dirtyLabel()->isVisible());
  EXPECT_EQ(bar->dirtyLabel()->text(), "● غير محفوظ");

  open(); // with course and class
  bar = page_->toolbar();
  page_->setHeader("اسم جديد", "مادة أخرى", "صف آخر");
  EXPECT_EQ(bar->titleLabel()->text(), "اسم جديد");
  EXPECT_EQ(bar->subtitleLabel()->text(), "العلوم · الصف الخامس"); // as opened
  EXPECT_EQ(bar->dirtyLabel()->text(), " · ● غير محفوظ");
  EXPECT_TRUE(bar->objectivesButton()->isVisible());
  EXPECT_FALSE(bar->saveButton()->isVisible());
}

// The bar's title, course and class are the teacher's own words: each reads between the
// bar's " · " exactly as it reads alone, whatever mix of Arabic, Latin, digits, signs and
// brackets it holds.
TEST_F(PageTest, TheToolbarNamesReadAsTheyReadAlone) {
  struct Case {
    const char* title;
    const char* course;
    const char* className;
  };
  const Case cases[] = {
      {"اختبار الفيزياء", "الفيزياء", "12-B"},
      {"Physics (Adv.) 2024.", "Physics (Adv.) 2024.", "الصف الأول"},
      {veskar::testing::kLatinLedExam, veskar::testing::kMixedCourse, veskar::testing::kBracketClass},
      {veskar::testing::kCodeExam, veskar::testing::kCopyFile, veskar::testing::kDigitsClass},
  };
  // A bar wide enough for every name whole.
  auto bar = std::make_unique<CanvasToolbar>();
  bar->setLayoutDirection(Qt::RightToLeft);
  bar->resize(1400, 56);
  bar->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    bar->setInputs({QString::fromUtf8(c.title), QString::fromUtf8(c.course), QString::fromUtf8(c.className)});
    QApplication::processEvents();
    ASSERT_FALSE(bar->subtitleLabel()->isElided());
    EXPECT_EQ(veskar::testing::readsAloneFault(bar->titleLabel(), QString::fromUtf8(c.title)), "");
    for (const char* name : {c.course, c.className})
      EXPECT_EQ(veskar::testing::readsAloneFault(bar->subtitleLabel(), QString::fromUtf8(name)), "");
  }
}

// A theme chosen while the designer is open reaches the bar: its surface and the unsaved
// marker's colours are the new theme's: the dot in the warning colour itself, the words in
// the shade of it that reads.
TEST_F(PageTest, TheToolbarFollowsAThemeChangedWhileOpen) {
  open();
  makeDirty();
  CanvasToolbar* bar = page_->toolbar();
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark);
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    veskar::testing::DialogDriver::settle();
    const auto& scheme = kit::AppTheme::current().scheme();
    EXPECT_EQ(bar->grab().toImage().pixelColor(bar->width() / 2, 4), kit::toQColor(scheme.surface));
    const QColor warning = QColor::fromRgba(kit::StatusColors::warning(scheme.brightness));
    EXPECT_EQ(bar->dirtyLabel()->palette().color(QPalette::WindowText), kit::wordsOf(warning));
    EXPECT_TRUE(veskar::testing::paintsColour(bar->dirtyLabel(), warning)) << "the dot";
    if (!dark) {
      EXPECT_NE(kit::wordsOf(warning), warning);
    }
  }
}

TEST_F(PageTest, CompactToolbarSavesAndKeepsObjectivesInItsMenu) {
  window_->resize(420, 800);
  model::ExamCanvasConfig c = fixtureContent();
  c.className = "";
  open(fixtureExam(c));
  CanvasToolbar* bar = page_->toolbar();
  EXPECT_TRUE(bar->saveButton()->isVisible());
  EXPECT_FALSE(bar->objectivesButton()->isVisible());
  EXPECT_EQ(bar->moreMenu()->actions().front()->text(), "الأهداف التعليمية");
  // The outlined save button stands inside the 56-pixel bar with room above and below it,
  // as a button of a bar, not as tall as the bar.
  EXPECT_EQ(bar->saveButton()->height(), 40);
  EXPECT_EQ(bar->saveButton()->y(), (bar->height() - 40) / 2);
  makeDirty();
  bar->saveButton()->click();
  veskar::testing::DialogDriver::settle();
  EXPECT_EQ(dialogs().label("appDialogMessage"), "يرجى إدخال اسم الصف");
  EXPECT_TRUE(bar->saveButton()->isEnabled()); // the refusal ended the save

  // During a long action save is disabled and the objectives request is dropped.
  page_->runExclusive([](ExamCanvasDesigner::Done) {});
  EXPECT_FALSE(bar->saveButton()->isEnabled());
  const int before = dialogs().count();
  bar->moreMenu()->actions().front()->trigger();
  EXPECT_EQ(dialogs().count(), before);
  bar->backButton()->click();
  EXPECT_EQ(dialogs().label("leaveDialogTitle"), "تغييرات غير محفوظة");
}

TEST_F(PageTest, ALongSubtitleIsCutWithAnEllipsisInsteadOfWideningTheTitle) {
  window_->resize(1024, 700);
  model::ExamCanvasConfig c = fixtureContent();
  c.courseName = "التربية الإسلامية والقرآن الكريم والحديث الشريف والسيرة النبوية والفقه والتوحيد "
                 "والتجويد والتفسير وعلوم القرآن والأخلاق والآداب الإسلامية";
  c.className = "الصف الثالث المتوسط - الشعبة الأولى المسائية - مجموعة المتفوقين في الرياضيات والعلوم";
  open(fixtureExam(c));
  makeDirty();
  QApplication::processEvents();
  CanvasToolbar* bar = page_->toolbar();
  kit::LineClampLabel* subtitle = bar->subtitleLabel();
  ASSERT_TRUE(subtitle->isVisible());
  EXPECT_TRUE(subtitle->isElided());
  ASSERT_EQ(subtitle->shownLines().size(), 1);
  EXPECT_TRUE(subtitle->shownLines().front().endsWith(QChar(0x2026)) ||
              subtitle->shownLines().front().endsWith("..."));
  EXPECT_EQ(subtitle->toolTip(), subtitle->text()); // the whole of it on hover
  EXPECT_EQ(subtitle->font().pixelSize(), 12);      // small
  // The bar keeps the window's width: the marker and the objectives stay whole in it.
  EXPECT_LE(bar->width(), 1024);
  EXPECT_TRUE(bar->dirtyLabel()->isVisible());
  EXPECT_EQ(bar->dirtyLabel()->width(), bar->dirtyLabel()->sizeHint().width());
  const QRect objectives(bar->objectivesButton()->mapTo(bar, QPoint(0, 0)), bar->objectivesButton()->size());
  EXPECT_TRUE(bar->rect().contains(objectives));
  EXPECT_GE(bar->objectivesButton()->width(), bar->objectivesButton()->sizeHint().width());
  // Muted: the theme's secondary text, not the title's.
  const QColor muted = kit::toQColor(kit::AppTheme::current().scheme().onSurfaceVariant);
  EXPECT_EQ(subtitle->palette().color(QPalette::WindowText), muted);
}

// The title block stands in the middle of the 56-pixel bar: the title alone on a clean
// exam with neither course nor class, and the title over its line otherwise. The title
// is drawn whole either way.
TEST_F(PageTest, TheTitleBlockStandsInTheMiddleOfTheBar) {
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700)}) {
    for (const bool withSubtitle : {false, true}) {
      SCOPED_TRACE(::testing::Message() << window.width() << (withSubtitle ? " with its line" : " alone"));
      window_->resize(window);
      model::ExamCanvasConfig c = fixtureContent();
      if (!withSubtitle) c.courseName = c.className = "";
      open(fixtureExam(c));
      QApplication::processEvents();
      CanvasToolbar* bar = page_->toolbar();
      ASSERT_EQ(bar->height(), 56);
      kit::LineClampLabel* title = bar->titleLabel();
      ASSERT_EQ(bar->subtitleLabel()->isVisible(), withSubtitle);
      const QRect box(title->mapTo(bar, QPoint(0, 0)), title->size());
      const QWidget* last = withSubtitle ? static_cast<QWidget*>(bar->subtitleLabel()) : title;
      const int bottom = last->mapTo(bar, QPoint(0, last->height())).y();
      EXPECT_LE(std::abs(box.top() - (bar->height() - bottom)), 1) << box.top() << " " << bottom;

      // The ink rows of the title as the bar shows it, and of the same text drawn alone.
      const QImage picture = bar->grab().toImage();
      const QRgb ground = picture.pixel(box.left(), 1);
      std::vector<int> rows;
      for (int y = box.top(); y <= std::min(box.bottom(), bar->height() - 2); ++y) { // above the bar's line
        for (int x = box.left(); x <= box.right(); ++x) {
          if (picture.pixel(x, y) != ground) {
            rows.push_back(y);
            break;
          }
        }
      }
      ASSERT_FALSE(rows.empty());
      const QFontMetrics metrics(title->font());
      QImage alone(box.width(), metrics.height() + 20, QImage::Format_ARGB32_Premultiplied);
      alone.fill(Qt::transparent);
      {
        QPainter p(&alone);
        p.setFont(title->font());
        p.setPen(Qt::black);
        p.drawText(QRect(0, 10, box.width(), metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                   title->text());
      }
      int aloneRows = 0;
      for (int y = 0; y < alone.height(); ++y) {
        for (int x = 0; x < alone.width(); ++x) {
          if (qAlpha(alone.pixel(x, y)) > 0) {
            ++aloneRows;
            break;
          }
        }
      }
      EXPECT_GE(static_cast<int>(rows.size()) + 1, aloneRows);
      if (!withSubtitle) {
        EXPECT_LE(std::abs((rows.front() + rows.back()) / 2 - bar->height() / 2), 2)
            << rows.front() << ".." << rows.back();
      }
    }
  }
}

} // namespace

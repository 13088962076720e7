// The designer layout: both arrangements, the compact panel, tabs, save and print.
#include "designer_fixture.h"
#include "page_fixture.h"

#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/essay_area_customizers.h"
#include "designer/ui/essay_configuration_panel.h"
#include "designer/ui/essay_image_customizer.h"
#include "designer/ui/exam_canvas_layout.h"
#include "designer/ui/header_form.h"
#include "designer/ui/paper_preview.h"
#include "designer/ui/questions_setup_tab.h"
#include "designer/ui/settings_views.h"
#include "designer/ui/stepper.h"
#include "designer/ui/table_question_types.h"
#include "grades/ui/grades_panel.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/button_spinner.h"
#include "sheet/bubble_layout.h"

#include "support/icon_search.h"
#include "support/painted_colour.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVariantAnimation>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;
using veskar::testing::numbered::essay;
using veskar::testing::numbered::section;

namespace {

class LayoutTest : public PageTest {
protected:
  ExamCanvasLayout* layout() const { return page_->canvasLayout(); }
  void resize(int w, int h = 800) {
    window_->resize(w, h);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  void tab(int id) {
    DesignerTabStrip* strip =
        layout()->findChild<DesignerTabStrip*>(layout()->isWide() ? "designerTabStrip" : "designerTabBar");
    strip->button(id)->click();
    QApplication::processEvents();
  }
  void finishPanel() {
    QVariantAnimation* a = layout()->panelAnimation();
    a->setCurrentTime(a->direction() == QAbstractAnimation::Forward ? a->duration() : 0);
    QApplication::processEvents();
  }
  bool shown(const char* name) {
    auto* w = layout()->findChild<QWidget*>(name);
    return w && w->isVisible();
  }
  // A drag on the handle from y to y + distance over `ms`.
  void drag(double distance, int ms) {
    auto* handle = layout()->findChild<PanelHandle*>();
    const QPointF start(20, 10);
    auto send = [&](QEvent::Type type, QPointF at, quint64 t) {
      QMouseEvent e(type, at, handle->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      e.setTimestamp(t);
      QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, start, 1000);
    send(QEvent::MouseMove, start + QPointF(0, distance / 2), 1000 + ms / 2);
    send(QEvent::MouseButtonRelease, start + QPointF(0, distance), 1000 + ms);
    QApplication::processEvents();
  }
};

model::ExamCanvasConfig withEssays(std::initializer_list<std::int64_t> counts) {
  model::ExamCanvasConfig c = fixtureContent();
  int i = 0;
  for (std::int64_t n : counts)
    c.sections.push_back(essay("e" + std::to_string(i++), 16, n, 2));
  return c;
}

TEST_F(LayoutTest, WidthPicksTheArrangement) {
  open();
  resize(800);
  EXPECT_TRUE(layout()->isWide());
  EXPECT_EQ(layout()->findChild<QWidget*>("wideArrangement")->layoutDirection(), Qt::LeftToRight);
  // The preview stands at the left whatever the interface direction.
  EXPECT_LT(layout()->findChild<PaperPreview*>()->mapTo(layout(), QPoint(0, 0)).x(), 400);
  resize(799);
  EXPECT_FALSE(layout()->isWide());
  EXPECT_TRUE(shown("compactArrangement"));
  EXPECT_TRUE(shown("compactPrint"));
  EXPECT_TRUE(shown("fillIndicator"));
  EXPECT_EQ(layout()->findChild<DesignerTabStrip*>("designerTabBar")->selectedId(), -1);
}

// Typing the exam's name while the window crosses 800 wide, either way: the letters go on
// into the name field (the compact panel opens on its tab to hold it), never to the page's
// toolbar. A bar button with the keys hands them to its like in the other arrangement.
TEST_F(LayoutTest, TheKeysStayWhereThePersonIsAcrossEightHundred) {
  open();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  const auto focused = [&] { return window_->focusWidget(); };
  // Key by key, as typed (Arabic letters included).
  const auto type = [&](const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
  };
  auto* name = layout()->findChild<QLineEdit*>("examNameField");
  ASSERT_NE(name, nullptr);
  name->setFocus(Qt::TabFocusReason);
  name->selectAll();
  type(QStringLiteral("اختبار"));
  for (const int width : {799, 1280, 560, 1024}) {
    SCOPED_TRACE(width);
    resize(width);
    ASSERT_EQ(layout()->isWide(), width >= 800);
    EXPECT_EQ(focused(), name) << (focused() ? focused()->objectName().toStdString() : "none");
    EXPECT_TRUE(name->isVisible());
    type(QStringLiteral(" ف"));
  }
  EXPECT_EQ(name->text(), QStringLiteral("اختبار ف ف ف ف"));
  EXPECT_TRUE(layout()->isPanelOpen()) << "the compact panel holds the field typed in";

  struct Hand {
    int from;
    const char* control;
    const char* like;
  };
  for (const Hand& hand :
       {Hand{1280, "printButton", "compactPrint"}, Hand{420, "compactPrint", "printButton"}}) {
    SCOPED_TRACE(hand.control);
    resize(hand.from);
    open(); // the compact panel closed, as a page opens
    auto* control = layout()->findChild<QWidget*>(hand.control);
    ASSERT_TRUE(control->isVisible());
    control->setFocus(Qt::TabFocusReason);
    resize(hand.from >= 800 ? 420 : 1280);
    EXPECT_EQ(focused(), layout()->findChild<QWidget*>(hand.like));
  }
}

TEST_F(LayoutTest, CompactPanelOpensSwitchesAndCloses) {
  resize(420);
  open();
  tab(kQuestionsTab);
  EXPECT_TRUE(layout()->isPanelOpen());
  EXPECT_FALSE(layout()->isPanelSettled());
  QVariantAnimation* a = layout()->panelAnimation();
  EXPECT_EQ(a->duration(), 260);
  a->setCurrentTime(130);
  QApplication::processEvents();
  EXPECT_TRUE(shown("panelOpeningEmptyFrame"));
  EXPECT_FALSE(shown("compactPrint"));
  finishPanel();
  EXPECT_TRUE(layout()->isPanelSettled());
  EXPECT_FALSE(shown("panelOpeningEmptyFrame"));
  EXPECT_TRUE(shown("questionsSetupTab"));
  EXPECT_EQ(layout()->findChild<DesignerTabStrip*>("designerTabBar")->selectedId(), kQuestionsTab);

  tab(kHeaderTab); // another tab switches at once
  EXPECT_DOUBLE_EQ(layout()->panelValue(), 1.0);
  EXPECT_TRUE(shown("headerForm"));
  tab(kHeaderTab); // the selected one closes
  finishPanel();
  EXPECT_FALSE(layout()->isPanelOpen());
  EXPECT_TRUE(shown("compactPrint"));

  tab(kKeyTab);
  finishPanel();
  drag(20.0, 100); // 200 px/s: stays
  EXPECT_TRUE(layout()->isPanelOpen());
  EXPECT_DOUBLE_EQ(layout()->panelValue(), 1.0);
  drag(20.1, 100); // 201 px/s: closes
  finishPanel();
  EXPECT_FALSE(layout()->isPanelOpen());
}

TEST_F(LayoutTest, ClosingFromTheHeaderTabHandsTheNamesToThePage) {
  resize(420);
  open();
  tab(kHeaderTab);
  finishPanel();
  auto* name = layout()->findChild<HeaderForm*>()->examNameEdit();
  name->setText("اسم لم يُبلَّغ"); // set without typing: not reported yet
  EXPECT_EQ(page_->content()->examName, "اختبار الوحدة الأولى");
  tab(kHeaderTab);
  EXPECT_EQ(page_->content()->examName, "اسم لم يُبلَّغ");
  finishPanel();

  tab(kHeaderTab);
  finishPanel();
  tab(kQuestionsTab);
  name->setText("اسم آخر");
  const int revision = page_->configRevision();
  tab(kQuestionsTab); // closing from another tab hands nothing
  EXPECT_EQ(page_->configRevision(), revision);
  EXPECT_EQ(page_->content()->examName, "اسم لم يُبلَّغ");
}

TEST_F(LayoutTest, DestroyingTheLayoutHandsTheNamesOnceMore) {
  std::vector<QString> names;
  DesignerCallbacks callbacks;
  callbacks.onHeaderChanged = [&](const QString& exam, const QString&, const QString&) {
    names.push_back(exam);
  };
  auto* layout = new ExamCanvasLayout(callbacks);
  window_->layout()->addWidget(layout);
  layout->setInputs(
      {std::make_shared<const model::ExamCanvasConfig>(fixtureContent()), 0, false, "school-1"});
  layout->selectTab(kHeaderTab);
  layout->findChild<HeaderForm*>()->examNameEdit()->setText("الاسم الأخير");
  delete layout;
  EXPECT_EQ(names, std::vector<QString>{"الاسم الأخير"});
}

TEST_F(LayoutTest, BusyDisablesPrintAndSave) {
  resize(420);
  open();
  page_->runExclusive([](ExamCanvasDesigner::Done) {});
  auto* print = layout()->findChild<QPushButton*>("compactPrint");
  EXPECT_FALSE(print->isEnabled());
  EXPECT_EQ(print->text(), "جارٍ التحضير للطباعة…");
  resize(1280);
  auto* widePrint = layout()->findChild<QPushButton*>("printButton");
  auto* wideSave = layout()->findChild<QPushButton*>("saveButton");
  EXPECT_FALSE(widePrint->isEnabled());
  EXPECT_FALSE(wideSave->isEnabled());
  // Even a click that gets through does nothing.
  emit widePrint->clicked();
  emit wideSave->clicked();
  EXPECT_TRUE(printing_.prompts.empty());
  EXPECT_EQ(dialogs().count(), 0);
}

TEST_F(LayoutTest, WideButtonsShrinkToTheirIcons) {
  open();
  resize(1280);
  auto* print = layout()->findChild<QPushButton*>("printButton");
  EXPECT_EQ(kit::withoutBidiControls(print->text()), "طباعة");
  resize(820);
  if (print->width() < 86) {
    EXPECT_TRUE(print->text().isEmpty());
    EXPECT_EQ(print->toolTip(), "طباعة");
  }
  print->click();
  EXPECT_EQ(printing_.prompts, std::vector<bool>{true});
}

TEST_F(LayoutTest, EssayCountIsCheckedAgainstThePage) {
  open(fixtureExam(withEssays({1, 1})));
  ASSERT_EQ(sheet::BubbleLayout::layoutFor(*page_->content()).pageCount(), 1);
  resize(1280);
  tab(kEssayTab);
  EXPECT_TRUE(shown("essayPanelSlot"));
  // The largest count that fits, then one more.
  std::int64_t fits = 1;
  for (std::int64_t n = 2; n < 100; ++n) {
    model::ExamCanvasConfig probe = *page_->content();
    probe.sections[2].count = n;
    if (sheet::BubbleLayout::usagePercent(probe) > 100 ||
        sheet::BubbleLayout::layoutFor(probe).pageCount() > 1)
      break;
    fits = n;
  }
  layout()->setEssayCount(fits);
  EXPECT_EQ(page_->content()->sections[2].count, fits);
  EXPECT_EQ(page_->content()->sections[3].count, 1); // only the first essay section
  layout()->setEssayCount(fits + 1);
  EXPECT_EQ(page_->content()->sections[2].count, fits);
  EXPECT_EQ(dialogs().label("appDialogMessage"), "لا يمكن إضافة المزيد! الورقة ممتلئة");
  dialogs().click("refusalOk");
  layout()->insertEssayQuestion(0);
  EXPECT_EQ(page_->content()->sections[2].count, fits);
  dialogs().click("refusalOk");
  layout()->setEssayCount(1); // lowering always passes
  EXPECT_EQ(page_->content()->sections[2].count, 1);
  const int revision = page_->configRevision();
  layout()->setEssayCount(-1);
  layout()->setEssayCount(101);
  EXPECT_EQ(page_->configRevision(), revision);
  layout()->insertEssayQuestion(0);
  EXPECT_EQ(page_->content()->sections[2].count, 2);
  layout()->removeEssayQuestion(1);
  EXPECT_EQ(page_->content()->sections[2].count, 1);
  EXPECT_EQ(dialogs().count(), 0);
}

TEST_F(LayoutTest, NoEssaySectionOffersToAddOne) {
  open();
  resize(1280);
  tab(kEssayTab);
  auto* empty = layout()->findChild<QWidget*>("essayEmptyState");
  ASSERT_TRUE(empty && empty->isVisible());
  auto* add = empty->findChild<QPushButton*>("emptyStateAction");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->text(), "إضافة قسم مقالي");
  add->click();
  QApplication::processEvents();
  EXPECT_EQ(page_->content()->sections.back().type, model::SectionType::essay);
  EXPECT_TRUE(shown("essayPanelSlot"));
}

TEST_F(LayoutTest, WideTabsKeepTheirStateAndKeyEditsSpareTheGauge) {
  model::ExamCanvasConfig c = fixtureContent();
  c.paperSettings.language = "en";
  open(fixtureExam(c));
  resize(1280, 500);
  tab(kHeaderTab);
  auto* form = layout()->findChild<HeaderForm*>();
  form->courseNameEdit()->setFocus();
  form->courseNameEdit()->setText("نص مكتوب");
  tab(kQuestionsTab);
  auto* questions = layout()->findChild<QuestionsSetupTab*>();
  questions->verticalScrollBar()->setValue(questions->verticalScrollBar()->maximum());
  const int scrolled = questions->verticalScrollBar()->value();
  tab(kHeaderTab);
  EXPECT_EQ(layout()->findChild<HeaderForm*>(), form);
  EXPECT_EQ(form->courseNameEdit()->text(), "نص مكتوب");
  tab(kQuestionsTab);
  EXPECT_EQ(layout()->findChild<QuestionsSetupTab*>(), questions);
  EXPECT_EQ(questions->verticalScrollBar()->value(), scrolled);
  // "en" lays the panel out left to right.
  EXPECT_EQ(layout()->findChild<QWidget*>("editingPanel")->layoutDirection(), Qt::LeftToRight);

  auto* preview = layout()->findChild<PaperPreview*>();
  const int recordings = preview->canvas()->recordings();
  const double usage = layout()->usagePercent();
  page_->setAnswer("s1", 0, 2);
  EXPECT_EQ(preview->canvas()->recordings(), recordings + 1);
  EXPECT_DOUBLE_EQ(layout()->usagePercent(), usage);
}

TEST_F(LayoutTest, AddAQuestionAndSave) {
  open();
  resize(1280);
  tab(kQuestionsTab);
  auto* plus = layout()->findChild<Stepper*>("count-mcq")->plusButton();
  plus->click();
  QApplication::processEvents();
  EXPECT_EQ(page_->content()->sections[0].count, 11);
  layout()->findChild<QPushButton*>("saveButton")->click();
  veskar::testing::DialogDriver::settle();
  ASSERT_TRUE(dialogs().click("savedLater"));
  ASSERT_TRUE(closed());
  ASSERT_TRUE(result().has_value());
  EXPECT_EQ(result()->questionCount(), 16);
}

// The question table's header on the designer's questions tab spaces its cells as its rows
// do, so that each title stands over its column: 8 all round below 420 (its texts 12),
// else 12 across by 10 down. At the opening and smallest windows the table is wide; in a
// narrow window's panel it is compact.
TEST_F(LayoutTest, TheQuestionTablesHeaderSpacesItsCellsAsItsRows) {
  open();
  struct Case {
    QSize window;
    bool compact;
    QMargins spacing;
  };
  for (const Case k : {Case{{1200, 800}, false, {12, 10, 12, 10}}, Case{{1024, 700}, false, {12, 10, 12, 10}},
                       Case{{400, 800}, true, {8, 8, 8, 8}}}) {
    SCOPED_TRACE(k.window.width());
    resize(k.window.width(), k.window.height());
    tab(kQuestionsTab);
    if (!layout()->isWide()) finishPanel();
    auto* table = layout()->findChild<TableQuestionTypes*>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisible());
    ASSERT_EQ(table->width() < 420, k.compact) << table->width();
    auto* header = table->findChild<QFrame*>("tableHeader");
    const QList<QLabel*> titles = header->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(titles.size(), 4);
    // The cells as laid out, in reading order: the start (right) first.
    const auto cellsOf = [](QWidget* row) {
      std::vector<QRect> cells;
      for (int i = 0; i < row->layout()->count(); ++i)
        cells.push_back(row->layout()->itemAt(i)->geometry());
      return cells;
    };
    const std::vector<QRect> heads = cellsOf(header);
    const QRect inner = header->rect().marginsRemoved(k.spacing);
    EXPECT_EQ(heads.front().right(), inner.right()) << "the start cell's spacing";
    EXPECT_EQ(heads.back().left(), inner.left()) << "the end cell's spacing";
    for (const QRect& cell : heads) {
      EXPECT_EQ(cell.top(), inner.top());
      EXPECT_EQ(cell.bottom(), inner.bottom());
    }
    for (auto* title : titles)
      EXPECT_EQ(title->fontInfo().pixelSize(), k.compact ? 12 : kit::AppTheme::current().font().pixelSize())
          << title->text().toStdString();
    for (const char* name : {"row-mcq", "row-trueFalse", "row-matching"}) {
      auto* row = table->findChild<QFrame*>(name);
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(row->layout()->contentsMargins(), k.spacing) << name;
      const std::vector<QRect> cells = cellsOf(row);
      ASSERT_EQ(cells.size(), heads.size());
      for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].left(), heads[i].left()) << name << " cell " << i;
        EXPECT_EQ(cells[i].right(), heads[i].right()) << name << " cell " << i;
      }
    }
  }
}

// The grades header's sum warning on the designer's key tab runs its lines 1.35 times its
// font's size apart: 16 at 12 on the opening and smallest windows, 15 at 11 in a narrow
// window's panel.
TEST_F(LayoutTest, TheGradesWarningRunsItsLinesAtOnePointThirtyFive) {
  model::ExamCanvasConfig c = fixtureContent();
  c.sectionGrades = {{"s1", 12.5}, {"s2", 5}}; // 17.50 over a total of 15
  open(fixtureExam(c));
  struct Case {
    QSize window;
    int font;
    int pitch;
  };
  for (const Case k : {Case{{1200, 800}, 12, 16}, Case{{1024, 700}, 12, 16}, Case{{400, 800}, 11, 15}}) {
    SCOPED_TRACE(k.window.width());
    resize(k.window.width(), k.window.height());
    tab(kKeyTab);
    if (!layout()->isWide()) finishPanel();
    auto* text = layout()->findChild<QLabel*>("gradesWarningText");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isVisible());
    EXPECT_EQ(text->fontInfo().pixelSize(), k.font);
    // A second line adds one pitch; the warning as shown is whole, a whole number of
    // pitches past its first line.
    const QString plain = QTextDocumentFragment::fromHtml(text->text()).toPlainText();
    const int oneLine = text->heightForWidth(10000);
    const int twoLines = text->heightForWidth(text->fontMetrics().horizontalAdvance(plain) / 2 + 40);
    EXPECT_EQ(twoLines - oneLine, k.pitch);
    EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ((text->height() - oneLine) % k.pitch, 0) << text->height();
  }
}

TEST_F(LayoutTest, PictureSettingsTakeTheirSizeFromThePanelsWidth) {
  model::ExamCanvasConfig c = withEssays({2});
  c.sections[2].essayConfig = nlohmann::ordered_json{{"questions", {{"0", {{"answerType", "image"}}}}}};
  open(fixtureExam(c));
  struct Case {
    int window;
    bool narrow; // the panel below 800 pixels
    int frame;   // the square shape's frame height
    QSize miniature;
  };
  // The panel takes about half the wide window. Each step resizes the window at once, in
  // both directions across the panel's 800.
  const Case narrow{0, true, 150, {60, 60}};
  const Case wide{0, false, 120, {50, 50}};
  const auto at = [](int window, Case k) {
    k.window = window;
    return k;
  };
  for (const Case k :
       {at(1200, narrow), at(1800, wide), at(1200, narrow), at(1700, wide), at(1500, narrow)}) {
    SCOPED_TRACE(k.window);
    resize(k.window);
    ASSERT_TRUE(layout()->isWide());
    tab(kEssayTab);
    auto* panel = layout()->findChild<EssayConfigurationPanel*>();
    ASSERT_NE(panel, nullptr);
    if (!panel->row(0)->expanded()) panel->row(0)->header()->click();
    settle(window_.get());
    auto* scope = layout()->findChild<SettingsScope*>();
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->scopeWidth() < 800, k.narrow) << scope->scopeWidth();
    auto* frame = panel->findChild<ImageEmptyFrame*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->height(), k.frame);
    EXPECT_EQ(frame->miniatureSize(), k.miniature);
  }
}

// The compact panel's handle is a button "إغلاق اللوحة": announced so, pressed by the
// assistive action, and reached and pressed from the keyboard.
TEST_F(LayoutTest, ThePanelHandleIsAButtonTheKeyboardCanPress) {
  resize(420);
  open();
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  auto* handle = layout()->findChild<PanelHandle*>();
  ASSERT_NE(handle, nullptr);
  QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(handle);
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->role(), QAccessible::Button);
  EXPECT_EQ(announced->text(QAccessible::Name), "إغلاق اللوحة");
  ASSERT_NE(announced->actionInterface(), nullptr);
  EXPECT_TRUE(
      announced->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  EXPECT_TRUE(handle->focusPolicy() & Qt::TabFocus);

  const std::vector<std::function<void()>> presses = {
      [&] { QTest::keyClick(handle, Qt::Key_Space); },
      [&] { QTest::keyClick(handle, Qt::Key_Return); },
      [&] {
        // The assistive press clicks the button a moment later.
        QSignalSpy clicked(handle, &QAbstractButton::clicked);
        announced->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_TRUE(clicked.wait());
      },
  };
  for (std::size_t i = 0; i < presses.size(); ++i) {
    SCOPED_TRACE(i);
    tab(kQuestionsTab);
    finishPanel();
    ASSERT_TRUE(handle->isVisible());
    handle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(handle->hasFocus());
    presses[i]();
    finishPanel();
    EXPECT_FALSE(layout()->isPanelOpen());
  }
}

// While printing is prepared the compact button shows its ring beside "جارٍ التحضير
// للطباعة…": the ring is found whole on the button's plain fill, with no letter under it.
TEST_F(LayoutTest, TheBusyRingStandsBesideItsText) {
  for (const int width : {420, 700}) {
    SCOPED_TRACE(width);
    resize(width);
    open();
    page_->runExclusive([](ExamCanvasDesigner::Done) {});
    auto* print = layout()->findChild<QPushButton*>("compactPrint");
    ASSERT_TRUE(print->isVisible());
    EXPECT_EQ(print->text(), "جارٍ التحضير للطباعة…");
    // As seen: the button over the page (its disabled fill is see-through).
    const QImage picture =
        window_->grab(QRect(print->mapTo(window_.get(), QPoint(0, 0)), print->size())).toImage();
    const QPixmap ring = print->icon().pixmap(print->iconSize(), 1.0, QIcon::Disabled);
    const auto at = veskar::testing::findIcon(picture, picture.rect(), ring);
    ASSERT_TRUE(at.has_value());
    // The ring and the text share the middle: the ring stands half the text's width
    // and more from the middle.
    const int textWidth = print->fontMetrics().horizontalAdvance(print->text());
    EXPECT_GE(std::abs(at->x() + ring.width() / 2 - print->width() / 2), textWidth / 2 - 4);
    // In the primary colour, as the busy ring of any view.
    const QImage ringPicture = ring.toImage();
    const QColor primary = kit::toQColor(kit::AppTheme::current().scheme().primary);
    bool inPrimary = false;
    for (int y = 0; y < ringPicture.height(); ++y)
      for (int x = 0; x < ringPicture.width(); ++x)
        inPrimary =
            inPrimary || (qAlpha(ringPicture.pixel(x, y)) == 255 &&
                          veskar::testing::colourDistance(ringPicture.pixelColor(x, y), primary) <= 6);
    EXPECT_TRUE(inPrimary);
    // It turns: 300 ms on by its own clock, the button shows it elsewhere.
    kit::ButtonSpinner* spinner = kit::ButtonSpinner::of(print);
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(spinner->spinning());
    const QImage now = print->grab().toImage();
    spinner->animation()->setCurrentTime(spinner->animation()->currentTime() + 300);
    EXPECT_NE(print->grab().toImage(), now);
  }
}

// While the compact panel opens, a box on the surface colour stands in for its content,
// with a small ring that turns.
TEST_F(LayoutTest, TheOpeningPanelShowsATurningRingOnTheSurface) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    resize(700);
    open();
    tab(kQuestionsTab);
    QVariantAnimation* opening = layout()->panelAnimation();
    opening->pause();
    opening->setCurrentTime(130); // half open: too early for the content
    QApplication::processEvents();
    auto* placeholder = layout()->findChild<QWidget*>("panelOpeningEmptyFrame");
    ASSERT_NE(placeholder, nullptr);
    ASSERT_TRUE(placeholder->isVisible());
    auto* ring = placeholder->findChild<kit::BusyRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(22, 22));
    EXPECT_LE((ring->geometry().center() - placeholder->rect().center()).manhattanLength(), 1);
    const QImage before = placeholder->grab().toImage();
    EXPECT_EQ(before.pixel(2, 2), QColor::fromRgba(kit::AppTheme::current().scheme().surface).rgb());
    auto* turn = ring->findChild<QVariantAnimation*>();
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(turn->state(), QAbstractAnimation::Running);
    turn->setCurrentTime(turn->currentTime() + 300);
    EXPECT_NE(placeholder->grab().toImage(), before);
    opening->resume();
    finishPanel();
  }
  kit::installAppTheme(kit::AppTheme::lightTheme());
}

// The questions tab stands on the surface colour in both themes, around its table too.
TEST_F(LayoutTest, TheQuestionsTabStandsOnTheSurface) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    resize(1200);
    open();
    tab(kQuestionsTab);
    auto* tabView = layout()->findChild<QuestionsSetupTab*>();
    ASSERT_NE(tabView, nullptr);
    ASSERT_TRUE(tabView->isVisible());
    const QImage picture = tabView->grab().toImage();
    const auto& scheme = kit::AppTheme::current().scheme();
    ASSERT_NE(scheme.surface, scheme.pageBackground);
    // Inside the 16 px margin, and below the table.
    for (const QPoint at : {QPoint(6, 6), QPoint(tabView->width() / 2, tabView->height() - 6)})
      EXPECT_EQ(picture.pixel(at), QColor::fromRgba(scheme.surface).rgb()) << at.x() << "," << at.y();
  }
}

// Turned left to right by choosing English, the language selector rounds its outer
// corners at once: its left and right ends are round, its middle square.
TEST_F(LayoutTest, TheLanguageSelectorRoundsItsOuterCornersInEitherDirection) {
  resize(1200);
  open();
  tab(kHeaderTab);
  auto* selector = layout()->findChild<SettingsSegmented*>();
  ASSERT_NE(selector, nullptr);
  for (const char* language : {"en", "ar", "en"}) {
    SCOPED_TRACE(language);
    selector->segment(language)->click();
    QApplication::processEvents();
    const bool english = std::string(language) == "en";
    EXPECT_EQ(page_->content()->paperSettings.language, language);
    EXPECT_EQ(selector->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
    const QImage picture = selector->grab().toImage();
    const QRgb ground = picture.pixel(0, 0);
    const int h = picture.height();
    const int w = picture.width();
    // A round corner leaves its outermost pixel to the ground; a square one is border.
    EXPECT_EQ(picture.pixel(1, 1), ground);
    EXPECT_EQ(picture.pixel(1, h - 2), ground);
    EXPECT_EQ(picture.pixel(w - 2, 1), ground);
    EXPECT_EQ(picture.pixel(w - 2, h - 2), ground);
    // Where the two segments meet the corners are square.
    const QRect left = (english ? selector->segment("ar") : selector->segment("en"))->geometry();
    EXPECT_NE(picture.pixel(left.right(), 1), ground);
  }
}

// Every measure the designer's arrangement decides, read from the real widgets: the
// questions tab's margin (by the arrangement), the essay row's badge, the gap under
// the card, the editor's insets, the grade-cell counters' and the number view's
// buttons (by the panel's width), and the stepper rows' buttons and value box (by the
// window's width).
struct ArrangementMeasures {
  QPoint questionsMargin; // the framed table's offset in the tab
  QSize badge;
  int rowGap = 0;
  QPoint editorInset;        // the grade cells' offset in the editor
  int editorEndInset = 0;    // the room after them on the far side
  QSize counterButton;       // "خانات الدرجة"
  QSize stepperButton;       // "عدد الأسطر"
  int stepperValueWidth = 0; // its value box
  QSize numberButton;        // "عدد الإجابات"
  int gradesTier = -1;       // the key tab's tier, by its own width
  bool operator==(const ArrangementMeasures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ArrangementMeasures& m) {
  const auto size = [](QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); };
  return out << "questions margin " << m.questionsMargin.x() << "," << m.questionsMargin.y() << "; badge "
             << size(m.badge) << "; row gap " << m.rowGap << "; editor inset " << m.editorInset.x() << ","
             << m.editorInset.y() << " / " << m.editorEndInset << "; counter " << size(m.counterButton)
             << "; stepper " << size(m.stepperButton) << " value " << m.stepperValueWidth << "; number "
             << size(m.numberButton) << "; grades tier " << m.gradesTier;
}

class ArrangementTest : public LayoutTest {
protected:
  static model::Exam exam() {
    model::ExamCanvasConfig c = withEssays({2});
    c.sections[2].essayConfig =
        nlohmann::ordered_json{{"questions", {{"1", {{"answerType", "verticalNumber"}}}}}};
    return fixtureExam(c);
  }
  // Shows tab `id`: wide, at once; compact, in the panel opened to its end.
  void showTab(int id) {
    if (layout()->isWide() || !layout()->isPanelOpen() || layout()->selectedTab() != id) tab(id);
    finishPanel();
    settle(window_.get());
  }
  void expandRow(EssayConfigurationPanel* panel, int index) {
    if (!panel->row(index)->expanded()) panel->row(index)->header()->click();
    settle(window_.get());
  }
  ArrangementMeasures measure() {
    ArrangementMeasures m;
    showTab(kQuestionsTab);
    auto* questions = layout()->findChild<QuestionsSetupTab*>();
    auto* box = questions->findChild<QFrame*>("questionsTableBox");
    const QPoint boxAt = box->mapTo(questions->widget(), QPoint(0, 0));
    m.questionsMargin = {layout()->layoutDirection() == Qt::RightToLeft
                             ? questions->widget()->width() - boxAt.x() - box->width()
                             : boxAt.x(),
                         boxAt.y()};
    showTab(kEssayTab);
    auto* panel = layout()->findChild<EssayConfigurationPanel*>();
    expandRow(panel, 0);
    EssayQuestionRow* row = panel->row(0);
    m.badge = row->findChild<QLabel*>("essayRowNumber")->size();
    m.rowGap = row->contentsMargins().bottom();
    EssayQuestionContent* editor = row->content();
    EssayGradesPanel* grades = editor->gradesPanel();
    const QRect cells(grades->mapTo(editor, QPoint(0, 0)), grades->size());
    m.editorInset = {editor->width() - cells.right() - 1, cells.top()};
    m.editorEndInset = cells.left();
    m.counterButton = grades->integerStepper()->plusButton()->size();
    auto* lines = editor->findChild<EssayLinesCustomizer*>();
    m.stepperButton = lines->countRow()->stepper()->plusButton()->size();
    m.stepperValueWidth = lines->countRow()->stepper()->valueLabel()->width();
    expandRow(panel, 1);
    m.numberButton = panel->row(1)->content()->findChild<EssayNumberCustomizer*>()->plusButton()->size();
    showTab(kKeyTab);
    auto* key = layout()->findChild<grades::GradesPanel*>();
    m.gradesTier = static_cast<int>(key->tier());
    EXPECT_EQ(key->tier(), grades::GradesPanel::tierFor(key->width()));
    return m;
  }
};

// A build resized across the arrangements' widths (800 for the window and for the
// panel, 600 for the window) shows every measure as a build made at the final size.
TEST_F(ArrangementTest, MeasuresFollowAResizeAsAFreshBuildShowsThem) {
  struct Step {
    int window;
    int questionsMargin;
    int badge;
    QPoint editorInset;
    int counter;
    int number;
    int stepper;
  };
  // The panel is about half a wide window: below 800 at 1024, above it at 1800.
  const Step steps[] = {
      {1800, 16, 26, {12, 10}, 28, 36, 26}, {1024, 16, 30, {16, 12}, 32, 40, 26},
      {700, 10, 30, {16, 12}, 32, 40, 26},  {560, 10, 30, {16, 12}, 32, 40, 28},
      {1800, 16, 26, {12, 10}, 28, 36, 26},
  };
  std::vector<ArrangementMeasures> fresh;
  for (const Step& step : steps) {
    resize(step.window);
    open(exam());
    fresh.push_back(measure());
  }
  resize(steps[0].window);
  open(exam());
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.window);
    resize(step.window);
    const ArrangementMeasures m = measure();
    EXPECT_EQ(m, fresh[i]);
    // What the arrangement states.
    const bool wide = step.badge == 26;
    EXPECT_EQ(m.questionsMargin, QPoint(step.questionsMargin, step.questionsMargin));
    EXPECT_EQ(m.badge, QSize(step.badge, step.badge));
    EXPECT_EQ(m.rowGap, wide ? 8 : 10);
    EXPECT_EQ(m.editorInset, step.editorInset);
    EXPECT_EQ(m.editorEndInset, step.editorInset.x());
    EXPECT_EQ(m.counterButton, QSize(step.counter, step.counter));
    EXPECT_EQ(m.numberButton, QSize(step.number, step.number));
    EXPECT_EQ(m.stepperButton, QSize(step.stepper, step.stepper));
    EXPECT_EQ(m.stepperValueWidth, step.stepper == 28 ? 40 : 36);
  }
}

} // namespace

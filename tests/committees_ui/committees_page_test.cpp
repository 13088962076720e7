#include "committee_ui_checks.h"
#include "committees_page_fixture.h"
#include "support/drawn_text_runs.h"
#include "support/glyph_direction.h"
#include "support/long_names.h"
#include "support/painted_colour.h"
#include "support/wait.h"

#include "committees/ui/committee_detail_pane.h"
#include "committees/ui/committee_list_item.h"
#include "committees/ui/committee_stats_bar.h"
#include "committees/ui/committees_page.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/choice_row.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/header_actions_controller.h"
#include "kit/ui/icon_view.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/search_field.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/theme_look.h"
#include "shell/ui/app_header.h"
#include "store/preferences_store.h"
#include "store/school/org_structure_service.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace veskar::committees {
namespace {

using testing::CommitteesPageTest;
using testing::settle;
using testing::typeText;

// A PNG encoder that holds every picture until released, so that a test can act while
// an export is surely under way. A test that ends early releases them on its way out.
struct HeldPngEncoder {
  HeldPngEncoder() = default;
  HeldPngEncoder(const HeldPngEncoder&) = delete;
  HeldPngEncoder& operator=(const HeldPngEncoder&) = delete;
  ~HeldPngEncoder() { *released = true; }
  std::shared_ptr<std::atomic_bool> released = std::make_shared<std::atomic_bool>(false);
  std::shared_ptr<std::atomic_int> arrived = std::make_shared<std::atomic_int>(0); // pictures that got here
  CommitteeDocsPngService::Encoder encoder() const {
    return [released = released, arrived = arrived](const QImage&) {
      ++*arrived;
      while (!*released)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return QByteArray("png");
    };
  }
};

std::vector<std::filesystem::path> pngFilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.path().extension() == ".png") out.push_back(e.path());
  return out;
}

TEST_F(CommitteesPageTest, EmptySchoolOffersCreationOnly) {
  open();
  ASSERT_NE(find("committeesEmpty"), nullptr);
  EXPECT_TRUE(window_->findChild<QLabel*>("emptyStateTitle")->text() == QStringLiteral("لا توجد لجان بعد"));
  EXPECT_EQ(page->headerActions().size(), 2U); // the statistics bar and "إنشاء اللجان"
  EXPECT_TRUE(page->headerKey().startsWith(QStringLiteral("committees:true:true:12:0:3")));
}

TEST_F(CommitteesPageTest, CreationAddsCommitteesAndAToast) {
  open();
  createMixed(3);
  EXPECT_EQ(page->controller().state().committees.size(), 3U);
  EXPECT_EQ(page->controller().state().assignedStudents, 12);
  EXPECT_EQ(toast(), QStringLiteral("تم إنشاء اللجان"));
  EXPECT_NE(find("selectCommitteeHint"), nullptr);
  // Recreating asks first.
  createMixed(2);
  confirm();
  EXPECT_EQ(page->controller().state().committees.size(), 2U);
}

TEST_F(CommitteesPageTest, ABadCountStaysInTheDialog) {
  open();
  page->createCommitteesFlow();
  settle(window_.get());
  typeText(find<QLineEdit>("committeeCountField"), QStringLiteral("٣"));
  click("dialogConfirm");
  auto* error = find<QLabel>("dialogError");
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->text(), QStringLiteral("أدخل عدد لجان صحيحاً (١ فأكثر)"));
  EXPECT_TRUE(page->controller().state().committees.empty());
}

TEST_F(CommitteesPageTest, OpeningACommitteeShowsItsMembersAndDeletingItLeavesTheHint) {
  open();
  createMixed(3);
  const auto first = page->controller().state().committees.front();
  page->openCommittee(first.id);
  settle(window_.get());
  auto* pane = find<CommitteeDetailPane>("committeeDetailPane");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->filtered().size(), 4U);
  page->deleteCommitteeFlow(first);
  settle(window_.get());
  confirm();
  EXPECT_EQ(kit::withoutBidiControls(toast()),
            QStringLiteral("تم حذف \"") + QString::fromStdString(first.name) + QStringLiteral("\""));
  EXPECT_NE(find("selectCommitteeHint"), nullptr);
}

// Before a committee is chosen, a wide page shows the list, a divider as tall as the
// page and the hint alone: no part of the detail pane (its composition button once
// stood as an empty box in the corner) and no stray dash for a divider.
TEST_F(CommitteesPageTest, BeforeACommitteeIsChosenTheWideDetailShowsOnlyItsHint) {
  open(1078); // the page's width in a window of 1200
  createMixed(3);
  clock_.advance(60000);                // the toast has gone
  for (const int width : {1078, 900}) { // and in a window of 1024
    SCOPED_TRACE(width);
    window_->resize(width, 700);
    settle(window_.get());
    auto* hint = find("selectCommitteeState");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(find("committeeDetailPane"), nullptr);
    EXPECT_EQ(find("compositionToggle"), nullptr);
    QFrame* divider = nullptr;
    for (auto* frame : page->findChildren<QFrame*>())
      if (frame->frameShape() == QFrame::VLine && frame->isVisible()) divider = frame;
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->width(), 1);
    EXPECT_EQ(divider->height(), hint->height());
    // The hint's side of the page, as the window shows it, is one plain colour in its
    // corner.
    const QImage shot = window_->grab(QRect(hint->mapTo(window_.get(), QPoint()), hint->size())).toImage();
    const QRect corner(0, 0, shot.width() / 3, shot.height() / 3);
    const QRgb plain = shot.pixel(corner.center());
    int marked = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
      for (int x = corner.left(); x <= corner.right(); ++x)
        if (shot.pixel(x, y) != plain) ++marked;
    EXPECT_EQ(marked, 0) << "something is drawn in the corner above the hint";
    if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(window_->grab().save(QString::fromLocal8Bit(dir) +
                                       QStringLiteral("/committees-none-chosen-%1-light.png").arg(width)));
    }
  }
}

// The wide page's invitation: the information symbol in the primary colour above the
// text, which is muted (the text colour at 60 %), in both themes.
TEST_F(CommitteesPageTest, TheInvitationShowsItsSymbolAboveAMutedText) {
  open(1078);
  createMixed(3);
  clock_.advance(60000);
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    settle(window_.get());
    auto* icon = find<kit::IconView>("selectCommitteeIcon");
    auto* text = find<QLabel>("selectCommitteeHint");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(icon->name().view(), "info_outline");
    EXPECT_EQ(text->text(), QStringLiteral("اختر لجنة لعرض طلابها"));
    const QRect iconAt(icon->mapTo(window_.get(), QPoint()), icon->size());
    const QRect textAt(text->mapTo(window_.get(), QPoint()), text->size());
    EXPECT_LE(iconAt.bottom(), textAt.top());
    EXPECT_LE(std::abs(iconAt.center().x() - textAt.center().x()), 1);
    // The strongest ink of the text stays well short of the full text colour (where the
    // joined letters overlap, the muted colour covers itself twice, so it is no fixed
    // shade).
    const QImage shot = window_->grab(textAt).toImage();
    const QColor ink = veskar::testing::strongestInk(shot);
    const QColor full = kit::AppTheme::current().color(&kit::ColorScheme::onSurface);
    EXPECT_GT(veskar::testing::colourDistance(ink, full), 90)
        << ink.name().toStdString() << " is the full text colour";
  }
  kit::installAppTheme(kit::AppTheme::lightTheme());
}

// A committee of the list is reached with Tab and opened with Enter or Space, as a
// click opens it.
TEST_F(CommitteesPageTest, ACommitteeOfTheListOpensFromTheKeyboard) {
  open(1078);
  createMixed(3);
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  const auto& committees = page->controller().state().committees;
  auto* add = find<QAbstractButton>("addCommittee");
  ASSERT_NE(add, nullptr);
  QWidget* item = nullptr;
  for (auto* w : page->findChildren<QWidget*>("committeeListItem"))
    if (w->property("committeeId").toString().toStdString() == committees[1].id) item = w;
  ASSERT_NE(item, nullptr);
  // The list is one stop: from the first item, the arrows walk it in order.
  QWidget* first = nullptr;
  for (auto* w : page->findChildren<QWidget*>("committeeListItem"))
    if (w->property("committeeId").toString().toStdString() == committees[0].id) first = w;
  ASSERT_NE(first, nullptr);
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Down);
  ASSERT_EQ(QApplication::focusWidget(), item);
  QTest::keyClick(item, Qt::Key_Return);
  settle(window_.get());
  auto* pane = find<CommitteeDetailPane>("committeeDetailPane");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(find<kit::LineClampLabel>("detailName")->text(), QString::fromStdString(committees[1].name));
  EXPECT_EQ(QApplication::focusWidget(), item) << "the focus stays in the list";
}

TEST_F(CommitteesPageTest, SearchMatchesNameRoomAndSupervisor) {
  open();
  page->createCommitteesFlow();
  settle(window_.get());
  click("modeFresh");
  typeText(find<QLineEdit>("committeeCountField"), QStringLiteral("5"));
  click("dialogConfirm");
  auto c = page->controller().state().committees[2];
  c.room = "B-12";
  page->controller().updateCommittee(c);
  settle(window_.get());
  EXPECT_EQ(page->headerActions().size(), 4U); // search, statistics, primary, menu
  page->setQuery(QStringLiteral(" b-1"));
  ASSERT_EQ(page->visibleCommittees().size(), 1U);
  EXPECT_EQ(page->visibleCommittees()[0].id, c.id);
}

TEST_F(CommitteesPageTest, RosterExportAsksTheExamHeaderAndRevealsTheFile) {
  open();
  createMixed(2);
  page->exportDocsFlow();
  settle(window_.get());
  click("docRoster");
  typeText(find<QLineEdit>("headerSubject"), QStringLiteral("رياضيات"));
  QTest::mouseClick(find<QAbstractButton>("dialogConfirm"), Qt::LeftButton);
  // The file is written off the UI thread while the page shows it is busy and starts
  // no other export.
  EXPECT_TRUE(page->exporting());
  EXPECT_TRUE(window_->findChild<QWidget*>("exportBusy")->isVisible());
  EXPECT_TRUE(reveals.empty());
  page->exportDocsFlow();
  EXPECT_EQ(find("docRoster"), nullptr);
  veskar::test::waitUntil([&] { return !page->exporting(); });
  settle(window_.get());
  EXPECT_FALSE(window_->findChild<QWidget*>("exportBusy")->isVisible());
  ASSERT_EQ(reveals.size(), 1U);
  EXPECT_TRUE(std::filesystem::exists(reveals[0].toStdString()));
  // The path reads as the other paths of the program do, whatever its names' script.
  EXPECT_EQ(toast(),
            QStringLiteral("تم التصدير (PDF): ") + kit::pathRun(QDir::toNativeSeparators(reveals[0])));
}

// With nothing on the desktop to open it, the written roster is not lost from sight: the
// toast says so, names the file's place and offers to open its folder.
TEST_F(CommitteesPageTest, AnExportNothingOpensNamesItsPlaceInTheToast) {
  revealOpens = false;
  open(1200);
  window_->resize(1200, 800);
  createMixed(2);
  page->exportDocsFlow();
  settle(window_.get());
  click("docRoster");
  QTest::mouseClick(find<QAbstractButton>("dialogConfirm"), Qt::LeftButton);
  veskar::test::waitUntil([&] { return !page->exporting(); });
  settle(window_.get());
  ASSERT_EQ(reveals.size(), 1U);
  const QString file = reveals[0];
  EXPECT_TRUE(std::filesystem::is_regular_file(file.toStdString()));
  EXPECT_EQ(toast(), QStringLiteral("تم التصدير (PDF) وتعذّر فتحه. تجده في: ") +
                         kit::pathRun(QDir::toNativeSeparators(file)));
  auto* action = find<QAbstractButton>("appToastAction");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("فتح المجلد"));
  if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(window_->grab().save(QString::fromLocal8Bit(dir) +
                                     QStringLiteral("/committees-export-unopened.png")));
  }
  QTest::mouseClick(action, Qt::LeftButton);
  settle(window_.get());
  ASSERT_EQ(reveals.size(), 2U);
  EXPECT_EQ(reveals[1], QFileInfo(file).absolutePath());
}

// An export can be cancelled from the page, and leaving the page never waits for one:
// in both cases no picture is left behind. While pictures are being made the window
// still repaints: they never take the pool that Qt's painting on the UI thread waits
// for (it splits large fills over Qt's global pool), which held every repaint before.
TEST_F(CommitteesPageTest, ExportsAreCancelledOrLetGoWithoutWaiting) {
  HeldPngEncoder held;
  encoder = held.encoder();
  open();
  createMixed(2);
  const auto startStickers = [&] {
    page->exportDocsFlow();
    settle(window_.get());
    click("docStickers");
    click("formatPng");
    ASSERT_TRUE(page->exporting());
  };
  startStickers();
  veskar::test::waitUntil([&] { return *held.arrived > 0; });
  // Pictures being painted split their fills over the global pool for a moment; held
  // ones must not keep it busy (the grab below would wait for it for ever).
  ASSERT_TRUE(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000));
  EXPECT_FALSE(window_->grab().isNull());
  auto* bar = find<QProgressBar>("exportBusy");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->format().startsWith(QStringLiteral("جارٍ التصدير"))) << bar->format().toStdString();
  click("cancelExport");
  EXPECT_FALSE(find<QAbstractButton>("cancelExport")->isEnabled());
  *held.released = true;
  veskar::test::waitUntil([&] { return !page->exporting(); });
  settle(window_.get());
  EXPECT_EQ(toast(), QStringLiteral("تم إلغاء التصدير"));
  EXPECT_EQ(find("exportBusy"), nullptr);
  EXPECT_TRUE(reveals.empty());
  EXPECT_EQ(pngFilesUnder(root / "Documents"), std::vector<std::filesystem::path>{});

  *held.released = false;
  startStickers();
  delete page; // returns while the pictures are still held
  page = nullptr;
  *held.released = true;
  ASSERT_TRUE(kit::BackgroundJob::waitForDetached());
  QApplication::processEvents();
  EXPECT_EQ(pngFilesUnder(root / "Documents"), std::vector<std::filesystem::path>{});
  EXPECT_TRUE(reveals.empty());
}

TEST_F(CommitteesPageTest, MovingWithOneCommitteeAndSignsAsPng) {
  open();
  createMixed(1);
  const auto only = page->controller().state().committees.front();
  page->moveStudentFlow(only, page->controller().membersOf(only.id).front());
  EXPECT_EQ(toast(), QStringLiteral("لا توجد لجنة أخرى للنقل إليها"));

  page->exportDocsFlow();
  settle(window_.get());
  click("docSign");
  click("formatPng");
  veskar::test::waitUntil([&] { return !page->exporting(); });
  ASSERT_EQ(reveals.size(), 1U);
  EXPECT_TRUE(std::filesystem::is_directory(reveals[0].toStdString()));
  EXPECT_TRUE(toast().startsWith(QStringLiteral("تم التصدير (PNG): ")));
}

// Names typed in Latin letters that end in a sign read in their own order wherever the page
// shows them, alone or inside an Arabic line, and an Arabic name is drawn as before: the
// list's second line, the detail's line, a member's row, the move dialog, its confirmation
// and toast, and the compact page's title, which keeps to the start side.
TEST_F(CommitteesPageTest, TypedNamesReadInTheirOwnOrderAcrossThePage) {
  using veskar::testing::drawnInOrder;
  using veskar::testing::drawnRuns;
  using veskar::testing::drawnTexts;
  open(1200);
  createMixed(2);
  auto c = page->controller().state().committees.front();
  const model::Committee other = page->controller().state().committees.back();
  c.name = "Smith, J.";
  c.room = "B-12.";
  c.supervisor = "Mr. Smith Jr.";
  ASSERT_TRUE(page->controller().updateCommittee(c));
  const std::string movedId = page->controller().membersOf(c.id).front().studentId;
  for (model::Student s : students.getAll(veskar::testing::kFixtureSchoolId))
    if (s.id == movedId) {
      s.name = "(Ali) Hassan.";
      s.academicNumber = "B-12.";
      students.save(s);
    }
  page->controller().load();
  page->openCommittee(c.id);
  settle(window_.get());
  const auto expectWhole = [](QWidget* widget, const QStringList& names) {
    ASSERT_NE(widget, nullptr);
    const auto runs = drawnRuns(widget);
    for (const QString& name : names)
      EXPECT_TRUE(drawnInOrder(runs, name)) << name.toStdString() << " in " << drawnTexts(runs);
  };
  for (auto* item : window_->findChildren<QFrame*>("committeeListItem"))
    if (item->property("committeeId").toString() == QString::fromStdString(c.id))
      expectWhole(item, {"Smith, J.", "B-12.", "Mr. Smith Jr."});
  expectWhole(find("detailDetails"), {"B-12.", "Mr. Smith Jr.", "المراقب"});
  auto* members = find<QListView>("memberList");
  ASSERT_NE(members, nullptr);
  expectWhole(members->viewport(), {"(Ali) Hassan.", "B-12."});

  CommitteeMember moved;
  for (const auto& m : page->controller().membersOf(c.id))
    if (m.studentId == movedId) moved = m;
  page->moveStudentFlow(c, moved);
  settle(window_.get());
  expectWhole(find("moveStudentDialog"), {"(Ali) Hassan."});
  kit::ChoiceRow* target = nullptr;
  for (auto* row : window_->findChildren<kit::ChoiceRow*>("moveTarget"))
    if (row->isVisible()) target = row;
  ASSERT_NE(target, nullptr);
  QTest::mouseClick(target, Qt::LeftButton);
  settle(window_.get());
  expectWhole(find("confirmDialogMessage"), {"(Ali) Hassan.", QString::fromStdString(other.name)});
  confirm();
  ASSERT_NE(kit::AppToast::current(), nullptr);
  expectWhole(kit::AppToast::current()->findChild<kit::LineClampLabel*>("appToastMessage"),
              {"(Ali) Hassan.", QString::fromStdString(other.name)});
  EXPECT_EQ(kit::withoutBidiControls(toast()),
            QStringLiteral("تم نقل \"(Ali) Hassan.\" إلى ") + QString::fromStdString(other.name));

  window_->resize(700, 800);
  settle(window_.get());
  page->openCommittee(c.id);
  settle(window_.get());
  auto* title = find<kit::LineClampLabel>("detailPageTitle");
  ASSERT_NE(title, nullptr);
  const auto runs = drawnRuns(title);
  EXPECT_TRUE(drawnInOrder(runs, "Smith, J.")) << drawnTexts(runs);
  EXPECT_GT(veskar::testing::drawnRightEnd(runs), title->width() - 12)
      << "the title stands on the start side";
}

// Each state of the school's committees offers its step in the header with that step's
// symbol; the menu's entries show their second lines and the ones that need seated
// students are greyed until there are some. The empty page shows its symbols too.
TEST_F(CommitteesPageTest, TheHeaderStepsCarryTheirSymbolsAndTheMenuItsSecondLines) {
  using testing::emptyStateShows;
  using testing::showsSymbol;
  open(1200);
  window_->resize(1200, 800);
  underHeader();
  auto* empty = find("committeesEmpty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(emptyStateShows(empty, "meeting_room"));
  EXPECT_FALSE(emptyStateShows(empty, "school"));
  EXPECT_TRUE(showsSymbol(find<QPushButton>("emptyStateAction")->icon(), "add_business"));

  struct Entry {
    QString title;
    QString secondLine;
    bool enabled;
  };
  const auto entries = [&] {
    std::vector<Entry> out;
    auto* button = find<QToolButton>("committeesMenu");
    if (!button) return out;
    for (QAction* a : button->menu()->actions()) {
      auto* view = qobject_cast<QWidgetAction*>(a)->defaultWidget();
      auto* second = view->findChild<QLabel*>("menuEntrySecondLine");
      out.push_back({view->findChild<QLabel*>("menuEntryTitle")->text(), second ? second->text() : QString(),
                     a->isEnabled() && view->isEnabled()});
    }
    return out;
  };
  const QString recreate = QStringLiteral("إعادة إنشاء اللجان"), seats = QStringLiteral("إسناد أرقام الجلوس"),
                exportDocs = QStringLiteral("تصدير المستندات"), clear = QStringLiteral("مسح التوزيع");
  const QString recreateLine = QStringLiteral("يحذف اللجان الحالية وتوزيعها"),
                clearLine = QStringLiteral("يُفرغ اللجان ويُبقيها");
  struct Step {
    std::function<void()> act;
    const char* button;
    std::string_view symbol;
    std::vector<Entry> menu;
  };
  const std::vector<Step> steps{
      {[] {}, "createCommittees", "add_business", {}},
      {[&] { createFresh(3); },
       "distributeStudents",
       "groups",
       {{recreate, recreateLine, true}, {seats, {}, false}, {clear, clearLine, false}}},
      {[&] {
         createMixed(3);
         confirm();
       },
       "exportDocs",
       "print",
       {{recreate, recreateLine, true}, {seats, {}, true}, {exportDocs, {}, true}, {clear, clearLine, true}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    step.act();
    settle(window_.get());
    auto* button = find<QPushButton>(step.button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(showsSymbol(button->icon(), step.symbol));
    const auto shown = entries();
    ASSERT_EQ(shown.size(), step.menu.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].title, step.menu[i].title) << i;
      EXPECT_EQ(shown[i].secondLine, step.menu[i].secondLine) << i;
      EXPECT_EQ(shown[i].enabled, step.menu[i].enabled) << i;
    }
  }
  auto* menuButton = find<QToolButton>("committeesMenu");
  EXPECT_TRUE(showsSymbol(menuButton->icon(), "more_vert"));
  // The second line is in small grey type; a click on the entry closes the menu and
  // runs it.
  QMenu* menu = menuButton->menu();
  menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
  settle(window_.get());
  QWidget* clearView = nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == "clear") clearView = qobject_cast<QWidgetAction*>(a)->defaultWidget();
  ASSERT_NE(clearView, nullptr);
  auto* title = clearView->findChild<QLabel*>("menuEntryTitle");
  auto* second = clearView->findChild<QLabel*>("menuEntrySecondLine");
  EXPECT_LT(QFontInfo(second->font()).pixelSize(), QFontInfo(title->font()).pixelSize());
  EXPECT_EQ(second->palette().color(QPalette::WindowText),
            kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant));
  QTest::mouseClick(clearView, Qt::LeftButton);
  settle(window_.get());
  EXPECT_FALSE(menu->isVisible());
  confirm();
  EXPECT_EQ(page->controller().state().assignedStudents, 0);
  EXPECT_EQ(toast(), QStringLiteral("تم مسح التوزيع"));
}

// The header's main button stands inside the bar as its other controls do: as tall as
// the search field, with as much room above it as below, clear of the bar's edges, in the
// wide header and in the compact one, before and after the school has committees.
TEST_F(CommitteesPageTest, TheHeaderButtonStandsInsideTheBarLikeItsOtherControls) {
  open(1200);
  window_->resize(1200, 800);
  underHeader();
  shell::AppHeader::Params params;
  params.controller = &headerActions;
  params.compact = true;
  auto* compact = new shell::AppHeader(params, window_.get());
  compact->setObjectName("compactHeader");
  qobject_cast<QVBoxLayout*>(window_->layout())->insertWidget(0, compact);
  settle(window_.get());
  QWidget* wide = nullptr;
  for (auto* header : window_->findChildren<shell::AppHeader*>())
    if (header != compact) wide = header;
  ASSERT_NE(wide, nullptr);

  for (const auto& [step, main] : {std::pair{0, "createCommittees"}, {5, "distributeStudents"}}) {
    if (step > 0) createFresh(step);
    for (QWidget* header : {wide, static_cast<QWidget*>(compact)}) {
      SCOPED_TRACE(main + std::string(header == compact ? " compact" : " wide"));
      auto* button = header->findChild<QPushButton*>(main);
      ASSERT_NE(button, nullptr);
      const QRect box(button->mapTo(header, QPoint()), button->size());
      EXPECT_EQ(box.height(), 36);
      EXPECT_NEAR(box.top(), header->height() - 1 - box.bottom(), 1) << "as much room above as below";
      EXPECT_GE(box.top(), 6);
      // The bar's other controls, the statistics' breakdown button among them, take the
      // same height on the same line.
      for (const char* other : {"committeeSearch", "committeesMenu", "statBreakdown"})
        if (auto* control = header->findChild<QWidget*>(other); control && control->isVisible()) {
          EXPECT_EQ(control->height(), 36) << other;
          EXPECT_NEAR(control->mapTo(header, control->rect().center()).y(), box.center().y(), 1) << other;
        }
      if (step == 0) {
        EXPECT_NE(header->findChild<QWidget*>("statBreakdown"), nullptr);
      }
    }
  }
}

// Compact or wide goes by the window's width, not the page's: beside a rail the page is
// narrower than 800 in a window of 800 or more, and still lists the committees with the
// chosen one beside them. Narrowed across 800 the window turns it compact, where opening
// a committee pushes a page of its own; widened again it stands wide once more.
TEST_F(CommitteesPageTest, TheArrangementFollowsTheWindowsWidthNotThePages) {
  open(1000);
  window_->layout()->setContentsMargins(250, 0, 0, 0); // the rail's room
  createMixed(3);
  clock_.advance(60000);
  const std::string first = page->controller().state().committees.front().id;
  for (const auto& [width, compact] : {std::pair{850, false}, {790, true}, {1000, false}, {780, true}}) {
    SCOPED_TRACE(width);
    window_->resize(width, 700);
    settle(window_.get());
    ASSERT_LT(page->width(), 800);
    page->openCommittee(first);
    settle(window_.get());
    auto* stack = find<QStackedWidget>("committeesMasterDetail");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentIndex(), compact ? 1 : 0);
    EXPECT_NE(find("committeeDetailPane"), nullptr);
    EXPECT_EQ(find("committeeList") != nullptr, !compact) << "the list beside the committee";
  }
}

// The window crossing 800 while a committee is open keeps what the teacher set in its
// pane: the search with the focus in it, the page size, the grade and the open
// composition; the committee stays on view, on its own page in a compact window.
TEST_F(CommitteesPageTest, CrossingEightHundredKeepsThePanesSearchFiltersAndFocus) {
  open(1000);
  createMixed(1);
  clock_.advance(60000);
  page->openCommittee(page->controller().state().committees.front().id);
  settle(window_.get());
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  auto* pane = find<CommitteeDetailPane>("committeeDetailPane");
  ASSERT_NE(pane, nullptr);
  find<QComboBox>("pageSize")->setCurrentIndex(1);
  find<QComboBox>("gradeFilter")->setCurrentIndex(1);
  QTest::mouseClick(find<QPushButton>("compositionToggle"), Qt::LeftButton);
  auto* search = find<QLineEdit>("memberSearch");
  search->setFocus(Qt::MouseFocusReason);
  typeText(search, QStringLiteral("م"));
  settle(window_.get());
  const QString grade = find<QComboBox>("gradeFilter")->currentText();
  const std::size_t filtered = pane->filtered().size();
  for (const int width : {700, 1000, 780, 1200}) {
    SCOPED_TRACE(width);
    window_->resize(width, 700);
    settle(window_.get());
    auto* shown = find<CommitteeDetailPane>("committeeDetailPane");
    ASSERT_NE(shown, nullptr) << "the committee left the screen";
    EXPECT_EQ(shown, pane) << "the pane was made anew";
    EXPECT_EQ(find<QLineEdit>("memberSearch")->text(), QStringLiteral("م"));
    EXPECT_EQ(find<QComboBox>("pageSize")->currentData().toInt(), 100);
    EXPECT_EQ(find<QComboBox>("gradeFilter")->currentText(), grade);
    EXPECT_TRUE(pane->compositionExpanded());
    EXPECT_EQ(pane->filtered().size(), filtered);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("memberSearch"));
  }
  // The next letters go on into the search.
  typeText(QApplication::focusWidget(), QStringLiteral("ح"));
  EXPECT_EQ(find<QLineEdit>("memberSearch")->text(), QStringLiteral("مح"));
}

// The committees of the list's rows shown, top to bottom, and the rows themselves.
std::vector<std::pair<std::string, QWidget*>> shownCommitteeRows(QWidget* window) {
  std::vector<std::pair<int, std::pair<std::string, QWidget*>>> rows;
  for (auto* row : window->findChildren<QFrame*>("committeeListItem"))
    if (row->isVisible())
      rows.push_back(
          {row->mapTo(window, QPoint()).y(), {row->property("committeeId").toString().toStdString(), row}});
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<std::string, QWidget*>> out;
  for (auto& [y, row] : rows)
    out.push_back(row);
  return out;
}

// Of forty committees only the rows in view are made. A search hides the rows it leaves
// out, and taking it back shows the same rows again in the committees' order; a
// committee added while the search holds appears in its place among those it finds.
TEST_F(CommitteesPageTest, TheListMakesTheRowsInViewAndKeepsThemThroughASearch) {
  open(1000);
  createFresh(40);
  const auto committees = page->controller().state().committees;
  ASSERT_EQ(committees.size(), 40U);
  const auto before = shownCommitteeRows(window_.get());
  ASSERT_GE(before.size(), 5U);
  EXPECT_LT(window_->findChildren<QFrame*>("committeeListItem").size(), 40U);
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(before[i].first, committees[i].id) << i;

  page->setQuery(QStringLiteral("رقم 3")); // "اللجنة رقم 30" to "اللجنة رقم 39"
  settle(window_.get());
  auto found = shownCommitteeRows(window_.get());
  ASSERT_EQ(found.size(), 10U);
  for (std::size_t i = 0; i < found.size(); ++i)
    EXPECT_EQ(found[i].first, committees[29 + i].id) << i;

  model::Committee added = page->controller().blankCommittee();
  added.name = "اللجنة رقم 3 الإضافية";
  ASSERT_TRUE(page->controller().addCommittee(added));
  settle(window_.get());
  found = shownCommitteeRows(window_.get());
  ASSERT_EQ(found.size(), 11U);
  EXPECT_EQ(found.back().first, page->controller().state().committees.back().id);

  page->setQuery({});
  settle(window_.get());
  const auto after = shownCommitteeRows(window_.get());
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, committees[i].id) << i;
    EXPECT_EQ(after[i].second, before[i].second) << "the row of committee " << i << " was made anew";
  }
}

// Five committees bring the search field: 36 high, at most 340 wide, a meeting-room
// symbol at its start and "مسح" at its end while it holds text. A long name and a long
// supervisor each stay on one line of the list, cut with an ellipsis, whole in the
// tooltip; the list ends with the outlined "لجنة جديدة".
TEST_F(CommitteesPageTest, TheSearchFieldAndTheListsLongNames) {
  using testing::showsSymbol;
  open(1200);
  window_->resize(1200, 800);
  underHeader();
  createFresh(5);
  auto* search = find<kit::SearchField>("committeeSearch");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->height(), 36);
  EXPECT_EQ(search->maximumWidth(), 340);
  EXPECT_LE(search->width(), 340);
  EXPECT_TRUE(showsSymbol(search->findChild<QAction*>("searchFieldIcon")->icon(), "meeting_room"));
  EXPECT_EQ(search->clearAction()->toolTip(), QStringLiteral("مسح"));
  EXPECT_FALSE(search->clearAction()->isVisible());
  typeText(search, QStringLiteral("الثانية"));
  EXPECT_EQ(page->query(), QStringLiteral("الثانية"));
  EXPECT_EQ(page->visibleCommittees().size(), 1U);
  EXPECT_TRUE(search->clearAction()->isVisible());
  search->clearAction()->trigger();
  EXPECT_TRUE(page->query().isEmpty());
  EXPECT_EQ(page->visibleCommittees().size(), 5U);

  auto c = page->controller().state().committees.front();
  const std::string name =
      std::string(veskar::testing::longnames::kCommittee) + " — " + veskar::testing::longnames::kSchool;
  c.name = name;
  c.room = "B-12";
  c.supervisor =
      std::string(veskar::testing::longnames::kSupervisor) + " " + veskar::testing::longnames::kStudent;
  ASSERT_TRUE(page->controller().updateCommittee(c));
  settle(window_.get());
  kit::LineClampLabel* shownName = nullptr;
  kit::LineClampLabel* shownDetails = nullptr;
  for (auto* item : window_->findChildren<QFrame*>("committeeListItem"))
    if (item->property("committeeId").toString() == QString::fromStdString(c.id)) {
      shownName = item->findChild<kit::LineClampLabel*>("committeeItemName");
      shownDetails = item->findChild<kit::LineClampLabel*>("committeeItemDetails");
    }
  ASSERT_TRUE(shownName && shownDetails);
  for (auto* label : {shownName, shownDetails}) {
    EXPECT_TRUE(label->isElided()) << label->objectName().toStdString();
    ASSERT_EQ(label->shownLines().size(), 1);
    EXPECT_LT(label->shownLines().front().size(), label->text().size());
    EXPECT_EQ(label->toolTip(), label->text());
  }
  EXPECT_EQ(shownName->text(), QString::fromStdString(name));

  auto* add = find<QPushButton>("addCommittee");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->property("variant").toString(), QStringLiteral("outlined"));
  EXPECT_TRUE(showsSymbol(add->icon(), "add"));
}

// The page with committees, wide with the first committee beside the list and compact
// with its own detail page, in one theme; written to VESKAR_SCREENS_DIR when it is set.
class CommitteesScreens : public CommitteesPageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CommitteesScreens, WideAndCompact) {
  const bool dark = GetParam();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1280);
  createMixed(3);
  auto c = page->controller().state().committees.front();
  c.room = "B-12";
  c.supervisor = "أ. خالد";
  page->controller().updateCommittee(c);
  page->openCommittee(c.id);
  settle(window_.get());
  QTest::mouseClick(find<QPushButton>("compositionToggle"), Qt::LeftButton);
  clock_.advance(60000); // the toast has gone
  settle(window_.get());
  const auto save = [&](const char* what) {
    const QImage image = window_->grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
    if (dir.isEmpty()) return;
    ASSERT_TRUE(image.save(QString::fromLocal8Bit(dir) +
                           QStringLiteral("/committees-%1-%2.png")
                               .arg(QLatin1String(what))
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
  };
  save("wide");
  window_->resize(700, 800);
  settle(window_.get());
  page->openCommittee(c.id);
  settle(window_.get());
  EXPECT_NE(find<CommitteeDetailPane>("committeeDetailPane"), nullptr);
  save("compact");
}

// At the window's opening size the header bar's grades menu is the kit's outlined button:
// its label drawn in the primary colour's words shade over the page, with its own "▾" and no native box.
TEST_P(CommitteesScreens, TheGradesMenuIsAnOutlinedKitButtonAtTheOpeningWindow) {
  const bool dark = GetParam();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1200);
  window_->resize(1200, 800);
  createMixed(3);
  underHeader();
  clock_.advance(60000); // the toast has gone
  settle(window_.get());
  auto* menu = find<QToolButton>("statBreakdown");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->text().endsWith(QStringLiteral("▾")));
  const QImage image = window_->grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QRect place(menu->mapTo(window_.get(), QPoint()), menu->size());
  const QColor primary = kit::wordsOf(kit::AppTheme::current().color(&kit::ColorScheme::primary));
  const QColor page =
      image.pixelColor(place.center().x(), place.top() >= 3 ? place.top() - 3 : place.bottom() + 3);
  const auto near = [](const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <
           tolerance;
  };
  int inPrimary = 0, onPage = 0;
  for (int y = place.top() + 2; y < place.bottom() - 1; ++y)
    for (int x = place.left() + 2; x < place.right() - 1; ++x) {
      const QColor c = image.pixelColor(x, y);
      inPrimary += near(c, primary, 40);
      onPage += near(c, page, 12);
    }
  EXPECT_GT(inPrimary, 40) << "the label is in the primary colour";
  // Inside its outline the button shows the page it stands on, not a grey bevel.
  EXPECT_GT(onPage, (place.width() - 4) * (place.height() - 4) / 2);
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (!dir.isEmpty()) {
    ASSERT_TRUE(image.save(QString::fromLocal8Bit(dir) +
                           QStringLiteral("/committees-grades-menu-1200-%1.png")
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
  }
}

// A change made from the page (here an edit of the open committee) updates the list
// and detail where they stand: the same rows and pane, the query, the selection, the
// member search, the open composition panel and the list's scroll all stay, and a
// narrow window stays on the committee's own page.
TEST_P(CommitteesScreens, AnEditKeepsTheUsersPlace) {
  const bool dark = GetParam();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1100);
  window_->resize(1100, 520);
  createMixed(12);
  clock_.advance(60000);
  page->setQuery(QStringLiteral("اللجنة"));
  const auto committees = page->controller().state().committees;
  ASSERT_EQ(committees.size(), 12U);
  const auto target = committees[8];
  page->openCommittee(target.id);
  settle(window_.get());
  auto* list = find<QScrollArea>("committeeList");
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
  const int scrolled = list->verticalScrollBar()->value();
  typeText(find<QLineEdit>("memberSearch"), QStringLiteral("ع"));
  QTest::mouseClick(find<QPushButton>("compositionToggle"), Qt::LeftButton);
  settle(window_.get());
  auto* pane = find<CommitteeDetailPane>("committeeDetailPane");
  ASSERT_TRUE(pane->compositionExpanded());
  const auto rows = window_->findChildren<QFrame*>("committeeListItem");

  auto edited = target;
  edited.room = "B-12";
  ASSERT_TRUE(page->controller().updateCommittee(edited));
  settle(window_.get());
  EXPECT_EQ(find<CommitteeDetailPane>("committeeDetailPane"), pane);
  EXPECT_EQ(window_->findChildren<QFrame*>("committeeListItem"), rows);
  EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(page->query(), QStringLiteral("اللجنة"));
  EXPECT_EQ(page->selectedId(), std::optional<std::string>(target.id));
  EXPECT_EQ(find<QLineEdit>("memberSearch")->text(), QStringLiteral("ع"));
  EXPECT_TRUE(pane->compositionExpanded());
  EXPECT_EQ(kit::withoutBidiControls(find<kit::LineClampLabel>("detailDetails")->text()),
            QStringLiteral("القاعة: B-12"));
  int shownRoom = 0;
  for (auto* label : window_->findChildren<kit::LineClampLabel*>("committeeItemDetails"))
    shownRoom +=
        label->isVisible() && kit::withoutBidiControls(label->text()) == QStringLiteral("القاعة: B-12");
  EXPECT_EQ(shownRoom, 1);
  const QImage image = window_->grab().toImage();
  ASSERT_FALSE(image.isNull());
  if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
    ASSERT_TRUE(image.save(QString::fromLocal8Bit(dir) +
                           QStringLiteral("/committees-after-edit-%1.png")
                               .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));
  }

  // Narrow: the committee's own page stays open through a change.
  window_->resize(700, 800);
  settle(window_.get());
  page->openCommittee(target.id);
  settle(window_.get());
  ASSERT_NE(find("detailBack"), nullptr);
  edited.name = "لجنة القاعة الكبرى";
  ASSERT_TRUE(page->controller().updateCommittee(edited));
  settle(window_.get());
  ASSERT_NE(find("detailBack"), nullptr);
  EXPECT_EQ(find<kit::LineClampLabel>("detailPageTitle")->text(), QStringLiteral("لجنة القاعة الكبرى"));
}

// The page in the window the program opens at and in the smallest one, under its header:
// six committees bring the search field, one with a long name; the first committee is
// open. Its toolbar, list and pager keep a readable width of at most 760 at the start,
// and the pager runs right to left as the window shows it: the first page's button at
// the right, the chevrons towards the first page pointing right. (The screen check
// draws the same page for the pictures.)
TEST_P(CommitteesScreens, TheOpenCommitteeAtTheOpeningAndSmallestWindows) {
  const bool dark = GetParam();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1200);
  window_->resize(1200, 800);
  underHeader();
  createMixed(6);
  auto committees = page->controller().state().committees;
  committees[1].name =
      std::string(veskar::testing::longnames::kCommittee) + " — " + veskar::testing::longnames::kSchool;
  ASSERT_TRUE(page->controller().updateCommittee(committees[1]));
  auto first = committees.front();
  first.room = "B-12";
  first.supervisor = "أ. خالد";
  ASSERT_TRUE(page->controller().updateCommittee(first));
  page->openCommittee(first.id);
  clock_.advance(60000); // the toast has gone
  settle(window_.get());
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(size.width());
    window_->resize(size);
    settle(window_.get());
    ASSERT_NE(find("committeeSearch"), nullptr);
    auto* holder = find("readableHolder");
    auto* column = find("rosterColumn");
    ASSERT_TRUE(holder && column);
    EXPECT_EQ(column->width(), std::min(760, holder->width()));
    EXPECT_EQ(column->mapTo(window_.get(), QPoint(column->width(), 0)).x(),
              holder->mapTo(window_.get(), QPoint(holder->width(), 0)).x())
        << "the column stands at the start (the right)";
    EXPECT_EQ(column->mapTo(window_.get(), QPoint()).y(), holder->mapTo(window_.get(), QPoint()).y());
    // The pager as the window draws it.
    std::map<std::string, QWidget*> step;
    for (const char* name : {"pagerFirst", "pagerPrevious", "pagerMenu", "pagerNext", "pagerLast"}) {
      step[name] = find(name);
      ASSERT_NE(step[name], nullptr) << name;
    }
    const auto x = [&](const char* name) { return step[name]->mapTo(window_.get(), QPoint()).x(); };
    EXPECT_GT(x("pagerFirst"), x("pagerPrevious"));
    EXPECT_GT(x("pagerPrevious"), x("pagerMenu"));
    EXPECT_GT(x("pagerMenu"), x("pagerNext"));
    EXPECT_GT(x("pagerNext"), x("pagerLast"));
    for (const auto& [name, left] : std::vector<std::pair<const char*, bool>>{
             {"pagerFirst", false}, {"pagerPrevious", false}, {"pagerNext", true}, {"pagerLast", true}})
      EXPECT_EQ(veskar::testing::chevronsPointLeft(testing::inkOf(window_.get(), step[name])), left) << name;
    // The page menu's arrow comes after its text: its leftmost ink is a triangle pointing
    // down (wider at its top than at its bottom).
    const QImage menuInk = testing::inkOf(window_.get(), step["pagerMenu"]).toImage();
    const auto inked = [&](int col, int row) { return qAlpha(menuInk.pixel(col, row)) > 0; };
    int from = 0;
    while (from < menuInk.width() && [&] {
      for (int row = 0; row < menuInk.height(); ++row)
        if (inked(from, row)) return false;
      return true;
    }())
      ++from;
    int to = from;
    const auto columnInked = [&](int col) {
      for (int row = 0; row < menuInk.height(); ++row)
        if (inked(col, row)) return true;
      return false;
    };
    while (to + 1 < menuInk.width() && columnInked(to + 1))
      ++to;
    std::vector<int> rowWidths;
    for (int row = 0; row < menuInk.height(); ++row) {
      int w = 0;
      for (int col = from; col <= to; ++col)
        w += inked(col, row);
      if (w > 0) rowWidths.push_back(w);
    }
    ASSERT_GE(rowWidths.size(), 3U);
    EXPECT_GT(rowWidths.front(), rowWidths.back()) << "the leftmost ink of the page menu is not its arrow";
    EXPECT_LT(to - from, step["pagerMenu"]->width() / 3);
  }
}

// The occupancy bar under each committee of the list, read from the window at the opening
// and the smallest windows: filled from the start (the right) to assigned / capacity in the
// occupancy colour, the rest the divider colour at half strength over the row, the ends
// rounded. A full or overfull committee's bar is its colour from end to end; a committee
// without capacity shows the bare track.
TEST_P(CommitteesScreens, TheOccupancyBarFillsToItsShareAndIsWholeWhenFull) {
  const bool dark = GetParam();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1200);
  createMixed(3);
  const auto state = page->controller().state();
  ASSERT_EQ(state.committees.size(), 3U);
  const int seated = state.assignedCountByCommittee.at(state.committees[0].id);
  ASSERT_GE(seated, 2);
  struct Case {
    const char* what;
    long long capacity;
    double fill;
  };
  const std::vector<Case> cases = {
      {"full", seated, 1.0}, {"over", seated - 1, 1.0}, {"half", 2 * seated, 0.5}};
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto c = state.committees[i];
    ASSERT_EQ(state.assignedCountByCommittee.at(c.id), seated);
    c.capacity = cases[i].capacity;
    ASSERT_TRUE(page->controller().updateCommittee(c));
    ids.push_back(c.id);
  }
  auto empty = page->controller().blankCommittee();
  empty.capacity = 0;
  ASSERT_TRUE(page->controller().addCommittee(empty));
  clock_.advance(60000); // the toasts have gone
  settle(window_.get());
  const auto close = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
  };
  const auto over = [](QColor top, QColor under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a),
                            top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
  };
  const QColor halfDivider = kit::faded(kit::AppTheme::current().color(&kit::ColorScheme::outline), 0.5);
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
    window_->resize(size);
    settle(window_.get());
    std::map<std::string, OccupancyBar*> bars;
    for (auto* item : window_->findChildren<QFrame*>("committeeListItem"))
      if (item->isVisible())
        bars[item->property("committeeId").toString().toStdString()] =
            item->findChild<OccupancyBar*>("committeeItemBar");
    ASSERT_EQ(bars.size(), 4U);
    std::vector<std::pair<Case, OccupancyBar*>> shown;
    for (std::size_t i = 0; i < cases.size(); ++i)
      shown.emplace_back(cases[i], bars.at(ids[i]));
    for (const auto& [id, bar] : bars)
      if (std::find(ids.begin(), ids.end(), id) == ids.end())
        shown.emplace_back(Case{"no capacity", 0, 0.0}, bar);
    for (const auto& [c, bar] : shown) {
      SCOPED_TRACE(::testing::Message() << size.width() << " " << c.what);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->height(), 5);
      const QPoint at = bar->mapTo(window_.get(), QPoint());
      const QImage picture = window_->grab(QRect(at - QPoint(0, 3), bar->size() + QSize(0, 3))).toImage();
      const QColor ground = picture.pixelColor(bar->width() / 2, 0); // the row, above the bar
      const QColor track = over(halfDivider, ground);
      const QColor tone = occupancyColor(bar, c.capacity > 0 ? seated : 0, c.capacity);
      EXPECT_FALSE(close(tone, track));
      const int w = bar->width();
      const int from = static_cast<int>(std::lround(w * (1 - c.fill))); // filled from here to the right
      int wrong = 0;
      for (int x = 3; x < w - 3; ++x) {
        if (std::abs(x - from) <= 1) continue; // the fill's edge
        const QColor shownColour = picture.pixelColor(x, 3 + 2);
        wrong += !close(shownColour, x >= from ? tone : track);
      }
      EXPECT_EQ(wrong, 0);
      // Rounded ends: the corners show the row more than the bar.
      for (const int x : {0, w - 1}) {
        const QColor corner = picture.pixelColor(x, 3);
        const QColor middle = picture.pixelColor(x, 3 + 2);
        EXPECT_FALSE(close(corner, middle)) << "x " << x;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, CommitteesScreens, ::testing::Values(false, true));

TEST(CommitteeStatsBar, ShowsMoreFiguresAsItWidens) {
  CommitteesState state;
  state.totalStudents = 10;
  state.assignedStudents = 10;
  GroupStat g;
  g.node.name = "الأول";
  g.label = "الأول";
  g.total = 10;
  state.groupStats = {g};
  StatsBar bar(state, model::OrgStructure::defaults());
  bar.show();
  const std::vector<std::pair<int, int>> cases{{259, 1}, {260, 3}, {419, 3}, {420, 4}};
  for (const auto& [width, shown] : cases) {
    bar.resize(width, 44);
    EXPECT_EQ(bar.visibleElements(), shown) << width;
  }
}

} // namespace
} // namespace veskar::committees

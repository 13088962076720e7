#include "shell_ui/kit_fixture.h"
#include "store/record_store_test_support.h"
#include "support/fixture_school.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include "committees/ui/committee_detail_pane.h"
#include "committees/ui/committee_stats_bar.h"
#include "committees/ui/committees_page.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/header_actions_controller.h"
#include "kit/ui/line_clamp_label.h"
#include "shell/ui/app_header.h"
#include "store/preferences_store.h"
#include "store/school/org_structure_service.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace veskar::committees {
namespace {

using veskar::testing::kFixtureSchoolId;

void settle(QWidget* root) {
  for (int round = 0; round < 3; ++round) {
    for (auto* a : root->findChildren<QVariantAnimation*>())
      if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class CommitteesPageTest : public shell::testing::KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    recordStore.service->initialize();
    veskar::testing::seedFixtureSchool(*recordStore.service);
    dirs.initialize({root / "support", root / "Documents"}, *prefs);
  }
  void TearDown() override {
    settle(window_.get());
    page = nullptr;
    KitTest::TearDown();
  }
  CommitteesPage* open(int width = 1000) {
    CommitteesPageServices s;
    s.controller.committees = &committees;
    s.controller.assignments = &assignments;
    s.controller.students = &students;
    s.controller.filter = &filter;
    s.controller.pdf = CommitteeDocsPdfService(dirs);
    s.controller.png = CommitteeDocsPngService(dirs, encoder);
    s.structureOf = [](const std::string&) { return model::OrgStructure::defaults(); };
    s.activeSchoolName = [] { return std::string("مدرسة النور"); };
    s.logoPath = [] { return std::optional<std::string>(); };
    s.reveal = [this](const QString& path) {
      reveals.push_back(path);
      return revealOpens;
    };
    window_->resize(width, 700);
    auto* layout = new QVBoxLayout(window_.get());
    page = new CommitteesPage(kFixtureSchoolId, std::move(s), window_.get());
    layout->addWidget(page);
    settle(window_.get());
    return page;
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    for (T* w : window_->findChildren<T*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  void click(const char* name) {
    auto* b = find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    settle(window_.get());
  }
  QString toast() const {
    QFrame* t = kit::AppToast::current();
    if (!t) return {};
    auto* label = t->findChild<kit::LineClampLabel*>("appToastMessage");
    return label ? label->text() : QString();
  }
  void confirm() {
    kit::ConfirmDialog* found = nullptr;
    for (auto* d : window_->findChildren<kit::ConfirmDialog*>())
      if (d->isVisible()) found = d;
    ASSERT_NE(found, nullptr);
    QTest::mouseClick(found->confirmButton(), Qt::LeftButton);
    settle(window_.get());
  }
  void createMixed(int count) {
    page->createCommitteesFlow();
    settle(window_.get());
    auto* field = find<QLineEdit>("committeeCountField");
    ASSERT_NE(field, nullptr);
    typeText(field, QString::number(count));
    click("dialogConfirm");
  }

  veskar::testing::TempFolder root;
  store::testing::TestRecordStore recordStore{root.path()};
  std::unique_ptr<store::PreferencesStore> prefs = store::PreferencesStore::open(root / "prefs");
  store::AppDirectories dirs;
  store::CommitteeRepository committees{*recordStore.service};
  store::CommitteeAssignmentRepository assignments{*recordStore.service};
  store::StudentRepository students{*recordStore.service};
  store::OrgStructureService structures{*recordStore.service};
  store::StudentFilterService filter{*recordStore.service, structures};
  std::vector<QString> reveals;
  bool revealOpens = true; // false: no file manager answers
  CommitteesPage* page = nullptr;
  CommitteeDocsPngService::Encoder encoder;
};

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
  EXPECT_EQ(toast(), QStringLiteral("تم حذف \"") + QString::fromStdString(first.name) + QStringLiteral("\""));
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
    auto* hint = find<QLabel>("selectCommitteeHint");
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
  EXPECT_EQ(toast(), QStringLiteral("تم التصدير (PDF): ") + reveals[0]);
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
// its label drawn in the primary colour over the page, with its own "▾" and no native box.
TEST_P(CommitteesScreens, TheGradesMenuIsAnOutlinedKitButtonAtTheOpeningWindow) {
  const bool dark = GetParam();
  kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  open(1200);
  window_->resize(1200, 800);
  createMixed(3);
  // The page under the home shell's header, whose bar the page publishes its figures to.
  kit::HeaderActionsController actions;
  shell::AppHeader::Params header;
  header.title = QStringLiteral("اللجان");
  header.controller = &actions;
  auto* scope = new kit::HeaderActionsScope(&actions, window_.get());
  auto* column = new QVBoxLayout(scope);
  column->setContentsMargins(0, 0, 0, 0);
  window_->layout()->removeWidget(page);
  column->addWidget(page);
  window_->layout()->addWidget(new shell::AppHeader(header, window_.get()));
  window_->layout()->addWidget(scope);
  scope->show();
  page->show();
  clock_.advance(60000); // the toast has gone
  settle(window_.get());
  auto* menu = find<QToolButton>("statBreakdown");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->text().endsWith(QStringLiteral("▾")));
  const QImage image = window_->grab().toImage();
  ASSERT_FALSE(image.isNull());
  const QRect place(menu->mapTo(window_.get(), QPoint()), menu->size());
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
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
  EXPECT_EQ(find<QLabel>("detailDetails")->text(), QStringLiteral("القاعة: B-12"));
  int shownRoom = 0;
  for (auto* label : window_->findChildren<QLabel*>("committeeItemDetails"))
    shownRoom += label->isVisible() && label->text() == QStringLiteral("القاعة: B-12");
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
  EXPECT_EQ(find<QLabel>("detailPageTitle")->text(), QStringLiteral("لجنة القاعة الكبرى"));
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

#include "committee_ui_checks.h"
#include "committees/ui/committee_detail_pane.h"
#include "committees/ui/committee_filter_box.h"
#include "committees/ui/committee_member_rows.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elided_combo_box.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/search_field.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/theme_installer.h"
#include "support/blank_table.h"
#include "support/painted_colour.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace veskar::committees {
namespace {

// 120 members: grade A holds 60 (every fourth one studies at home), B 40, C 20.
std::vector<CommitteeMember> members120() {
  std::vector<CommitteeMember> out;
  for (int i = 0; i < 120; ++i) {
    CommitteeMember m;
    m.studentId = "s" + std::to_string(i);
    m.name = "طالب " + std::to_string(i);
    m.displayNumber = std::to_string(500 + i);
    const int g = i < 60 ? 0 : i < 100 ? 1 : 2;
    m.groupId = std::string("g") + "ABC"[g];
    m.groupName = std::string("الصف ") + "ABC"[g];
    m.leafName = "أ";
    m.isExternal = g == 0 && i % 4 == 0;
    m.seatNumber = i + 1;
    m.color = colorForNodeIndex(g);
    out.push_back(m);
  }
  return out;
}

std::vector<GroupCount> composition() {
  return {{"gA", "الصف A", colorForNodeIndex(0), 60, 0},
          {"gB", "الصف B", colorForNodeIndex(1), 40, 1},
          {"gC", "الصف C", colorForNodeIndex(2), 20, 2},
          {"gD", "الصف D", colorForNodeIndex(3), 0, 3}};
}

class DetailPaneTest : public ::testing::Test {
protected:
  void SetUp() override {
    structure.studentNumberLabel = "رقم الوزارة";
    pane = std::make_unique<CommitteeDetailPane>(
        structure, CommitteeDetailPane::Actions{
                       [this](const CommitteeMember& m) { moved.push_back(m.studentId); }, {}, {}, {}});
    pane->resize(800, 900);
    pane->show();
    committee.id = "c1";
    committee.name = "اللجنة الأولى";
    committee.capacity = 120;
    pane->setCommittee(committee, 120, composition(), members120());
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    return pane->findChild<T*>(name);
  }
  QString range() const {
    return find<QLabel>("pagerRange")->text().remove(QRegularExpression("[\u2066-\u2069]"));
  }
  // first, previous, next, last
  std::vector<bool> steps() const {
    return {find<QToolButton>("pagerFirst")->isEnabled(), find<QToolButton>("pagerPrevious")->isEnabled(),
            find<QToolButton>("pagerNext")->isEnabled(), find<QToolButton>("pagerLast")->isEnabled()};
  }

  veskar::model::OrgStructure structure = veskar::model::OrgStructure::defaults();
  veskar::model::Committee committee;
  std::unique_ptr<CommitteeDetailPane> pane;
  std::vector<std::string> moved;
};

TEST_F(DetailPaneTest, PagerWalksThePagesAndFiltersGoBackToTheFirst) {
  struct Step {
    const char* press;
    QString range;
    std::vector<bool> steps;
  };
  const std::vector<Step> walk = {
      {nullptr, "1–50 من 120", {false, false, true, true}},
      {"pagerNext", "51–100 من 120", {true, true, true, true}},
      {"pagerLast", "101–120 من 120", {true, true, false, false}},
      {"pagerPrevious", "51–100 من 120", {true, true, true, true}},
      {"pagerFirst", "1–50 من 120", {false, false, true, true}},
  };
  for (const auto& s : walk) {
    if (s.press) QTest::mouseClick(find<QToolButton>(s.press), Qt::LeftButton);
    EXPECT_EQ(range(), s.range) << (s.press ? s.press : "start");
    EXPECT_EQ(steps(), s.steps) << (s.press ? s.press : "start");
  }
  EXPECT_EQ(pane->shown().front().studentId, "s0");

  // Each filter puts the list back on the first page.
  const std::vector<std::function<void()>> filters = {
      [&] { find<QLineEdit>("memberSearch")->setText(QStringLiteral("طالب")); },
      [&] { find<QComboBox>("gradeFilter")->setCurrentIndex(1); },
      [&] { QTest::mouseClick(find<QAbstractButton>("attendancePresent"), Qt::LeftButton); },
      [&] { find<QComboBox>("pageSize")->setCurrentIndex(0); },
  };
  for (std::size_t i = 0; i < filters.size(); ++i) {
    QTest::mouseClick(find<QToolButton>("pagerLast"), Qt::LeftButton);
    filters[i]();
    EXPECT_EQ(pane->page(), 0) << i;
  }
}

// Walked from the keys, the step that reaches the last or the first page is disabled
// there: the focus stays with the pager, not handed on to the next control of the chain
// (the pane's scroll, the page menu), and goes back to that step once it is enabled again.
TEST_F(DetailPaneTest, TheKeysStayWithThePagerAtEitherEnd) {
  pane->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
  const auto inThePager = [this] {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr && (f == find("pager") || find("pager")->isAncestorOf(f));
  };
  for (const auto& [step, pages] : {std::pair{"pagerNext", 2}, std::pair{"pagerPrevious", 2}}) {
    SCOPED_TRACE(step);
    find(step)->setFocus();
    for (int i = 0; i < pages; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      QApplication::processEvents();
      EXPECT_TRUE(inThePager()) << i;
    }
    EXPECT_FALSE(find(step)->isEnabled());
  }
  EXPECT_EQ(range(), "1–50 من 120");
  QTest::mouseClick(find<QToolButton>("pagerNext"), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), find("pagerPrevious"));
}

TEST_F(DetailPaneTest, AllOnOnePageDisablesEveryStep) {
  find<QComboBox>("pageSize")->setCurrentIndex(2); // "الكل"
  EXPECT_EQ(find<QComboBox>("pageSize")->currentText(), QStringLiteral("الكل"));
  EXPECT_EQ(pane->pageCount(), 1);
  EXPECT_EQ(pane->shown().size(), 120U);
  EXPECT_EQ(steps(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(range(), QStringLiteral("1–120 من 120"));
}

TEST_F(DetailPaneTest, GradeAndAttendanceFiltersAndTheirCounts) {
  auto* grade = find<QComboBox>("gradeFilter");
  // The words as typed; the names in them are isolated (the direction marks aside).
  const auto plain = [grade](int i) { return kit::withoutBidiControls(grade->itemText(i)); };
  EXPECT_EQ(plain(0), QStringLiteral("كل ") +
                          QString::fromStdString(structure.tiers[structure.tiers.size() - 2].plural));
  EXPECT_EQ(plain(3), QStringLiteral("الصف C — 20 (17٪)"));
  grade->setCurrentIndex(2);
  EXPECT_EQ(pane->filtered().size(), 40U);
  EXPECT_EQ(find<QLabel>("matchingLine")->text(), QStringLiteral("مطابق: 40 من 120"));
  grade->setCurrentIndex(0);
  QTest::mouseClick(find<QAbstractButton>("attendanceExternal"), Qt::LeftButton); // "منازل"
  ASSERT_EQ(pane->filtered().size(), 15U);
  for (const auto& m : pane->filtered())
    EXPECT_TRUE(m.isExternal) << m.studentId;

  // With nobody assigned every percentage is 0.
  pane->setCommittee(committee, 0, composition(), members120());
  EXPECT_EQ(plain(1), QStringLiteral("الصف A — 60 (0٪)"));
}

TEST_F(DetailPaneTest, SearchOfSpacesIsNoneAndANoMatchHidesThePager) {
  auto* search = find<QLineEdit>("memberSearch");
  search->setText(QStringLiteral("   "));
  EXPECT_EQ(pane->filtered().size(), 120U);
  EXPECT_FALSE(find<QLabel>("matchingLine")->isVisible());
  search->setText(QStringLiteral("لا أحد"));
  EXPECT_TRUE(find<QLabel>("noMatch")->isVisible());
  EXPECT_FALSE(find<QListView>("memberList")->isVisible());
  EXPECT_FALSE(find("pagerRange")->isVisible());
  EXPECT_EQ(find<QLabel>("matchingLine")->text(), QStringLiteral("مطابق: 0 من 120"));

  // A query pasted with blanks that are not ASCII: blanks only are no search, and a
  // name with one around it finds that member.
  for (const auto& form : veskar::testing::blanks::alone()) {
    search->setText(QString::fromStdString(form.text));
    EXPECT_EQ(pane->filtered().size(), 120U) << form.label;
    EXPECT_FALSE(find<QLabel>("matchingLine")->isVisible()) << form.label;
    EXPECT_TRUE(find("pagerRange")->isVisible()) << form.label;
  }
  for (const auto& form : veskar::testing::blanks::around("طالب 117")) {
    search->setText(QString::fromStdString(form.text));
    ASSERT_EQ(pane->filtered().size(), 1U) << form.label;
    EXPECT_EQ(pane->filtered()[0].name, "طالب 117") << form.label;
  }

  // Another committee clears the search and filters but keeps the page size.
  find<QComboBox>("pageSize")->setCurrentIndex(1);
  veskar::model::Committee other = committee;
  other.id = "c2";
  pane->setCommittee(other, 120, composition(), members120());
  EXPECT_TRUE(search->text().isEmpty());
  EXPECT_EQ(pane->filtered().size(), 120U);
  EXPECT_EQ(find<QComboBox>("pageSize")->currentData().toInt(), 100);
}

TEST_F(DetailPaneTest, EachRowHasItsMoveButtonAndTheRowLine) {
  auto* list = find<QListView>("memberList");
  QApplication::processEvents();
  const QModelIndex third = list->model()->index(2, 0);
  EXPECT_EQ(kit::withoutBidiControls(third.data(subLineRole).toString()),
            QStringLiteral("رقم الوزارة: 502 • الصف A — أ"));
  auto* move = qobject_cast<QToolButton*>(list->indexWidget(third));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->toolTip(), QStringLiteral("نقل إلى لجنة أخرى"));
  EXPECT_EQ(move->geometry(),
            MemberRowDelegate::moveButtonRect(list->visualRect(third), list->layoutDirection()));
  QTest::mouseClick(move, Qt::LeftButton);
  EXPECT_EQ(moved, (std::vector<std::string>{"s2"}));
  // A click elsewhere on the row moves nobody.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(third).center());
  EXPECT_EQ(moved.size(), 1U);
}

// The keyboard reaches every row's move button: the list is one stop, after the page size;
// the arrows go through the buttons of the page shown, in row order, bringing each into
// view, and Tab goes on to the pager; Shift+Tab comes back to the row the keys left.
// Space moves that row's student, and a change of the same committee leaves the focus on
// the button of the same row.
TEST_F(DetailPaneTest, TheArrowsReachEveryMoveButtonInRowOrder) {
  pane->activateWindow();
  QApplication::setActiveWindow(pane.get());
  auto* list = find<QListView>("memberList");
  auto* pageSize = find<QComboBox>("pageSize");
  pageSize->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), pageSize);
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
    return QApplication::focusWidget();
  };
  for (int row = 0; row < 50; ++row) {
    QWidget* focused = press(row == 0 ? Qt::Key_Tab : Qt::Key_Down);
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->objectName(), "memberMove") << row;
    ASSERT_EQ(focused, list->indexWidget(list->model()->index(row, 0))) << row;
    EXPECT_TRUE(list->viewport()->rect().contains(focused->geometry())) << "row " << row << " is out of view";
  }
  EXPECT_EQ(press(Qt::Key_Tab)->objectName(), "pagerMenu"); // first and previous are off on the first page
  EXPECT_EQ(press(Qt::Key_Tab, Qt::ShiftModifier), list->indexWidget(list->model()->index(49, 0)));

  for (int i = 0; i < 46; ++i)
    press(Qt::Key_Up);
  QWidget* fourth = QApplication::focusWidget();
  ASSERT_EQ(fourth, list->indexWidget(list->model()->index(3, 0)));
  QTest::keyClick(fourth, Qt::Key_Space);
  EXPECT_EQ(moved, (std::vector<std::string>{"s3"}));
  pane->setCommittee(committee, 120, composition(), members120());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), list->indexWidget(list->model()->index(3, 0)));
}

// Every member on one page: only the rows in view carry their move buttons, and rows
// scrolled into view get theirs, where the delegate places them; a page of 120 is laid
// out with a handful of buttons, not 120.
TEST_F(DetailPaneTest, OnlyTheRowsInViewCarryTheirMoveButtons) {
  find<QComboBox>("pageSize")->setCurrentIndex(2); // "الكل"
  QApplication::processEvents();
  auto* list = find<QListView>("memberList");
  const int inView = list->viewport()->height() / MemberRowDelegate::kRowHeight + 2;
  const auto buttons = [&] {
    QList<QToolButton*> out;
    for (auto* b : list->viewport()->findChildren<QToolButton*>("memberMove"))
      if (b->isVisible()) out << b;
    return out;
  };
  ASSERT_EQ(pane->shown().size(), 120U);
  EXPECT_LE(buttons().size(), inView);
  ASSERT_NE(list->indexWidget(list->model()->index(0, 0)), nullptr);
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_LE(buttons().size(), inView);
  EXPECT_EQ(list->indexWidget(list->model()->index(0, 0)), nullptr) << "a row out of view keeps its button";
  const QModelIndex last = list->model()->index(119, 0);
  auto* move = qobject_cast<QToolButton*>(list->indexWidget(last));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->geometry(),
            MemberRowDelegate::moveButtonRect(list->visualRect(last), list->layoutDirection()));
  QTest::mouseClick(move, Qt::LeftButton);
  EXPECT_EQ(moved, (std::vector<std::string>{"s119"}));
}

// Counts the children made in a widget (the move buttons the list's rows carry).
struct ChildrenMade : QObject {
  int made = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    made += event->type() == QEvent::ChildAdded;
    return false;
  }
};

// Every member on one page while the pane is made low, where the list stands as tall as
// its rows and the pane scrolls whole, and while a search is typed and taken back there:
// each change makes the buttons of the rows in view only, never one for every row.
TEST_F(DetailPaneTest, ALowPaneOfEveryMemberMakesTheButtonsOfTheRowsInViewOnly) {
  find<QComboBox>("pageSize")->setCurrentIndex(2); // "الكل"
  QApplication::processEvents();
  auto* list = find<QListView>("memberList");
  auto* search = find<QLineEdit>("memberSearch");
  ChildrenMade buttons;
  list->viewport()->installEventFilter(&buttons);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"made low", [&] { pane->resize(352, 240); }},
      {"a letter", [&] { search->setText(QStringLiteral("طالب 1")); }},
      {"taken back", [&] { search->clear(); }},
      {"made high", [&] { pane->resize(800, 900); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    buttons.made = 0;
    c.change();
    QApplication::processEvents();
    EXPECT_EQ(pane->shown().size(), search->text().isEmpty() ? 120U : 31U);
    const int inView = pane->height() / MemberRowDelegate::kRowHeight + 2;
    EXPECT_LE(buttons.made, inView);
  }
  list->viewport()->removeEventFilter(&buttons);
}

// Closing the composition gives the list the room its cells took: the rows it brings into
// view carry their buttons too.
TEST_F(DetailPaneTest, RowsBroughtIntoViewByTheCompositionCarryTheirButtons) {
  auto* toggle = find<QPushButton>("compositionToggle");
  QTest::mouseClick(toggle, Qt::LeftButton);
  ASSERT_TRUE(pane->compositionExpanded());
  find<QComboBox>("pageSize")->setCurrentIndex(2); // "الكل": every row of the committee
  QApplication::processEvents();
  auto* list = find<QListView>("memberList");
  const int heightOpen = list->viewport()->height();
  QTest::mouseClick(toggle, Qt::LeftButton);
  ASSERT_FALSE(pane->compositionExpanded());
  QApplication::processEvents();
  ASSERT_GT(list->viewport()->height(), heightOpen) << "the list took the room";
  int inView = 0;
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    if (!rect.intersects(list->viewport()->rect())) continue;
    ++inView;
    EXPECT_NE(list->indexWidget(list->model()->index(row, 0)), nullptr) << "row " << row;
  }
  EXPECT_GT(inView, 0);
}

// A row's two lines stand as one block in the middle of its 56 pixels, and the second
// is drawn in the colour of small text (the theme's text colour), not a muted grey nor
// the fields' faint hint colour, in both themes.
TEST_F(DetailPaneTest, RowLinesAreCentredAndTheSecondInTheSmallTextColour) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    CommitteeDetailPane themed(structure, {});
    themed.resize(800, 600);
    themed.show();
    themed.setCommittee(committee, 120, composition(), members120());
    QApplication::processEvents();
    auto* list = themed.findChild<QListView*>("memberList");
    const QRect row = list->visualRect(list->model()->index(0, 0));
    ASSERT_EQ(row.height(), MemberRowDelegate::kRowHeight);
    const auto lines = MemberRowDelegate::textLines(row, list->layoutDirection(), list->font(),
                                                    MemberRowDelegate::subLineFont(list->font()));
    EXPECT_GE(lines.name.top(), row.top());
    EXPECT_LE(lines.sub.bottom(), row.bottom());
    EXPECT_LE(std::abs((lines.name.top() - row.top()) - (row.bottom() - lines.sub.bottom())), 1);

    // The strongest ink of the second line is its colour.
    const QImage shot = list->viewport()->grab(lines.sub).toImage();
    const QColor ink = veskar::testing::strongestInk(shot);
    const kit::AppTheme& theme = kit::AppTheme::current();
    EXPECT_LT(veskar::testing::colourDistance(ink, theme.color(&kit::ColorScheme::onSurface)), 40)
        << ink.name().toStdString();
  }
  kit::installAppTheme(kit::AppTheme::lightTheme());
}

// Between the header and the roster a thin divider runs; the page-size selector is a
// compact drop-down that shows the pane through it; the grade filter cuts a chosen
// entry longer than its field with "…" and shows it whole when there is room.
TEST_F(DetailPaneTest, DividerCompactPageSizeAndACutGradeEntry) {
  auto* divider = find<QFrame>("detailDivider");
  ASSERT_NE(divider, nullptr);
  EXPECT_TRUE(divider->isVisible());
  EXPECT_EQ(divider->height(), 1);
  const int dividerY = divider->mapTo(pane.get(), QPoint()).y();
  EXPECT_GT(dividerY, find("compositionToggle")->mapTo(pane.get(), QPoint()).y());
  EXPECT_LT(dividerY, find("memberSearch")->mapTo(pane.get(), QPoint()).y());

  auto* pageSize = find<QComboBox>("pageSize");
  EXPECT_LE(pageSize->height(), 40);
  EXPECT_LT(pageSize->width(), 121);
  // Its edge and inside show what stands behind it: no outline and no fill.
  const QImage box = pageSize->grab().toImage();
  const QRgb behind = pageSize->palette().color(QPalette::Window).rgb();
  EXPECT_EQ(box.pixelColor(1, box.height() / 2).rgb(), behind) << "the page size has an outline";
  EXPECT_EQ(box.pixelColor(box.width() / 2, 2).rgb(), behind) << "the page size has a fill";

  // Cut with an ellipsis: "…", or three dots where the face has no ellipsis.
  const auto cut = [](const QString& shown) {
    const QString text = kit::withoutBidiControls(shown);
    return text.endsWith(QChar(0x2026)) || text.endsWith(QStringLiteral("..."));
  };
  auto* grade = find<kit::ElidedComboBox>("gradeFilter");
  ASSERT_NE(grade, nullptr);
  grade->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(kit::withoutBidiControls(grade->shownText()), kit::withoutBidiControls(grade->currentText()))
      << "an entry that fits is cut";
  std::vector<GroupCount> longNames = composition();
  longNames[0].label = "الصف الأول المتوسط — الشعبة العلمية المتقدمة للطلاب المتفوقين";
  pane->setCommittee(committee, 120, longNames, members120());
  grade->setCurrentIndex(1);
  for (const int width : {800, 430}) {
    SCOPED_TRACE(width);
    pane->resize(width, 900);
    QApplication::processEvents();
    const QString shown = grade->shownText();
    EXPECT_TRUE(cut(shown)) << shown.toStdString();
    EXPECT_LE(grade->fontMetrics().horizontalAdvance(shown), grade->width());
  }
}

// A pane in the smallest window: the controls of a line too narrow for them take two
// lines, nothing stands past the pane's sides, and the pane scrolls whole with its list
// as tall as the page's rows (one scroll bar, not one in another); back in a large
// window the list fills the height again and scrolls alone.
TEST_F(DetailPaneTest, ASmallPaneWrapsItsLinesAndScrollsWhole) {
  auto* scroll = find<QScrollArea>("detailScroll");
  auto* list = find<QListView>("memberList");
  ASSERT_TRUE(scroll && list);
  const auto centreY = [this](const char* name) {
    QWidget* w = find(name);
    return w->mapTo(pane.get(), w->rect().center()).y();
  };
  struct Room {
    QSize size;
    bool oneLine, paneScrolls;
  };
  for (const Room& room :
       {Room{{800, 900}, true, false}, Room{{352, 240}, false, true}, Room{{800, 900}, true, false}}) {
    SCOPED_TRACE(room.size.width());
    pane->resize(room.size);
    // Past the list's own delayed layout after a change of height, however slow the
    // machine: until one of the two scrolls as this room asks, for five seconds at most.
    const auto settled = [&] {
      const bool paneBar = scroll->verticalScrollBar()->maximum() > 0;
      return paneBar == room.paneScrolls && (list->verticalScrollBar()->maximum() > 0) != paneBar;
    };
    QTest::qWait(200);
    for (int wait = 0; wait < 100 && !settled(); ++wait)
      QTest::qWait(50);
    ASSERT_EQ(pane->size(), room.size);
    EXPECT_EQ(centreY("gradeFilter") == centreY("attendanceFilter"), room.oneLine);
    EXPECT_NEAR(centreY("attendanceFilter"), centreY("pageSize"), 1);
    for (const char* name : {"memberSearch", "gradeFilter", "attendanceFilter", "pageSize", "pagerRange",
                             "pagerBox", "memberList"}) {
      QWidget* w = find(name);
      const int left = w->mapTo(pane.get(), QPoint()).x();
      EXPECT_GE(left, 0) << name;
      EXPECT_LE(left + w->width(), room.size.width()) << name;
    }
    const bool paneScrolls = scroll->verticalScrollBar()->maximum() > 0;
    EXPECT_EQ(paneScrolls, room.paneScrolls);
    EXPECT_NE(list->verticalScrollBar()->maximum() > 0, paneScrolls) << "two scroll bars, or none";
    if (paneScrolls) {
      EXPECT_EQ(list->viewport()->height(), 50 * MemberRowDelegate::kRowHeight);
      // The next page, asked for at the pane's end, shows from its first row.
      QScrollBar* paneBar = scroll->verticalScrollBar();
      paneBar->setValue(paneBar->maximum());
      QTest::mouseClick(find<QToolButton>("pagerNext"), Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_EQ(pane->shown().front().studentId, "s50");
      EXPECT_LE(paneBar->value(), list->mapTo(find("detailContent"), QPoint()).y());
      EXPECT_GT(paneBar->value(), 0) << "the pane went back past the list";
    }
  }
}

// A composition cell cuts its class's name only where the name is wider than the room the
// cell gives it, with "…" and the whole name as tooltip.
TEST_F(DetailPaneTest, ACompositionCellCutsItsClassOnlyPastItsRoom) {
  std::vector<GroupCount> names = composition();
  names[0].label = "الصف الثاني المتوسط العام";
  names[1].label = "الصف الأول المتوسط — الشعبة العلمية المتقدمة للطلاب المتفوقين";
  pane->setCommittee(committee, 120, names, members120());
  QTest::mouseClick(find<QPushButton>("compositionToggle"), Qt::LeftButton);
  QApplication::processEvents();
  const auto labels = find("compositionDetails")->findChildren<kit::LineClampLabel*>("compositionLabel");
  ASSERT_EQ(labels.size(), 3);
  for (kit::LineClampLabel* label : labels) {
    SCOPED_TRACE(label->text().toStdString());
    const bool fits = label->naturalWidth() <= label->width();
    EXPECT_EQ(label->isElided(), !fits);
    ASSERT_EQ(label->shownLines().size(), 1);
    const QString shown = label->shownLines().front();
    EXPECT_EQ(shown == label->text(), fits);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    if (!fits) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
      EXPECT_EQ(label->toolTip(), label->text());
    }
  }
  EXPECT_FALSE(labels[0]->isElided()) << "a class name that fits its cell shows whole";
  EXPECT_TRUE(labels[1]->isElided());
}

TEST_F(DetailPaneTest, CompositionBarOpensTheCellsOfGroupsWithStudents) {
  auto* toggle = find<QPushButton>("compositionToggle");
  ASSERT_TRUE(toggle->isVisible());
  EXPECT_EQ(find<CompositionBar>("compositionBar")->counts().size(), 3U); // the empty grade is left out
  EXPECT_TRUE(find<QLabel>("compositionText")->text().startsWith(QStringLiteral("3 صفوف")));
  EXPECT_FALSE(find("compositionDetails")->isVisible());
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(pane->compositionExpanded());
  EXPECT_TRUE(find("compositionDetails")->isVisible());
  EXPECT_EQ(find("compositionDetails")->findChildren<QWidget*>("compositionCell").size(), 3);

  // An empty committee: the empty state, no filters, no composition.
  veskar::model::Committee empty = committee;
  empty.id = "c3";
  pane->setCommittee(empty, 0, {}, {});
  EXPECT_FALSE(toggle->isVisible());
  EXPECT_TRUE(find("detailEmpty")->isVisible());
  EXPECT_FALSE(find("memberSearch")->isVisible());
  EXPECT_TRUE(find("detailEdit")->isVisible());
  EXPECT_TRUE(find("detailActions")->isVisible());
}

// The pane's header and toolbar as the user sees them: a pencil to edit with its tooltip
// and no text, a search field with its symbol and a clear button that shows only while
// something is typed, and the attendance as one choice of three segments.
TEST_F(DetailPaneTest, EditSearchAndAttendanceControls) {
  using testing::showsSymbol;
  auto* edit = find<QToolButton>("detailEdit");
  EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_EQ(edit->toolTip(), QStringLiteral("تعديل اللجنة"));
  EXPECT_TRUE(showsSymbol(edit->icon(), "edit"));

  auto* search = find<kit::SearchField>("memberSearch");
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(showsSymbol(search->findChild<QAction*>("searchFieldIcon")->icon(), "search"));
  EXPECT_EQ(search->clearAction()->toolTip(), QStringLiteral("مسح البحث"));
  EXPECT_FALSE(search->clearAction()->isVisible());
  search->setText(QStringLiteral("طالب 1"));
  EXPECT_TRUE(search->clearAction()->isVisible());
  EXPECT_EQ(pane->filtered().size(), 31U); // 1, 10..19, 100..119
  search->clearAction()->trigger();
  EXPECT_TRUE(search->text().isEmpty());
  EXPECT_EQ(pane->filtered().size(), 120U);

  auto* attendance = find<kit::SegmentedControl>("attendanceFilter");
  ASSERT_NE(attendance, nullptr);
  const auto checked = [&] {
    QStringList out;
    for (auto* b : attendance->findChildren<QAbstractButton*>())
      if (b->isChecked()) out << b->text();
    return out;
  };
  EXPECT_EQ(checked(), QStringList{QStringLiteral("الكل")});
  struct Press {
    const char* segment;
    QString shown;
    std::size_t filtered;
  };
  QTest::mouseClick(find<QToolButton>("pagerNext"), Qt::LeftButton);
  for (const Press& p : {Press{"attendancePresent", QStringLiteral("حضوري"), 105},
                         Press{"attendancePresent", QStringLiteral("حضوري"), 105},
                         Press{"attendanceExternal", QStringLiteral("منازل"), 15},
                         Press{"attendanceAll", QStringLiteral("الكل"), 120}}) {
    QTest::mouseClick(find<QAbstractButton>(p.segment), Qt::LeftButton);
    EXPECT_EQ(checked(), QStringList{p.shown}) << p.segment;
    EXPECT_EQ(pane->filtered().size(), p.filtered) << p.segment;
    EXPECT_EQ(pane->page(), 0) << p.segment;
  }

  // A committee without students: the empty state with the seat symbol.
  veskar::model::Committee empty = committee;
  empty.id = "c9";
  pane->setCommittee(empty, 0, {}, {});
  EXPECT_TRUE(testing::emptyStateShows(find("detailEmpty"), "event_seat"));
}

TEST_F(DetailPaneTest, NumbersAreInWesternDigitsButThePageSizesTheirOwn) {
  // The page sizes read "٥٠ / صفحة"; every other number of the pane is written as the
  // counts and the pager write theirs.
  QTest::mouseClick(find<QPushButton>("compositionToggle"), Qt::LeftButton);
  static const QRegularExpression indic(QStringLiteral("[\u0660-\u0669]"));
  QStringList shown;
  for (auto* label : pane->findChildren<QLabel*>())
    if (label->isVisibleTo(pane.get())) shown << label->text();
  for (auto* box : pane->findChildren<QComboBox*>())
    if (box->objectName() != "pageSize")
      for (int i = 0; i < box->count(); ++i)
        shown << box->itemText(i);
  auto* list = find<QListView>("memberList");
  for (int row = 0; row < list->model()->rowCount(); ++row) {
    shown << list->model()->index(row, 0).data(seatRole).toString();
    shown << list->model()->index(row, 0).data(subLineRole).toString();
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("(50٪)"))) << shown.join('|').toStdString();
  EXPECT_EQ(list->model()->index(2, 0).data(seatRole).toString(), QStringLiteral("3"));
  for (const QString& text : shown)
    EXPECT_FALSE(text.contains(indic)) << text.toStdString();
  EXPECT_EQ(find<QComboBox>("pageSize")->itemText(0), QStringLiteral("٥٠ / صفحة"));
}

} // namespace
} // namespace veskar::committees

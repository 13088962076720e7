#include "screen_fixture.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/line_clamp_label.h"
#include "review/correction_colors.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_paper_detail.h"
#include "review/ui/correction_paper_list.h"
#include "review/ui/interactive_paper_view.h"
#include "review/ui/paper_card_delegate.h"
#include "review/ui/review_look.h"
#include "review/ui/review_queue_cards.h"
#include "review/ui/review_queue_view.h"
#include "support/painted_colour.h"
#include "support/tab_walk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace veskar::review::testing {
namespace {

using correction::PaperFilter;
using veskar::testing::DialogDriver;

QString toastText() {
  auto* toast = kit::AppToast::current();
  auto* message = toast ? toast->findChild<kit::LineClampLabel*>("appToastMessage") : nullptr;
  return message ? message->text() : QString();
}

QStringList menuItems(QComboBox* menu) {
  QStringList items;
  for (int i = 0; i < menu->count(); ++i)
    items << menu->itemText(i);
  return items;
}

class PaperListTest : public ReviewTest {
protected:
  CorrectionPaperList* make() {
    CorrectionPaperList::Callbacks callbacks;
    callbacks.onSelect = [this](int i) { selected.push_back(i); };
    callbacks.onDelete = [this](int i) { deleted.push_back(i); };
    auto* list = new CorrectionPaperList(std::move(callbacks), false, window());
    list->setGeometry(0, 0, 300, 600);
    list->show();
    return list;
  }
  std::vector<int> selected;
  std::vector<int> deleted;
};

TEST_F(PaperListTest, OnlyTheKeySheetShowsThePinnedBlockAndNoCards) {
  auto* list = make();
  list->setPapers({paperWithAnswers("k.png", "000000", 2)}, 0, {});
  EXPECT_TRUE(list->pinnedBlock()->isVisible());
  EXPECT_EQ(list->countText(), "0 ورقة");
  EXPECT_TRUE(list->emptyText()->isVisible());
  EXPECT_EQ(list->emptyText()->text(), "لا توجد أوراق مطابقة");
}

// A list too low for a card below the key's block, the count line and the filter (a
// sheet in the smallest window) lists the key sheet first among its cards, with no delete
// zone; grown again, the key goes back to its block. With no other card the block stays.
TEST_F(PaperListTest, ALowListLeadsItsCardsWithTheKeySheet) {
  auto* list = make();
  const correction::PaperList papers{paperWithAnswers("a.png", "100", 2),
                                     paperWithAnswers("k.png", "000000", 2),
                                     paperWithAnswers("b.png", "200", 2)};
  list->setPapers(papers, 0, {});
  for (const int height : {600, 220, 600}) {
    SCOPED_TRACE(height);
    list->resize(300, height);
    QApplication::processEvents();
    const bool low = height < 300;
    EXPECT_EQ(list->keyAmongCards(), low);
    EXPECT_EQ(list->pinnedBlock()->isVisible(), !low);
    ASSERT_EQ(list->model()->rowCount(), low ? 3 : 2);
    EXPECT_EQ(list->model()->paperIndexAt(0), low ? 1 : 0);
    EXPECT_EQ(list->model()->isKeyRow(0), low);
    EXPECT_FALSE(list->model()->isKeyRow(1));
    // The cards are on view: at least one whole card's height.
    EXPECT_GE(list->view()->viewport()->height(), low ? 60 : 200);
  }
  // A tap on the key's card among the cards chooses the key sheet.
  list->resize(300, 220);
  QApplication::processEvents();
  QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {},
                    list->view()->visualRect(list->model()->index(0)).center());
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), 1);
  EXPECT_TRUE(deleted.empty());
  list->setPapers({papers[1]}, 0, {});
  QApplication::processEvents();
  EXPECT_TRUE(list->pinnedBlock()->isVisible());
  EXPECT_EQ(list->model()->rowCount(), 0);
}

// The list stands on the surface colour, which it paints itself: in the dark theme it is
// not the page colour around it.
TEST_F(PaperListTest, TheListStandsOnTheSurfaceColour) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
    auto* list = make();
    list->setPapers({paperWithAnswers("a.png", "100", 2)}, 0, {});
    QApplication::processEvents();
    const QImage shown = window()->grab(list->geometry()).toImage();
    const kit::ColorScheme& scheme = kit::AppTheme::current().scheme();
    // Below the last card, at the list's foot.
    EXPECT_EQ(shown.pixelColor(list->width() / 2, list->height() - 4), QColor::fromRgba(scheme.surface));
    delete list;
  }
  kit::installAppTheme(kit::AppTheme::lightTheme());
}

// The pinned key card is outlined in the primary colour while the key sheet is the paper
// shown, like any other card; not while another paper is.
TEST_F(PaperListTest, ThePinnedKeyCardIsOutlinedWhileItIsThePaperShown) {
  auto* list = make();
  const correction::PaperList papers{paperWithAnswers("k.png", "000000", 2),
                                     paperWithAnswers("a.png", "100", 2)};
  auto* pinned = list->findChild<QListView*>("pinnedKeyCard");
  ASSERT_NE(pinned, nullptr);
  const QColor primary = ReviewLook::primary();
  list->setPapers(papers, 0, {});
  QApplication::processEvents();
  EXPECT_TRUE(veskar::testing::paintsColour(pinned->viewport(), primary));
  list->setPapers(papers, 1, {});
  QApplication::processEvents();
  EXPECT_FALSE(veskar::testing::paintsColour(pinned->viewport(), primary));
  EXPECT_TRUE(veskar::testing::paintsColour(list->view()->viewport(), primary)) << "the card of a.png";
  list->setPapers(papers, 0, {});
  QApplication::processEvents();
  EXPECT_TRUE(veskar::testing::paintsColour(pinned->viewport(), primary));
  EXPECT_FALSE(veskar::testing::paintsColour(list->view()->viewport(), primary));
}

TEST_F(PaperListTest, TheFirstKeySheetIsPinnedAndCardsRunByPriority) {
  auto* list = make();
  veskar::model::ScannedPaper designated = paperWithAnswers("d.png", "400", 2);
  designated.isDesignatedKey = true;
  correction::PaperList papers{paperWithAnswers("a.png", "100", 2), paperWithAnswers("k.png", "000000", 2),
                               failedPaper("f.png"), paperWithAnswers("c.png", "300", 2), designated};
  list->setPapers(papers, 0, {});
  EXPECT_EQ(list->model()->rowCount(), 4);
  EXPECT_EQ(list->model()->paperIndexAt(0), 2); // the failed paper first
  std::vector<int> order;
  for (int r = 0; r < 4; ++r)
    order.push_back(list->model()->paperIndexAt(r));
  EXPECT_NE(std::find(order.begin(), order.end(), 4), order.end()); // the designated paper is a card
  EXPECT_EQ(std::find(order.begin(), order.end(), 1), order.end()); // "000000" is pinned
  // A tap selects by index in the papers; the delete answers with that index too.
  emit list->view()->clicked(list->model()->index(0));
  EXPECT_EQ(selected, std::vector<int>{2});
}

// The keyboard goes through the cards: an arrow key chooses the card it lands on, Enter
// the card that has the focus; the outline and the paper shown never part.
TEST_F(PaperListTest, TheArrowKeysAndEnterChooseCards) {
  auto* list = make();
  const correction::PaperList papers{paperWithAnswers("a.png", "100", 2), paperWithAnswers("b.png", "200", 2),
                                     paperWithAnswers("c.png", "300", 2)};
  list->setPapers(papers, 0, {});
  QListView* cards = list->view();
  cards->setFocus();
  const int firstRow = list->model()->rowOfPaper(0);
  ASSERT_EQ(cards->currentIndex().row(), firstRow);
  QTest::keyClick(cards, Qt::Key_Down);
  const int landed = list->model()->paperIndexAt(firstRow + 1);
  ASSERT_EQ(selected, std::vector<int>{landed});
  list->setPapers(papers, landed, {}); // the controller's answer
  QTest::keyClick(cards, Qt::Key_Return);
  EXPECT_EQ(selected, (std::vector<int>{landed, landed}));
  EXPECT_EQ(list->model()->paperIndexAt(cards->currentIndex().row()), landed);
  QTest::keyClick(cards, Qt::Key_Up);
  EXPECT_EQ(selected.back(), list->model()->paperIndexAt(firstRow));
  EXPECT_TRUE(deleted.empty());
}

// In the papers sheet a choice closes the sheet: the arrow keys only move through the
// cards there, and Enter chooses the card reached.
TEST_F(PaperListTest, InThePapersSheetOnlyEnterChoosesACard) {
  CorrectionPaperList::Callbacks callbacks;
  callbacks.onSelect = [this](int i) { selected.push_back(i); };
  auto* list = new CorrectionPaperList(std::move(callbacks), true, window());
  list->setGeometry(0, 0, 400, 600);
  list->show();
  const correction::PaperList papers{paperWithAnswers("a.png", "100", 2),
                                     paperWithAnswers("b.png", "200", 2)};
  list->setPapers(papers, 0, {});
  QListView* cards = list->view();
  cards->setFocus();
  QTest::keyClick(cards, Qt::Key_Down);
  EXPECT_TRUE(selected.empty());
  QTest::keyClick(cards, Qt::Key_Return);
  EXPECT_EQ(selected, std::vector<int>{list->model()->paperIndexAt(cards->currentIndex().row())});
  EXPECT_NE(selected.front(), 0);
}

// The count line stays one line: too long for its bar, it ends in "…".
TEST_F(PaperListTest, TheCountLineIsOneLineCutWithAnEllipsis) {
  auto* list = make();
  list->setPapers({paperWithAnswers("a.png", "", 2)}, 0, {});
  list->setFilter(PaperFilter::unlinked);
  EXPECT_EQ(list->countText(), kit::ltrRun("1 / 1") + " · غير مرتبط بطالب");
  auto* count = list->findChild<kit::LineClampLabel*>("paperCount");
  ASSERT_NE(count, nullptr);
  for (const int width : {300, 150}) {
    SCOPED_TRACE(width);
    list->setGeometry(0, 0, width, 600);
    settle(window());
    EXPECT_EQ(count->shownLines().size(), 1);
    EXPECT_EQ(count->isElided(), width == 150);
    // Level with the search button beside it.
    auto* search = list->findChild<QToolButton*>("paperSearchOpen");
    ASSERT_NE(search, nullptr);
    EXPECT_LE(std::abs(count->geometry().center().y() - search->geometry().center().y()), 1);
  }
}

TEST_F(PaperListTest, FiltersKeepTheirChoiceAndSearchHidesTheMenu) {
  auto* list = make();
  correction::PaperList papers{failedPaper("f.png"), paperWithAnswers("a.png", "100", 2)};
  list->setPapers(papers, 0, {});
  EXPECT_EQ(menuItems(list->filterMenu()).first(), "الكل");
  EXPECT_TRUE(menuItems(list->filterMenu()).contains("فشلت المعالجة (1)"));
  list->setFilter(PaperFilter::failed);
  // The count over the total is a left-to-right run: "1 / 2", not "2 / 1", in the Arabic line.
  EXPECT_EQ(list->countText(), kit::ltrRun("1 / 2") + " · فشلت المعالجة");
  // The failed paper goes: the filter stays, with 0.
  list->setPapers(correction::PaperList{paperWithAnswers("a.png", "100", 2)}, 0, {});
  EXPECT_EQ(list->filter(), PaperFilter::failed);
  EXPECT_EQ(list->filterMenu()->currentText(), "فشلت المعالجة (0)");
  EXPECT_TRUE(list->emptyText()->isVisible());
  EXPECT_FALSE(list->view()->currentIndex().isValid());

  list->setFilter(PaperFilter::all);
  QTest::mouseClick(list->findChild<QToolButton*>("paperSearchOpen"), Qt::LeftButton);
  EXPECT_TRUE(list->searchOpen());
  EXPECT_FALSE(list->filterMenu()->isVisible());
  QTest::keyClicks(list->findChild<QLineEdit*>("paperSearchField"), "zzz");
  EXPECT_EQ(list->model()->rowCount(), 0);
  QTest::mouseClick(list->findChild<QToolButton*>("paperSearchClose"), Qt::LeftButton);
  EXPECT_EQ(list->model()->rowCount(), 1);
  EXPECT_TRUE(list->findChild<QLineEdit*>("paperSearchField")->text().isEmpty());
}

// Rows of `image` between `from` and `to` (inclusive) that hold a pixel of `ink`.
int rowsWithInk(const QImage& image, const QColor& ink, int from, int to) {
  int rows = 0;
  for (int y = from; y <= to; ++y) {
    bool any = false;
    for (int x = 4; x < image.width() - 4 && !any; ++x) {
      const QColor c = image.pixelColor(x, y);
      any = std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                std::abs(c.blue() - ink.blue()) <
            60;
    }
    rows += any ? 1 : 0;
  }
  return rows;
}

TEST_F(PaperListTest, TheSearchFieldShowsWholeLettersAndTheFilterIsADenseBox) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    auto* list = make();
    list->setPapers(correction::PaperList{paperWithAnswers("a.png", "100", 2)}, 0, {});
    settle(window());
    // The filter: an outlined box around a drop-down without a fill or a box of its own.
    auto* box = list->findChild<QFrame*>("paperFilterBox");
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->height(), 48);
    const QColor fieldFill = kit::AppTheme::current().color(&kit::ColorScheme::surfaceContainerHighest);
    EXPECT_FALSE(veskar::testing::paintsColour(list->filterMenu(), fieldFill));

    // The query's letters stand whole inside the 36 px field.
    QTest::mouseClick(list->findChild<QToolButton*>("paperSearchOpen"), Qt::LeftButton);
    auto* field = list->findChild<QLineEdit*>("paperSearchField");
    typeText(field, "علي");
    settle(window());
    const QImage shown = field->grab().toImage();
    const int letters = rowsWithInk(shown, ReviewLook::text(), 3, shown.height() - 4);
    EXPECT_GE(letters, field->fontMetrics().ascent() * 3 / 4) << "letters cut to " << letters << " rows";
    delete list;
  }
}

TEST_F(PaperListTest, DeleteAsksAndAnswersWithThePapersIndex) {
  auto* list = make();
  correction::PaperList papers{paperWithAnswers("a.png", "100", 2), failedPaper("f.png")};
  list->setPapers(papers, 0, {});
  DialogDriver driver(window());
  const QRect row = list->view()->visualRect(list->model()->index(0));
  const QPoint icon =
      list->cardDelegate()->geometryOf(row, {list->model()->paperAt(0), {}, true}).deleteZone.center();
  QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, icon);
  ASSERT_EQ(driver.count(), 1);
  driver.dismiss();
  EXPECT_TRUE(deleted.empty());
  QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, icon);
  ASSERT_TRUE(driver.clickText("حذف"));
  EXPECT_EQ(deleted, std::vector<int>{1}); // the failed paper, first among the cards
}

class QueueTest : public ScreenTest {
protected:
  ReviewQueueView* queue() {
    auto* view = ReviewQueueView::open(*screen_);
    flushDeletes();
    return view;
  }
  static QStringList chipTexts(ReviewQueueView* view) {
    QStringList texts;
    for (auto* chip : view->findChildren<QueueChip*>())
      texts << chip->text() + (chip->selected() ? "*" : "");
    return texts;
  }
  static void tapChip(ReviewQueueView* view, const QString& text) {
    for (auto* chip : view->findChildren<QueueChip*>()) {
      if (chip->text() == text) {
        QTest::mouseClick(chip, Qt::LeftButton);
        flushDeletes();
        return;
      }
    }
    ADD_FAILURE() << "no chip " << text.toStdString();
  }
  // The cards on view (a filter hides the others), in their order.
  static QList<QueueCard*> cards(ReviewQueueView* view) {
    QList<QueueCard*> out;
    for (auto* card : view->findChildren<QueueCard*>())
      if (card->isVisibleTo(view)) out << card;
    std::sort(out.begin(), out.end(), [](QueueCard* a, QueueCard* b) { return a->y() < b->y(); });
    return out;
  }
  // Tabs to the open dialog's button with that text and presses Space on it.
  void pressInDialog(const QString& text) {
    ASSERT_EQ(dialogs().count(), 1);
    for (int i = 0; i < 12; ++i) {
      QApplication::setActiveWindow(window());
      QWidget* focused = window()->focusWidget();
      ASSERT_NE(focused, nullptr);
      const auto* button = qobject_cast<QPushButton*>(focused);
      QTest::keyClick(focused, button && button->text() == text ? Qt::Key_Space : Qt::Key_Tab);
      flushDeletes();
      settle(window());
      if (button && button->text() == text) return;
    }
    ADD_FAILURE() << "no button " << text.toStdString() << " reached by Tab";
  }
  // Each card's name, issue label and detail line.
  static QStringList cardTexts(ReviewQueueView* view) {
    QStringList texts;
    for (auto* card : cards(view)) {
      QStringList parts;
      for (const char* name : {"queueName", "queueIssue", "queueDetail"}) {
        if (auto* label = card->findChild<kit::LineClampLabel*>(name))
          parts << kit::withoutBidiControls(label->text()); // as read
      }
      texts << parts.join(" | ");
    }
    return texts;
  }
};

TEST_F(QueueTest, TitleEntriesAndMovingBetweenIssues) {
  open(args());
  veskar::model::ScannedPaper flaggedUnlinked = twoAnswers("n.png", "");
  scanPapers({paperWithAnswers("k.png", "000000", 2), flaggedUnlinked, twoAnswers("a.png", "100"),
              failedPaper("f.png"), twoAnswers("u.png", "999")});
  screen_->controller()->setPaperNote(1, "ممزقة");
  auto* view = queue();
  EXPECT_EQ(view->title(), "المراجعة — ٣ متبقية");
  ASSERT_EQ(view->shownEntries().size(), 3u);
  // Each type row: the label at its start, the count in bold at its end (the left).
  settle(window());
  auto* all = view->findChild<QPushButton*>("type_all");
  ASSERT_NE(all, nullptr);
  auto* label = all->findChild<kit::LineClampLabel*>("typeLabel");
  auto* count = all->findChild<QLabel*>("typeCount");
  ASSERT_TRUE(label && count);
  EXPECT_EQ(label->text(), "الكل");
  EXPECT_EQ(count->text(), "٣");
  EXPECT_TRUE(count->font().bold());
  EXPECT_LT(count->geometry().right(), label->geometry().left());
  EXPECT_LT(count->geometry().left(), all->width() / 4);
  EXPECT_EQ(view->shownEntries()[0].issue, correction::ReviewIssue::flagged);
  screen_->controller()->setPaperNote(1, "");
  flushDeletes();
  EXPECT_EQ(view->shownEntries()[0].issue, correction::ReviewIssue::unlinked);

  // "التالية" cycles through the three.
  const auto first = view->selectedPath();
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(view->findChild<QPushButton*>("reviewNext"), Qt::LeftButton);
  EXPECT_EQ(view->selectedPath(), first);
  view->setFilter(correction::ReviewIssue::failed);
  flushDeletes();
  EXPECT_FALSE(view->findChild<QPushButton*>("reviewNext")->isEnabled());
}

// The desktop queue column is a list of rows, each the paper's name on one line over its
// issue's label; the chosen row and the chosen type are tinted with the primary
// container at 0.3; the detail pane follows the chosen row.
TEST_F(QueueTest, DesktopRowsShowTheSelectionTheDetailFollows) {
  open(args());
  scanPapers({failedPaper("f.png"), twoAnswers("u.png", "999"),
              failedPaper("ورقة الطالب محمد عبد الرحمن عبد الله عبد العزيز آل عبد اللطيف الدوسري.png")});
  auto* view = queue();
  ASSERT_FALSE(view->compactLayout());
  // The page is built anew on every change: the column is looked up each time.
  const auto column = [&] { return view->findChild<QWidget*>("reviewQueueColumn"); };
  ASSERT_NE(column(), nullptr);
  EXPECT_NE(column()->findChild<QWidget*>("bulkRow"), nullptr);
  const auto rows = [&] { return column()->findChildren<QueueRow*>(); };
  const auto detailTitle = [&] {
    return kit::withoutBidiControls(view->findChild<kit::LineClampLabel*>("reviewDetailTitle")->text());
  };
  const auto detailFixes = [&] {
    QStringList names;
    for (auto* b : view->findChild<QWidget*>("reviewDetail")->findChildren<QPushButton*>())
      if (b->objectName().startsWith("fix_")) names << b->text();
    return names;
  };
  settle(window());
  ASSERT_EQ(rows().size(), 3);
  EXPECT_TRUE(column()->findChildren<QueueCard*>().isEmpty());
  for (auto* row : rows()) {
    EXPECT_EQ(row->findChild<QPushButton*>(), nullptr); // fixes live in the detail pane
    auto* name = row->findChild<kit::LineClampLabel*>("queueRowName");
    auto* issue = row->findChild<kit::LineClampLabel*>("queueRowIssue");
    ASSERT_TRUE(name && issue);
    EXPECT_EQ(name->shownLines().size(), 1);
    EXPECT_LT(name->geometry().bottom(), issue->geometry().top()) << "the name stands over its issue";
    EXPECT_EQ(row->findChildren<kit::LineClampLabel*>().size(), 2) << "no detail line";
  }
  EXPECT_TRUE(rows()[2]->findChild<kit::LineClampLabel*>("queueRowName")->isElided());
  EXPECT_EQ(rows()[0]->findChild<kit::LineClampLabel*>("queueRowIssue")->text(), "لم تُقرأ");

  // The tint of a chosen row, over what an unchosen one stands on.
  const auto tintShown = [&](QWidget* chosen, QWidget* other) {
    const auto seen = [&](QWidget* w) {
      return window()->grab(QRect(w->mapTo(window(), QPoint(0, 0)), w->size())).toImage();
    };
    const QImage a = seen(chosen);
    const QImage b = seen(other);
    const QRgb ground = b.pixel(b.width() / 2, 2);
    const QColor want = QColor::fromRgba(
        kit::over(kit::withOpacity(kit::AppTheme::current().scheme().primaryContainer, 0.3), ground));
    return veskar::testing::colourDistance(a.pixelColor(a.width() / 2, 2), want) <= 6;
  };
  EXPECT_TRUE(tintShown(rows()[0], rows()[1]));
  const auto types = view->findChild<QWidget*>("reviewTypes")->findChildren<QPushButton*>();
  ASSERT_GE(types.size(), 2);
  EXPECT_TRUE(tintShown(view->findChild<QPushButton*>("type_all"), types.last()));

  struct Step {
    const char* how; // "click", "key" or "next"
    int row;         // the row tapped
    QString path, fixes;
  };
  const Step steps[] = {
      {"", 0, "f.png", "اختر صورة أخرى,تدوير,احذفها"},
      {"click", 1, "u.png", "ربط بطالب"},
      {"key", 2, "الدوسري.png", "اختر صورة أخرى,تدوير,احذفها"},
      {"next", 0, "f.png", "اختر صورة أخرى,تدوير,احذفها"},
      {"next", 0, "u.png", "ربط بطالب"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.path.toStdString());
    const std::string how = step.how;
    if (how == "click") QTest::mouseClick(rows()[step.row], Qt::LeftButton);
    if (how == "key") QTest::keyClick(rows()[step.row], Qt::Key_Space);
    if (how == "next") QTest::mouseClick(view->findChild<QPushButton*>("reviewNext"), Qt::LeftButton);
    flushDeletes();
    ASSERT_TRUE(view->selectedPath());
    EXPECT_TRUE(QString::fromStdString(*view->selectedPath()).endsWith(step.path));
    QStringList selected;
    for (auto* row : rows())
      if (row->isSelected()) selected << row->property("path").toString();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected.front().endsWith(step.path));
    EXPECT_TRUE(detailTitle().contains(QStringLiteral(" — ")));
    EXPECT_EQ(detailFixes().join(","), step.fixes);
  }
}

TEST_F(QueueTest, ALongNameInTheDetailHeaderIsCutOnOneLine) {
  open(args());
  scanPapers(
      {failedPaper("ورقة الطالب محمد عبد الرحمن عبد الله عبد العزيز آل عبد اللطيف الدوسري من الصف "
                   "الثالث المتوسط فصل ب لجنة الاختبارات الثانية في القاعة الكبرى بالمبنى الشمالي.png")});
  auto* view = queue();
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(size.width());
    window()->resize(size);
    settle(window());
    flushDeletes();
    auto* title = view->findChild<kit::LineClampLabel*>("reviewDetailTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->shownLines().size(), 1);
    EXPECT_TRUE(title->isElided()) << "cut with an ellipsis, the whole name in the tooltip";
  }
}

TEST_F(QueueTest, ALongDesktopQueueBuildsItsRowsInBatches) {
  open(args());
  std::vector<veskar::model::ScannedPaper> failed;
  for (int i = 0; i < 110; ++i)
    failed.push_back(failedPaper("f" + std::to_string(i) + ".png"));
  scanPapers(failed);
  auto* view = queue();
  const auto scroll = [&] { return view->findChild<QScrollArea*>("reviewQueueScroll"); };
  const auto built = [&] { return scroll()->findChildren<QueueRow*>().size(); };
  EXPECT_EQ(built(), 40);
  // Scrolling to the end builds the next batch.
  scroll()->verticalScrollBar()->setValue(scroll()->verticalScrollBar()->maximum());
  flushDeletes();
  EXPECT_EQ(built(), 80);
  // Selecting a paper beyond the built rows builds up to it and scrolls it into view.
  view->selectPath(view->shownEntries()[104].paper->filePath);
  flushDeletes();
  EXPECT_GE(built(), 105);
  QueueRow* selected = nullptr;
  for (auto* row : scroll()->findChildren<QueueRow*>())
    selected = row->isSelected() ? row : selected;
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(selected->property("path").toString().endsWith("f104.png"));
  const QRect onScreen(selected->mapTo(scroll()->viewport(), QPoint(0, 0)), selected->size());
  EXPECT_TRUE(scroll()->viewport()->rect().contains(onScreen));
}

TEST_F(QueueTest, EmptyQueue) {
  open(args());
  scanPapers({twoAnswers("a.png", "100")});
  auto* view = queue();
  EXPECT_EQ(view->title(), "المراجعة — ٠ متبقية");
  EXPECT_NE(view->findChild<QWidget*>("emptyQueue"), nullptr);
}

TEST_F(QueueTest, BulkDeleteAndIgnore) {
  open(args());
  veskar::model::ScannedPaper blank = paper("b.png", "200", {answer(1), answer(2)});
  veskar::model::ScannedPaper unsure = twoAnswers("u.png", "100");
  unsure.detection.status = veskar::model::ProcessingStatus::needsReview;
  scanPapers({failedPaper("f1.png"), failedPaper("f2.png"), blank, failedPaper("f3.png"),
              failedPaper("f4.png"), unsure, failedPaper("f5.png"), twoAnswers("x.png", "999")});
  auto* view = queue();
  DialogDriver driver(window());
  view->deleteAllFailed();
  ASSERT_EQ(driver.count(), 1);
  EXPECT_TRUE(driver.text().contains("سيتم حذف 5 أوراق لم تُقرأ من الكشف."));
  driver.dismiss();
  EXPECT_EQ(screen_->controller()->state().papers.size(), 8u);
  view->deleteAllFailed();
  ASSERT_TRUE(driver.clickText("حذف الكل"));
  EXPECT_EQ(screen_->controller()->state().papers.size(), 3u);
  EXPECT_EQ(toastText(), "تم حذف 5 أوراق");

  view->ignoreAllBlankOrUncertain();
  flushDeletes();
  const auto& papers = screen_->controller()->state().papers;
  int reviewed = 0;
  for (const auto& p : papers)
    reviewed += p.reviewedAt ? 1 : 0;
  EXPECT_EQ(toastText(), "تم تجاهل ورقتين");
  EXPECT_EQ(reviewed, 2); // the unlinked paper untouched
}

// Both bulk buttons show their whole labels inside the 300 wide queue column: the second
// goes under the first when the line cannot hold both.
TEST_F(QueueTest, TheBulkButtonsShowTheirWholeLabelsInTheQueueColumn) {
  open(args());
  veskar::model::ScannedPaper blank = paper("b.png", "200", {answer(1), answer(2)});
  scanPapers({failedPaper("f.png"), blank});
  for (const QSize size : {QSize(1200, 800), QSize(1024, 700)}) {
    window()->resize(size);
    auto* view = queue();
    settle(window());
    auto* column = view->findChild<QWidget*>("reviewQueueColumn");
    ASSERT_NE(column, nullptr);
    auto* bulk = column->findChild<QWidget*>("bulkRow");
    ASSERT_NE(bulk, nullptr);
    const auto buttons = bulk->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 2);
    for (auto* b : buttons) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " at " << size.width();
      const QRect inColumn(b->mapTo(column, QPoint(0, 0)), b->size());
      EXPECT_TRUE(column->rect().contains(inColumn)) << b->text().toStdString() << " at " << size.width();
    }
    EXPECT_FALSE(buttons[0]->geometry().intersects(buttons[1]->geometry()));
    for (auto* b : buttons)
      EXPECT_TRUE(bulk->rect().contains(b->geometry())) << "the row is as tall as its lines";
    view->close();
    flushDeletes();
  }
}

// A destructive fix is outlined in the signal red itself, in either theme; its words
// take the red's text shade.
TEST_F(QueueTest, DestructiveFixesAreOutlinedInTheSignalRed) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    useTheme(dark);
    open(args());
    scanPapers({failedPaper("f.png")});
    auto* view = queue();
    settle(window());
    auto* remove = view->findChild<QPushButton*>("fix_احذفها");
    auto* bulk = view->findChild<QPushButton*>("fix_حذف الكل — لم تُقرأ");
    auto* rotate = view->findChild<QPushButton*>("fix_تدوير");
    ASSERT_TRUE(remove && bulk && rotate);
    const QColor red = qc(colors::danger);
    EXPECT_TRUE(veskar::testing::paintsColour(remove, red));
    EXPECT_TRUE(veskar::testing::paintsColour(bulk, red));
    EXPECT_TRUE(veskar::testing::paintsColour(remove, Tone::of(colors::danger))) << "its words";
    EXPECT_FALSE(veskar::testing::paintsColour(rotate, red));
    view->close();
    screen_->leave();
    flushDeletes();
  }
  useTheme(false);
}

TEST_F(QueueTest, ChooseTheRightAnswerMakesOnlyThatPaperEditable) {
  open(args());
  veskar::model::ScannedPaper twice = paper("d.png", "100", {answer(1, {"أ", "ب"}), answer(2, {"ب"})});
  veskar::model::ScannedPaper twiceToo = paper("e.png", "200", {answer(1, {"أ", "ج"}), answer(2, {"ب"})});
  scanPapers({twice, twiceToo});
  auto* view = queue();
  ASSERT_EQ(view->shownEntries().size(), 2u);
  EXPECT_EQ(view->shownEntries()[0].issue, correction::ReviewIssue::duplicateAnswer);
  view->fix(view->shownEntries()[0], "اختر الصحيح");
  flushDeletes();
  EXPECT_TRUE(screen_->controller()->state().editMode);
  EXPECT_TRUE(view->findChild<CorrectionPaperDetail*>("reviewPaper")->inputs().onBubbleTap);
  QTest::mouseClick(view->findChild<QPushButton*>("reviewNext"), Qt::LeftButton);
  flushDeletes();
  EXPECT_FALSE(view->findChild<CorrectionPaperDetail*>("reviewPaper")->inputs().onBubbleTap);
}

TEST_F(QueueTest, OneTapOnADoubtfulMarkCountsItAndThePaperWaitsForTheOtherQuestion) {
  open(args());
  veskar::model::ScannedPaper faint = withPage(twoAnswers("f.png", "100"));
  for (veskar::model::DetectedAnswer& a : faint.detection.answers) {
    a.status = veskar::model::DetectedAnswerStatus::ambiguous;
    a.selectedOption.reset();
    a.needsReview = true;
  }
  faint.detection.status = veskar::model::ProcessingStatus::needsReview;
  scanPapers({twoAnswers("a.png", "200"), faint});
  screen_->controller()->selectPaper(0);
  auto* view = queue();
  ASSERT_EQ(view->shownEntries().size(), 1u);
  ASSERT_EQ(view->shownEntries()[0].issue, correction::ReviewIssue::uncertain);
  const auto paperView = [&] { return view->findChild<CorrectionPaperDetail*>("reviewPaper"); };
  const auto score = [&] { return screen_->controller()->state().papers[1].scoring->correctCount; };
  ASSERT_EQ(score(), 0);
  // The page zoomed in before the tap.
  ASSERT_NE(paperView()->interactiveView(), nullptr);
  QPointer<InteractivePaperView> page = paperView()->interactiveView();
  page->setViewMatrix(QTransform::fromScale(2.5, 2.5).translate(-20, -30));
  const QTransform zoomed = page->viewMatrix();
  // Without check mode on, the doubtful paper takes the tap: it counts the first time.
  ASSERT_TRUE(paperView()->inputs().editMode);
  paperView()->inputs().onBubbleTap({"s1", 1, 0, "أ"});
  flushDeletes();
  EXPECT_EQ(screen_->controller()->state().selectedIndex, 1);
  EXPECT_EQ(score(), 1);
  ASSERT_EQ(view->shownEntries().size(), 1u) << "question 2 is still doubtful";
  EXPECT_EQ(view->title(), "المراجعة — ١ متبقية");
  // The same paper is still shown where the teacher left it, taking taps.
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(paperView()->interactiveView(), page.data());
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(page->viewMatrix(), zoomed);
  EXPECT_TRUE(paperView()->inputs().onBubbleTap);
  paperView()->inputs().onBubbleTap({"s1", 2, 1, "ب"});
  flushDeletes();
  EXPECT_EQ(score(), 2);
  EXPECT_TRUE(view->shownEntries().empty());
}

// A doubtful paper's answers set by the keys alone: Tab reaches its page in the detail
// pane, the arrows go to the mark meant, and Space or Return counts it.
TEST_F(QueueTest, ADoubtfulPapersAnswersAreSetByTheKeysAlone) {
  open(args());
  veskar::model::ScannedPaper faint = withPage(twoAnswers("f.png", "100"));
  for (veskar::model::DetectedAnswer& a : faint.detection.answers) {
    a.status = veskar::model::DetectedAnswerStatus::ambiguous;
    a.selectedOption.reset();
    a.needsReview = true;
  }
  faint.detection.status = veskar::model::ProcessingStatus::needsReview;
  scanPapers({twoAnswers("a.png", "200"), faint});
  auto* view = queue();
  ASSERT_EQ(view->shownEntries().size(), 1u);
  ASSERT_EQ(view->shownEntries()[0].issue, correction::ReviewIssue::uncertain);
  settle(window());
  window()->activateWindow();
  QApplication::setActiveWindow(window());
  const auto score = [&] { return screen_->controller()->state().papers[1].scoring->correctCount; };
  const auto page = [&] { return view->findChild<CorrectionPaperDetail*>("reviewPaper")->interactiveView(); };
  const auto press = [&](Qt::Key key) {
    QApplication::setActiveWindow(window());
    QTest::keyClick(window()->focusWidget(), key);
    flushDeletes();
    settle(window());
  };
  view->findChild<QWidget*>("type_all")->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 30 && window()->focusWidget() != page(); ++i)
    press(Qt::Key_Tab);
  ASSERT_EQ(window()->focusWidget(), page()) << "Tab reaches the page";
  // To a question's option by the arrows, then Space or Return on it.
  const auto set = [&](int question, const std::string& label, Qt::Key key) {
    for (int i = 0; i < 4 && page()->keyBubble()->questionNumber < question; ++i)
      press(Qt::Key_Down);
    ASSERT_EQ(page()->keyBubble()->questionNumber, question);
    for (int i = 0; i < 4 && page()->keyBubble()->optionIndex > 0; ++i)
      press(Qt::Key_Left);
    for (int i = 0; i < 4 && page()->keyBubble()->optionLabel != label; ++i)
      press(Qt::Key_Right);
    ASSERT_EQ(page()->keyBubble()->optionLabel, label);
    press(key);
  };
  ASSERT_EQ(score(), 0);
  set(1, "أ", Qt::Key_Space);
  EXPECT_EQ(score(), 1);
  ASSERT_EQ(view->shownEntries().size(), 1u) << "question 2 is still doubtful";
  EXPECT_EQ(window()->focusWidget(), page()) << "the page keeps the keys";
  set(2, "ب", Qt::Key_Return);
  EXPECT_EQ(score(), 2);
  EXPECT_TRUE(view->shownEntries().empty());
}

TEST_F(QueueTest, CompactChipsFilterTheCards) {
  window()->resize(420, 800);
  open(args());
  scanPapers({twoAnswers("a.png", "100"), failedPaper("f.png"), twoAnswers("u.png", "999")});
  auto* view = queue();
  ASSERT_TRUE(view->compactLayout());
  int rebuilds = 0;
  const auto counting = QObject::connect(view, &ReviewQueueView::rebuilt, view, [&] { ++rebuilds; });
  EXPECT_EQ(chipTexts(view), (QStringList{"الكل ٢*", "لم تُقرأ ١", "غير مرتبطة بطالب ١"}));
  EXPECT_EQ(cardTexts(view), (QStringList{"f.png | لم تُقرأ | لم تُقرأ الورقة — الصورة محفوظة",
                                          "999 | غير مرتبطة بطالب | الرمز المقروء: 999 · لا يطابق أحدًا"}));

  struct Tap {
    QString chip;
    std::optional<correction::ReviewIssue> filter;
    int cards;
  };
  const Tap taps[] = {{"لم تُقرأ ١", correction::ReviewIssue::failed, 1},
                      {"لم تُقرأ ١", correction::ReviewIssue::failed, 1}, // the chosen chip still reports
                      {"الكل ٢", std::nullopt, 2}};
  for (const auto& tap : taps) {
    SCOPED_TRACE(tap.chip.toStdString());
    const int before = rebuilds;
    tapChip(view, tap.chip);
    EXPECT_EQ(rebuilds, before + 1);
    EXPECT_EQ(view->filter(), tap.filter);
    EXPECT_EQ(cards(view).size(), tap.cards);
  }

  // Chosen from the keys, a chip keeps the focus through the rebuild it starts.
  window()->activateWindow();
  QApplication::setActiveWindow(window());
  for (auto* chip : view->findChildren<QueueChip*>())
    if (chip->text() == "لم تُقرأ ١") chip->setFocus(Qt::TabFocusReason);
  ASSERT_NE(qobject_cast<QueueChip*>(QApplication::focusWidget()), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  flushDeletes();
  EXPECT_EQ(view->filter(), correction::ReviewIssue::failed);
  auto* focusedChip = qobject_cast<QueueChip*>(QApplication::focusWidget());
  ASSERT_NE(focusedChip, nullptr) << "the focus left the chips";
  EXPECT_EQ(focusedChip->text(), "لم تُقرأ ١");
  tapChip(view, "الكل ٢");

  // A card's fix button acts on its paper: linking opens the student picker.
  QPushButton* link = nullptr;
  for (auto* card : cards(view))
    link = link ? link : card->findChild<QPushButton*>("fix_ربط بطالب");
  ASSERT_NE(link, nullptr);
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(dialogs().count(), 1);
  dialogs().dismiss();
  QObject::disconnect(counting);
}

// The compact queue keeps its cards from one state to the next: a fix takes away the card
// of the paper it resolved and leaves every other card and the scroll as they were; a
// card's buttons act on their own paper though papers before it were deleted; a filter
// hides the cards of the other issues and shows the same cards again.
TEST_F(QueueTest, CompactCardsStayThroughFixesAndActOnTheirOwnPaper) {
  window()->resize(420, 600);
  open(args());
  veskar::model::ScannedPaper blankOne = paper("b1.png", "100", {answer(1), answer(2)});
  veskar::model::ScannedPaper blankTwo = paper("b2.png", "200", {answer(1), answer(2)});
  scanPapers({failedPaper("f0.png"), failedPaper("f1.png"), failedPaper("f2.png"), failedPaper("f3.png"),
              blankOne, blankTwo});
  auto* view = queue();
  ASSERT_TRUE(view->compactLayout());
  settle(window());
  const auto byPaper = [&] {
    std::map<QString, QueueCard*> out;
    for (auto* card : cards(view))
      out[kit::withoutBidiControls(card->findChild<kit::LineClampLabel*>("queueName")->text())] = card;
    return out;
  };
  const auto before = byPaper();
  ASSERT_EQ(before.size(), 6u);
  auto* scroll = view->findChild<QScrollArea*>("reviewQueueCompact");
  ASSERT_NE(scroll, nullptr);
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 80);
  scroll->verticalScrollBar()->setValue(40);
  const int at = scroll->verticalScrollBar()->value();

  // The first paper deleted from its card: the papers after it move up one place.
  QTest::mouseClick(before.at("f0.png")->findChild<QPushButton*>("fix_احذفها"), Qt::LeftButton);
  ASSERT_TRUE(dialogs().clickText("حذف"));
  flushDeletes();
  settle(window());
  auto after = byPaper();
  EXPECT_EQ(after.count("f0.png"), 0u);
  // The blank papers go by their students' names.
  for (const char* kept : {"f1.png", "f2.png", "f3.png", "علي", "بدر"})
    EXPECT_EQ(after[kept], before.at(kept)) << kept << " was made anew";
  EXPECT_EQ(scroll->verticalScrollBar()->value(), at);

  // The second blank paper's "تجاهلها" marks that paper, at its new place.
  QTest::mouseClick(after.at("بدر")->findChild<QPushButton*>("fix_تجاهلها"), Qt::LeftButton);
  flushDeletes();
  const auto reviewed = [&](const std::string& file) {
    for (const auto& p : screen_->controller()->state().papers)
      if (p.fileName == file) return p.reviewedAt.has_value();
    return false;
  };
  EXPECT_TRUE(reviewed("b2.png"));
  EXPECT_FALSE(reviewed("b1.png"));

  // A filter hides the other cards; "الكل" shows the very same cards again.
  tapChip(view, "لم تُقرأ ٣");
  EXPECT_EQ(cards(view).size(), 3);
  tapChip(view, "الكل ٤");
  after = byPaper();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after["علي"], before.at("علي"));
}

// A long compact queue makes its cards in batches as they scroll into view.
TEST_F(QueueTest, ALongCompactQueueMakesItsCardsAsTheyComeIntoView) {
  window()->resize(420, 800);
  open(args());
  std::vector<veskar::model::ScannedPaper> failed;
  for (int i = 0; i < 110; ++i)
    failed.push_back(failedPaper("f" + std::to_string(i) + ".png"));
  scanPapers(failed);
  auto* view = queue();
  ASSERT_TRUE(view->compactLayout());
  settle(window());
  EXPECT_EQ(view->findChildren<QueueCard*>().size(), 40);
  auto* scroll = view->findChild<QScrollArea*>("reviewQueueCompact");
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  flushDeletes();
  EXPECT_EQ(view->findChildren<QueueCard*>().size(), 80);
}

// Keys alone, as a teacher goes down the compact queue: each fix by Space or Return leaves
// the keys on the same fix of the card now in the fixed one's place (its first fix where it
// has not that one), on the same control where the card stays, on the chosen chip where
// no card is left in its place, and on the way back once the queue is empty.
TEST_F(QueueTest, CompactFixesByKeysAloneKeepTheKeysGoing) {
  window()->resize(420, 800);
  open(args());
  scanPapers({twoAnswers("n.png", ""), paper("b1.png", "100", {answer(1), answer(2)}),
              paper("b2.png", "200", {answer(1), answer(2)}), failedPaper("f1.png"), failedPaper("f2.png")});
  screen_->controller()->setPaperNote(0, "ممزقة");
  auto* view = queue();
  ASSERT_TRUE(view->compactLayout());
  settle(window());
  window()->activateWindow();
  QApplication::setActiveWindow(window());
  const auto press = [&](Qt::Key key) {
    QApplication::setActiveWindow(window());
    QWidget* focused = window()->focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key);
    flushDeletes();
    settle(window());
  };
  // Where the keys are: a card's fix as "name / fix", a chip, or the way back.
  // (The window's own: the offscreen platform may take the active window away when a
  // card is deleted.)
  const auto keysAt = [&]() -> QString {
    QWidget* w = window()->focusWidget();
    for (QWidget* up = w; up != nullptr; up = up->parentWidget())
      if (auto* card = qobject_cast<QueueCard*>(up))
        return kit::withoutBidiControls(card->findChild<kit::LineClampLabel*>("queueName")->text()) + " / " +
               (qobject_cast<QPushButton*>(w) ? qobject_cast<QPushButton*>(w)->text()
                                              : veskar::testing::tabName(w));
    if (auto* chip = qobject_cast<QueueChip*>(w)) return "chip " + chip->text();
    if (w != nullptr && w->objectName() == "reviewQueueBack") return "back";
    return veskar::testing::tabName(w);
  };
  view->findChild<QPushButton*>("fix_الملاحظة")->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(keysAt(), "n.png / الملاحظة");

  struct Step {
    const char* what;
    std::function<void()> keys;
    QString keysAt;
  };
  const Step steps[] = {
      // Opening the note selects the paper (a new state) and hands the keys back on closing.
      {"a fix that changes nothing",
       [&] {
         press(Qt::Key_Space);
         press(Qt::Key_Escape);
       },
       "n.png / الملاحظة"},
      {"Tab into the next card",
       [&] {
         press(Qt::Key_Tab);
         press(Qt::Key_Tab);
       },
       "علي / تجاهلها"},
      {"ignored by Space", [&] { press(Qt::Key_Space); }, "بدر / تجاهلها"},
      {"ignored by Return", [&] { press(Qt::Key_Return); }, "f1.png / اختر صورة أخرى"},
      {"deleted, asked first",
       [&] {
         press(Qt::Key_Tab);
         press(Qt::Key_Tab);
         press(Qt::Key_Space);
         pressInDialog("حذف");
       },
       "f2.png / احذفها"},
      {"the last card deleted",
       [&] {
         press(Qt::Key_Space);
         pressInDialog("حذف");
       },
       "chip الكل ١"},
      // Without its note the paper waits for a student: its card is made anew.
      {"the note removed",
       [&] {
         press(Qt::Key_Tab); // the chip of the flagged papers
         press(Qt::Key_Tab);
         press(Qt::Key_Space);
         pressInDialog("حذف الملاحظة");
       },
       "n.png / ربط بطالب"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.keys();
    EXPECT_EQ(dialogs().count(), 0);
    EXPECT_EQ(keysAt(), step.keysAt);
  }
  ASSERT_EQ(cards(view).size(), 1);

  // The last paper of the queue gone: only the way back is left to take the keys.
  screen_->controller()->deletePaper(0);
  flushDeletes();
  ASSERT_EQ(view->title(), "المراجعة — ٠ متبقية");
  EXPECT_EQ(keysAt(), "back");
}

// Tab goes through the compact queue as it is read, the chips then each card's fixes in
// the cards' order, whatever was made anew since it opened: the chips on every change, a
// card whose paper changed, the cards a filter shows.
TEST_F(QueueTest, CompactTabFollowsTheQueueThroughFixesAndFilters) {
  window()->resize(420, 900);
  open(args());
  scanPapers({failedPaper("f1.png"), twoAnswers("n.png", ""), paper("b2.png", "200", {answer(1), answer(2)}),
              twoAnswers("u.png", "999")});
  screen_->controller()->setPaperNote(1, "ممزقة");
  auto* view = queue();
  ASSERT_TRUE(view->compactLayout());
  settle(window());
  window()->activateWindow();
  QApplication::setActiveWindow(window());
  const auto press = [&](QWidget* on, Qt::Key key) {
    ASSERT_NE(on, nullptr);
    on->setFocus(Qt::TabFocusReason);
    QTest::keyClick(on, key);
    flushDeletes();
    settle(window());
  };
  const auto chip = [&](const QString& text) -> QWidget* {
    for (auto* c : view->findChildren<QueueChip*>())
      if (c->text() == text) return c;
    return nullptr;
  };
  struct Step {
    const char* what;
    std::function<void()> keys;
    int cards;
  };
  const Step steps[] = {
      {"as opened", [] {}, 4},
      // Its note removed, the flagged paper waits for a student: its card is made anew.
      {"a card made anew by a fix",
       [&] {
         press(view->findChild<QPushButton*>("fix_الملاحظة"), Qt::Key_Space);
         pressInDialog("حذف الملاحظة");
         ASSERT_EQ(view->findChild<QPushButton*>("fix_الملاحظة"), nullptr);
       },
       4},
      {"a filter", [&] { press(chip("لم تُقرأ ١"), Qt::Key_Space); }, 1},
      {"the filter lifted", [&] { press(chip("الكل ٤"), Qt::Key_Return); }, 4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.keys();
    ASSERT_EQ(cards(view).size(), step.cards);
    // From the way back, down the body until Tab leaves it.
    auto* body = view->findChild<QWidget*>("reviewQueueCompact");
    QApplication::setActiveWindow(window());
    view->findChild<QToolButton*>("reviewQueueBack")->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops = veskar::testing::walkTab(body);
    if (!stops.isEmpty() && !body->isAncestorOf(stops.back())) stops.removeLast();
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_TRUE(view->findChild<QWidget*>("reviewQueueTop")->isAncestorOf(stops.front()))
        << veskar::testing::tabName(stops.front()).toStdString();
    EXPECT_EQ(veskar::testing::tabFaults(body, stops), QStringList());
  }
}

// Rows of a long wide queue made as it scrolls stand in the Tab order where they stand in
// the column: after the rows before them and before the detail pane.
TEST_F(QueueTest, TabReachesTheRowsOfALaterBatchBeforeTheDetail) {
  open(args());
  std::vector<veskar::model::ScannedPaper> failed;
  for (int i = 0; i < 60; ++i)
    failed.push_back(failedPaper("f" + std::to_string(i) + ".png"));
  scanPapers(failed);
  auto* view = queue();
  ASSERT_FALSE(view->compactLayout());
  settle(window());
  auto* scroll = view->findChild<QScrollArea*>("reviewQueueScroll");
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  flushDeletes();
  ASSERT_EQ(scroll->findChildren<QueueRow*>().size(), 60);
  window()->activateWindow();
  QApplication::setActiveWindow(window());
  QueueRow* first = nullptr;
  for (auto* row : scroll->findChildren<QueueRow*>())
    first = row->property("path").toString().section('/', -1) == "f0.png" ? row : first;
  ASSERT_NE(first, nullptr);
  first->setFocus(Qt::TabFocusReason);
  QStringList reached{"f0.png"};
  QWidget* after = nullptr;
  for (int i = 0; i < 70 && !after; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (auto* row = qobject_cast<QueueRow*>(QApplication::focusWidget()))
      reached << row->property("path").toString().section('/', -1);
    else
      after = QApplication::focusWidget();
  }
  QStringList queueOrder;
  for (const auto& e : view->shownEntries())
    queueOrder << QString::fromStdString(e.paper->filePath).section('/', -1);
  EXPECT_EQ(reached, queueOrder);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(view->findChild<QWidget*>("reviewDetail")->isAncestorOf(after))
      << veskar::testing::tabName(after).toStdString();
}

// The wide queue stands as it was built: choosing another paper changes only the chosen
// row and the detail, and a change of one paper only that paper's row; the other rows are
// the same widgets throughout.
TEST_F(QueueTest, TheWideQueueKeepsItsRowsThroughChoicesAndChanges) {
  open(args());
  scanPapers({failedPaper("f1.png"), twoAnswers("u.png", "999"), failedPaper("f2.png")});
  auto* view = queue();
  ASSERT_FALSE(view->compactLayout());
  settle(window());
  const auto rows = [&] {
    std::map<QString, QueueRow*> byName;
    for (auto* row : view->findChildren<QueueRow*>())
      if (row->isVisibleTo(view)) byName[row->property("path").toString().section('/', -1)] = row;
    return byName;
  };
  const auto before = rows();
  ASSERT_EQ(before.size(), 3u);
  QTest::keyClick(before.at("f2.png"), Qt::Key_Space);
  flushDeletes();
  EXPECT_EQ(rows(), before);
  EXPECT_TRUE(before.at("f2.png")->isSelected());
  EXPECT_FALSE(before.at("f1.png")->isSelected());

  // The chosen paper is deleted elsewhere: its row goes, the first paper is chosen.
  for (const auto& e : view->shownEntries())
    if (QString::fromStdString(e.paper->filePath).endsWith("f2.png"))
      screen_->controller()->deletePaper(e.index);
  flushDeletes();
  const auto after = rows();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after.at("f1.png"), before.at("f1.png"));
  EXPECT_EQ(after.at("u.png"), before.at("u.png"));
  EXPECT_TRUE(after.at("f1.png")->isSelected());
  EXPECT_EQ(view->findChild<QPushButton*>("type_all")->findChild<QLabel*>("typeCount")->text(), "٢");
}

TEST_F(QueueTest, SelectionFollowsPapersRemovedElsewhere) {
  open(args());
  scanPapers({failedPaper("f.png"), twoAnswers("u.png", "999"), twoAnswers("v.png", "998")});
  auto* view = queue();
  view->selectPath(view->shownEntries()[1].paper->filePath);
  const std::string third = view->shownEntries()[2].paper->filePath;
  // The selected paper is deleted by another flow: the first shown entry is selected.
  screen_->controller()->deletePaper(view->shownEntries()[1].index);
  flushDeletes();
  ASSERT_EQ(view->shownEntries().size(), 2u);
  EXPECT_EQ(view->selectedPath(), view->shownEntries()[0].paper->filePath);
  EXPECT_NE(view->selectedPath(), third);

  // A filter whose papers are all gone shows the empty view and selects nothing.
  view->setFilter(correction::ReviewIssue::failed);
  screen_->controller()->deletePaper(view->shownEntries()[0].index);
  flushDeletes();
  EXPECT_EQ(view->filter(), correction::ReviewIssue::failed);
  EXPECT_TRUE(view->shownEntries().empty());
  EXPECT_EQ(view->selectedPath(), std::nullopt);
  EXPECT_NE(view->findChild<EmptyQueue*>(), nullptr);
}

} // namespace
} // namespace veskar::review::testing

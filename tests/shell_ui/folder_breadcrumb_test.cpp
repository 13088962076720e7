// The folder path in the header is one row that scrolls when it is wider than its
// strip, every folder in it whole and one click away.
#include "kit/ui/bidi_text.h"
#include "library/services/folder_nav_controller.h"
#include "shell/ui/header_folder_breadcrumb.h"
#include "support/drawn_order.h"
#include "support/glyph_direction.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using veskar::kit::withoutBidiControls;
using veskar::library::FolderNavController;
using veskar::shell::HeaderFolderBreadcrumb;

namespace {

// A parent of nullopt makes a top-level folder; otherwise it is the id of the folder that contains
// this one.
veskar::model::ExamFolder breadcrumbFolder(const std::string& id, const std::string& name,
                                           std::optional<std::string> parent) {
  veskar::model::ExamFolder f;
  f.id = id;
  f.name = name;
  f.parentId = std::move(parent);
  return f;
}

// The strip holds a pointer to the controller, so folders is declared first and therefore
// destroyed last.
struct BreadcrumbFixture {
  FolderNavController folders;
  std::unique_ptr<HeaderFolderBreadcrumb> strip;

  // Builds a chain of three, a then b then c, and makes the innermost current, so the path has
  // four crumbs counting the school. The tree is loaded before setFolder names an id in it.
  explicit BreadcrumbFixture(int width) {
    const std::vector<veskar::model::ExamFolder> tree = {
        breadcrumbFolder("a", "الفصل الدراسي الأول", std::nullopt),
        breadcrumbFolder("b", "الصف الثالث المتوسط", "a"), breadcrumbFolder("c", "الرياضيات والعلوم", "b")};
    // The lambda owns a copy of the tree, so it stays valid if the controller calls it after this
    // constructor ends. It ignores the school id it is given.
    folders.load("s1", [tree](const std::string&) { return tree; });
    folders.setFolder("c");
    strip = std::make_unique<HeaderFolderBreadcrumb>(&folders, "مدرسة النور الثانوية للبنين");
    strip->setLayoutDirection(Qt::RightToLeft);
    strip->resize(width, 48);
    strip->show();
    // Layout and scrolling settle through posted events, so positions are not meaningful until
    // these have run.
    QApplication::processEvents();
  }
  QToolButton* button(const char* name) const { return strip->findChild<QToolButton*>(name); }
  // Shown and wholly within the strip.
  bool inView(const QWidget* w) const {
    // A crumb scrolled out of sight still counts as visible to its ancestor, so its rectangle is
    // also tested in viewport coordinates. A crumb starting at x = -5 fails, even if the rest of
    // it shows. The widget must not be null.
    return w->isVisibleTo(strip.get()) &&
           strip->viewport()->rect().contains(QRect(w->mapTo(strip->viewport(), QPoint(0, 0)), w->size()));
  }
};

TEST(FolderBreadcrumb, AWideStripShowsTheWholePath) {
  BreadcrumbFixture f(1000);
  for (const char* name : {"crumbSchool", "crumb_a", "crumb_b", "crumb_c"}) {
    ASSERT_NE(f.button(name), nullptr) << name;
    EXPECT_TRUE(f.inView(f.button(name))) << name;
  }
  // The shown text may carry invisible direction marks, so they are stripped before comparing.
  EXPECT_EQ(withoutBidiControls(f.button("crumbSchool")->text()), "مدرسة النور الثانوية للبنين");
  EXPECT_FALSE(f.strip->horizontalScrollBar()->isVisible());
}

// However narrow the strip, every folder stays in the one row, whole and tappable:
// the row scrolls, starting with the current folder in view.
TEST(FolderBreadcrumb, ANarrowStripScrollsThroughEveryFolderWhole) {
  // Each width gets its own fixture, so scrolling and the folder opened in one pass do not affect
  // the next.
  for (const int width : {440, 250}) {
    SCOPED_TRACE(width);
    BreadcrumbFixture f(width);
    QApplication::processEvents();
    EXPECT_TRUE(f.inView(f.button("crumb_c"))) << "the current folder is in view";
    for (const auto& [name, whole] :
         std::vector<std::pair<const char*, QString>>{{"crumbSchool", "مدرسة النور الثانوية للبنين"},
                                                      {"crumb_a", "الفصل الدراسي الأول"},
                                                      {"crumb_b", "الصف الثالث المتوسط"},
                                                      {"crumb_c", "الرياضيات والعلوم"}}) {
      QToolButton* crumb = f.button(name);
      ASSERT_NE(crumb, nullptr) << name;
      EXPECT_TRUE(crumb->isVisibleTo(f.strip.get())) << name;
      EXPECT_EQ(withoutBidiControls(crumb->text()), whole) << name;
      // A crumb at least as wide as its size hint has room for its full text, so a narrow strip
      // must scroll rather than shrink its buttons.
      EXPECT_GE(crumb->width(), crumb->sizeHint().width()) << name << " is not squeezed";
    }
    EXPECT_TRUE(f.strip->findChildren<QMenu*>().isEmpty()) << "nothing folds into a menu";

    QScrollBar* bar = f.strip->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_LE(f.strip->sizeHint().height(), 48) << "row and bar fit the compact header";
    // The wheel brings the school into view; tapping a middle folder opens it.
    for (int turn = 0; turn < 20 && !f.inView(f.button("crumbSchool")); ++turn) {
      // A vertical delta of 120 is one notch of an ordinary wheel, and the row has to turn it into
      // sideways movement. The limit of 20 turns ends the loop if the wheel has no effect, and the
      // check after it then fails.
      QWheelEvent wheel(QPointF(10, 10), f.strip->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(f.strip->viewport(), &wheel);
    }
    EXPECT_TRUE(f.inView(f.button("crumbSchool")));
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    QToolButton* middle = f.button("crumb_b");
    // Which middle folder fits at the half-way point depends on the width, so either b or a will
    // do.
    if (!f.inView(middle)) middle = f.button("crumb_a");
    ASSERT_TRUE(f.inView(middle)) << "a middle folder is in view half-way";
    // Drops the six characters of "crumb_", so "crumb_b" gives "b". The id is read before the
    // click, so the check does not need the button to outlive it.
    const std::string id = middle->objectName().mid(6).toStdString();
    QTest::mouseClick(middle, Qt::LeftButton);
    EXPECT_EQ(f.folders.currentFolderId(), std::optional<std::string>(id));
  }
}

// The name has 65 characters: four Arabic letters, a space and 60 x's. The test asks only that the
// shown text differs from it, not where it is cut, while the tooltip must match it exactly.
TEST(FolderBreadcrumb, ANameLongerThanACrumbIsCutAndKeepsItWholeAsTooltip) {
  FolderNavController folders;
  const std::string longName(60, 'x');
  const std::vector<veskar::model::ExamFolder> tree = {
      breadcrumbFolder("a", "مجلد " + longName, std::nullopt)};
  folders.load("s1", [tree](const std::string&) { return tree; });
  folders.setFolder("a");
  HeaderFolderBreadcrumb strip(&folders, "مدرسة");
  strip.resize(1000, 48);
  strip.show();
  QApplication::processEvents();
  auto* crumb = strip.findChild<QToolButton*>("crumb_a");
  ASSERT_NE(crumb, nullptr);
  EXPECT_NE(withoutBidiControls(crumb->text()).toStdString(), "مجلد " + longName) << "cut";
  EXPECT_EQ(crumb->toolTip().toStdString(), "مجلد " + longName);
}

// Folders named in Latin letters that end in a sign read in their own order in the
// right-to-left path, whole or cut, and the Arabic ones right to left.
TEST(FolderBreadcrumb, LatinNamesReadInTheirOwnOrder) {
  FolderNavController folders;
  const std::vector<veskar::model::ExamFolder> tree = {
      breadcrumbFolder("a", "Smith, J.", std::nullopt), breadcrumbFolder("b", "الصف (أ)", "a"),
      breadcrumbFolder("c", "B-12.", "b"),
      breadcrumbFolder("d", "Mr. Smith Jr. " + std::string(40, 'x') + ".", "c")};
  folders.load("s1", [tree](const std::string&) { return tree; });
  folders.setFolder("d");
  HeaderFolderBreadcrumb strip(&folders, "(Ali) Hassan.");
  strip.setLayoutDirection(Qt::RightToLeft);
  strip.resize(1400, 48);
  strip.show();
  QApplication::processEvents();
  const QStringList lines = veskar::testing::drawnLines(&strip);
  // Joining with line breaks keeps a name from matching across the end of one drawn line and the
  // start of the next.
  const QString all = lines.join('\n');
  for (const char* name : {"Smith, J.", "B-12.", "(Ali) Hassan.", "Mr. Smith Jr. xx"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name << " in " << all.toStdString();
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // names that were misread.
  EXPECT_EQ(veskar::testing::misreadNames(lines, veskar::testing::latinNamesEndingInSigns() +
                                                     veskar::testing::arabicNamesBesideThem()),
            QStringList());
}

} // namespace

TEST(FolderBreadcrumb, TheChevronsBetweenTheNamesPointOnwardToTheLeft) {
  BreadcrumbFixture f(1000);
  // Read from the right: the school, then each folder further in; every chevron between
  // them points the way the path goes.
  const auto x = [&](const char* name) { return f.button(name)->mapTo(f.strip.get(), QPoint()).x(); };
  // In a right-to-left row a larger x comes earlier in the path, so x must fall from the school to
  // the innermost folder. At width 1000 nothing is scrolled, so the positions compare directly.
  EXPECT_GT(x("crumbSchool"), x("crumb_a"));
  EXPECT_GT(x("crumb_a"), x("crumb_c"));
  int chevrons = 0;
  for (auto* label : f.strip->findChildren<QLabel*>()) {
    // Picks out the chevrons among all labels by their pixmap width of 16, so a change of icon
    // size must be made here too.
    if (label->pixmap().isNull() || label->pixmap().width() != 16 || !label->isVisibleTo(f.strip.get()))
      continue;
    ++chevrons;
    EXPECT_TRUE(veskar::testing::glyphPointsLeft(label->pixmap(), true));
  }
  // Four crumbs leave three gaps: school to a, a to b, and b to c. Without this count the loop
  // would pass even if it found no chevron at all.
  EXPECT_EQ(chevrons, 3);
}

// The folder path in the header folds its middle folders when it is wider than its
// strip, keeping the school, the current folder and every folder one click away.
#include "library/services/folder_nav_controller.h"
#include "shell/ui/header_folder_breadcrumb.h"
#include "support/glyph_direction.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using veskar::library::FolderNavController;
using veskar::shell::HeaderFolderBreadcrumb;

namespace {

veskar::model::ExamFolder breadcrumbFolder(const std::string& id, const std::string& name,
                                           std::optional<std::string> parent) {
  veskar::model::ExamFolder f;
  f.id = id;
  f.name = name;
  f.parentId = std::move(parent);
  return f;
}

struct BreadcrumbFixture {
  FolderNavController folders;
  std::unique_ptr<HeaderFolderBreadcrumb> strip;

  explicit BreadcrumbFixture(int width) {
    const std::vector<veskar::model::ExamFolder> tree = {
        breadcrumbFolder("a", "الفصل الدراسي الأول", std::nullopt),
        breadcrumbFolder("b", "الصف الثالث المتوسط", "a"), breadcrumbFolder("c", "الرياضيات والعلوم", "b")};
    folders.load("s1", [tree](const std::string&) { return tree; });
    folders.setFolder("c");
    strip = std::make_unique<HeaderFolderBreadcrumb>(&folders, "مدرسة النور الثانوية للبنين");
    strip->setLayoutDirection(Qt::RightToLeft);
    strip->resize(width, 48);
    strip->show();
    QApplication::processEvents();
  }
  QToolButton* button(const char* name) const { return strip->findChild<QToolButton*>(name); }
  // Shown and wholly within the strip.
  bool inView(const QWidget* w) const {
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
  EXPECT_EQ(f.button("crumbSchool")->text(), "مدرسة النور الثانوية للبنين");
  EXPECT_FALSE(f.button("breadcrumbMore")->isVisibleTo(f.strip.get()));
}

TEST(FolderBreadcrumb, ANarrowStripFoldsTheMiddleFoldersIntoAMenuThatOpensThem) {
  BreadcrumbFixture f(440);
  QToolButton* more = f.button("breadcrumbMore");
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(f.inView(more));
  EXPECT_TRUE(f.inView(f.button("crumbSchool")));
  EXPECT_TRUE(f.inView(f.button("crumb_c"))) << "the current folder stays";
  EXPECT_EQ(f.button("crumb_c")->text(), "الرياضيات والعلوم");
  EXPECT_FALSE(f.button("crumb_a")->isVisibleTo(f.strip.get()));
  EXPECT_TRUE(more->toolTip().contains("الفصل الدراسي الأول")) << more->toolTip().toStdString();
  EXPECT_TRUE(more->toolTip().contains("الصف الثالث المتوسط"));
  const QList<QAction*> folded = more->menu()->actions();
  ASSERT_FALSE(folded.isEmpty());
  EXPECT_EQ(folded.first()->text(), "الفصل الدراسي الأول");
  folded.first()->trigger();
  EXPECT_EQ(f.folders.currentFolderId(), std::optional<std::string>("a"));
}

TEST(FolderBreadcrumb, AVeryNarrowStripCutsTheNamesAndKeepsThemAsTooltips) {
  BreadcrumbFixture f(250);
  QToolButton* school = f.button("crumbSchool");
  QToolButton* current = f.button("crumb_c");
  for (QToolButton* b : {school, current, f.button("breadcrumbMore")})
    EXPECT_TRUE(f.inView(b)) << b->objectName().toStdString();
  EXPECT_NE(school->text(), "مدرسة النور الثانوية للبنين");
  EXPECT_EQ(school->toolTip(), "مدرسة النور الثانوية للبنين");
  f.strip->resize(1000, 48);
  QApplication::processEvents();
  EXPECT_EQ(school->text(), "مدرسة النور الثانوية للبنين") << "widened, the path unfolds";
  EXPECT_TRUE(f.inView(f.button("crumb_a")));
}

TEST(FolderBreadcrumb, AStripTooNarrowForTheSchoolFoldsItFirstIntoTheMenu) {
  BreadcrumbFixture f(165);
  QToolButton* more = f.button("breadcrumbMore");
  QToolButton* current = f.button("crumb_c");
  EXPECT_TRUE(f.inView(more));
  EXPECT_TRUE(f.inView(current)) << "the current folder stays";
  EXPECT_FALSE(f.button("crumbSchool")->isVisibleTo(f.strip.get()));
  EXPECT_LE(f.strip->widget()->width(), f.strip->viewport()->width()) << "nothing past the strip";
  const QList<QAction*> folded = more->menu()->actions();
  ASSERT_GE(folded.size(), 2);
  EXPECT_EQ(folded.first()->text(), "مدرسة النور الثانوية للبنين");
  folded.first()->trigger();
  EXPECT_FALSE(f.folders.currentFolderId().has_value()) << "the school's root opens";
}

} // namespace

TEST(FolderBreadcrumb, TheChevronsBetweenTheNamesPointOnwardToTheLeft) {
  BreadcrumbFixture f(1000);
  // Read from the right: the school, then each folder further in; every chevron between
  // them points the way the path goes.
  const auto x = [&](const char* name) { return f.button(name)->mapTo(f.strip.get(), QPoint()).x(); };
  EXPECT_GT(x("crumbSchool"), x("crumb_a"));
  EXPECT_GT(x("crumb_a"), x("crumb_c"));
  int chevrons = 0;
  for (auto* label : f.strip->findChildren<QLabel*>()) {
    if (label->pixmap().isNull() || label->pixmap().width() != 16 || !label->isVisibleTo(f.strip.get()))
      continue;
    ++chevrons;
    EXPECT_TRUE(veskar::testing::glyphPointsLeft(label->pixmap(), true));
  }
  EXPECT_EQ(chevrons, 3);
}

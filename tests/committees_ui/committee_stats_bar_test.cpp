#include "shell_ui/kit_fixture.h"

#include "committees/ui/committee_stats_bar.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "kit/ui/theme_look.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace veskar::committees {
namespace {

GroupStat grade(const std::string& name, std::optional<std::string> parent, int total, int seated,
                int external = 0, std::int64_t colorIndex = 0) {
  GroupStat g;
  g.node.id = name;
  g.node.name = name;
  g.node.colorIndex = colorIndex;
  g.label = name;
  g.parent = std::move(parent);
  g.total = total;
  g.seated = seated;
  g.external = external;
  return g;
}

// The height the home header (56, inside its card's border) leaves its actions.
constexpr int kHeaderRoom = 54;

int distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Pixels of a grabbed widget within a small distance of `colour`.
int pixelsNear(QWidget* widget, const QColor& colour) {
  const QImage image = widget->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += distance(image.pixelColor(x, y), colour) < 24;
  return n;
}

class CommitteeStatsBarTest : public shell::testing::KitTest {
protected:
  // The bar at the width of a wide header, in the window.
  StatsBar* show(const CommitteesState& state, const model::OrgStructure& structure) {
    auto* bar = new StatsBar(state, structure, window_.get());
    bar->setGeometry(0, 0, 600, kHeaderRoom);
    bar->show();
    QApplication::processEvents();
    return bar;
  }
  template <typename T = QWidget>
  static T* child(QWidget* in, const char* name) {
    auto* found = in->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};

// Two stages and a grade at the top of the tree: one headed column per stage, one
// without heading, each grade with its count and its home-study students; the figures
// count the seats, and more seats stored than students found still leave 0 unseated,
// in the success colour.
TEST_F(CommitteeStatsBarTest, BreakdownHasAColumnPerStageAndTheFiguresCountTheSeats) {
  CommitteesState state;
  state.groupStats = {grade("الأول المتوسط", "المتوسطة", 40, 40, 3),
                      grade("الثاني المتوسط", "المتوسطة", 1, 1), grade("الأول الثانوي", "الثانوية", 12, 12),
                      grade("التمهيدي", std::nullopt, 5, 5)};
  state.totalStudents = 58;
  state.assignedStudents = 60; // two stored seats of students no longer found
  auto structure = model::OrgStructure::defaults();
  ASSERT_GE(structure.tiers.size(), 3u);
  StatsBar* bar = show(state, structure);

  const auto value = [&](const char* figure) {
    return child<kit::StatFigure>(bar, figure)->valueLabel()->text();
  };
  EXPECT_EQ(value("statTotal"), "58");
  EXPECT_EQ(value("statAssigned"), "60");
  EXPECT_EQ(value("statUnassigned"), "0");
  auto* unseated = child<kit::StatFigure>(bar, "statUnassigned")->valueLabel();
  // A figure is words: the shade of the success colour that reads, not the warning's.
  EXPECT_GT(pixelsNear(unseated, kit::wordsOf(kit::AppColors::successOf(bar->palette()))), 0);
  EXPECT_EQ(pixelsNear(unseated, kit::wordsOf(kit::AppColors::warningOf(bar->palette()))), 0);

  auto* menuButton = child<QToolButton>(bar, "statBreakdown");
  const QString tier = QString::fromStdString(structure.tiers[structure.tiers.size() - 2].plural);
  EXPECT_EQ(menuButton->text(), tier + " (4) ▾");
  EXPECT_EQ(menuButton->toolTip(), "توزيع الطلاب على " + tier);

  // The breakdown is read while its menu is open, as the user sees it.
  struct Column {
    QString heading;
    std::vector<QStringList> rows; // name, total, home-study
    int x;
  };
  std::vector<Column> columns;
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    opened = menu != nullptr && menu->isVisible();
    if (!opened) return;
    auto* view = menu->findChild<QWidget*>("statBreakdownView");
    for (QWidget* column : view->findChildren<QWidget*>("breakdownColumn")) {
      Column c;
      auto* heading = column->findChild<kit::LineClampLabel*>("breakdownHeading");
      c.heading = heading && heading->isVisible() ? heading->text() : QString();
      for (QWidget* row : column->findChildren<QWidget*>("breakdownRow"))
        c.rows.push_back({kit::withoutBidiControls(row->findChild<QLabel*>("breakdownName")->text()),
                          row->findChild<QLabel*>("breakdownTotal")->text(),
                          row->findChild<QLabel*>("breakdownExternal")->text()});
      c.x = column->mapTo(view, QPoint(0, 0)).x();
      EXPECT_EQ(column->width(), 260);
      EXPECT_TRUE(column->isVisible());
      columns.push_back(c);
    }
    menu->close();
  });
  QTest::mouseClick(menuButton, Qt::LeftButton);
  ASSERT_TRUE(opened) << "the breakdown menu did not open";
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_EQ(columns[0].heading, "المتوسطة");
  EXPECT_EQ(columns[0].rows,
            (std::vector<QStringList>{{"الأول المتوسط", "40", "م 3"}, {"الثاني المتوسط", "1", ""}}));
  EXPECT_EQ(columns[1].heading, "الثانوية");
  EXPECT_EQ(columns[1].rows, (std::vector<QStringList>{{"الأول الثانوي", "12", ""}}));
  EXPECT_EQ(columns[2].heading, "");
  EXPECT_EQ(columns[2].rows, (std::vector<QStringList>{{"التمهيدي", "5", ""}}));
  // Side by side, the first at the start (the right).
  EXPECT_GT(columns[0].x, columns[1].x);
}

// The spread over the grades is solid only as far as the grades' students are seated:
// before any seat it is faint all along, never a full bar beside "موزعون 0".
TEST_F(CommitteeStatsBarTest, TheSpreadIsSolidOnlyAsFarAsStudentsAreSeated) {
  const auto structure = model::OrgStructure::defaults();
  const QColor blue = QColor::fromRgba(grade("x", std::nullopt, 1, 0).color());
  const QColor violet = QColor::fromRgba(grade("x", std::nullopt, 1, 0, 0, 1).color());
  const auto spread = [&](int seatedFirst, int seatedSecond) {
    CommitteesState state;
    state.groupStats = {grade("الأول", std::nullopt, 10, seatedFirst),
                        grade("الثاني", std::nullopt, 10, seatedSecond, 0, 1)};
    state.totalStudents = 20;
    state.assignedStudents = seatedFirst + seatedSecond;
    StatsBar* bar = show(state, structure);
    auto* distribution = child<QWidget>(bar, "statDistribution");
    EXPECT_TRUE(distribution->isVisible());
    std::pair<int, int> solid{pixelsNear(distribution, blue), pixelsNear(distribution, violet)};
    if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(bar->grab().save(
          QString::fromLocal8Bit(dir) +
          QStringLiteral("/committee-stats-bar-%1-%2.png").arg(seatedFirst).arg(seatedSecond)));
    }
    delete bar;
    return solid;
  };
  const auto none = spread(0, 0);
  EXPECT_EQ(none, std::make_pair(0, 0)) << "a full bar while nobody is seated";
  const auto all = spread(10, 10);
  EXPECT_GT(all.first, 500); // each grade half of 150 x 10, less the rounded ends
  EXPECT_GT(all.second, 500);
  const auto half = spread(5, 0);
  EXPECT_GT(half.first, 200);
  EXPECT_LT(half.first, all.first * 3 / 4);
  EXPECT_EQ(half.second, 0);
}

// Narrower than its line, the bar draws the whole line scaled down, from its start (the
// right): the total and the menu are whole, not cut, and the drawn menu still opens the
// breakdown. At a width that holds it, the line is drawn as it is. The menu's label is in
// small type.
TEST_F(CommitteeStatsBarTest, ALineWiderThanTheBarIsScaledDownAtItsStart) {
  CommitteesState state;
  state.groupStats = {grade("الأول المتوسط", "المتوسطة", 40, 40),
                      grade("الثاني المتوسط", "المتوسطة", 20, 10)};
  state.totalStudents = 60;
  state.assignedStudents = 50;
  StatsBar* bar = show(state, model::OrgStructure::defaults());
  auto* menu = child<QToolButton>(bar, "statBreakdown");
  auto* total = child<QWidget>(bar, "statTotal");
  EXPECT_EQ(QFontInfo(menu->font()).pixelSize(), 12);
  EXPECT_DOUBLE_EQ(bar->scale(), 1.0);
  const QColor primary = bar->palette().color(QPalette::Highlight);
  for (const int width : {120, 90}) {
    SCOPED_TRACE(width);
    bar->setGeometry(0, 0, width, kHeaderRoom);
    QApplication::processEvents();
    EXPECT_EQ(bar->visibleElements(), 1);
    ASSERT_LT(bar->scale(), 1.0);
    const QRectF drawnTotal = bar->drawnRect(total);
    const QRectF drawnMenu = bar->drawnRect(menu);
    EXPECT_NEAR(drawnTotal.right(), width, 1.0) << "the line starts at the right";
    EXPECT_GE(drawnMenu.left(), 0.0);
    EXPECT_LT(drawnMenu.right(), drawnTotal.left());
    EXPECT_NEAR(drawnMenu.height(), menu->height() * bar->scale(), 1.0);
    // The total's figure and the menu's label are drawn in the primary colour (nearer to
    // it than to the page) inside the places the line's parts are drawn at.
    const QImage picture = bar->grab().toImage();
    const QColor ground = picture.pixelColor(0, 0);
    const auto primaryIn = [&](const QRectF& place) {
      int n = 0;
      const QRect r = place.toAlignedRect().intersected(picture.rect());
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor c = picture.pixelColor(x, y);
          n += distance(c, ground) > 60 && distance(c, primary) < distance(c, ground);
        }
      return n;
    };
    EXPECT_GT(primaryIn(drawnTotal), 10);
    EXPECT_GT(primaryIn(drawnMenu), 10);
  }
  // A click on the drawn menu opens the breakdown.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->drawnRect(menu).center().toPoint());
  QApplication::processEvents();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr) << "the breakdown did not open";
  EXPECT_NE(popup->findChild<QWidget*>("statBreakdownView"), nullptr);
  popup->close();
  if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(
        bar->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/committee-stats-bar-scaled.png")));
  }
  bar->setGeometry(0, 0, 600, kHeaderRoom);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(bar->scale(), 1.0);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(bar->drawnRect(total).right(), 600.0);
  EXPECT_EQ(bar->drawnRect(menu), QRectF(QRect(menu->mapTo(bar, QPoint()), menu->size())));
}

// The figures are the kit's: numbers 22 px bold in their colour over captions 12 px in
// the text colour at 60 %.
TEST_F(CommitteeStatsBarTest, FiguresAreTheSharedStatFigures) {
  CommitteesState state;
  state.groupStats = {grade("الأول", std::nullopt, 10, 4)};
  state.totalStudents = 10;
  state.assignedStudents = 4;
  StatsBar* bar = show(state, model::OrgStructure::defaults());
  const QColor onSurface = kit::AppTheme::current().color(&kit::ColorScheme::onSurface);
  for (const char* name : {"statTotal", "statAssigned", "statUnassigned"}) {
    SCOPED_TRACE(name);
    auto* figure = child<kit::StatFigure>(bar, name);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(QFontInfo(figure->valueLabel()->font()).pixelSize(), 22);
    EXPECT_TRUE(figure->valueLabel()->font().bold());
    EXPECT_EQ(QFontInfo(figure->captionLabel()->font()).pixelSize(), 12);
    const QColor caption = figure->captionLabel()->palette().color(QPalette::WindowText);
    EXPECT_EQ(caption.rgb(), onSurface.rgb());
    EXPECT_NEAR(caption.alphaF(), 0.60, 0.01);
  }
  EXPECT_EQ(
      child<kit::StatFigure>(bar, "statUnassigned")->valueLabel()->palette().color(QPalette::WindowText),
      kit::wordsOf(kit::AppColors::warningOf(bar->palette())));
  // Whole in the header: drawn at its own size, each figure as tall as it asks.
  EXPECT_LE(bar->sizeHint().height(), kHeaderRoom);
  EXPECT_DOUBLE_EQ(bar->scale(), 1.0);
  for (const char* name : {"statTotal", "statAssigned", "statUnassigned"}) {
    auto* figure = child<kit::StatFigure>(bar, name);
    EXPECT_GE(figure->height(), figure->sizeHint().height()) << name;
  }
  if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
    const QImage shot = bar->grab().toImage();
    EXPECT_TRUE(
        shot.scaled(shot.size() * 4)
            .save(QString::fromLocal8Bit(dir) + QStringLiteral("/committee-stats-bar-figures-x4.png")));
  }
}

// Scaled down, the drawn menu button is still a stop of the Tab order: the bar takes the
// focus in its place, draws a ring around it, and Space or Enter opens the breakdown;
// back at its own size, the real button takes the focus.
TEST_F(CommitteeStatsBarTest, TheDrawnMenuIsReachedWithTabAndOpensFromTheKeyboard) {
  CommitteesState state;
  state.groupStats = {grade("الأول المتوسط", "المتوسطة", 40, 40),
                      grade("الثاني المتوسط", "المتوسطة", 20, 10)};
  state.totalStudents = 60;
  state.assignedStudents = 50;
  auto* before = new QLineEdit(window_.get());
  before->setGeometry(0, 50, 100, 30);
  before->show();
  StatsBar* bar = show(state, model::OrgStructure::defaults());
  auto* menu = child<QToolButton>(bar, "statBreakdown");
  QWidget::setTabOrder(before, bar);
  QWidget::setTabOrder(bar, menu);
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  const auto tabFromStart = [&] {
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QApplication::processEvents();
    return QApplication::focusWidget();
  };
  EXPECT_EQ(tabFromStart(), menu) << "at its own size the button itself";

  bar->setGeometry(0, 0, 100, kHeaderRoom);
  before->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_LT(bar->scale(), 1.0);
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  const int withoutFocus = pixelsNear(bar, primary);
  ASSERT_EQ(tabFromStart(), bar) << "scaled down, the bar in the button's place";
  EXPECT_EQ(bar->accessibleName(), menu->toolTip());
  EXPECT_GT(pixelsNear(bar, primary), withoutFocus + 30) << "no focus ring";
  if (const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(
        bar->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/committee-stats-bar-focus.png")));
  }
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    QTest::keyClick(bar, key);
    QApplication::processEvents();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "the breakdown did not open";
    EXPECT_NE(popup->findChild<QWidget*>("statBreakdownView"), nullptr);
    popup->close();
    QApplication::processEvents();
  }
  bar->setFocus(Qt::TabFocusReason);
  bar->setGeometry(0, 0, 600, kHeaderRoom);
  QApplication::processEvents();
  EXPECT_EQ(bar->scale(), 1.0);
  EXPECT_EQ(QApplication::focusWidget(), menu);
}

} // namespace
} // namespace veskar::committees

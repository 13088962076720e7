#include "kit/ui/direction_glyphs.h"
#include "support/glyph_direction.h"

#include <QDirIterator>
#include <QFile>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace veskar::kit;
using veskar::testing::chevronsPointLeft;
using veskar::testing::drawnGlyphPointsLeft;
using veskar::testing::glyphPointsLeft;

namespace {

// How many times a text laid out in `direction` shows the glyph of `c`, in whichever font
// each run of it took.
int directionGlyphTimesShown(const QString& text, QChar c, const QFont& font, Qt::LayoutDirection direction) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int n = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const quint32 glyph = run.rawFont().glyphIndexesForString(QString(c)).value(0);
    for (quint32 g : run.glyphIndexes())
      n += g == glyph && glyph != 0;
  }
  return n;
}

} // namespace

TEST(DirectionGlyphs, OnwardPointsLeftInRightToLeftWindows) {
  struct Case {
    Heading heading;
    Qt::LayoutDirection direction;
    bool left;
  };
  const std::vector<Case> cases{{Heading::onward, Qt::RightToLeft, true},
                                {Heading::back, Qt::RightToLeft, false},
                                {Heading::onward, Qt::LeftToRight, false},
                                {Heading::back, Qt::LeftToRight, true}};
  for (const Case& c : cases) {
    QWidget window;
    window.setLayoutDirection(c.direction);
    const char* what = c.heading == Heading::onward ? "onward" : "back";
    EXPECT_EQ(glyphPointsLeft(chevronIcon(c.heading, Qt::black, &window).pixmap(48, 48), true), c.left)
        << what << " chevron, " << c.direction;
    EXPECT_EQ(glyphPointsLeft(arrowIcon(c.heading, Qt::black, &window).pixmap(48, 48), false), c.left)
        << what << " arrow, " << c.direction;
    // Read back from a drawn screen as well: muted ink on a light ground.
    QImage drawn(48, 48, QImage::Format_RGB32);
    drawn.fill(QColor(248, 250, 252));
    {
      QPainter painter(&drawn);
      chevronIcon(c.heading, QColor(71, 85, 105), &window).paint(&painter, drawn.rect());
    }
    EXPECT_EQ(drawnGlyphPointsLeft(drawn, true), c.left) << what << " chevron drawn, " << c.direction;
    EXPECT_EQ(chevronsPointLeft(doubleChevronIcon(c.heading, Qt::black, &window).pixmap(48, 48)), c.left)
        << what << " double chevron, " << c.direction;
    const QChar chevron = chevronText(c.heading, &window).at(1);
    EXPECT_EQ(chevron, c.left ? QChar(0x2039) : QChar(0x203A)) << what;
    EXPECT_EQ(arrowText(c.heading, &window).at(1), c.left ? QChar(0x2190) : QChar(0x2192)) << what;
    EXPECT_EQ(doubleChevronText(c.heading, &window).at(1), c.left ? QChar(0x00AB) : QChar(0x00BB)) << what;
  }
}

TEST(DirectionGlyphs, TextChevronIsNeitherMirroredNorTurnedByItsNeighbours) {
  // "‹" and "›" are mirrored in right-to-left text; between Latin names a bare "›" would stay
  // as it is and point the wrong way in an Arabic window. The isolated run shows the glyph
  // chosen, whatever surrounds it.
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  const QFont font = window.font();
  const QString onward = chevronText(Heading::onward, &window);
  for (const QString& around :
       {QStringLiteral("Grade 5 %1 Class A"), QStringLiteral("الصف الأول %1 فصل أ"), QStringLiteral("%1")}) {
    const QString text = around.arg(onward);
    EXPECT_EQ(directionGlyphTimesShown(text, QChar(0x2039), font, Qt::RightToLeft), 1)
        << around.toStdString();
    EXPECT_EQ(directionGlyphTimesShown(text, QChar(0x203A), font, Qt::RightToLeft), 0)
        << around.toStdString();
  }
}

TEST(DirectionGlyphs, EveryArrowAndChevronOfTheProgramComesFromTheKit) {
  // A literal left or right glyph points the same way in every window; only the kit's
  // functions choose it by the window's direction. (« and » are quotation marks in Arabic.)
  static const QRegularExpression literal(
      R"re("(arrow_back|arrow_forward|arrow_back_ios|arrow_forward_ios|chevron_left|chevron_right|)re"
      R"re(navigate_before|navigate_next|keyboard_arrow_left|keyboard_arrow_right|west|east|)re"
      R"re(keyboard_double_arrow_left|keyboard_double_arrow_right|first_page|last_page)"|)re"
      R"re([\x{2039}\x{203A}\x{2190}\x{2192}\x{25C0}\x{25B6}\x{25C2}\x{25B8}\x{276E}\x{276F}])re");
  const QString own = QStringLiteral("/kit/ui/direction_glyphs.");
  int files = 0;
  QStringList found;
  QDirIterator it(VESKAR_APP_SOURCE, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(own) || path.endsWith("icon_code_point_table.h")) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    ++files;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].contains(literal))
        found << path.mid(path.indexOf("/app/") + 1) + ":" + QString::number(i + 1);
  }
  EXPECT_GT(files, 100) << "the scan of " << VESKAR_APP_SOURCE << " read too few files";
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

#include "kit/ui/direction_glyphs.h"

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace veskar::kit;

namespace {

// Whether the glyph drawn in `pixmap` points left. A chevron's open end is the column where
// its ink is tallest; an arrow has more ink on the side of its head.
bool directionGlyphPointsLeft(const QPixmap& pixmap, bool chevron) {
  const QImage img = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  std::vector<int> inked(img.width(), 0), height(img.width(), 0);
  int first = img.width(), last = -1;
  for (int x = 0; x < img.width(); ++x) {
    int top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
      if (qAlpha(img.pixel(x, y)) < 128) continue;
      ++inked[x];
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    if (bottom < 0) continue;
    height[x] = bottom - top;
    first = std::min(first, x);
    last = x;
  }
  if (chevron) {
    const int tallest = static_cast<int>(std::max_element(height.begin(), height.end()) - height.begin());
    return 2 * tallest > first + last;
  }
  int leftInk = 0, rightInk = 0;
  for (int x = first; x <= last; ++x)
    (2 * x < first + last ? leftInk : rightInk) += inked[x];
  return leftInk > rightInk;
}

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
    EXPECT_EQ(directionGlyphPointsLeft(chevronIcon(c.heading, Qt::black, &window).pixmap(48, 48), true),
              c.left)
        << what << " chevron, " << c.direction;
    EXPECT_EQ(directionGlyphPointsLeft(arrowIcon(c.heading, Qt::black, &window).pixmap(48, 48), false),
              c.left)
        << what << " arrow, " << c.direction;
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

#include "kit/ui/font_icon.h"
#include "kit/ui/icon_code_points.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace veskar::kit;

namespace {

// Every icon name the program asks for: the literal first argument of each icon( call.
std::set<std::string> iconNamesUsedInApp() {
  std::set<std::string> names;
  static const QRegularExpression call(R"re(\bicon\(\s*"([^"]*)")re");
  QDirIterator files(VESKAR_APP_SOURCE, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (auto m = call.globalMatch(text); m.hasNext();)
      names.insert(m.next().captured(1).toStdString());
  }
  return names;
}

int inkedPixels(const QPixmap& pm) {
  const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      n += qAlpha(img.pixel(x, y)) > 0;
  return n;
}

} // namespace

TEST(FontIcon, EveryNameUsedInTheProgramIsInTheFont) {
  const auto names = iconNamesUsedInApp();
  ASSERT_GE(names.size(), 20u) << "the scan of " << VESKAR_APP_SOURCE << " found too few icon( calls";
  for (const auto& name : names) {
    EXPECT_TRUE(hasIcon(name)) << "icon \"" << name << "\" is not in the icon font";
    EXPECT_GT(inkedPixels(icon(name, Qt::black, 24)), 0) << name;
  }
}

TEST(FontIcon, TableIsSortedUniqueAndMatchesTheFont) {
  const auto table = iconCodePoints();
  ASSERT_GT(table.size(), 1000u);
  for (size_t i = 1; i < table.size(); ++i)
    ASSERT_LT(table[i - 1].name, table[i].name) << table[i].name;
  std::string missing;
  for (const auto& entry : table)
    if (!hasIcon(entry.name)) missing += std::string(entry.name) + " ";
  // The package's list names one icon its font has no glyph for; it draws the fallback.
  EXPECT_EQ(missing, "goat ");
  EXPECT_EQ(iconCodePoint("delete_outline"), char32_t(0xe92e));
  EXPECT_EQ(iconCodePoint("rotate_right"), char32_t(0xe41a));
}

TEST(FontIcon, UnknownNameDrawsAVisibleFallback) {
  for (const char* name : {"no_such_icon", "", "Delete", "delete_outline "}) {
    EXPECT_FALSE(hasIcon(name)) << name;
    EXPECT_FALSE(iconCodePoint(name)) << name;
    EXPECT_GT(inkedPixels(icon(name, Qt::black, 24)), 24) << name;
  }
}

TEST(FontIcon, GlyphFillsItsBoxInTheGivenColourAtEveryPixelRatio) {
  for (qreal dpr : {1.0, 2.0}) {
    const QPixmap pm = icon("add", QColor(200, 0, 0), 24, dpr);
    ASSERT_EQ(pm.size(), QSize(24, 24) * dpr);
    EXPECT_EQ(pm.devicePixelRatio(), dpr);
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    const int mid = img.width() / 2;
    // A plus sign: its centre inked in the colour, the corners clear.
    EXPECT_EQ(QColor(img.pixel(mid, mid)).red(), 200) << dpr;
    EXPECT_EQ(qAlpha(img.pixel(mid, mid)), 255) << dpr;
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0) << dpr;
    EXPECT_EQ(qAlpha(img.pixel(img.width() - 2, img.height() - 2)), 0) << dpr;
  }
  // The square outline reaches near the box's edges on every side: the glyph sits in the box.
  const QImage box = icon("check_box_outline_blank", Qt::black, 48).toImage();
  EXPECT_GT(qAlpha(box.pixel(24, 7)), 0);
  EXPECT_GT(qAlpha(box.pixel(24, 40)), 0);
  EXPECT_GT(qAlpha(box.pixel(7, 24)), 0);
  EXPECT_GT(qAlpha(box.pixel(40, 24)), 0);
}

// A symbol painted on many rows every frame is drawn once per colour, size and ratio and
// then handed out again as the same picture.
TEST(FontIcon, CachedIconIsDrawnOnceAndIsTheIcon) {
  const QColor blue(0, 90, 200);
  const QPixmap first = cachedIcon("assignment", blue, 16);
  EXPECT_EQ(cachedIcon("assignment", blue, 16).cacheKey(), first.cacheKey()) << "kept, not drawn again";
  EXPECT_EQ(first.toImage(), icon("assignment", blue, 16).toImage());
  struct Other {
    QPixmap pixmap;
    QSize size;
  };
  for (const Other& other : {Other{cachedIcon("assignment", QColor(200, 0, 0), 16), QSize(16, 16)},
                             Other{cachedIcon("assignment", blue, 12), QSize(12, 12)},
                             Other{cachedIcon("assignment", blue, 16, 2.0), QSize(32, 32)},
                             Other{cachedIcon("person_outline", blue, 16), QSize(16, 16)}}) {
    EXPECT_NE(other.pixmap.cacheKey(), first.cacheKey());
    EXPECT_EQ(other.pixmap.size(), other.size);
    EXPECT_GT(inkedPixels(other.pixmap), 0);
  }
}

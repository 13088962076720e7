#include "kit/services/app_theme.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/theme_look.h"
#include "support/painted_colour.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veskar::kit;

namespace {

void installThemeText(bool dark) {
  installAppTheme(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  QApplication::processEvents();
}

// A page in the theme's page colour with a column of views.
struct ThemeTextPage {
  QFrame page;
  QVBoxLayout* column = new QVBoxLayout(&page);
  ThemeTextPage() {
    page.setObjectName("page");
    page.setAttribute(Qt::WA_StyledBackground);
    page.resize(400, 300);
  }
  template <typename W>
  W* add(W* w) {
    column->addWidget(w);
    return w;
  }
  void show() {
    page.show();
    QApplication::processEvents();
  }
};

} // namespace

// A label draws the colour the program gives it, through its palette or the kit: one
// coloured before it has a parent keeps its colour in the styled page, and one in a role
// of the theme takes the new theme's shade of the role at each switch.
TEST(ThemeText, LabelsDrawTheirOwnColourAndFollowTheirThemeRole) {
  installThemeText(false);
  ThemeTextPage p;
  auto* red = p.add(new QLabel(QStringLiteral("كلمة المرور غير صحيحة")));
  QPalette palette = red->palette();
  palette.setColor(QPalette::WindowText, QColor(0xDC, 0x26, 0x26));
  red->setPalette(palette);
  auto* muted = new QLabel(QStringLiteral("إدارة المظهر ومواقع الملفات"));
  setLabelColor(muted, &ColorScheme::onSurfaceVariant); // before it has a parent
  p.add(muted);
  auto* plain = p.add(new QLabel(QStringLiteral("الإعدادات")));
  p.show();

  EXPECT_TRUE(veskar::testing::paintsColour(red, QColor(0xDC, 0x26, 0x26)));
  for (const bool dark : {false, true, false}) {
    installThemeText(dark);
    const AppTheme& theme = AppTheme::current();
    EXPECT_EQ(muted->palette().color(QPalette::WindowText), theme.color(&ColorScheme::onSurfaceVariant))
        << dark;
    EXPECT_TRUE(veskar::testing::paintsColour(muted, theme.color(&ColorScheme::onSurfaceVariant))) << dark;
    EXPECT_FALSE(veskar::testing::paintsColour(muted, theme.color(&ColorScheme::onSurface))) << dark;
    EXPECT_TRUE(veskar::testing::paintsColour(plain, theme.color(&ColorScheme::onSurface))) << dark;
  }
}

// A push button is medium unless the program gives it a weight, and a named text style
// gives way to a font the program sets after it.
TEST(ThemeText, ButtonsAndTextStylesKeepTheFontTheProgramSets) {
  installThemeText(false);
  ThemeTextPage p;
  auto* plain = p.add(new QPushButton(QStringLiteral("حفظ")));
  auto* bold = p.add(new QPushButton(QStringLiteral("تصحيح")));
  QFont font = bold->font();
  font.setBold(true);
  font.setPixelSize(12);
  bold->setFont(font);
  auto* chip = new QPushButton(QStringLiteral("مخصص"));
  chip->setProperty("chip", true);
  p.add(chip);
  auto* title = new QLabel(QStringLiteral("بيانات اللجنة"));
  title->setProperty("textStyle", "titleMedium");
  QFont titleFont = title->font();
  titleFont.setBold(true);
  title->setFont(titleFont);
  p.add(title);
  auto* styled = new QLabel(QStringLiteral("ملاحظة"));
  styled->setProperty("textStyle", "bodySmall");
  p.add(styled);
  p.show();

  EXPECT_EQ(plain->font().weight(), QFont::Medium);
  EXPECT_EQ(bold->font().weight(), QFont::Bold);
  EXPECT_EQ(bold->font().pixelSize(), 12);
  EXPECT_EQ(chip->font().weight(), QFont::Normal);
  EXPECT_EQ(title->font().weight(), QFont::Bold);
  EXPECT_EQ(title->font().pixelSize(), 16);
  EXPECT_EQ(styled->font().pixelSize(), 12);
  EXPECT_EQ(styled->font().weight(), QFont::Normal);
  // And a theme switch leaves them so.
  installThemeText(true);
  EXPECT_EQ(plain->font().weight(), QFont::Medium);
  EXPECT_EQ(bold->font().weight(), QFont::Bold);
  EXPECT_EQ(title->font().weight(), QFont::Bold);
}

#include "kit/services/app_theme.h"
#include "kit/ui/theme_installer.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace veskar::kit;

namespace {

struct RoleRow {
  const char* role;
  Argb ColorScheme::*member;
  Argb light;
  Argb dark;
};

const RoleRow kRoles[] = {
    {"primary", &ColorScheme::primary, 0xFF3B82F6, 0xFF3B82F6},
    {"onPrimary", &ColorScheme::onPrimary, 0xFFFFFFFF, 0xFFFFFFFF},
    {"primaryContainer", &ColorScheme::primaryContainer, 0xFF60A5FA, 0xFF2563EB},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer, 0xFF2563EB, 0xFF60A5FA},
    {"secondary", &ColorScheme::secondary, 0xFF64748B, 0xFF64748B},
    {"onSecondary", &ColorScheme::onSecondary, 0xFFFFFFFF, 0xFFFFFFFF},
    {"error", &ColorScheme::error, 0xFFEF4444, 0xFFEF4444},
    {"onError", &ColorScheme::onError, 0xFFFFFFFF, 0xFFFFFFFF},
    {"surface", &ColorScheme::surface, 0xFFF8FAFC, 0xFF1F2128},
    {"onSurface", &ColorScheme::onSurface, 0xFF111827, 0xFFF9FAFB},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, 0xFFF1F5F9, 0xFF2D313A},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant, 0xFF475569, 0xFF9CA3AF},
    {"outline", &ColorScheme::outline, 0xFFD6DEE8, 0xFF3A3D45},
    {"background", &ColorScheme::background, 0xFFFFFFFF, 0xFF121212},
    {"onBackground", &ColorScheme::onBackground, 0xFF000000, 0xFFFFFFFF},
    {"pageBackground", &ColorScheme::pageBackground, 0xFFFFFFFF, 0xFF141619},
    {"hintText", &ColorScheme::hintText, 0xFF94A3B8, 0xFF4B5563},
};

} // namespace

TEST(AppTheme, ColourSchemesHoldTheDesignedValuesInBothBrightnesses) {
  const AppTheme light = AppTheme::lightTheme();
  const AppTheme dark = AppTheme::darkTheme();
  EXPECT_EQ(light.brightness(), Brightness::light);
  EXPECT_EQ(dark.brightness(), Brightness::dark);
  for (const RoleRow& row : kRoles) {
    EXPECT_EQ(light.scheme().*row.member, row.light) << row.role;
    EXPECT_EQ(dark.scheme().*row.member, row.dark) << row.role;
  }
}

TEST(AppTheme, PaletteCarriesTheSchemeRoles) {
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    const ColorScheme& s = theme.scheme();
    const QPalette p = theme.palette();
    EXPECT_EQ(p.color(QPalette::Window).rgba(), s.pageBackground);
    EXPECT_EQ(p.color(QPalette::WindowText).rgba(), s.onSurface);
    EXPECT_EQ(p.color(QPalette::Text).rgba(), s.onSurface);
    EXPECT_EQ(p.color(QPalette::Base).rgba(), s.surface);
    EXPECT_EQ(p.color(QPalette::Button).rgba(), s.surfaceContainerHighest);
    EXPECT_EQ(p.color(QPalette::Highlight).rgba(), s.primary);
    EXPECT_EQ(p.color(QPalette::HighlightedText).rgba(), s.onPrimary);
    EXPECT_EQ(p.color(QPalette::PlaceholderText).rgba(), s.hintText);
    EXPECT_EQ(p.color(QPalette::Mid).rgba(), s.outline);
  }
}

// The colours of marks, as the design states them: the accent, the error colour and the
// three status colours, in both brightnesses.
TEST(AppTheme, TheMarkColoursAreTheStatedOnesInBothBrightnesses) {
  struct Mark {
    const char* name;
    Argb light, dark;
    Argb (*of)(Brightness);
  };
  const Mark marks[] = {
      {"accent", 0xFF3B82F6, 0xFF3B82F6, [](Brightness b) { return ColorScheme::of(b).primary; }},
      {"error", 0xFFEF4444, 0xFFEF4444, [](Brightness b) { return ColorScheme::of(b).error; }},
      {"success", 0xFF16A34A, 0xFF34D399, &StatusColors::success},
      {"warning", 0xFFB26A00, 0xFFFFB74D, &StatusColors::warning},
      {"status error", 0xFFDC2626, 0xFFF87171, &StatusColors::error},
  };
  for (const Mark& m : marks) {
    EXPECT_EQ(m.of(Brightness::light), m.light) << m.name << " light";
    EXPECT_EQ(m.of(Brightness::dark), m.dark) << m.name << " dark";
  }
}

// Words in a mark's colour take the shade that reads at 4.5:1 on every ground of the
// theme (the colour itself where it reads with room to spare), and the white words of a filled accent or
// error button read on its fill, a shade of the colour.
TEST(AppTheme, WordsInAMarksColourReadOnEveryGroundAndOnAFilledButton) {
  for (const ColorScheme& s : {ColorScheme::light(), ColorScheme::dark()}) {
    const char* theme = s.brightness == Brightness::light ? "light" : "dark";
    for (const Argb mark : {s.primary, s.error, StatusColors::success(s.brightness),
                            StatusColors::warning(s.brightness), StatusColors::error(s.brightness)}) {
      const Argb words = s.words(mark);
      for (Argb ground :
           {s.surface, s.surfaceContainerHighest, s.background, s.pageBackground, s.appBarBackground})
        EXPECT_GE(contrastRatio(words, ground), 4.5)
            << theme << std::hex << " words of " << mark << " on " << ground;
      // Aimed at 5:1 on the darkest (lightest) ground: a colour that reads so is its own.
      if (contrastRatio(mark, s.surfaceContainerHighest) >= 5.0) {
        EXPECT_EQ(words, mark) << theme << std::hex << " " << mark;
      }
    }
    for (const auto& [fill, on] : {std::pair{s.primary, s.onPrimary}, std::pair{s.error, s.onError}}) {
      const Argb under = ColorScheme::filledUnder(fill, on);
      EXPECT_GE(contrastRatio(on, under), 4.5) << theme << std::hex << " on " << under;
      EXPECT_LT(contrastRatio(on, under), 5.5) << theme << std::hex << " " << under << " darkened too far";
    }
  }
  // In the light theme the stated accent, error and status colours are too light for words.
  const ColorScheme light = ColorScheme::light();
  EXPECT_NE(light.words(light.primary), light.primary);
  EXPECT_NE(light.words(StatusColors::success(Brightness::light)), StatusColors::success(Brightness::light));
}

TEST(AppTheme, ContrastRatiosAreTheReadabilityGuidelinesFigures) {
  EXPECT_DOUBLE_EQ(contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0);
  EXPECT_DOUBLE_EQ(contrastRatio(0xFF777777, 0xFF777777), 1.0);
  EXPECT_NEAR(contrastRatio(0xFFFFFFFF, 0xFF3B82F6), 3.68, 0.01); // the old dark accent under white
  EXPECT_EQ(textOnFill(0xFF1D4ED8), 0xFFFFFFFFu);
  EXPECT_EQ(textOnFill(0xFFFBBF24), kTextOnLightFill);
}

// A figure drawn in a tint's own colour on that tint: the colour is kept where it reads,
// otherwise it is darkened (light theme) or lightened (dark theme) just to 4.5:1.
TEST(AppTheme, ATextShadeOnATintReadsAndStaysCloseToItsColour) {
  for (const ColorScheme& s : {ColorScheme::light(), ColorScheme::dark()}) {
    for (Argb colour : {0xFF8B5CF6u, 0xFFFF9800u, 0xFF4CAF50u, 0xFF3B82F6u, 0xFFF44336u, 0xFF111827u}) {
      const Argb ground = over(withOpacity(colour, 0.15), s.surface);
      const Argb shade = readableOn(colour, ground);
      EXPECT_GE(contrastRatio(shade, ground), 4.5) << std::hex << colour << " on " << ground;
      if (contrastRatio(colour, ground) >= 4.5)
        EXPECT_EQ(shade, colour) << std::hex << colour;
      else
        EXPECT_LT(contrastRatio(shade, ground), 5.5) << std::hex << colour << " darkened too far";
    }
  }
  EXPECT_EQ(over(0x80FFFFFFu, 0xFF000000u), 0xFF808080u);
  EXPECT_EQ(over(0xFF123456u, 0xFFFFFFFFu), 0xFF123456u);
}

TEST(AppColors, StatusColoursFollowTheBrightnessOfThePalette) {
  const QPalette light = AppTheme::lightTheme().palette();
  const QPalette dark = AppTheme::darkTheme().palette();
  EXPECT_EQ(AppColors::successOf(light).rgba(), 0xFF16A34Au);
  EXPECT_EQ(AppColors::successOf(dark).rgba(), 0xFF34D399u);
  EXPECT_EQ(AppColors::warningOf(light).rgba(), 0xFFB26A00u);
  EXPECT_EQ(AppColors::warningOf(dark).rgba(), 0xFFFFB74Du);
  EXPECT_EQ(AppColors::errorOf(light).rgba(), 0xFFDC2626u);
  EXPECT_EQ(AppColors::errorOf(dark).rgba(), 0xFFF87171u);
}

// A style sheet that gives a widget a background of its own rewrites its window colour (a
// transparent list reads as black, a paper as white): its status shades stay the theme's.
TEST(AppColors, AWidgetsOwnBackgroundLeavesItTheStatusShadesOfTheThemeInForce) {
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    installAppTheme(theme);
    for (const char* background : {"transparent", "#ffffff", "#141619"}) {
      QWidget widget;
      widget.setStyleSheet(QString("background: %1;").arg(background));
      widget.ensurePolished();
      const QPalette palette = widget.palette();
      EXPECT_EQ(AppColors::successOf(palette).rgba(), StatusColors::success(theme.brightness()))
          << background;
      EXPECT_EQ(AppColors::warningOf(palette).rgba(), StatusColors::warning(theme.brightness()))
          << background;
      EXPECT_EQ(AppColors::errorOf(palette).rgba(), StatusColors::error(theme.brightness())) << background;
    }
  }
  installAppTheme(AppTheme::lightTheme());
}

TEST(AppTheme, EveryTextStyleHasItsSizeWeightAndTheArabicFamily) {
  struct Row {
    TextStyle style;
    int size;
    int weight;
  };
  const Row rows[] = {
      {TextStyle::displayLarge, 57, 400},   {TextStyle::displayMedium, 45, 400},
      {TextStyle::displaySmall, 36, 400},   {TextStyle::headlineLarge, 32, 400},
      {TextStyle::headlineMedium, 28, 400}, {TextStyle::headlineSmall, 24, 400},
      {TextStyle::titleLarge, 22, 500},     {TextStyle::titleMedium, 16, 500},
      {TextStyle::titleSmall, 14, 500},     {TextStyle::bodyLarge, 16, 400},
      {TextStyle::bodyMedium, 14, 400},     {TextStyle::bodySmall, 12, 400},
      {TextStyle::labelLarge, 14, 500},     {TextStyle::labelMedium, 12, 500},
      {TextStyle::labelSmall, 11, 500},
  };
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    for (const Row& row : rows) {
      const QFont f = theme.font(row.style);
      EXPECT_EQ(f.pixelSize(), row.size);
      EXPECT_EQ(static_cast<int>(f.weight()), row.weight);
      // The family must really be present, not a fallback.
      EXPECT_EQ(QFontInfo(f).family(), "Noto Sans Arabic") << textStyleSpec(row.style).name;
    }
  }
}

TEST(AppTheme, DialogGeometryIsABottomSheetWhenCompactAndABorderedCardOtherwise) {
  for (const QColor& border : {QColor(0xD6, 0xDE, 0xE8, 77), QColor(Qt::red)}) {
    const DialogGeometry compact = AppTheme::dialogGeometry(true, border);
    EXPECT_EQ(compact.alignment, DialogGeometry::Alignment::bottomCenter);
    EXPECT_EQ(compact.insetHorizontal, 0);
    EXPECT_EQ(compact.insetVertical, 0);
    EXPECT_EQ(compact.topRadius, 24);
    EXPECT_EQ(compact.bottomRadius, 0);
    EXPECT_EQ(compact.borderWidth, 0);

    const DialogGeometry wide = AppTheme::dialogGeometry(false, border);
    EXPECT_EQ(wide.alignment, DialogGeometry::Alignment::center);
    EXPECT_EQ(wide.topRadius, 16);
    EXPECT_EQ(wide.bottomRadius, 16);
    EXPECT_EQ(wide.borderWidth, 1);
    EXPECT_EQ(wide.borderColor, border.rgba());
  }
}

TEST(AppTheme, InstallingAThemeSetsPaletteDirectionAndAStyleSheetThatParsesCleanly) {
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    installAppTheme(theme);
    QWidget probe;
    probe.ensurePolished(); // the style sheet is parsed when first used
    EXPECT_EQ(AppTheme::current().brightness(), theme.brightness());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), theme.scheme().pageBackground);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(qApp->styleSheet().contains(cssColor(theme.scheme().surface)));
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

namespace {

// The button alone, shown at `width` and painted into a picture.
QImage themeTestButtonPicture(QPushButton& button, int width) {
  button.resize(width, button.sizeHint().height());
  button.show();
  QApplication::processEvents();
  return button.grab().toImage();
}

bool themeTestNear(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST(AppTheme, ButtonsNeverPutTheirTextColourOnThePrimaryFill) {
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    installAppTheme(theme);
    // A filled button's fill: the shade of the primary colour its white words read on.
    const QColor primary =
        QColor::fromRgba(ColorScheme::filledUnder(theme.scheme().primary, theme.scheme().onPrimary));
    struct Row {
      const char* variant;
      const char* tone;
      bool flat;
      bool filled; // by the primary colour
    };
    const Row rows[] = {
        {nullptr, nullptr, false, true},
        {"raised", nullptr, false, true},
        {"raised", "primary", false, true},
        {nullptr, "error", false, false},
        {nullptr, "primary", false, false},
        {nullptr, "muted", false, false},
        {"text", nullptr, false, false},
        {"outlined", "error", false, false},
        {nullptr, nullptr, true, false},
        {"raised", "error", false, false}, // filled, but by the error colour
    };
    for (const Row& row : rows) {
      QPushButton button(QStringLiteral("إلغاء"));
      if (row.variant) button.setProperty("variant", row.variant);
      if (row.tone) button.setProperty("tone", row.tone);
      button.setFlat(row.flat);
      const QImage picture = themeTestButtonPicture(button, 160);
      // A point inside the padding, clear of the text and of any outline.
      const QColor inside = picture.pixelColor(8, picture.height() / 2);
      EXPECT_EQ(themeTestNear(inside, primary), row.filled)
          << (row.variant ? row.variant : "-") << " " << (row.tone ? row.tone : "-")
          << (row.flat ? " flat" : "") << " " << inside.name().toStdString();
    }
  }
  installAppTheme(AppTheme::lightTheme());
}

// An outlined button's border is the mark's colour itself, its words the shade that reads.
TEST(AppTheme, AnOutlinedButtonIsRingedInTheMarkAndWordedInItsShade) {
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    installAppTheme(theme);
    const ColorScheme& s = theme.scheme();
    for (const auto& [tone, mark] : {std::pair{"primary", s.primary}, std::pair{"error", s.error}}) {
      QPushButton button(QStringLiteral("إلغاء"));
      button.setProperty("variant", "outlined");
      button.setProperty("tone", tone);
      const QImage picture = themeTestButtonPicture(button, 160);
      // The border's solid pixel halfway down the start edge, and the words' strongest ink.
      bool ring = false;
      for (int x = 0; x < 3; ++x)
        ring = ring || themeTestNear(picture.pixelColor(picture.width() - 1 - x, picture.height() / 2),
                                     QColor::fromRgba(mark));
      EXPECT_TRUE(ring) << tone << " " << (s.brightness == Brightness::light ? "light" : "dark");
      bool words = false;
      for (int y = 0; y < picture.height() && !words; ++y)
        for (int x = 8; x < picture.width() - 8 && !words; ++x)
          words = picture.pixelColor(x, y).rgba() == s.words(mark);
      EXPECT_TRUE(words) << tone;
    }
  }
  installAppTheme(AppTheme::lightTheme());
}

TEST(AppTheme, AWideButtonKeepsItsIconBesideItsLabel) {
  installAppTheme(AppTheme::lightTheme());
  QPixmap red(20, 20);
  red.fill(Qt::red);
  QPushButton button(QIcon(red), QStringLiteral("حذف جميع البيانات"));
  button.setProperty("variant", "outlined");
  const QImage picture = themeTestButtonPicture(button, 600);
  int iconLeft = picture.width(), iconRight = -1, inkLeft = picture.width(), inkRight = -1;
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 4; y < picture.height() - 4; ++y) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
        iconLeft = std::min(iconLeft, x);
        iconRight = std::max(iconRight, x);
      } else if (x > 6 && x < picture.width() - 6 && c.lightness() < 200 && c.blue() > c.red()) {
        inkLeft = std::min(inkLeft, x); // the label in the primary colour
        inkRight = std::max(inkRight, x);
      }
    }
  }
  ASSERT_GE(iconRight, 0);
  ASSERT_GE(inkRight, 0);
  // Right to left: the label ends a few pixels left of the icon, and the pair sits in
  // the middle of the button.
  EXPECT_LT(inkRight, iconLeft);
  EXPECT_LT(iconLeft - inkRight, 16);
  EXPECT_LT(std::abs((inkLeft + iconRight) / 2 - picture.width() / 2), 12);
}

TEST(AppTheme, DividersRunTheWholeLengthOfTheirRowOrColumnOnePixelThick) {
  for (const AppTheme& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
    installAppTheme(theme);
    // A vertical divider between two panes of a row, a horizontal one between two blocks
    // of a column.
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(&page);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("القائمة"), top), 1);
    auto* upright = new QFrame(top);
    upright->setFrameShape(QFrame::VLine);
    row->addWidget(upright);
    row->addWidget(new QLabel(QStringLiteral("التفاصيل"), top), 1);
    column->addWidget(top, 1);
    auto* across = new QFrame(&page);
    across->setFrameShape(QFrame::HLine);
    column->addWidget(across);
    column->addWidget(new QLabel(QStringLiteral("الأسفل"), &page), 1);
    page.resize(600, 400);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(upright->width(), 1);
    EXPECT_EQ(upright->height(), top->height()) << "the vertical divider shrinks to a dot";
    EXPECT_EQ(across->height(), 1);
    EXPECT_EQ(across->width(), page.width());
    // Drawn in the outline colour along its length.
    const QImage picture = page.grab().toImage();
    const QColor outline = theme.color(&ColorScheme::outline);
    int inked = 0;
    for (int y = 0; y < top->height(); ++y)
      inked += picture.pixelColor(upright->x(), y) == outline;
    EXPECT_EQ(inked, top->height());
  }
}

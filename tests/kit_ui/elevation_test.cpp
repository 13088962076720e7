#include "kit/ui/button_spinner.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_installer.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>

using namespace veskar::kit;

namespace {

// A page in the theme's page colour holding views placed by hand.
struct ElevationPage {
  QFrame page;
  ElevationPage() {
    page.setObjectName("page");
    page.setAttribute(Qt::WA_StyledBackground);
    page.resize(600, 400);
  }
  template <typename W>
  W* place(W* w, const QRect& at) {
    w->setParent(&page);
    w->setGeometry(at);
    return w;
  }
  QImage picture() {
    QApplication::processEvents();
    return page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

int brightness(QRgb c) {
  return qRed(c) + qGreen(c) + qBlue(c);
}

void installTheme(bool dark) {
  installAppTheme(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  QApplication::processEvents();
}

} // namespace

// A card casts a shadow darker than the page beside it, in either theme, and a theme
// switch recolours the shadows of views already on screen; raised buttons and the floating
// action button cast one too, outlined, text and disabled buttons none, and a hidden card
// takes its shadow with it.
TEST(Elevation, CardsAndRaisedButtonsCastShadowsThatFollowTheTheme) {
  installTheme(false);
  ElevationPage p;
  auto* card = p.place(new QFrame, {40, 40, 200, 120});
  card->setProperty("card", true);
  auto* raised = p.place(new QPushButton("حفظ"), {300, 40, 120, 40});
  auto* outlined = p.place(new QPushButton("إلغاء"), {300, 120, 120, 40});
  outlined->setProperty("variant", "outlined");
  auto* text = p.place(new QPushButton("تخطي"), {300, 200, 120, 40});
  text->setProperty("variant", "text");
  auto* disabled = p.place(new QPushButton("نسخ"), {300, 280, 120, 40});
  disabled->setEnabled(false);
  auto* fab = p.place(new QPushButton("+"), {480, 40, 56, 56});
  fab->setProperty("fab", true);
  p.page.show();

  Argb shadowBelowCard[2] = {0, 0};
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installTheme(dark);
    const ColorScheme& s = AppTheme::current().scheme();
    const QRgb page = toQColor(s.pageBackground).rgb();
    const QImage image = p.picture();
    const QPoint belowCard(card->geometry().center().x(), card->geometry().bottom() + 2);
    const QPoint besideCard(card->geometry().right() + 2, card->geometry().center().y());
    EXPECT_LT(brightness(image.pixel(belowCard)), brightness(page));
    EXPECT_LT(brightness(image.pixel(besideCard)), brightness(page));
    EXPECT_EQ(image.pixel(card->geometry().center().x(), card->geometry().bottom() + 40), page);
    EXPECT_EQ(image.pixel(card->geometry().center()), toQColor(s.surface).rgb()); // the card stays whole
    EXPECT_EQ(card->graphicsEffect(), nullptr); // the card and its children paint as before
    shadowBelowCard[dark] = image.pixel(belowCard);
    // The raised button's shadow leans to the primary colour; the others leave the page as it is.
    const QRgb belowRaised = image.pixel(raised->geometry().center().x(), raised->geometry().bottom() + 2);
    EXPECT_NE(belowRaised, page);
    EXPECT_GT(qBlue(belowRaised) - qRed(belowRaised), qBlue(page) - qRed(page));
    // The floating action button stands highest: its shadow reaches furthest below it.
    EXPECT_LT(brightness(image.pixel(fab->geometry().center().x(), fab->geometry().bottom() + 8)),
              brightness(page));
    EXPECT_EQ(image.pixel(raised->geometry().center().x(), raised->geometry().bottom() + 8), page);
    for (QPushButton* flat : {outlined, text, disabled})
      EXPECT_EQ(image.pixel(flat->geometry().center().x(), flat->geometry().bottom() + 2), page)
          << flat->text().toStdString();
  }
  EXPECT_NE(shadowBelowCard[0], shadowBelowCard[1]);

  // The shadow follows its view: moved, then hidden.
  const QPoint oldBelow(card->geometry().center().x(), card->geometry().bottom() + 2);
  card->move(40, 200);
  QImage image = p.picture();
  const QRgb page = AppTheme::current().color(&ColorScheme::pageBackground).rgb();
  EXPECT_EQ(image.pixel(oldBelow.x(), 190), page);
  EXPECT_LT(brightness(image.pixel(oldBelow.x(), card->geometry().bottom() + 2)), brightness(page));
  card->hide();
  image = p.picture();
  EXPECT_EQ(image.pixel(oldBelow.x(), card->geometry().bottom() + 2), page);
  // A button enabled later stands up then.
  disabled->setEnabled(true);
  image = p.picture();
  EXPECT_NE(image.pixel(disabled->geometry().center().x(), disabled->geometry().bottom() + 2), page);
}

// Which push buttons wear the theme's raised look, and so its shadow.
TEST(Elevation, OnlyButtonsInTheThemesRaisedLookAreRaised) {
  installTheme(false);
  struct Case {
    const char* name;
    std::function<void(QPushButton*)> setUp;
    bool raised;
  };
  const std::vector<Case> cases = {
      {"plain", [](QPushButton*) {}, true},
      {"raised variant", [](QPushButton* b) { b->setProperty("variant", "raised"); }, true},
      {"error raised",
       [](QPushButton* b) { b->setProperty("variant", "raised"), b->setProperty("tone", "error"); }, true},
      {"padding only", [](QPushButton* b) { b->setStyleSheet("QPushButton { padding: 4px; }"); }, true},
      {"flat", [](QPushButton* b) { b->setFlat(true); }, false},
      {"outlined", [](QPushButton* b) { b->setProperty("variant", "outlined"); }, false},
      {"text", [](QPushButton* b) { b->setProperty("variant", "text"); }, false},
      {"toned text", [](QPushButton* b) { b->setProperty("tone", "muted"); }, false},
      {"chip", [](QPushButton* b) { b->setProperty("chip", true); }, false},
      {"own fill", [](QPushButton* b) { b->setStyleSheet("background: transparent;"); }, false},
      {"container's rule",
       [](QPushButton* b) { b->parentWidget()->setStyleSheet("QPushButton { border: none; }"); }, false},
      {"disabled", [](QPushButton* b) { b->setEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    QWidget host;
    auto* button = new QPushButton("زر", &host);
    c.setUp(button);
    EXPECT_EQ(isThemeRaisedButton(button), c.raised) << c.name;
  }
}

// The outlined button's border is one and a half pixels: a full pixel of its colour at
// the edge, then a pixel half of it, then what lies under the button.
TEST(Elevation, OutlinedButtonBorderIsOneAndAHalfPixels) {
  installTheme(false);
  ElevationPage p;
  auto* button = p.place(new QPushButton("إلغاء"), {100, 100, 160, 44});
  button->setProperty("variant", "outlined");
  p.page.show();
  const QImage image = p.picture();
  const QColor primary = AppTheme::current().color(&ColorScheme::primary);
  const QColor page = AppTheme::current().color(&ColorScheme::pageBackground);
  const int x = button->geometry().center().x();
  const int y = button->geometry().top();
  const auto near = [](QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
  };
  const QColor half((primary.red() + page.red()) / 2, (primary.green() + page.green()) / 2,
                    (primary.blue() + page.blue()) / 2);
  EXPECT_TRUE(near(image.pixelColor(x, y), primary, 8)) << image.pixelColor(x, y).name().toStdString();
  EXPECT_TRUE(near(image.pixelColor(x, y + 1), half, 16)) << image.pixelColor(x, y + 1).name().toStdString();
  EXPECT_EQ(image.pixelColor(x, y + 2), page);
  EXPECT_EQ(image.pixelColor(x, y - 1), page); // an outlined button stands flat
}

// A busy button shows a turning ring where its icon was, beside its label, and gets its
// icon back when the work ends.
TEST(ButtonSpinner, ARingTurnsInPlaceOfTheIconWhileBusy) {
  installTheme(false);
  ElevationPage p;
  const QIcon idle = icon("archive", Qt::white);
  auto* button = p.place(new QPushButton(idle, "نسخ احتياطي الآن"), {100, 100, 220, 44});
  p.page.show();
  const QRect around = button->geometry();
  const QImage before = p.picture().copy(around);

  ButtonSpinner::setSpinning(button, true);
  ButtonSpinner* spinner = ButtonSpinner::of(button);
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->spinning());
  spinner->animation()->pause();
  spinner->animation()->setCurrentTime(0);
  const QImage turnA = p.picture().copy(around);
  spinner->animation()->setCurrentTime(500);
  const QImage turnB = p.picture().copy(around);
  EXPECT_NE(turnA, before);
  EXPECT_NE(turnA, turnB); // it turns
  // Only the icon's place changes: the label's pixels stay.
  int changed = 0;
  for (int y = 0; y < turnA.height(); ++y)
    for (int x = 0; x < turnA.width(); ++x)
      changed += turnA.pixel(x, y) != turnB.pixel(x, y);
  const QSize iconArea = button->iconSize();
  EXPECT_GT(changed, 0);
  EXPECT_LE(changed, iconArea.width() * iconArea.height());

  ButtonSpinner::setSpinning(button, false);
  EXPECT_FALSE(spinner->spinning());
  EXPECT_EQ(button->icon().cacheKey(), idle.cacheKey());
  EXPECT_EQ(p.picture().copy(around), before);
}

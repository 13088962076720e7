#include "kit/ui/button_spinner.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_installer.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// A view at the edge of a parent that ends there (a button filling its row) still casts
// its shadow, on whatever lies beyond the parent; neighbours paint over it, in the view's
// own parent and beyond it, and it follows the parent's place and visibility.
TEST(Elevation, ShadowsReachPastAParentThatEndsAtTheView) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installTheme(dark);
    const QRgb page = AppTheme::current().color(&ColorScheme::pageBackground).rgb();
    const QRgb surface = AppTheme::current().color(&ColorScheme::surface).rgb();
    ElevationPage p;
    // Neighbours made before the views, so stacked beneath them: one beside the row in
    // the page, one beside the button in the row.
    auto* below = p.place(new QFrame, {40, 88, 200, 30});
    below->setProperty("card", true);
    auto* row = p.place(new QWidget, {40, 40, 300, 44});
    auto* beside = new QFrame(row);
    beside->setGeometry(203, 0, 97, 44);
    beside->setStyleSheet("background: " + QColor(surface).name() + "; border: none;");
    auto* button = new QPushButton("حفظ", row);
    button->setGeometry(0, 0, 200, 44);
    p.page.show();

    QImage image = p.picture();
    const int x = 40 + 100;
    const QRgb under = image.pixel(x, 84 + 1);
    EXPECT_NE(under, page);                                          // beyond the row's edge
    EXPECT_GT(qBlue(under) - qRed(under), qBlue(page) - qRed(page)); // in the primary colour
    EXPECT_NE(image.pixel(40 + 200 + 1, 40 + 22), surface);          // in the row, before its neighbour
    EXPECT_EQ(image.pixel(40 + 204, 40 + 22), surface);              // not over the neighbour beside
    EXPECT_EQ(image.pixel(x, 88 + 2), surface);                      // nor over the card below the row
    const ColorScheme& scheme = AppTheme::current().scheme(); // the button's fill under its white words
    EXPECT_EQ(image.pixel(40 + 100, 40 + 22 - 8),
              toQColor(ColorScheme::filledUnder(scheme.primary, scheme.onPrimary)).rgb());

    // The row moves: the shadow goes with it; hidden, the shadow goes too.
    row->move(40, 200);
    image = p.picture();
    EXPECT_EQ(image.pixel(40 + 200 + 1, 40 + 22), page);
    EXPECT_NE(image.pixel(x, 244 + 1), page);
    row->hide();
    image = p.picture();
    EXPECT_EQ(image.pixel(x, 244 + 1), page);
    row->show();
    EXPECT_NE(p.picture().pixel(x, 244 + 1), page);
    // Laid out somewhere else, the view takes its shadow along.
    button->setParent(&p.page);
    button->setGeometry(380, 300, 120, 40);
    button->show();
    image = p.picture();
    EXPECT_EQ(image.pixel(x, 244 + 1), page);
    EXPECT_NE(image.pixel(440, 340 + 1), page);
  }

  // A theme switch recolours the part of a shadow that falls past the parent too.
  installTheme(false);
  ElevationPage p;
  auto* row = p.place(new QWidget, {40, 40, 300, 44});
  (new QPushButton("حفظ", row))->setGeometry(0, 0, 200, 44);
  p.page.show();
  const QRgb light = p.picture().pixel(140, 84 + 1);
  installTheme(true);
  const QRgb darkPage = AppTheme::current().color(&ColorScheme::pageBackground).rgb();
  const QRgb dark = p.picture().pixel(140, 84 + 1);
  EXPECT_NE(dark, light);
  EXPECT_GT(qBlue(dark) - qRed(dark), qBlue(darkPage) - qRed(darkPage));
}

// A shadow piece the view no longer needs is taken back while its host may still be
// handling its own events (showing or laying out its children, which Qt does over a copy
// of the children list): it hides at once and is deleted only once those events are over.
TEST(Elevation, APieceNoLongerNeededGoesOnlyAfterTheEventsUnderWay) {
  installTheme(false);
  ElevationPage p;
  auto* row = p.place(new QWidget, {40, 40, 300, 44});
  auto* button = new QPushButton("حفظ", row);
  button->setGeometry(0, 0, 200, 44);
  p.page.show();
  QApplication::processEvents();
  const QList<QWidget*> before = ShadowUnderlay::of(button)->pieces();
  ASSERT_EQ(before.size(), 2); // in the row, and in the page past the row's edge
  const QPointer<QWidget> outer = before.last();
  ASSERT_TRUE(outer->isVisible());

  // The row grows round the button: the whole shadow falls inside it.
  row->setGeometry(40, 40, 300, 120);
  button->move(50, 40);
  EXPECT_EQ(ShadowUnderlay::of(button)->pieces().size(), 1);
  ASSERT_FALSE(outer.isNull());
  EXPECT_FALSE(outer->isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(outer.isNull());
}

// In a scroll area that scrolls a shadow shows only within the viewport: not while its
// view is scrolled out of sight, and never past the viewport's edge onto what lies around
// it.
TEST(Elevation, ScrollAreasShowShadowsOnlyWithinTheirViewport) {
  installTheme(false);
  const QRgb page = AppTheme::current().color(&ColorScheme::pageBackground).rgb();
  ElevationPage p;
  auto* area = p.place(new QScrollArea, {100, 20, 300, 300});
  area->setFrameShape(QFrame::NoFrame);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* content = new QWidget;
  content->setFixedSize(280, 800);
  // The card fills the content's width and ends at its bottom edge.
  auto* card = new QFrame(content);
  card->setProperty("card", true);
  card->setGeometry(0, 700, 280, 100);
  area->setWidget(content);
  p.page.show();
  const auto shaded = [](const QImage& image, const QRect& band) {
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        if (brightness(image.pixel(x, y)) < brightness(qRgb(255, 255, 255))) return true;
    return false;
  };
  const QRect viewport(area->viewport()->mapTo(&p.page, QPoint()), area->viewport()->size());
  // At the top the card lies below the fold: no shadow anywhere in or around the area.
  QImage image = p.picture();
  EXPECT_FALSE(shaded(image, viewport.adjusted(-20, -15, 20, 60)));
  // Scrolled to the end the card stands at the viewport's bottom edge: its shadow shows
  // beside it, inside the viewport, and stops at the viewport's edge.
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  image = p.picture();
  const QRect onView(card->mapTo(&p.page, QPoint()), card->size());
  // The content is narrower than the viewport: the card's free side lies within it.
  const int side = onView.left() >= viewport.left() + 4 ? onView.left() - 4 : onView.right() + 1;
  EXPECT_TRUE(shaded(image, QRect(side, onView.center().y(), 4, 1)));
  EXPECT_TRUE(shaded(image, QRect(onView.center().x(), onView.top() - 3, 1, 3)));
  EXPECT_FALSE(shaded(image, QRect(viewport.left(), viewport.bottom() + 1, viewport.width(), 20)));
  EXPECT_FALSE(shaded(image, QRect(viewport.right() + 1, viewport.top(), 20, viewport.height())));
  EXPECT_EQ(image.pixel(viewport.center().x(), viewport.bottom() + 2), page);

  // Content that fits whole hides nothing: the card at the viewport's edge casts its
  // shadow past it, as at any parent's edge, and stops again once the content scrolls.
  content->setFixedSize(280, viewport.height());
  card->move(0, viewport.height() - card->height());
  image = p.picture();
  EXPECT_TRUE(shaded(image, QRect(viewport.center().x(), viewport.bottom() + 1, 1, 3)));
  content->setFixedSize(280, viewport.height() + 100);
  card->move(0, content->height() - card->height());
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  image = p.picture();
  EXPECT_FALSE(shaded(image, QRect(viewport.left(), viewport.bottom() + 1, viewport.width(), 20)));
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

#include "kit/services/app_theme.h"
#include "kit/ui/theme_installer.h"

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veskar::kit;

namespace {

// A page holding a card, and on the card a scroll area of a few lines.
struct ScrollSurfaceCard {
  QFrame page;
  QFrame* card = new QFrame(&page);
  ScrollSurfaceCard() {
    page.setObjectName("page");
    page.setAttribute(Qt::WA_StyledBackground);
    page.resize(420, 300);
    card->setProperty("card", true);
    card->setGeometry(20, 20, 380, 260);
  }
  QScrollArea* scroll(const QRect& at) {
    auto* area = new QScrollArea(card);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setGeometry(at);
    return area;
  }
  static QWidget* lines() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel(QString::fromUtf8("السؤال الأول")));
    column->addStretch(1);
    return content;
  }
  // The colour at the foot of `area`, below its lines.
  QString footOf(const QScrollArea* area) {
    QApplication::processEvents();
    const QImage picture = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return QColor(picture.pixel(area->mapTo(&page, QPoint(area->width() / 2, area->height() - 6)))).name();
  }
};

void installScrollSurfaceTheme(bool dark) {
  installAppTheme(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  QApplication::processEvents();
}

} // namespace

// Qt fills a scroll area's viewport and content with the window colour, which the theme
// makes the page's: on a card each scroll area shows the card instead, whether it took its
// content before it was shown or on screen, in both themes and after a switch; a content
// with a colour of its own keeps it.
TEST(ScrollSurface, AScrollAreaShowsTheCardItStandsOn) {
  for (const bool dark : {true, false}) {
    installScrollSurfaceTheme(dark);
    ScrollSurfaceCard c;
    auto* before = c.scroll({10, 10, 110, 120});
    before->setWidget(ScrollSurfaceCard::lines());
    auto* own = c.scroll({250, 10, 110, 120});
    auto* tinted = ScrollSurfaceCard::lines();
    tinted->setAutoFillBackground(true);
    QPalette palette = tinted->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xE0, 0x82));
    tinted->setPalette(palette);
    own->setWidget(tinted);
    c.page.show();
    auto* onScreen = c.scroll({130, 10, 110, 120});
    onScreen->show();
    onScreen->setWidget(ScrollSurfaceCard::lines());

    const auto expectSurface = [&](const AppTheme& theme) {
      const QString surface = theme.color(&ColorScheme::surface).name();
      ASSERT_NE(surface, theme.color(&ColorScheme::pageBackground).name());
      EXPECT_EQ(c.footOf(before), surface) << "dark " << dark;
      EXPECT_EQ(c.footOf(onScreen), surface) << "dark " << dark;
      EXPECT_EQ(c.footOf(own), "#ffe082") << "dark " << dark;
    };
    expectSurface(AppTheme::current());
    installScrollSurfaceTheme(!dark);
    expectSurface(AppTheme::current());
  }
}

// The picture settings (empty frame and picture for each shape) and the crop page,
// in both themes, wide and compact. With VESKAR_SCREENS_DIR set, the images are
// written there as PNG for review.
#include "designer_fixture.h"
#include "screen_check.h"

#include "designer/ui/essay_image_customizer.h"
#include "designer/ui/image_crop_screen.h"
#include "designer/ui/image_picker.h"

#include "support/temp_folder.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;

namespace {

class PictureScreens : public DesignerTest, public ::testing::WithParamInterface<bool> {};

// Saves a 900 by 600 PNG in the given folder and returns its path. The green ellipse has its
// centre at y 650, below the picture, and a vertical radius of 250, so it shows from y 400 down as
// a hill under the sky.
QString samplePicture(const veskar::testing::TempFolder& temp) {
  QImage image(900, 600, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, 600);
  sky.setColorAt(0, QColor(80, 150, 220));
  sky.setColorAt(1, QColor(230, 240, 250));
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(60, 140, 80));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(300, 650), 500, 250);
  p.setBrush(QColor(250, 200, 60));
  p.drawEllipse(QPoint(700, 140), 70, 70);
  p.end();
  const QString path = QString::fromStdString((temp / "sample.png").string());
  image.save(path);
  return path;
}

TEST_P(PictureScreens, CustomizerForEachShapeAndTheCropPage) {
  const bool dark = GetParam();
  useTheme(dark);
  const QString theme = dark ? "dark" : "light";
  // Held for the whole test, because the settings and the crop page are given the picture by its
  // path at every size.
  veskar::testing::TempFolder temp("veskar-screens");
  const QString picture = samplePicture(temp);
  for (const auto& size : veskar::testing::screenSizes({{420, 700, "compact"}})) {
    const QString form = size.name;
    const int width = size.width;
    resizeWindow(width, 900);
    auto* column = new QVBoxLayout(window_.get());
    std::vector<EssayImageCustomizer*> shown;
    for (const char* key : {"free", "3:2"}) {
      model::EssayConfig config = model::EssayConfig::forType("image");
      config.imageAspectRatio = key;
      shown.push_back(new EssayImageCustomizer(config, {}, window_.get()));
      column->addWidget(shown.back());
    }
    // The two customizers above have no imagePath and show the empty frame; these two have the
    // sample picture. All four stand in one column, so one image holds four shapes.
    for (const char* key : {"1:1", "3:1"}) {
      model::EssayConfig config = model::EssayConfig::forType("image");
      config.imageAspectRatio = key;
      config.imagePath = picture.toStdString();
      shown.push_back(new EssayImageCustomizer(config, {}, window_.get()));
      column->addWidget(shown.back());
    }
    column->addStretch(1);
    veskar::testing::checkScreen(shot(window_.get()),
                                 QString("essay-picture-settings-%1-%2.png").arg(form, theme));
    // The customizers belong to the window and would outlive the column, so they are deleted
    // first.
    for (auto* customizer : shown)
      delete customizer;
    delete column;

    // A layout can leave its minimum size on the window after it is deleted. Without this reset
    // the four stacked customizers could keep the window taller than the size asked for next.
    window_->setMinimumSize(0, 0);
    resizeWindow(size.width, size.height);
    bool loaded = false;
    ImageCropScreen* screen = ImageCropScreen::open(window_.get(), picture, "1:1", {});
    ASSERT_NE(screen, nullptr);
    // The picture is loaded while events run. WaitForMoreEvents makes each turn sleep until an
    // event arrives, so the wait does not spin.
    while (!loaded) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      loaded = screen->isLoaded();
    }
    veskar::testing::checkScreen(shot(window_.get()), QString("crop-page-%1-%2.png").arg(form, theme));
    // Closes the crop page before the next size puts the customizers in the same window.
    screen->goBack();
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, PictureScreens, ::testing::Values(false, true));

} // namespace

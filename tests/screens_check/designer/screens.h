#pragma once

// Screens of the designer in both themes. With VESKAR_SCREENS_DIR set, the images are
// written there as PNG for review.
#include "designer_fixture.h"
#include "page_fixture.h"

#include <QImage>

namespace veskar::designer::testing {

class PageScreens : public PageTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    PageTest::SetUp();
    dark_ = GetParam();
    kit::installAppTheme(dark_ ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  }
  QString suffix() const { return dark_ ? "-dark.png" : "-light.png"; }
  void resize(int w, int h) {
    window_->resize(w, h);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  QImage shot() {
    dialogs().finishAnimations();
    // The preview's pages are painted on a worker: the picture shows them painted.
    for (auto* canvas : window_->findChildren<ExamPaperCanvas*>())
      canvas->paintNow();
    return window_->grab().toImage();
  }
  bool dark_ = false;
};

} // namespace veskar::designer::testing

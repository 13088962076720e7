// Renders the kit's main views in both themes. With VESKAR_SCREENS_DIR set, the
// images are written there as PNG for review.
#include "kit_fixture.h"
#include "screen_check.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/print_export/export_dialogs.h"
#include "kit/ui/progress_dialog_view.h"
#include "kit/ui/tag_chip.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>

using namespace veskar::kit;
using veskar::shell::testing::KitTest;

namespace {

// The name is passed on as it is, so each caller adds the theme and the ".png" ending itself, both
// of which suffix_ holds.
void screensSave(const QImage& image, const QString& name) {
  veskar::testing::checkScreen(image, name);
}

// The window as the user sees it, with any slide finished.
QImage shot(QWidget* window) {
  // Each slide is set to its end time instead of being waited for, so the picture does not depend
  // on how much of the slide had run when it was taken.
  for (auto* animation : window->findChildren<QPropertyAnimation*>()) {
    animation->setCurrentTime(animation->duration());
  }
  // Layout changes wait as posted events; delivering them before the grab puts every widget at its
  // final place in the picture.
  QApplication::sendPostedEvents();
  return window->grab().toImage();
}

// A page with a heading, so that overlays show against real content.
void fillPage(QWidget* window) {
  // A widget keeps the first layout it is given, so call this once for a window and on one that
  // has no layout yet.
  auto* layout = new QVBoxLayout(window);
  auto* heading = new QLabel("الامتحانات");
  heading->setProperty("textStyle", "headlineSmall");
  // Without AlignAbsolute, Qt swaps left and right in a right-to-left layout, and AlignRight would
  // put the text on the left.
  heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  layout->addWidget(heading);
  auto* text = new QLabel("امتحان نهاية الفصل الدراسي الأول - الصف الثالث - ٤٢ طالبًا");
  text->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  layout->addWidget(text);
  auto* chips = new QHBoxLayout;
  chips->addWidget(new TagChip("رياضيات"));
  chips->addWidget(new TagChip("تم التصحيح", QColor(AppColors::successOf(window->palette()))));
  chips->addStretch(1);
  layout->addLayout(chips);
  layout->addStretch(1);
}

// Every test runs once for each brightness. The base set-up runs first and the parameter's theme
// is installed after it, so that theme is the one in force when a test builds its widgets and
// reads their palette.
class ScreensTest : public KitTest, public ::testing::WithParamInterface<Brightness> {
protected:
  void SetUp() override {
    KitTest::SetUp();
    dark_ = GetParam() == Brightness::dark;
    installAppTheme(dark_ ? AppTheme::darkTheme() : AppTheme::lightTheme());
    suffix_ = dark_ ? "-dark.png" : "-light.png";
  }
  bool dark_ = false;
  QString suffix_;
};

TEST_P(ScreensTest, ToastsOfEveryKind) {
  const std::vector<std::function<void()>> kinds = {
      [] { AppToast::showError("تعذّر فتح ملف الإجابات: الملف تالف أو غير مدعوم."); },
      [] { AppToast::showWarning("٣ أوراق لم يُتعرّف على رمز الطالب فيها."); },
      [] { AppToast::showSuccess("تم حفظ الامتحان."); },
      [] { AppToast::showInfo("جارٍ فحص ١٢٠ ورقة..."); },
      [] { AppToast::showAction("تم حذف امتحان الرياضيات.", "تراجع", [] {}); },
  };
  // Each toast along the bottom of a strip as wide as each desktop window, and a narrow one.
  for (const auto& size : veskar::testing::screenSizes({{640, 110, "640"}})) {
    resizeWindow(size.width, 110);
    // One grab is kept for each toast before any is drawn, because the sheet's size comes from the
    // first row and the number of rows.
    std::vector<QImage> rows;
    for (const auto& show : kinds) {
      show();
      ASSERT_NE(AppToast::current(), nullptr);
      rows.push_back(shot(window_.get()));
    }
    // Five rows of 110 pixels make a sheet 550 high. A new QImage holds undefined pixels, so the
    // rows, all of one size, have to cover it completely.
    QImage sheet(rows[0].width(), rows[0].height() * static_cast<int>(rows.size()), QImage::Format_ARGB32);
    QPainter p(&sheet);
    for (size_t i = 0; i < rows.size(); ++i)
      p.drawImage(0, static_cast<int>(i) * rows[0].height(), rows[i]);
    // The painter has to let go of the image before the image is checked.
    p.end();
    screensSave(sheet, QString("toasts-%1%2").arg(size.name, suffix_));
  }
}

TEST_P(ScreensTest, ConfirmationDialogWideAndCompact) {
  fillPage(window_.get());
  for (const auto& size : veskar::testing::screenSizes()) {
    resizeWindow(size.width, size.height);
    ConfirmDialog::show(window_.get(), "حذف الامتحان؟", "سيُحذف امتحان الرياضيات وكل أوراقه الممسوحة نهائيًا.",
                        {});
    screensSave(shot(window_.get()), QString("confirm-%1%2").arg(size.name, suffix_));
    // The dialog is closed before the next size, since the same window serves the whole loop and a
    // dialog left open would show in the next picture.
    for (auto* route : window_->findChildren<AppDialogRoute*>())
      route->dismiss();
    flush();
  }
  resizeWindow(420, 640);
  confirmDiscardChanges(window_.get(), {});
  screensSave(shot(window_.get()), "confirm-compact" + suffix_);
}

TEST_P(ScreensTest, EmptyState) {
  auto* layout = new QVBoxLayout(window_.get());
  layout->addWidget(new EmptyState({appIcon(AppIcon::inbox, Qt::black),
                                    "لا توجد امتحانات بعد",
                                    "أنشئ امتحانًا جديدًا لتبدأ بتصميم ورقة الإجابة وطباعتها.",
                                    "امتحان جديد",
                                    [] {},
                                    std::nullopt,
                                    {}}));
  for (const auto& size : veskar::testing::screenSizes()) {
    resizeWindow(size.width, size.height);
    screensSave(shot(window_.get()), QString("empty-state-%1%2").arg(size.name, suffix_));
  }
}

// The progress of an export half done, in the opening window and in the smallest one.
TEST_P(ScreensTest, ExportProgressHalfDone) {
  fillPage(window_.get());
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::ScreenSize{400, 300, "400"}}) {
    resizeWindow(size.width, size.height);
    // The builder fills this in through its reference while showAppDialog runs. The pointer is
    // used right after that call, so the builder must have run by then.
    ProgressDialogView* view = nullptr;
    AppDialogRoute* route = showAppDialog<bool>(
        window_.get(),
        [&view](const DialogCloser<bool>&) {
          view = newExportProgressView({});
          return view;
        },
        {}, false);
    showExportProgress(*view, 15, 30);
    screensSave(shot(window_.get()), QString("export-progress-%1%2").arg(size.name, suffix_));
    route->dismiss();
    flush();
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, ScreensTest, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "Dark" : "Light"; });

} // namespace

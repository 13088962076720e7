// The dialogs whose buttons once sat at the bottom of a scrolled body: adding a class,
// the restore question and the restore's end. In the window the program opens at and
// in the smallest one, each shows its buttons whole, inside the dialog and outside the
// part that scrolls.
#include "kit/ui/app_dialog.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/theme_installer.h"
#include "screen_check.h"
#include "settings/ui/restart_dialog.h"
#include "students/ui/node_dialog.h"
#include "support/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace veskar;

namespace {

struct DialogCase {
  const char* name;
  std::function<kit::AppDialogRoute*(QWidget*)> open;
  std::vector<const char*> buttons;
};

const QString kRestoreQuestion = QStringLiteral(
    "تاريخ الإنشاء: 2026/12/14 10:30\nحجم البيانات: 4.2 ميجابايت (12 ملفًا)\n\n"
    "سيتم استبدال جميع البيانات الحالية بمحتوى هذه النسخة الاحتياطية. تُحفظ نسخة من بياناتك الحالية "
    "مؤقتاً حتى تنتهي الاستعادة بنجاح، وسيُطلب منك إعادة تشغيل التطبيق بعدها.");

std::vector<DialogCase> dialogCases() {
  return {
      {"add-class",
       [](QWidget* w) {
         students::NodeDialog::Params params;
         params.title = QStringLiteral("إضافة فصل");
         params.tierLabel = QStringLiteral("فصل");
         params.isLeaf = true;
         return students::NodeDialog::show(w, params);
       },
       {"nodeDialogCancel", "nodeDialogSave"}},
      {"restore-question",
       [](QWidget* w) {
         return kit::ConfirmDialog::show(w, QStringLiteral("استعادة من نسخة احتياطية"), kRestoreQuestion, {},
                                         QStringLiteral("إلغاء"), QStringLiteral("استعادة"), true);
       },
       {"confirmDialogCancel", "confirmDialogConfirm"}},
      {"restore-done",
       [](QWidget* w) {
         return settings::RestartDialog::show(
             w, QStringLiteral("اكتملت الاستعادة"),
             QStringLiteral("تم استرجاع بياناتك بنجاح. يجب إعادة تشغيل التطبيق الآن لإتمام العملية."),
             QStringLiteral("إعادة التشغيل الآن"), settings::RestartDialog::Kind::restore, [](int) {});
       },
       {"restartButton"}},
  };
}

} // namespace

TEST(DialogButtonsScreens, ButtonsStandWholeInsideTheDialogOutsideTheScrolledPart) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
    for (const DialogCase& dialog : dialogCases()) {
      SCOPED_TRACE(std::string(dialog.name) + " at " + size.name);
      QWidget window;
      window.resize(size.size());
      window.setAutoFillBackground(true);
      window.show();
      kit::AppDialogRoute* route = dialog.open(&window);
      ASSERT_NE(route, nullptr);
      veskar::testing::DialogDriver(&window).finishAnimations();
      const QRect panel = route->panel()->geometry();
      for (const char* name : dialog.buttons) {
        auto* button = route->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        const QRect box(button->mapTo(route, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel.contains(box) && route->rect().contains(box))
            << name << " at " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        for (QWidget* up = button; up != nullptr; up = up->parentWidget())
          EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(up)) << name << " is inside a scroll area";
      }
      // These fit the window: nothing scrolls.
      for (auto* scroll : route->findChildren<QAbstractScrollArea*>())
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << scroll->objectName().toStdString();
      veskar::testing::checkScreen(&window, QString("dialog-%1-%2-light").arg(dialog.name, size.name));
      route->dismiss();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The dialogs whose buttons once sat at the bottom of a scrolled body: adding a class,
// the restore question and the restore's end. In the window the program opens at and
// in the smallest one, each shows its buttons whole, inside the dialog and outside the
// part that scrolls.
#include "kit/ui/app_dialog.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/theme_installer.h"
#include "resize_walk.h"
#include "screen_check.h"
#include "settings/ui/restart_dialog.h"
#include "students/ui/node_dialog.h"
#include "support/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace veskar;

namespace {

// Measures dialog buttons against the panel that holds them. The first test opens three dialogs
// from a table in two window sizes, compares each button's box with the panel, climbs its parents
// in search of a scroll area and expects no vertical scroll bar. The second puts one hand-made
// form into a sheet and then into a dialog and resizes the window around it, checking the height
// and place of the buttons at each step. Both use the light theme, finish animations before
// measuring and dismiss the route before its window goes.
struct DialogCase {
  const char* name;
  std::function<kit::AppDialogRoute*(QWidget*)> open;
  std::vector<const char*> buttons;
};

// This body has line breaks of its own besides those that wrapping adds, and the test expects even
// this one to fit both windows without a scroll bar.
const QString kRestoreQuestion = QStringLiteral(
    "تاريخ الإنشاء: 2026/12/14 10:30\nحجم البيانات: 4.2 ميجابايت (12 ملفًا)\n\n"
    "سيتم استبدال جميع البيانات الحالية بمحتوى هذه النسخة الاحتياطية. تُحفظ نسخة من بياناتك الحالية "
    "مؤقتاً حتى تنتهي الاستعادة بنجاح، وسيُطلب منك إعادة تشغيل التطبيق بعدها.");

// Nothing is built until open is called, so each window size gets its own parameters and its own
// dialog. The order of the button names has no meaning here: each is looked up and checked alone.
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
      // Read after the animations have ended and kept for all the buttons, which is sound because
      // nothing resizes the window inside the loop below.
      const QRect panel = route->panel()->geometry();
      for (const char* name : dialog.buttons) {
        auto* button = route->findChild<QPushButton*>(name);
        // The lines below use the pointer, so a missing button ends the whole test here, with the
        // remaining dialogs and sizes left unrun.
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        // The button's own rect starts at its own corner; mapping that corner to the route makes
        // the box comparable with the route's rect.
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
      // The route is dismissed and its deferred deletion carried out before the window, a local of
      // this loop, is destroyed.
      route->dismiss();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

namespace {

// A form of five labelled fields under a paragraph that wraps, over two buttons one above
// the other: the content has a height for its width.
QWidget* dialogButtonsWrappedForm() {
  // The form is returned without a parent, so whoever calls the builder has to take it over.
  // Widgets added to the column become children of the body at once, since the column is installed
  // on it.
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* lead = new QLabel(QStringLiteral("اكتب بيانات الامتحان كما ستظهر في رأس الورقة المطبوعة، ثم احفظها "
                                         "لتُطبَّق على جميع النماذج التي لم تُطبع بعد."));
  // With wrapping on, a narrower window gives this label more lines, which pushes the fields and
  // the buttons down. That is the strain the resize walk puts on the form.
  lead->setWordWrap(true);
  column->addWidget(lead);
  for (int i = 0; i < 5; ++i) {
    column->addWidget(new QLabel(QStringLiteral("الحقل %1").arg(i + 1)));
    column->addWidget(new QLineEdit);
  }
  // This layout belongs to no widget yet, so the buttons added to it have no parent until the
  // layout is given to one. The test finds them by name under the route, so they must end up
  // inside the form.
  auto* row = new QVBoxLayout;
  for (const auto& [name, label] : {std::pair{"formSave", "حفظ"}, std::pair{"formCancel", "إلغاء"}}) {
    auto* button = new QPushButton(QString::fromUtf8(label));
    button->setObjectName(name);
    row->addWidget(button);
  }
  column->addWidget(kit::dialogActions(row));
  return body;
}

} // namespace

// The kit's sheet and dialog of a wrapped lead and five fields over buttons one above the
// other follow the window through the resize walk: nothing in them is squeezed, their
// buttons stand whole at each step.
TEST(DialogButtonsScreens, AWrappedFormFollowsTheResizeWalkAsASheetAndAsADialog) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  for (const bool sheet : {true, false}) {
    SCOPED_TRACE(sheet ? "sheet" : "dialog");
    QWidget window;
    window.resize(veskar::testing::kOpeningWindow.size());
    window.setAutoFillBackground(true);
    window.show();
    // The builder ignores its argument and makes a new form at each call, so the sheet and the
    // dialog hold the same content without sharing a widget.
    const kit::DialogBuilder<int> build = [](const auto&) { return dialogButtonsWrappedForm(); };
    kit::AppDialogRoute* route =
        sheet ? kit::showAppSheet<int>(&window, build, {}, QStringLiteral("بيانات الامتحان"))
              : kit::showAppDialog<int>(&window, build);
    ASSERT_NE(route, nullptr);
    veskar::testing::walkThroughSizes(&window, sheet ? "wrapped-form-sheet" : "wrapped-form-dialog",
                                      [&](const veskar::testing::ScreenSize&) {
                                        veskar::testing::DialogDriver(&window).finishAnimations();
                                        for (const char* name : {"formSave", "formCancel"}) {
                                          auto* button = route->findChild<QPushButton*>(name);
                                          // Inside the lambda this leaves only the current step;
                                          // the walk goes on to the next size.
                                          ASSERT_NE(button, nullptr);
                                          // minimumSizeHint() is the least height the button asks
                                          // for its text and frame. A layout short of room can
                                          // press it lower: with a hint of 36, a height of 30
                                          // fails here.
                                          EXPECT_GE(button->height(), button->minimumSizeHint().height())
                                              << name;
                                          EXPECT_TRUE(route->panel()->geometry().contains(
                                              QRect(button->mapTo(route, QPoint()), button->size())))
                                              << name;
                                        }
                                      });
    route->dismiss();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

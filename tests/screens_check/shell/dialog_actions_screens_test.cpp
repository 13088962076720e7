// The dialogs of the features with real content in the smallest window: whether their
// content fits or scrolls, each dialog's own buttons stand whole inside the window and
// the dialog, outside every part that scrolls.
#include "committees/ui/committee_dialogs.h"
#include "correction/validation_report.h"
#include "grades/ui/grading_scale_dialog.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/elevation.h"
#include "kit/ui/print_export/export_dialogs.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/validation_dialogs.h"
#include "resize_walk.h"
#include "review/ui/correction_dialogs.h"
#include "screen_check.h"
#include "settings/ui/passphrase_dialog.h"
#include "students/ui/student_form_dialog.h"
#include "students/ui/student_import_dialog.h"
#include "support/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace veskar;

namespace {

// Opens each dialog of a table over a plain window and checks that its buttons can be seen whole
// without scrolling. actionsCases() pairs an opener with the object names of the dialog's buttons,
// and wholeOutsideTheScroll() judges one button against the route the opener returned. The first
// test takes a fresh window for each size and dialog; the second keeps one window per dialog and
// resizes it. Both finish the animations before they read positions, then dismiss the route and
// flush deferred deletions while the window still exists.
struct ActionsCase {
  const char* name;
  std::function<kit::AppDialogRoute*(QWidget*)> open;
  // The confirming button goes last: the first test expects each earlier one not to be raised.
  // With three names it looks at two of them, and with one, as for the import dialog, at none.
  std::vector<const char*> buttons;
};

// The id and the colour index count from 0 and the label from 1, so group 0 has the id "g0" and
// shows the number 1.
committees::GroupStat seatGroup(int i) {
  committees::GroupStat g;
  g.node.id = "g" + std::to_string(i);
  g.node.colorIndex = i;
  g.label = "الصف " + std::to_string(i + 1) + " — الفصل أ";
  g.total = 30;
  g.external = 3;
  return g;
}

// Every third issue is high, beginning with the first: i = 0, 3, ... 21 gives 8 high and 16
// medium. The long list puts the preflight dialog's buttons to the test beside more text than a
// short report would hold.
correction::ValidationReport manyIssues() {
  correction::ValidationReport report;
  for (int i = 0; i < 24; ++i)
    report.issues.push_back(
        {i % 3 == 0 ? correction::ValidationSeverity::high : correction::ValidationSeverity::medium,
         "layout_check",
         "السؤال " + std::to_string(i + 1) + " في القسم الثاني بلا إجابة صحيحة محددة في المفتاح"});
  return report;
}

std::vector<ActionsCase> actionsCases() {
  // The openers capture this by value because they run after this function has returned; a
  // reference to the local would dangle.
  const model::OrgStructure structure = model::OrgStructure::defaults();
  return {
      {"student-form",
       [structure](QWidget* w) { return students::StudentFormDialog::show(w, {}, {}, structure); },
       {"studentFormCancel", "studentFormSave"}},
      {"student-import",
       [structure](QWidget* w) {
         students::StudentImportDialog::Params params;
         params.nodeId = "n1";
         params.nodeName = QStringLiteral("أ");
         params.structure = structure;
         return students::StudentImportDialog::show(w, params);
       },
       {"importCancel"}},
      {"create-committees",
       [structure](QWidget* w) { return committees::dialogs::createCommittees(w, structure, {}); },
       {"dialogCancel", "dialogConfirm"}},
      {"assign-seats",
       [structure](QWidget* w) {
         std::vector<committees::GroupStat> groups;
         for (int i = 0; i < 12; ++i)
           groups.push_back(seatGroup(i));
         return committees::dialogs::assignSeats(w, groups, structure, {});
       },
       {"dialogCancel", "dialogConfirm"}},
      {"committee-exam-header",
       [](QWidget* w) { return committees::dialogs::examHeader(w, "مدرسة النور", {}); },
       {"dialogCancel", "dialogConfirm"}},
      {"grading-scale",
       [](QWidget* w) {
         model::LetterGradingScale scale;
         // The thresholds fall in steps of ten, from 90 at i = 0 down to 0 at i = 9.
         for (int i = 0; i < 10; ++i)
           scale.thresholds.push_back({"تقدير " + std::to_string(i + 1), 90.0 - 10 * i});
         return grades::showGradingScaleDialog(w, model::GradingScale(scale), {});
       },
       {"scaleCancel", "scaleSave"}},
      {"passphrase",
       [](QWidget* w) {
         return settings::PassphraseDialog::show(
             w, QStringLiteral("تُشفَّر النسخة الاحتياطية بكلمة المرور هذه، ولا يمكن استعادتها من دونها."),
             QStringLiteral("كلمة مرور النسخة الاحتياطية"), true, QStringLiteral("تشفير"), {});
       },
       {"passphraseCancel", "passphraseConfirm"}},
      {"scan-preflight",
       [](QWidget* w) { return kit::showScanPreflightDialog(w, manyIssues(), {}); },
       {"validationNo", "validationYes"}},
      {"export-result",
       [](QWidget* w) {
         const QString folder = QStringLiteral("/home/teacher/Documents/Veskar/مدرسة النور/الامتحانات/"
                                               "امتحان الرياضيات النهائي للفصل الأول/أوراق مصدرة");
         return kit::showExportResult(w, QStringLiteral("تم التصدير"),
                                      QStringLiteral("تم تصدير ٣٠ ورقة إلى "), folder, folder, false, {});
       },
       {"exportResultOpen", "exportResultOk"}},
      {"paper-note",
       [](QWidget* w) {
         return review::editPaperNote(w, std::string("الورقة ممزقة من الطرف — راجع الإجابة ١٢ يدويًا"), {});
       },
       {"paperNoteRemove", "paperNoteCancel", "paperNoteSave"}},
  };
}

// Whether `button` is seen whole: shown, inside the window and the dialog's panel, not
// cut by any widget above it, and in no part that scrolls.
::testing::AssertionResult wholeOutsideTheScroll(kit::AppDialogRoute* route, QPushButton* button) {
  // Null comes first because every later check uses the pointer. The first check that fails gives
  // the message, so a missing button is told apart from a hidden or a cut one.
  if (button == nullptr) return ::testing::AssertionFailure() << "missing";
  if (!button->isVisible()) return ::testing::AssertionFailure() << "hidden";
  // mapTo() needs the route to be an ancestor of the button, which holds for buttons found with
  // route->findChild(). The box is then in the route's coordinates, the same as those of
  // route->rect().
  const QRect box(button->mapTo(route, QPoint(0, 0)), button->size());
  if (!route->rect().contains(box) || !route->panel()->geometry().contains(box))
    return ::testing::AssertionFailure() << "at " << box.x() << "," << box.y() << " " << box.width() << "x"
                                         << box.height() << ", outside the window or the dialog";
  // visibleRegion() is clipped by the widgets above the button. A button of 100 by 40 that loses
  // its lowest 10 pixels has a bounding box of 100 by 30, which differs from its own rect.
  if (button->visibleRegion().boundingRect() != button->rect())
    return ::testing::AssertionFailure() << "cut by the part that scrolls";
  // A button can be whole at the present scroll position and still move away with the content, so
  // passing the checks above is not enough: no ancestor may be a scroll area.
  for (QWidget* up = button->parentWidget(); up != nullptr; up = up->parentWidget())
    if (qobject_cast<QAbstractScrollArea*>(up) != nullptr)
      return ::testing::AssertionFailure() << "inside the scrolled part " << up->objectName().toStdString();
  return ::testing::AssertionSuccess();
}

} // namespace

TEST(DialogActionsScreens, TheFeaturesDialogsKeepTheirButtonsInViewOutsideTheScrolledContent) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  std::vector<veskar::testing::ScreenSize> sizes{veskar::testing::kSmallestWindow};
  for (const auto& size : veskar::testing::leastRoomSizes())
    sizes.push_back(size);
  for (const auto& size : sizes)
    for (const ActionsCase& dialog : actionsCases()) {
      SCOPED_TRACE(dialog.name);
      SCOPED_TRACE(size.name);
      // A new window for each pair of size and dialog, so nothing of the dialog before it is left
      // in the picture or in the search for buttons.
      QWidget window;
      window.resize(size.size());
      window.setAutoFillBackground(true);
      // The window is shown before the dialog opens, since isVisible() is true for a child only
      // when all its ancestors are shown too.
      window.show();
      kit::AppDialogRoute* route = dialog.open(&window);
      ASSERT_NE(route, nullptr);
      // Positions are read from here on, so the opening animation has to be at its end; a frame in
      // the middle of it would give other boxes.
      veskar::testing::DialogDriver(&window).finishAnimations();
      for (const char* name : dialog.buttons)
        EXPECT_TRUE(wholeOutsideTheScroll(route, route->findChild<QPushButton*>(name))) << name;
      // The confirming action is the last and the only filled one; the others are text.
      for (std::size_t i = 0; i + 1 < dialog.buttons.size(); ++i)
        if (auto* button = route->findChild<QPushButton*>(dialog.buttons[i])) {
          // A missing button is passed over here because the loop above has already reported it.
          EXPECT_FALSE(kit::isThemeRaisedButton(button)) << dialog.buttons[i] << " is filled";
        }
      veskar::testing::checkScreen(&window,
                                   QString("dialog-actions-%1-%2-light").arg(dialog.name, size.name));
      // No event loop runs between two cases, so objects waiting for deleteLater() would stay.
      // Sending the DeferredDelete events by hand removes them before the window is destroyed.
      route->dismiss();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Each of these dialogs, opened in the window the program opens at, follows the window
// through the resize walk: its buttons stay whole under its content at each step.
TEST(DialogActionsScreens, TheFeaturesDialogsFollowTheResizeWalk) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  for (const ActionsCase& dialog : actionsCases()) {
    SCOPED_TRACE(dialog.name);
    QWidget window;
    window.resize(veskar::testing::kOpeningWindow.size());
    window.setAutoFillBackground(true);
    window.show();
    kit::AppDialogRoute* route = dialog.open(&window);
    ASSERT_NE(route, nullptr);
    // The callback holds the route and the case by reference, so the walk has to end before the
    // route is dismissed below. Only the placing of the buttons is judged here, not which one is
    // filled.
    veskar::testing::walkThroughSizes(
        &window, QString("dialog-%1").arg(dialog.name), [&](const veskar::testing::ScreenSize&) {
          // A resize can set off animations of its own, so they are finished again at each step
          // and not just once after opening.
          veskar::testing::DialogDriver(&window).finishAnimations();
          for (const char* name : dialog.buttons)
            EXPECT_TRUE(wholeOutsideTheScroll(route, route->findChild<QPushButton*>(name))) << name;
        });
    route->dismiss();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

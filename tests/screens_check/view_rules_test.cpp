// The check's rules about what a dialog or sheet shows, each shown a window with one fault
// and a sound one: what a dialog is for out of view as it opens, and a sheet of the narrow
// arrangement left over a wide window that shows the same by itself.
#include "screen_check.h"

#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/theme_installer.h"
#include "review/ui/correction_paper_list.h"
#include "support/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace veskar;

namespace {

// A dialog of a title over many lines and a field at their foot, in a window too low for
// it: its content scrolls. `scrolledDown` scrolls it to its foot; `focusField` gives the
// field the keys.
void viewRulesTallDialog(QWidget* window, bool scrolledDown, bool focusField) {
  kit::AppDialogRoute* route = kit::showAppDialog<int>(window, [focusField](const auto&) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* title = new QLabel(QStringLiteral("بيانات الامتحان"));
    title->setObjectName("appDialogTitle");
    column->addWidget(title);
    for (int i = 0; i < 14; ++i)
      column->addWidget(new QLabel(QStringLiteral("السطر %1 من الشرح").arg(i + 1)));
    auto* field = new QLineEdit;
    field->setObjectName("field");
    column->addWidget(field);
    if (focusField) {
      kit::focusOnOpening(field);
    } else {
      kit::focusNoFieldOnOpening(body);
    }
    return body;
  });
  veskar::testing::DialogDriver(window).finishAnimations();
  auto* scroll = route->findChild<QAbstractScrollArea*>("appDialogScroll");
  scroll->verticalScrollBar()->setValue(scrolledDown ? scroll->verticalScrollBar()->maximum() : 0);
}

// A window showing a list of papers, with a sheet over it that shows one too.
void viewRulesListUnderSheet(QWidget* window, bool sheetShowsList) {
  auto* page = new review::CorrectionPaperList({}, false, window);
  window->layout()->addWidget(page);
  kit::showAppSheet<int>(window, [sheetShowsList](const auto&) -> QWidget* {
    if (sheetShowsList) return new review::CorrectionPaperList({}, true);
    auto* other = new QLabel(QStringLiteral("إحصائيات الأوراق"));
    other->setMinimumHeight(200);
    return other;
  });
  veskar::testing::DialogDriver(window).finishAnimations();
}

struct ViewRulesCase {
  const char* name;
  QSize window;
  const char* rule; // empty: the window is sound
  std::function<void(QWidget*)> build;
};

} // namespace

TEST(ViewRules, FindTheFaultAndOnlyIt) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  const ViewRulesCase cases[] = {
      {"dialog opened at its title",
       {400, 300},
       "",
       [](QWidget* w) { viewRulesTallDialog(w, false, false); }},
      {"dialog scrolled past its title",
       {400, 300},
       "opening",
       [](QWidget* w) { viewRulesTallDialog(w, true, false); }},
      {"dialog whose field takes the keys below the fold",
       {400, 300},
       "opening",
       [](QWidget* w) {
         viewRulesTallDialog(w, false, true);
         // Back at the title: the field the keys go to is out of view.
         w->findChild<QAbstractScrollArea*>("appDialogScroll")->verticalScrollBar()->setValue(0);
       }},
      {"sheet of papers over a narrow window's papers",
       {700, 600},
       "",
       [](QWidget* w) { viewRulesListUnderSheet(w, true); }},
      {"sheet of papers over a wide window's papers",
       {1000, 600},
       "twice",
       [](QWidget* w) { viewRulesListUnderSheet(w, true); }},
      {"sheet of another view over a wide window's papers",
       {1000, 600},
       "",
       [](QWidget* w) { viewRulesListUnderSheet(w, false); }},
  };
  for (const ViewRulesCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = std::make_unique<QWidget>();
    new QVBoxLayout(window.get());
    window->resize(c.window);
    window->show();
    QApplication::processEvents();
    c.build(window.get());
    QStringList faults;
    for (const QString& fault : veskar::testing::windowFaults(window.get(), c.name))
      if (fault.contains("[opening]") || fault.contains("[twice]")) faults << fault;
    const QString rule = QString::fromLatin1(c.rule);
    if (rule.isEmpty()) {
      EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    } else {
      ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
      EXPECT_TRUE(faults.first().contains("[" + rule + "]")) << faults.first().toStdString();
    }
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The exam check dialogs in every window the program allows: 420 wide where there is room,
// narrower where there is not, their texts wrapped inside the panel, never cut at its edge.
#include "library_ui_fixture.h"

#include "correction/validation_report.h"
#include "kit/ui/validation_dialogs.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

using veskar::correction::ValidationIssue;
using veskar::correction::ValidationReport;
using veskar::correction::ValidationSeverity;

namespace {

using ValidationDialogTest = veskar::library::testing::LibraryUiTest;

ValidationReport longReport() {
  ValidationReport report;
  const std::string sentence = "السؤال الثالث عشر لا يحمل إجابة محددة في مفتاح الإجابة، فلن تُصحَّح أوراقه ";
  for (const auto severity : {ValidationSeverity::high, ValidationSeverity::medium}) {
    ValidationIssue issue;
    issue.severity = severity;
    issue.code = "no_answer_key";
    issue.message = sentence + sentence + sentence;
    report.issues.push_back(issue);
  }
  return report;
}

QRect inPanel(QWidget* w, QWidget* panel) {
  return {w->mapTo(panel, QPoint()), w->size()};
}

} // namespace

TEST_F(ValidationDialogTest, TheContentIs420WideWhereThereIsRoomAndWrapsInsideTheCompactPanel) {
  struct Case {
    int width;
    int height;
    bool full; // room for the whole 420
  };
  for (const Case c : {Case{1200, 800, true}, Case{1024, 700, true}, Case{799, 700, true},
                       Case{520, 600, true}, Case{400, 500, false}}) {
    SCOPED_TRACE(c.width);
    resizeWindow(c.width, c.height);
    veskar::kit::AppDialogRoute* route = veskar::kit::showValidationWarnDialog(
        window_.get(), longReport(), QStringLiteral("متابعة الحفظ"), {});
    ASSERT_NE(route, nullptr);
    for (auto* slide : route->findChildren<QPropertyAnimation*>())
      slide->setCurrentTime(slide->duration());
    settle();
    QWidget* panel = route->panel();
    auto* body = route->findChild<QWidget*>("validationDialog");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(panel->rect().contains(inPanel(body, panel)));
    if (c.full)
      EXPECT_EQ(body->width(), 420);
    else
      EXPECT_LT(body->width(), 420);
    const auto messages = route->findChildren<QLabel*>("validationIssue");
    ASSERT_EQ(messages.size(), 2);
    for (QLabel* message : messages) {
      EXPECT_TRUE(panel->rect().contains(inPanel(message, panel)));
      // Across, each message wraps inside the content; down, a list taller than its room
      // scrolls.
      const QRect content = inPanel(body, panel);
      const QRect shown = inPanel(message, panel);
      EXPECT_GE(shown.left(), content.left());
      EXPECT_LE(shown.right(), content.right());
      EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "every wrapped line shows";
    }
    auto* lead = route->findChild<QLabel*>("validationLead");
    ASSERT_NE(lead, nullptr);
    EXPECT_TRUE(inPanel(body, panel).contains(inPanel(lead, panel)));
    route->dismiss();
    settle();
  }
}

namespace {

// In the smallest window a report of three issues whose messages wrap scrolls once (the
// dialog, or its list of issues, never both) and opens at its top, its title on view.
TEST_F(ValidationDialogTest, AWrappingReportScrollsOnceAndOpensAtItsTop) {
  // Three messages of two or three lines each in the narrowest dialog.
  ValidationReport report;
  for (const auto severity :
       {ValidationSeverity::critical, ValidationSeverity::high, ValidationSeverity::medium}) {
    ValidationIssue issue;
    issue.severity = severity;
    issue.code = "no_answer_key";
    issue.message = "السؤال الثالث عشر لا يحمل إجابة محددة في مفتاح الإجابة، فلن تُصحَّح أوراقه في هذا القسم";
    report.issues.push_back(issue);
  }
  for (const QSize size : {QSize(400, 300), QSize(1024, 420), QSize(1200, 800)}) {
    SCOPED_TRACE(size.width());
    resizeWindow(size.width(), size.height());
    veskar::kit::AppDialogRoute* route =
        veskar::kit::showValidationWarnDialog(window_.get(), report, QStringLiteral("متابعة الحفظ"), {});
    ASSERT_NE(route, nullptr);
    for (auto* slide : route->findChildren<QPropertyAnimation*>())
      slide->setCurrentTime(slide->duration());
    settle();
    auto* dialogScroll = route->findChild<QScrollArea*>("appDialogScroll");
    auto* list = route->findChild<QScrollArea*>("validationScroll");
    ASSERT_TRUE(dialogScroll && list);
    EXPECT_FALSE(dialogScroll->verticalScrollBar()->isVisible() && list->verticalScrollBar()->isVisible());
    EXPECT_EQ(dialogScroll->verticalScrollBar()->value(), 0);
    QWidget* panel = route->panel();
    auto* title = route->findChild<QLabel*>("dialogTitle");
    ASSERT_NE(title, nullptr);
    const QRect titleBox = inPanel(title, panel);
    const QRect seen = inPanel(dialogScroll->viewport(), panel);
    EXPECT_TRUE(seen.contains(titleBox)) << "the title on view as the dialog opens";
    route->dismiss();
    settle();
  }
}

} // namespace

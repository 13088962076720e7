#include "kit_fixture.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/input_dialog.h"
#include "kit/ui/print_export/export_dialogs.h"
#include "kit/ui/progress_dialog_view.h"
#include "kit/ui/responsive_context.h"
#include "support/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using namespace veskar::kit;
using veskar::shell::testing::KitTest;

using DialogTest = KitTest;

namespace {

QWidget* simpleBody(QString text) {
  auto* body = new QLabel(std::move(text));
  body->setObjectName("body");
  body->setMinimumSize(300, 120);
  return body;
}

} // namespace

TEST_F(DialogTest, CompactIsBelowEightHundredPixels) {
  for (auto [width, compact] : {std::pair{799, true}, {800, false}, {400, true}, {1200, false}}) {
    resizeWindow(width, 600);
    EXPECT_EQ(ResponsiveContext::isCompact(window_.get()), compact) << width;
  }
}

TEST_F(DialogTest, DialogsAreBottomSheetsBelowTheBreakpointAndCentredAtIt) {
  resizeWindow(799, 600);
  AppDialogRoute* route = showAppDialog<int>(window_.get(), [](const auto&) { return simpleBody("صغير"); });
  ASSERT_NE(route, nullptr);
  EXPECT_TRUE(route->isCompact());
  EXPECT_EQ(route->panel()->property("compact").toBool(), true);
  QRect target = route->targetGeometry();
  EXPECT_EQ(target.x(), 0);
  EXPECT_EQ(target.width(), 799);
  EXPECT_EQ(target.bottom() + 1, 600);
  ASSERT_NE(route->slideAnimation(), nullptr);
  EXPECT_EQ(route->slideAnimation()->startValue().toPoint(), QPoint(0, 600));
  EXPECT_EQ(route->slideAnimation()->endValue().toPoint(), target.topLeft());
  EXPECT_EQ(route->slideAnimation()->easingCurve().type(), QEasingCurve::OutCubic);
  route->dismiss();
  flush();

  resizeWindow(800, 600);
  route = showAppDialog<int>(window_.get(), [](const auto&) { return simpleBody("كبير"); });
  EXPECT_FALSE(route->isCompact());
  EXPECT_EQ(route->slideAnimation(), nullptr);
  target = route->targetGeometry();
  EXPECT_EQ(route->panel()->geometry(), target);
  EXPECT_NEAR(target.center().x(), 400, 1);
  EXPECT_NEAR(target.center().y(), 300, 1);
  EXPECT_LE(target.width(), 560);
  route->dismiss();
}

TEST_F(DialogTest, ADialogEndsWithItsValueOrWithNoneWhenDismissed) {
  std::vector<std::optional<int>> results;
  const auto record = [&](std::optional<int> v) { results.push_back(v); };
  const DialogBuilder<int> builder = [](const DialogCloser<int>& close) {
    auto* button = new QPushButton("اختر");
    button->setObjectName("choose");
    QObject::connect(button, &QPushButton::clicked, [close] { close(7); });
    return button;
  };

  AppDialogRoute* route = showAppDialog<int>(window_.get(), builder, record);
  QTest::mouseClick(route->findChild<QPushButton*>("choose"), Qt::LeftButton);
  flush();
  // A click outside the panel, Escape and Alt+Left dismiss.
  route = showAppDialog<int>(window_.get(), builder, record);
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
  flush();
  route = showAppDialog<int>(window_.get(), builder, record);
  QTest::keyClick(route, Qt::Key_Escape);
  flush();
  route = showAppDialog<int>(window_.get(), builder, record);
  QTest::keyClick(route, Qt::Key_Left, Qt::AltModifier);
  flush();
  // Without barrier dismissal a click outside does nothing.
  route = showAppDialog<int>(window_.get(), builder, record, false);
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(route->isVisible());
  route->finish(3);
  route->dismiss(); // a second ending is ignored

  EXPECT_EQ(results, (std::vector<std::optional<int>>{7, std::nullopt, std::nullopt, std::nullopt, 3}));
}

// A double click on what opens a dialog or a sheet with one click: the second click lands
// on the route (its barrier, or a button of its panel under the pointer) and does nothing
// to it. The next click is a click like any other.
TEST_F(DialogTest, TheSecondClickOfADoubleClickThatOpenedARouteLeavesItAlone) {
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  auto* opener = new QPushButton("افتح", window_.get());
  int opened = 0;
  int pressed = 0;
  std::vector<std::optional<int>> results;
  QObject::connect(opener, &QPushButton::clicked, [&] {
    ++opened;
    showAppDialog<int>(
        window_.get(),
        [&](const DialogCloser<int>& close) {
          // A button as large as the panel: whatever of the panel lies under the pointer.
          auto* inner = new QPushButton("تم");
          inner->setObjectName("inner");
          inner->setMinimumSize(360, 240);
          QObject::connect(inner, &QPushButton::clicked, [&pressed, close] {
            ++pressed;
            close(1);
          });
          return inner;
        },
        [&](std::optional<int> v) { results.push_back(v); });
  });
  const auto openRoutes = [&] {
    int n = 0;
    for (auto* r : window_->findChildren<AppDialogRoute*>(Qt::FindDirectChildrenOnly))
      n += r->isVisible() && !r->testAttribute(Qt::WA_TransparentForMouseEvents);
    return n;
  };
  struct Case {
    const char* name;
    QSize window;
    bool onPanel; // the double click's place ends under the panel, else on the barrier
  };
  for (const Case& c : {Case{"dialog, barrier", {1000, 700}, false}, Case{"dialog, panel", {1000, 700}, true},
                        Case{"sheet, barrier", {420, 700}, false}, Case{"sheet, panel", {420, 700}, true}}) {
    SCOPED_TRACE(c.name);
    resizeWindow(c.window.width(), c.window.height());
    opener->setGeometry(window_->rect());
    opener->show();
    // A dialog stands in the middle of a wide window, a sheet at the foot of a narrow one.
    const bool sheet = c.window.width() < 800;
    const QPoint middle(c.window.width() / 2, sheet ? c.window.height() - 60 : c.window.height() / 2);
    const QPoint at = c.onPanel ? middle : QPoint(6, 6);
    opened = pressed = 0;
    results.clear();
    QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, at);
    veskar::testing::DialogDriver(window_.get()).finishAnimations();
    flush();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(openRoutes(), 1) << "the second click closed nothing";
    EXPECT_EQ(pressed, 0) << "nor pressed the panel's button";
    auto* route = window_->findChild<AppDialogRoute*>();
    const QRect panel = route->panel()->geometry();
    ASSERT_EQ(panel.contains(at), c.onPanel) << "the place lies where the case says";
    // A moment later a click is a click: on the barrier it closes the route.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, QPoint(panel.left() / 2 + 2, 4));
    veskar::testing::DialogDriver(window_.get()).finishAnimations();
    flush();
    EXPECT_EQ(openRoutes(), 0);
    EXPECT_EQ(results, std::vector<std::optional<int>>{std::nullopt});
  }
}

// A control of a dialog that goes while it has the keys (its view made anew) leaves them
// with the dialog: the next Tab stays among the dialog's controls, never reaching the page
// behind the barrier.
TEST_F(DialogTest, KeysLostInsideADialogStayWithIt) {
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  auto* behind = new QPushButton("خلف", window_.get());
  behind->show();
  QPointer<QPushButton> going;
  AppDialogRoute* route = showAppDialog<int>(window_.get(), [&](const DialogCloser<int>&) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    going = new QPushButton("يذهب", body);
    column->addWidget(going);
    column->addWidget(new QPushButton("يبقى", body));
    return body;
  });
  veskar::testing::DialogDriver(window_.get()).finishAnimations();
  going->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(window_->focusWidget(), going.data());
  delete going.data();
  flush();
  QApplication::processEvents();
  ASSERT_NE(window_->focusWidget(), nullptr);
  EXPECT_TRUE(route->isAncestorOf(window_->focusWidget()));
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(window_->focusWidget(), Qt::Key_Tab);
    EXPECT_NE(window_->focusWidget(), behind);
    EXPECT_TRUE(route->isAncestorOf(window_->focusWidget()));
  }
  route->dismiss();
}

// The one-field dialog answers only through its buttons: Enter (the main keys' or the
// keypad's) leaves it open with the text kept, "حفظ" answers the text exactly as typed
// and "إلغاء" answers none.
TEST_F(DialogTest, TheNameDialogAnswersThroughItsButtonsNotOnEnter) {
  std::vector<std::optional<QString>> answers;
  const auto ask = [&] {
    InputDialog::show(window_.get(), "اسم المجلد",
                      [&](std::optional<QString> name) { answers.push_back(name); });
    flush();
    return window_->findChild<QLineEdit*>("inputDialogField");
  };
  QLineEdit* field = ask();
  ASSERT_NE(field, nullptr);
  for (const QChar c : QStringLiteral(" الفصل الأول "))
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(field, key);
    flush();
    ASSERT_EQ(window_->findChild<QLineEdit*>("inputDialogField"), field) << "Enter closed the dialog";
    EXPECT_EQ(field->text(), " الفصل الأول ");
  }
  EXPECT_TRUE(answers.empty());
  QTest::mouseClick(window_->findChild<QPushButton*>("inputDialogSave"), Qt::LeftButton);
  flush();
  ask();
  QTest::mouseClick(window_->findChild<QPushButton*>("inputDialogCancel"), Qt::LeftButton);
  flush();
  EXPECT_EQ(answers, (std::vector<std::optional<QString>>{" الفصل الأول ", std::nullopt}));
}

TEST_F(DialogTest, ConfirmDialogDefaultsToADestructiveDeleteWithCancel) {
  std::vector<std::optional<bool>> results;
  AppDialogRoute* route = ConfirmDialog::show(window_.get(), "حذف الامتحان", "سيُحذف الامتحان نهائيًا.",
                                              [&](auto v) { results.push_back(v); });
  auto* cancel = route->findChild<QPushButton*>("confirmDialogCancel");
  auto* confirm = route->findChild<QPushButton*>("confirmDialogConfirm");
  ASSERT_TRUE(cancel && confirm);
  EXPECT_EQ(cancel->text(), "إلغاء");
  EXPECT_EQ(confirm->text(), "حذف");
  EXPECT_EQ(confirm->accessibleDescription(), "إجراء لا يمكن التراجع عنه");
  EXPECT_EQ(confirm->property("tone").toString(), "error");
  // Words in the scheme's error colour through the style sheet, in its shade that reads.
  const ColorScheme& scheme = AppTheme::current().scheme();
  EXPECT_EQ(confirm->palette().color(QPalette::ButtonText).rgba(), scheme.words(scheme.error));
  EXPECT_EQ(route->findChild<QLabel*>("confirmDialogTitle")->text(), "حذف الامتحان");
  // The cancelling button stands first, at the right.
  EXPECT_GT(cancel->mapTo(window_.get(), QPoint()).x(), confirm->mapTo(window_.get(), QPoint()).x());
  QTest::mouseClick(confirm, Qt::LeftButton);
  flush();

  route = ConfirmDialog::show(
      window_.get(), "نقل", "نقل الامتحان؟", [&](auto v) { results.push_back(v); }, "لا", "نقل", false);
  confirm = route->findChild<QPushButton*>("confirmDialogConfirm");
  EXPECT_TRUE(confirm->accessibleDescription().isEmpty());
  EXPECT_EQ(confirm->palette().color(QPalette::ButtonText).rgba(), scheme.words(scheme.primary));
  QTest::mouseClick(route->findChild<QPushButton*>("confirmDialogCancel"), Qt::LeftButton);
  flush();

  route = ConfirmDialog::show(window_.get(), "حذف", "؟", [&](auto v) { results.push_back(v); });
  QTest::keyClick(route, Qt::Key_Escape);

  EXPECT_EQ(results, (std::vector<std::optional<bool>>{true, false, std::nullopt}));
}

TEST_F(DialogTest, DiscardQuestionTurnsADismissalIntoStay) {
  std::vector<bool> answers;
  AppDialogRoute* route = confirmDiscardChanges(window_.get(), [&](bool v) { answers.push_back(v); });
  EXPECT_EQ(route->findChild<QLabel*>("confirmDialogTitle")->text(), "تغييرات غير محفوظة");
  EXPECT_EQ(route->findChild<QLabel*>("confirmDialogMessage")->text(),
            "لديك تغييرات لم تُحفظ بعد. سيتم فقدانها إذا خرجت الآن.");
  EXPECT_EQ(route->findChild<QPushButton*>("confirmDialogCancel")->text(), "البقاء");
  EXPECT_EQ(route->findChild<QPushButton*>("confirmDialogConfirm")->text(), "خروج بدون حفظ");
  QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(DialogTest, RefusalShowsItsDefaultTitleAndOneOkButton) {
  int closed = 0;
  AppDialogRoute* route =
      showRefusal(window_.get(), "الاسم مستخدم من قبل.", QStringLiteral("لم يتم الحفظ"), [&] { ++closed; });
  EXPECT_EQ(route->findChild<QLabel*>("appDialogTitle")->text(), "لم يتم الحفظ");
  const auto buttons = route->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), "حسنًا");
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  EXPECT_EQ(closed, 1);
}

TEST_F(DialogTest, SheetsRiseFromTheBottomWithinNinetyPercentOfTheHeight) {
  const DialogBuilder<QString> tall = [](const DialogCloser<QString>&) {
    auto* body = new QWidget;
    body->setMinimumHeight(2000);
    return body;
  };
  for (auto [width, expectedWidth] : {std::pair{700, 700}, {1200, 640}}) {
    resizeWindow(width, 600);
    AppDialogRoute* route = showAppSheet<QString>(window_.get(), tall, {}, "اختيار الطلاب");
    const QRect target = route->targetGeometry();
    EXPECT_EQ(target.width(), expectedWidth);
    EXPECT_EQ(target.x(), (width - expectedWidth) / 2);
    EXPECT_EQ(target.bottom() + 1, 600);
    EXPECT_LE(target.height(), 540);
    EXPECT_NE(route->slideAnimation(), nullptr);
    EXPECT_EQ(route->findChild<QLabel*>("appSheetTitle")->text(), "اختيار الطلاب");
    EXPECT_NE(route->findChild<QFrame*>("appSheetHandle"), nullptr);
    route->dismiss();
    flush();
  }
}

// A sheet follows its handle down, never above its place. Let go further down than half
// its height it is dismissed, with no value; higher up, or when it may not be dismissed
// (by its route or its guard), it springs back to its place.
TEST_F(DialogTest, ASheetDraggedDownByItsHandleClosesPastHalfItsHeight) {
  struct DragCase {
    const char* name;
    std::vector<int> moves; // where the pointer goes, below the press in pixels of the half height
    bool dismissible;
    bool guarded;
    bool closes;
  };
  // Pixels of the pointer's path, as shares of the distance that dismisses.
  const DragCase cases[] = {
      {"up, then a little down", {-40, 50}, true, false, false},
      {"just short of half", {50, 99}, true, false, false},
      {"past half", {50, 101}, true, false, true},
      {"far down", {60, 180}, true, false, true},
      {"not dismissible", {50, 150}, false, false, false},
      {"kept by its guard", {50, 150}, true, true, false},
  };
  const DialogBuilder<int> builder = [](const DialogCloser<int>&) { return simpleBody("قائمة"); };
  for (auto [width, height] : {std::pair{1024, 700}, {700, 600}}) {
    resizeWindow(width, height);
    for (const DragCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      std::vector<std::optional<int>> results;
      const auto record = [&](std::optional<int> v) { results.push_back(v); };
      AppDialogRoute* route = c.dismissible
                                  ? showAppSheet<int>(window_.get(), builder, record)
                                  : detail::openRoute<int>(window_.get(), AppDialogRoute::Kind::sheet,
                                                           builder, record, false, {});
      ASSERT_NE(route, nullptr);
      if (c.guarded) route->setDismissGuard([] { return false; });
      route->slideAnimation()->setCurrentTime(route->slideAnimation()->duration());
      const QRect rest = route->panel()->geometry();
      ASSERT_EQ(rest, route->targetGeometry());
      const int distance = route->dragDismissDistance();
      EXPECT_EQ(distance, rest.height() / 2);

      QWidget* handle = route->panel()->findChild<QWidget*>("appSheetHandle");
      ASSERT_NE(handle, nullptr);
      const QPoint from = handle->mapToGlobal(handle->rect().center());
      QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
      int last = 0;
      for (const int share : c.moves) {
        last = static_cast<int>(std::lround(distance * share / 100.0));
        QTest::mouseMove(handle, handle->mapFromGlobal(from + QPoint(0, last)));
        const int follows = c.dismissible ? std::max(0, last) : 0;
        EXPECT_EQ(route->panel()->geometry(), rest.translated(0, follows)) << "at " << last;
      }
      QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(from + QPoint(0, last)));
      if (c.closes) {
        EXPECT_EQ(results, (std::vector<std::optional<int>>{std::nullopt}));
        EXPECT_TRUE(route->testAttribute(Qt::WA_TransparentForMouseEvents)) << "closing";
      } else {
        EXPECT_TRUE(results.empty());
        QPropertyAnimation* spring = route->slideAnimation();
        EXPECT_EQ(spring->endValue().toPoint(), rest.topLeft());
        spring->setCurrentTime(spring->duration());
        EXPECT_EQ(route->panel()->geometry(), rest);
        route->setDismissGuard({});
        route->dismiss();
      }
      flush();
    }
  }
}

TEST_F(DialogTest, NoWindowMeansNoDialog) {
  EXPECT_EQ(showAppDialog<int>(nullptr, [](const auto&) { return new QWidget; }), nullptr);
}

namespace {

// A dialog of a title, `lines` lines of text and two buttons in a marked action row.
QWidget* textAndButtons(int lines) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new QLabel("عنوان"));
  QStringList text;
  for (int i = 0; i < lines; ++i)
    text << QString("سطر %1 من نص الرسالة").arg(i + 1);
  auto* message = new QLabel(text.join('\n'));
  message->setWordWrap(true);
  column->addWidget(message);
  auto* row = new QHBoxLayout;
  for (const char* name : {"dialogCancel", "dialogConfirm"}) {
    auto* button = new QPushButton(name);
    button->setObjectName(name);
    row->addWidget(button);
  }
  column->addWidget(dialogActions(row));
  return body;
}

// Whether `w` is on view inside the route's panel: shown, wholly within the panel and the
// window, and not in the part that scrolls.
::testing::AssertionResult inPanelOnView(AppDialogRoute* route, QWidget* w) {
  if (w == nullptr) return ::testing::AssertionFailure() << "no widget";
  if (!w->isVisible()) return ::testing::AssertionFailure() << "hidden";
  const QRect box(w->mapTo(route, QPoint(0, 0)), w->size());
  if (!route->panel()->geometry().contains(box) || !route->rect().contains(box))
    return ::testing::AssertionFailure() << "at " << box.x() << "," << box.y() << " outside the panel";
  for (QWidget* up = w; up != nullptr; up = up->parentWidget())
    if (up->objectName() == "appDialogScroll")
      return ::testing::AssertionFailure() << "inside the scroll area";
  return ::testing::AssertionSuccess();
}

} // namespace

// The buttons of a dialog stay on view under its content however long the content; only
// the content scrolls, and only when the window is too low for it.
TEST_F(DialogTest, ButtonsStayOnViewBelowTheContentThatScrolls) {
  for (auto [width, height] : {std::pair{1200, 800}, {1024, 700}}) {
    resizeWindow(width, height);
    for (int lines : {3, 80}) {
      AppDialogRoute* route =
          showAppDialog<int>(window_.get(), [lines](const auto&) { return textAndButtons(lines); });
      ASSERT_NE(route, nullptr);
      QApplication::processEvents();
      auto* scroll = route->findChild<QAbstractScrollArea*>("appDialogScroll");
      ASSERT_NE(scroll, nullptr);
      for (const char* name : {"dialogCancel", "dialogConfirm"})
        EXPECT_TRUE(inPanelOnView(route, route->findChild<QWidget*>(name)))
            << name << " " << lines << " lines at " << width;
      EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), lines == 80) << lines << " lines at " << width;
      route->dismiss();
      flush();
    }
  }
}

// The kit's own dialogs keep their buttons out of the part that scrolls.
TEST_F(DialogTest, ConfirmAndRefusalButtonsStandOutsideTheScrolledContent) {
  resizeWindow(1200, 800);
  const QString longText = QString("سيتم استبدال جميع البيانات الحالية. ").repeated(60);
  AppDialogRoute* confirm =
      ConfirmDialog::show(window_.get(), "استعادة من نسخة احتياطية", longText, {}, "إلغاء", "استعادة", true);
  QApplication::processEvents();
  EXPECT_TRUE(inPanelOnView(confirm, confirm->findChild<QWidget*>("confirmDialogCancel")));
  EXPECT_TRUE(inPanelOnView(confirm, confirm->findChild<QWidget*>("confirmDialogConfirm")));
  confirm->dismiss();
  flush();
  AppDialogRoute* refusal = showRefusal(window_.get(), longText);
  QApplication::processEvents();
  EXPECT_TRUE(inPanelOnView(refusal, refusal->findChild<QWidget*>("refusalOk")));
  refusal->dismiss();
  flush();
}

// The progress of long work asks for 360 px where the window has room. The smallest
// windows leave its content less (352 px at 400 wide): its text wraps and its bar
// shortens, and the percentage beside the bar stays whole.
TEST_F(DialogTest, AProgressViewKeepsItsPercentageWholeInTheNarrowestWindows) {
  veskar::testing::DialogDriver driver(window_.get());
  for (const QSize size : {QSize(1200, 800), QSize(560, 800), QSize(407, 300), QSize(400, 300)}) {
    SCOPED_TRACE(size.width());
    resizeWindow(size.width(), size.height());
    ProgressDialogView* view = nullptr;
    AppDialogRoute* route = showAppDialog<bool>(
        window_.get(),
        [&view](const DialogCloser<bool>&) {
          view = veskar::kit::newExportProgressView({});
          return view;
        },
        {}, false);
    ASSERT_NE(view, nullptr);
    showExportProgress(*view, 15, 30);
    driver.finishAnimations();
    EXPECT_EQ(view->findChild<QLabel*>("exportProgressPercent")->text(), "50%");
    const QStringList cut = driver.cutAcross();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    if (size.width() >= 800) {
      EXPECT_EQ(view->width(), 360);
    }
    route->dismiss();
    flush();
  }
}

namespace {

// A box that lays itself out by its width, as a wrapped text does, but whose least height
// is measured at some other width and says more than it needs.
class DialogTestTallLeastBox : public QWidget {
public:
  DialogTestTallLeastBox() {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  QSize sizeHint() const override { return {200, 40}; }
  QSize minimumSizeHint() const override { return {100, 200}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int) const override { return 40; }
};

// A body of `parts` one above the other, with no margins of its own.
QWidget* stackedBody(std::initializer_list<QWidget*> parts) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  for (QWidget* part : parts)
    column->addWidget(part);
  return body;
}

// A sheet's heading over a list of `rows` rows that scrolls by itself.
QWidget* headingOverList(int rows) {
  auto* heading = new QLabel("نتائج الطالب في امتحاناته المصححة كلها");
  heading->setObjectName("heading");
  heading->setWordWrap(true);
  auto* list = new QScrollArea;
  list->setObjectName("list");
  list->setWidgetResizable(true);
  auto* rowsBox = new QWidget;
  auto* rowsColumn = new QVBoxLayout(rowsBox);
  for (int i = 0; i < rows; ++i)
    rowsColumn->addWidget(new QLabel(QString("امتحان %1").arg(i + 1)));
  list->setWidget(rowsBox);
  list->setMinimumHeight(120);
  return stackedBody({heading, list});
}

} // namespace

// A dialog is as tall as its content lays itself out at the dialog's width: a least height
// measured at another width adds no spare height to share among its lines.
TEST_F(DialogTest, ADialogIsAsTallAsItsContentAtItsWidth) {
  resizeWindow(1200, 800);
  AppDialogRoute* route = showAppDialog<int>(window_.get(), [](const auto&) {
    auto* title = new QLabel("تحديث متوفر");
    title->setObjectName("title");
    auto* box = new DialogTestTallLeastBox;
    box->setObjectName("box");
    return stackedBody({title, box});
  });
  QApplication::processEvents();
  auto* title = route->findChild<QLabel*>("title");
  auto* box = route->findChild<QWidget*>("box");
  EXPECT_EQ(box->height(), 40);
  EXPECT_EQ(title->height(), title->sizeHint().height());
  route->dismiss();
  flush();
}

// Content whose list scrolls by itself fits the sheet by giving up the list's room: the
// list scrolls within the sheet and the heading stays, with no scroll bar round the whole.
TEST_F(DialogTest, AListScrollsWithinItsSheetUnderTheHeading) {
  for (auto [width, height] : {std::pair{1200, 800}, {1024, 700}}) {
    SCOPED_TRACE(width);
    resizeWindow(width, height);
    AppDialogRoute* route = showAppSheet<int>(window_.get(), [](const auto&) { return headingOverList(60); });
    route->slideAnimation()->setCurrentTime(route->slideAnimation()->duration());
    QApplication::processEvents();
    auto* outer = route->findChild<QAbstractScrollArea*>("appDialogScroll");
    auto* list = route->findChild<QAbstractScrollArea*>("list");
    EXPECT_FALSE(outer->verticalScrollBar()->isVisible());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_LE(route->panel()->height(), static_cast<int>(height * 0.9));
    for (QWidget* part :
         {static_cast<QWidget*>(route->findChild<QLabel*>("heading")), static_cast<QWidget*>(list)}) {
      const QRect box(part->mapTo(route->panel(), QPoint()), part->size());
      EXPECT_TRUE(route->panel()->rect().contains(box)) << part->objectName().toStdString();
    }
    route->dismiss();
    flush();
  }
}

namespace {

// A body of `fields` labelled fields over two buttons, side by side or one above the other,
// led by a paragraph that wraps (the body then has a height for its width).
QWidget* fieldsOverButtons(int fields, bool stacked, bool wrappedLead) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  if (wrappedLead) {
    auto* lead = new QLabel("اكتب بيانات الامتحان كما ستظهر في رأس الورقة المطبوعة، ثم احفظها لتُطبَّق على "
                            "جميع النماذج التي لم تُطبع بعد.");
    lead->setObjectName("lead");
    lead->setWordWrap(true);
    column->addWidget(lead);
  }
  for (int i = 0; i < fields; ++i) {
    column->addWidget(new QLabel(QString("الحقل %1").arg(i + 1)));
    column->addWidget(new QLineEdit);
  }
  QBoxLayout* row = stacked ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
  for (const char* name : {"حفظ", "إلغاء"}) {
    auto* button = new QPushButton(QString::fromUtf8(name));
    button->setObjectName(QString::fromUtf8(name));
    row->addWidget(button);
  }
  column->addWidget(dialogActions(row));
  return body;
}

} // namespace

// In the smallest window a sheet and a dialog of five fields keep their buttons whole
// under the content, which scrolls, down to none of it; buttons one above the other too,
// and under a paragraph that wraps, whose lines the content asks for at its width: what
// is above the buttons gives way, never the buttons.
TEST_F(DialogTest, SheetsAndDialogsKeepTheirButtonsWholeInTheSmallestWindow) {
  resizeWindow(400, 300);
  struct Case {
    const char* name;
    bool sheet;
    bool stacked;
    bool wrappedLead;
  };
  for (const Case c : {Case{"sheet, buttons side by side", true, false, false},
                       Case{"sheet, buttons one above the other", true, true, false},
                       Case{"dialog of five fields", false, false, false},
                       Case{"sheet under a wrapped lead, buttons side by side", true, false, true},
                       Case{"sheet under a wrapped lead, buttons one above the other", true, true, true},
                       Case{"dialog of five fields under a wrapped lead", false, false, true},
                       Case{"dialog under a wrapped lead, buttons one above the other", false, true, true}}) {
    SCOPED_TRACE(c.name);
    const DialogBuilder<int> build = [c](const auto&) {
      return fieldsOverButtons(5, c.stacked, c.wrappedLead);
    };
    AppDialogRoute* route = c.sheet ? showAppSheet<int>(window_.get(), build, {}, "بيانات الامتحان")
                                    : showAppDialog<int>(window_.get(), build);
    ASSERT_NE(route, nullptr);
    if (route->slideAnimation()) route->slideAnimation()->setCurrentTime(route->slideAnimation()->duration());
    QApplication::processEvents();
    for (const char* name : {"حفظ", "إلغاء"}) {
      auto* button = route->findChild<QPushButton*>(QString::fromUtf8(name));
      EXPECT_TRUE(inPanelOnView(route, button)) << name;
      ASSERT_NE(button, nullptr);
      EXPECT_GE(button->height(), button->minimumSizeHint().height()) << name;
    }
    // The sheet's handle and heading keep their height too.
    for (const char* part : {"appSheetGrip", "appSheetTitle"}) {
      if (auto* w = route->findChild<QWidget*>(part)) {
        EXPECT_GE(w->height(), w->sizeHint().height()) << part;
      }
    }
    EXPECT_TRUE(route->rect().contains(route->panel()->geometry()));
    EXPECT_TRUE(route->findChild<QAbstractScrollArea*>("appDialogScroll")->verticalScrollBar()->isVisible());
    route->dismiss();
    flush();
  }
}

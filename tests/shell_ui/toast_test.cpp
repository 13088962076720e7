#include "kit_fixture.h"

#include "kit/ui/font_icon.h"
#include "kit/ui/line_clamp_label.h"
#include "support/glyph_direction.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace veskar::kit;
using veskar::shell::testing::KitTest;

namespace {

LineClampLabel* messageOf(QFrame* toast) {
  return toast->findChild<LineClampLabel*>("appToastMessage");
}
QString shownMessage() {
  return AppToast::current() ? messageOf(AppToast::current())->text() : QString();
}

} // namespace

using ToastTest = KitTest;

TEST_F(ToastTest, EachKindHasItsColourAndStaysForItsOwnTime) {
  struct Row {
    std::function<void()> show;
    ToastKind kind;
    int ms;
    Argb color;
    const char* icon; // the glyph of the icon font it shows
  };
  const Row rows[] = {
      {[] { AppToast::showError("خطأ"); }, ToastKind::error, 5000, 0xFFB91C1C, "error_outline"},
      {[] { AppToast::showWarning("تنبيه"); }, ToastKind::warning, 4000, 0xFFB45309, "warning_amber"},
      {[] { AppToast::showSuccess("تم"); }, ToastKind::success, 3000, 0xFF15803D, "check_circle_outline"},
      {[] { AppToast::showInfo("معلومة"); }, ToastKind::info, 3000, 0xFF2563EB, "info_outline"},
      {[] { AppToast::showAction("حُذف", "تراجع", [] {}); }, ToastKind::action, 8000, 0xFF2563EB, "undo"},
  };
  for (const Row& row : rows) {
    row.show();
    auto* toast = qobject_cast<ToastView*>(AppToast::current());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->kind(), row.kind);
    EXPECT_EQ(toastStyle(row.kind).color, row.color);
    EXPECT_TRUE(toast->isVisible());
    auto* shown = toast->findChild<QLabel*>("appToastIcon");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(
        veskar::testing::sameGlyph(shown->pixmap(), icon(row.icon, Qt::white).pixmap(shown->pixmap().size())))
        << row.icon;
    // The box is painted in the kind's colour (a point inside its right padding).
    const QImage image = window_->grab(toast->geometry()).toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 6, image.height() / 2).rgba(), row.color);
    clock_.advance(row.ms - 1);
    EXPECT_EQ(AppToast::current(), toast);
    clock_.advance(1);
    EXPECT_EQ(AppToast::current(), nullptr);
    EXPECT_FALSE(toast->isVisible());
    flush();
  }
}

TEST_F(ToastTest, ANewToastReplacesTheOldOneAndKeepsItsFullDuration) {
  AppToast::showSuccess("الأول"); // 3 s
  QPointer<QFrame> first = AppToast::current();
  clock_.advance(1000);
  AppToast::showError("الثاني"); // 5 s from now
  EXPECT_EQ(shownMessage(), "الثاني");
  EXPECT_TRUE(first.isNull() || !first->isVisible());
  EXPECT_EQ(window_->findChildren<ToastView*>().size() - (first ? 1 : 0), 1);

  // The first toast's time runs out at 3 s; the second stays.
  clock_.advance(2000);
  EXPECT_EQ(shownMessage(), "الثاني");
  // A click on the replaced toast does nothing to the one on screen.
  if (first) QTest::mouseClick(first, Qt::LeftButton);
  EXPECT_EQ(shownMessage(), "الثاني");
  clock_.advance(2999);
  EXPECT_EQ(shownMessage(), "الثاني");
  clock_.advance(1);
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_EQ(clock_.pendingCount(), 0u);
}

TEST_F(ToastTest, TheActionRunsOnceAndClosesTheToastWhileAClickElsewhereOnlyCloses) {
  int runs = 0;
  AppToast::showAction("حُذف الامتحان", "تراجع", [&] { ++runs; });
  auto* link = AppToast::current()->findChild<QPushButton*>("appToastAction");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), "تراجع");
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_EQ(clock_.pendingCount(), 0u);
  flush();

  AppToast::showAction("حُذف الامتحان", "تراجع", [&] { ++runs; });
  QFrame* toast = AppToast::current();
  QTest::mouseClick(toast->findChild<QWidget*>("appToastMessage"), Qt::LeftButton);
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_EQ(runs, 1);
}

// "تراجع" by the keys: the first Tab of the window reaches it wherever the keys were, Tab
// and Shift+Tab go on from there, and the toast outstays its time while the keys are on it.
TEST_F(ToastTest, TheFirstTabReachesTheActionWhichHoldsTheToastWhileItHasTheKeys) {
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  auto* layout = new QVBoxLayout(window_.get());
  QPushButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new QPushButton(QString("زر %1").arg(i), window_.get());
    buttons[i]->setObjectName(QString("b%1").arg(i));
    layout->addWidget(buttons[i]);
    buttons[i]->show();
  }
  QApplication::processEvents();
  int undone = 0;
  AppToast::showAction("تم حذف المجلد ومحتوياته", "تراجع", [&] { ++undone; });
  auto* toast = AppToast::current();
  auto* link = toast->findChild<QPushButton*>("appToastAction");
  ASSERT_NE(link, nullptr);
  const auto tab = [](Qt::Key key = Qt::Key_Tab) {
    QTest::keyClick(QApplication::focusWidget(), key);
    return QApplication::focusWidget();
  };
  buttons[0]->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(tab(), link) << "at once, not after the page's stops";
  EXPECT_EQ(tab(Qt::Key_Backtab), buttons[0]) << "back to where the keys were";
  EXPECT_EQ(tab(), buttons[1]) << "the page's order goes on";
  buttons[0]->setFocus(Qt::TabFocusReason);
  link->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(tab(), buttons[1]) << "on from where the keys came";

  // Its time runs out with the keys on it: it stays, and goes as they leave.
  link->setFocus(Qt::TabFocusReason);
  clock_.advance(9000);
  EXPECT_EQ(AppToast::current(), toast);
  EXPECT_EQ(tab(), buttons[1]);
  QApplication::processEvents();
  flush();
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_EQ(undone, 0);

  // Space on the link runs the action once, and the keys go back to the page.
  AppToast::showAction("تم حذف الملف", "تراجع", [&] { ++undone; });
  buttons[1]->setFocus(Qt::TabFocusReason);
  link = AppToast::current()->findChild<QPushButton*>("appToastAction");
  EXPECT_EQ(tab(), link);
  QTest::keyClick(link, Qt::Key_Space);
  flush();
  EXPECT_EQ(undone, 1);
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), buttons[1]);

  // A toast without an action leaves Tab to the page.
  AppToast::showSuccess("تم");
  buttons[0]->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(tab(), buttons[1]);
}

TEST_F(ToastTest, ActionLinkNeedsBothALabelAndAnAction) {
  AppToast::showAction("رسالة", "تراجع", nullptr);
  EXPECT_EQ(AppToast::current()->findChild<QPushButton*>("appToastAction"), nullptr);
  AppToast::showAction("رسالة", "", [] {});
  EXPECT_EQ(AppToast::current()->findChild<QPushButton*>("appToastAction"), nullptr);
}

TEST_F(ToastTest, LongMessagesAreCutAfterThreeLinesAndTheBoxNeverPassesItsWidthLimit) {
  QString longText;
  for (int i = 0; i < 60; ++i)
    longText += "رسالة طويلة جدا ";
  for (int width : {1400, 700, 420}) {
    resizeWindow(width, 700);
    AppToast::showError(longText);
    QFrame* toast = AppToast::current();
    EXPECT_LE(toast->width(), 560);
    EXPECT_LE(toast->width(), width - 32);
    EXPECT_EQ(toast->x(), (width - toast->width()) / 2);
    EXPECT_EQ(toast->y(), 12);
    const LineClampLabel* message = messageOf(toast);
    EXPECT_EQ(message->shownLines().size(), 3);
    EXPECT_TRUE(message->isElided());
    // The ellipsis is drawn as three dots where the font has no ellipsis sign.
    const QString last = message->shownLines().last();
    EXPECT_TRUE(last.endsWith(QChar(0x2026)) || last.endsWith("...")) << last.toStdString();
    EXPECT_LE(message->height(), toast->height());
  }
  // A short message takes only the width it needs, on one line.
  AppToast::showInfo("تم الحفظ");
  EXPECT_LT(AppToast::current()->width(), 300);
  EXPECT_EQ(messageOf(AppToast::current())->shownLines(), QStringList{"تم الحفظ"});
  EXPECT_FALSE(messageOf(AppToast::current())->isElided());
}

TEST_F(ToastTest, TheRowStartsAtTheRightEdge) {
  AppToast::showAction("حُذف", "تراجع", [] {});
  QFrame* toast = AppToast::current();
  const int icon = toast->findChild<QWidget*>("appToastIcon")->x();
  const int message = toast->findChild<QWidget*>("appToastMessage")->x();
  const int action = toast->findChild<QWidget*>("appToastAction")->x();
  const int close = toast->findChild<QWidget*>("appToastClose")->x();
  EXPECT_GT(icon, message);
  EXPECT_GT(message, action);
  EXPECT_GT(action, close);
}

TEST_F(ToastTest, AShortMessageKeepsAllItsInkInsideItsBox) {
  // The last word of a right-to-left line is drawn at the left end, where letters such
  // as a final noon reach past their advance; none of that ink may be cut.
  for (const char* text : {"تم حفظ الامتحان", "تم حفظ تصميم الامتحان", "تم الحفظ", "تم حذف 3 أوراق"}) {
    AppToast::showSuccess(QString::fromUtf8(text));
    QFrame* toast = AppToast::current();
    const LineClampLabel* message = messageOf(toast);
    ASSERT_EQ(message->shownLines().size(), 1) << text;
    const QImage image = window_->grab(toast->geometry()).toImage();
    const QColor fill = image.pixelColor(image.width() - 6, image.height() / 2);
    // The first column of the message and the one left of it carry no text colour.
    for (int x : {message->x() - 1, message->x()}) {
      for (int y = message->y(); y < message->y() + message->height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        EXPECT_LT(std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                      std::abs(c.blue() - fill.blue()),
                  60)
            << text << " ink at x " << x << ", y " << y;
      }
    }
  }
}

TEST_F(ToastTest, AToastWithoutAMainWindowIsDropped) {
  AppToast::setHost(nullptr);
  AppToast::showError("لا نافذة");
  AppToast::showAction("لا نافذة", "تراجع", [] {});
  EXPECT_EQ(AppToast::current(), nullptr);
  EXPECT_EQ(clock_.pendingCount(), 0u);

  // A window that has gone counts as none.
  auto gone = std::make_unique<QWidget>();
  AppToast::setHost(gone.get());
  gone.reset();
  AppToast::showInfo("بعد الإغلاق");
  EXPECT_EQ(AppToast::current(), nullptr);
}

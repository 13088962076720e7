#pragma once

// A themed window over a temporary record store seeded with the fixture school, for
// driving the students screens through their widgets.

#include "shell_ui/kit_fixture.h"
#include "store/record_store_test_support.h"
#include "support/fixture_school.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "store/school/org_structure_service.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace veskar::students::testing {

using veskar::testing::fixtureId;
using veskar::testing::kFixtureSchoolId;

// Writes a screenshot when VESKAR_SCREENS_DIR is set.
inline void saveScreen(const QImage& image, const QString& name) {
  ASSERT_FALSE(image.isNull());
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  ASSERT_TRUE(image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
}

// Every running animation jumped to its end, then the pending events run.
inline void settle(QWidget* root) {
  for (int round = 0; round < 3; ++round) {
    for (auto* animation : root->findChildren<QVariantAnimation*>()) {
      if (animation->state() == QAbstractAnimation::Running) animation->setCurrentTime(animation->duration());
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Types `text` into `widget` key by key (Arabic included, which QTest::keyClicks cannot).
inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The button a line edit shows for one of its actions (a search field's clear button).
inline QToolButton* buttonOf(QAction* action) {
  if (action == nullptr) return nullptr;
  for (QObject* o : action->associatedObjects())
    if (auto* button = qobject_cast<QToolButton*>(o)) return button;
  return nullptr;
}

class StudentsUiTest : public shell::testing::KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    recordStore.service->initialize();
    veskar::testing::seedFixtureSchool(*recordStore.service);
  }
  void TearDown() override {
    settle(window_.get());
    KitTest::TearDown();
  }
  void useTheme(bool dark) {
    kit::installAppTheme(dark ? kit::AppTheme::darkTheme() : kit::AppTheme::lightTheme());
  }
  QImage shot() {
    settle(window_.get());
    return window_->grab().toImage();
  }
  template <typename T = QWidget>
  T* find(const QString& name) const {
    return window_->findChild<T*>(name);
  }
  // The dialogs and sheets open over the window, oldest first.
  std::vector<kit::AppDialogRoute*> routes() const {
    std::vector<kit::AppDialogRoute*> open;
    for (auto* r : window_->findChildren<kit::AppDialogRoute*>(Qt::FindDirectChildrenOnly)) {
      if (r->isVisible() && !r->testAttribute(Qt::WA_TransparentForMouseEvents)) open.push_back(r);
    }
    return open;
  }
  kit::AppDialogRoute* topRoute() const {
    const auto open = routes();
    return open.empty() ? nullptr : open.back();
  }
  // The message and kind of the toast on screen ("" without one). The message's words:
  // the direction marks around the names in it are left out (their order is checked
  // where it is drawn).
  QString toast() const { return kit::withoutBidiControls(toastAsShown()); }
  // The message with its direction marks.
  QString toastAsShown() const {
    QFrame* t = kit::AppToast::current();
    if (t == nullptr) return {};
    auto* label = t->findChild<kit::LineClampLabel*>("appToastMessage");
    return label ? label->text() : QString();
  }
  std::optional<kit::ToastKind> toastKind() const {
    auto* t = qobject_cast<kit::ToastView*>(kit::AppToast::current());
    return t ? std::optional(t->kind()) : std::nullopt;
  }
  void dismissToast() {
    clock_.advance(10000);
    settle(window_.get());
  }
  // The newest confirmation on screen, or null.
  kit::ConfirmDialog* confirmation() const {
    kit::ConfirmDialog* found = nullptr;
    for (auto* dialog : window_->findChildren<kit::ConfirmDialog*>()) {
      if (dialog->isVisible()) found = dialog;
    }
    return found;
  }
  // The words of the confirmation's title and message (without direction marks).
  QString confirmationTitle() const {
    auto* c = confirmation();
    return c ? kit::withoutBidiControls(c->findChild<QLabel*>("confirmDialogTitle")->text()) : QString();
  }
  QString confirmationMessage() const {
    auto* c = confirmation();
    return c ? kit::withoutBidiControls(c->findChild<QLabel*>("confirmDialogMessage")->text()) : QString();
  }
  void answer(bool confirm) {
    auto* c = confirmation();
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(confirm ? c->confirmButton() : c->cancelButton(), Qt::LeftButton);
    settle(window_.get());
  }
  // Presses Escape where the keyboard focus is (or on the top dialog).
  void escape() {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || !window_->isAncestorOf(target)) target = topRoute();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape);
    settle(window_.get());
  }
  void activate() {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  veskar::testing::TempFolder root;
  store::testing::TestRecordStore recordStore{root.path()};
  store::OrgStructureService structures{*recordStore.service};
};

} // namespace veskar::students::testing

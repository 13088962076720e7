#pragma once

// The committees page over the kit's themed window, with a school of twelve students in
// a record store of its own: animations run to their end, visible widgets found by name,
// the create dialog driven as a user drives it, and the home shell's header above the
// page when a test asks for it.
#include "shell_ui/kit_fixture.h"
#include "store/record_store_test_support.h"
#include "support/fixture_school.h"
#include "support/temp_folder.h"

#include "committees/ui/committees_page.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/header_actions_controller.h"
#include "kit/ui/line_clamp_label.h"
#include "shell/ui/app_header.h"
#include "store/preferences_store.h"
#include "store/school/org_structure_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veskar::committees::testing {

inline void settle(QWidget* root) {
  for (int round = 0; round < 3; ++round) {
    for (auto* a : root->findChildren<QVariantAnimation*>())
      if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class CommitteesPageTest : public shell::testing::KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    recordStore.service->initialize();
    veskar::testing::seedFixtureSchool(*recordStore.service);
    dirs.initialize({root / "support", root / "Documents"}, *prefs);
  }
  void TearDown() override {
    settle(window_.get());
    page = nullptr;
    KitTest::TearDown();
  }
  CommitteesPage* open(int width = 1000) {
    CommitteesPageServices s;
    s.controller.committees = &committees;
    s.controller.assignments = &assignments;
    s.controller.students = &students;
    s.controller.filter = &filter;
    s.controller.pdf = CommitteeDocsPdfService(dirs);
    s.controller.png = CommitteeDocsPngService(dirs, encoder);
    s.structureOf = [](const std::string&) { return model::OrgStructure::defaults(); };
    s.activeSchoolName = [] { return std::string("مدرسة النور"); };
    s.logoPath = [] { return std::optional<std::string>(); };
    s.reveal = [this](const QString& path) {
      reveals.push_back(path);
      return revealOpens;
    };
    window_->resize(width, 700);
    auto* layout = new QVBoxLayout(window_.get());
    page = new CommitteesPage(veskar::testing::kFixtureSchoolId, std::move(s), window_.get());
    layout->addWidget(page);
    settle(window_.get());
    return page;
  }
  // The page under the home shell's header, to which it publishes its actions.
  void underHeader() {
    auto* header = new shell::AppHeader(
        [this] {
          shell::AppHeader::Params p;
          p.title = QStringLiteral("اللجان");
          p.controller = &headerActions;
          return p;
        }(),
        window_.get());
    auto* scope = new kit::HeaderActionsScope(&headerActions, window_.get());
    auto* column = new QVBoxLayout(scope);
    column->setContentsMargins(0, 0, 0, 0);
    window_->layout()->removeWidget(page);
    column->addWidget(page);
    window_->layout()->addWidget(header);
    window_->layout()->addWidget(scope);
    scope->show();
    page->show();
    settle(window_.get());
  }
  template <typename T = QWidget>
  T* find(const char* name) const {
    for (T* w : window_->findChildren<T*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  void click(const char* name) {
    auto* b = find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
    settle(window_.get());
  }
  QString toast() const {
    QFrame* t = kit::AppToast::current();
    if (!t) return {};
    auto* label = t->findChild<kit::LineClampLabel*>("appToastMessage");
    return label ? label->text() : QString();
  }
  void confirm() {
    kit::ConfirmDialog* found = nullptr;
    for (auto* d : window_->findChildren<kit::ConfirmDialog*>())
      if (d->isVisible()) found = d;
    ASSERT_NE(found, nullptr);
    QTest::mouseClick(found->confirmButton(), Qt::LeftButton);
    settle(window_.get());
  }
  // Committees without students, through the create dialog.
  void createFresh(int count) {
    page->createCommitteesFlow();
    settle(window_.get());
    auto* fresh = find<QAbstractButton>("modeFresh");
    ASSERT_NE(fresh, nullptr);
    fresh->click();
    auto* field = find<QLineEdit>("committeeCountField");
    ASSERT_NE(field, nullptr);
    typeText(field, QString::number(count));
    click("dialogConfirm");
  }
  void createMixed(int count) {
    page->createCommitteesFlow();
    settle(window_.get());
    auto* field = find<QLineEdit>("committeeCountField");
    ASSERT_NE(field, nullptr);
    typeText(field, QString::number(count));
    click("dialogConfirm");
  }

  veskar::testing::TempFolder root;
  store::testing::TestRecordStore recordStore{root.path()};
  std::unique_ptr<store::PreferencesStore> prefs = store::PreferencesStore::open(root / "prefs");
  store::AppDirectories dirs;
  store::CommitteeRepository committees{*recordStore.service};
  store::CommitteeAssignmentRepository assignments{*recordStore.service};
  store::StudentRepository students{*recordStore.service};
  store::OrgStructureService structures{*recordStore.service};
  store::StudentFilterService filter{*recordStore.service, structures};
  std::vector<QString> reveals;
  bool revealOpens = true; // false: no file manager answers
  CommitteesPage* page = nullptr;
  CommitteeDocsPngService::Encoder encoder;
  kit::HeaderActionsController headerActions;
};

} // namespace veskar::committees::testing

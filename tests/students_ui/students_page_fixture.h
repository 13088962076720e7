/*
 * Builds a students page on fakes that the test holds, and gives tests helpers to act on the page
 * and read it back. A test fills the dialog answers and the results first, then calls open(), and
 * only then uses the tree, controller and row helpers, which all go through the page pointer.
 * Helpers that click or press settle the window before they return, so the next line can check the
 * outcome. The stored lists come from the record store itself, not from what the page shows.
 */
#pragma once

// The students page over the fixture school, inside a header-actions scope, with file
// dialogs answered by the test and corrected results of its own making.

#include "students_ui_fixture.h"
#include "support/wait.h"

#include "kit/ui/file_dialogs.h"
#include "kit/ui/header_actions_controller.h"
#include "store/school/org_node_repository.h"
#include "store/school/student_repository.h"
#include "students/services/students_controller.h"
#include "students/student_results_service.h"
#include "students/ui/enhanced_students_page.h"
#include "students/ui/students_tree_view.h"

#include <QVBoxLayout>

#include <deque>

namespace veskar::students::testing {

// Answers file and folder dialogs from a queue (none queued: cancelled).
class FakeFileDialogs : public kit::FileDialogs {
public:
  std::deque<std::optional<QString>> answers;
  QStringList asked; // the titles, in order
  // The filter of the latest file pick alone: each pick replaces it and a folder pick leaves it as
  // it was, while the titles pile up.
  QStringList extensions;
  void pickFolder(QWidget*, const QString& title, const QString&, Answer answer) override {
    reply(title, answer);
  }
  void pickFile(QWidget*, const QString& title, const QString&, const QStringList& ext,
                Answer answer) override {
    extensions = ext;
    reply(title, answer);
  }

private:
  // Answers before the pick call returns, so answers must be queued before the click. Each dialog
  // takes one entry: with one path queued, the first dialog gets it and a second is cancelled.
  void reply(const QString& title, const Answer& answer) {
    asked << title;
    std::optional<QString> a;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    answer(a);
  }
};

// Results made by the test: sessions and exams handed to the results service.
struct ResultsSource : StudentResultsSource {
  // Both lists are returned whatever school id is asked for. Fill them before open(), which waits
  // until the results are loaded.
  std::vector<model::SavedScanSession> stored;
  std::vector<model::Exam> library;
  std::vector<model::SavedScanSession> sessions(const std::string&) const override { return stored; }
  std::vector<model::Exam> exams(const std::string&) const override { return library; }
};

class StudentsPageTest : public StudentsUiTest {
protected:
  void SetUp() override {
    StudentsUiTest::SetUp();
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    scope = new kit::HeaderActionsScope(&header, window_.get());
    scopeLayout = new QVBoxLayout(scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scope);
  }
  void TearDown() override {
    // The page goes first, while the services it was given by plain pointer still exist. In a test
    // that never opened it the pointer is null and the delete does nothing.
    delete page;
    StudentsUiTest::TearDown();
  }
  EnhancedStudentsPage* open(const std::string& schoolId = kFixtureSchoolId) {
    EnhancedStudentsPage::Services services;
    services.controller.recordStore = recordStore.service.get();
    services.controller.structures = &structures;
    services.controller.results = results;
    // The controller's timers run on the test's clock, which redraw() moves forward.
    services.controller.timers = clock_.factory();
    services.files = &files;
    services.schoolName = [](const QString&) { return QStringLiteral("مدرسة النور"); };
    page = new EnhancedStudentsPage(QString::fromStdString(schoolId), services);
    scopeLayout->addWidget(page);
    page->show();
    settle(window_.get());
    // The results are read on a worker once the students are in (every school here loads).
    test::waitUntil([this] { return controller()->resultsLoaded(); });
    settle(window_.get());
    return page;
  }
  StudentsController* controller() const { return page->controller(); }
  StudentsTreeView* tree() const { return page->tree(); }
  // Lets the controller's delayed redraw happen.
  void redraw() {
    clock_.advance(StudentsController::kExpandDelayMs);
    settle(window_.get());
  }
  // The row index of the node (or student) named `name`, the `nth` such from the top.
  int rowOf(const QString& name, int nth = 0) const {
    const auto& rows = tree()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool node =
          rows[i].kind == TreeRowKind::node && QString::fromStdString(rows[i].node.name) == name;
      const bool student =
          rows[i].kind == TreeRowKind::student && QString::fromStdString(rows[i].student.name) == name;
      // The count drops only on a matching name, since && stops before it otherwise. With rows A,
      // B, A and nth 1, row 0 lowers it to 0 and row 2 is returned. Nodes and students share the
      // count.
      if ((node || student) && nth-- == 0) return static_cast<int>(i);
    }
    return -1;
  }
  QStringList texts(TreeRowKind kind) const {
    QStringList out;
    for (const auto& r : tree()->rows()) {
      if (r.kind != kind) continue;
      out << (kind == TreeRowKind::node      ? QString::fromStdString(r.node.name)
              : kind == TreeRowKind::student ? QString::fromStdString(r.student.name)
                                             : r.text);
    }
    return out;
  }
  void clickAt(const QPoint& pos) {
    QTest::mouseClick(tree()->list()->viewport(), Qt::LeftButton, {}, pos);
    settle(window_.get());
  }
  void tapRow(int row) {
    // Stops the -1 of a name that rowOf() did not find. The assertion leaves this helper only; the
    // test itself goes on.
    ASSERT_GE(row, 0);
    const QRect r = tree()->rowRect(row);
    // Three quarters of the way across: in a row 400 wide starting at 0, x is 199 + 100 = 299.
    clickAt(QPoint(r.center().x() + r.width() / 4, r.center().y()));
  }
  // Opens every node by tapping it, top to bottom.
  void expandAll() {
    // Nodes revealed by one pass are opened by the next, so three nested levels take at most four
    // passes, the last finding nothing to open. The expanded check keeps a toggle from closing an
    // open node.
    for (int guard = 0; guard < 20; ++guard) {
      bool any = false;
      for (std::size_t i = 0; i < tree()->rows().size(); ++i) {
        const auto& r = tree()->rows()[i];
        if (r.kind == TreeRowKind::node && !controller()->isExpanded(r.node.id)) {
          controller()->toggleExpand(r.node.id);
          any = true;
        }
      }
      redraw();
      if (!any) return;
    }
  }
  std::vector<QString> headerTooltips() {
    settle(window_.get());
    std::vector<QString> out;
    for (const auto& a : header.value())
      if (a.button) out.push_back(kit::withoutBidiControls(a.button->tooltip));
    return out;
  }
  void pressHeader(const QString& tooltip) {
    settle(window_.get());
    for (const auto& a : header.value())
      if (a.button && kit::withoutBidiControls(a.button->tooltip) == tooltip) {
        // Runs the action directly, without a mouse click, and returns at once, so the loop never
        // goes on over actions that this one may have changed.
        a.button->action();
        settle(window_.get());
        return;
      }
    ADD_FAILURE() << "no header action " << tooltip.toStdString();
  }
  QPushButton* button(const QString& text) const {
    for (auto* b : window_->findChildren<QPushButton*>())
      if (b->isVisible() && b->text() == text) return b;
    return nullptr;
  }
  void press(const QString& text) {
    QPushButton* b = button(text);
    ASSERT_NE(b, nullptr) << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    settle(window_.get());
  }
  std::vector<model::OrgNode> storedNodes(const std::string& schoolId = kFixtureSchoolId) const {
    return store::OrgNodeRepository(*recordStore.service).getAll(schoolId);
  }
  std::vector<model::Student> storedStudents(const std::string& schoolId = kFixtureSchoolId) const {
    return store::StudentRepository(*recordStore.service).getAll(schoolId);
  }

  kit::HeaderActionsController header;
  kit::HeaderActionsScope* scope = nullptr;
  QVBoxLayout* scopeLayout = nullptr;
  FakeFileDialogs files;
  std::shared_ptr<ResultsSource> results = std::make_shared<ResultsSource>();
  QPointer<EnhancedStudentsPage> page;
};

} // namespace veskar::students::testing

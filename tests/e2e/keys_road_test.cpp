// A teacher's road by the keys alone, from an empty HOME in a wide window: the terms, a
// school, its structure, classes and students, an exam made in a folder, designed with
// its key and its sheets exported, the sheets filled in and scanned, the scan corrected
// and its doubtful marks reviewed, the results exported, and committees made with their
// roster. Not one mouse event reaches the program: every step is a key pressed where
// the keys are (Tab to reach a control, then Space, Return, the arrows or the Menu key),
// and the text typed goes where the keys are.
#include "whole_road_fixture.h"
#include "whole_road_sheets.h"

#include "grades/ui/answer_option_circle.h"
#include "kit/ui/bidi_text.h"
#include "library/ui/exam_card.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/interactive_paper_view.h"
#include "review/ui/review_queue_view.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/library/exam_repository.h"
#include "store/registry/database_manager.h"
#include "store/school/student_repository.h"
#include "students/ui/students_tree_view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPdfDocument>
#include <QPointer>

#include <cstdio>
#include <functional>
#include <set>

namespace veskar::testing {
namespace {

const QString kSchool = QStringLiteral("مدرسة الفجر");
const QString kStage = QStringLiteral("المرحلة المتوسطة");
const QString kGrade = QStringLiteral("الصف الأول");
const QString kClass = QStringLiteral("فصل أ");
const QString kFolder = QStringLiteral("الفترة الأولى");
const QString kExamName = QStringLiteral("اختبار الرياضيات");
const std::vector<std::pair<QString, QString>> kStudents = {{QStringLiteral("خالد سعيد"), "7001"},
                                                            {QStringLiteral("منى فاروق"), "7002"},
                                                            {QStringLiteral("رامي عادل"), "7003"}};

constexpr int kQuestions = 5;
// The key of question q (from 0): its option, counted from the first.
int keyOf(int q) {
  return q % 4;
}
// The arrow that moves onward along a row of the right-to-left interface.
Qt::Key layoutOnward() {
  return QApplication::layoutDirection() == Qt::RightToLeft ? Qt::Key_Left : Qt::Key_Right;
}

// Counts the pointer's presses, releases and wheel turns the program's widgets are given.
class MouseCount : public QObject {
public:
  int events = 0;
  std::string last;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      if (watched->isWidgetType()) {
        ++events;
        last = watched->objectName().toStdString() + " " + watched->metaObject()->className();
      }
      break;
    default:
      break;
    }
    return false;
  }
};

class KeysRoad : public WholeRoadTest {
protected:
  // The screen the road needs: a wide window, the rail at its right.
  static constexpr QSize kScreen{1280, 800};

  void SetUp() override {
    WholeRoadTest::SetUp();
    window_->resize(kScreen);
    settle();
    ASSERT_EQ(window_->size(), kScreen);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    qApp->installEventFilter(&mice_);
  }
  void TearDown() override {
    qApp->removeEventFilter(&mice_);
    WholeRoadTest::TearDown();
  }

  // What a control is called in a failure's message.
  static std::string nameOf(const QWidget* w) {
    if (w == nullptr) return "nothing";
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (text.isEmpty()) text = w->accessibleName();
    return (w->objectName() + " " + w->metaObject()->className() +
            (text.isEmpty() ? "" : " \"" + text + "\""))
        .toStdString();
  }
  QWidget* keys() const { return QApplication::focusWidget(); }
  // A key pressed where the keys are (on the window when nothing has them).
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(window_.get());
    QWidget* to = keys() != nullptr ? keys() : window_.get();
    QTest::keyClick(to, key, modifiers);
    dialogs_->finishAnimations();
    settle();
  }
  // Text typed where the keys are.
  void type(const QString& text) {
    ASSERT_NE(keys(), nullptr) << "no control has the keys to type " << text.toStdString();
    typeText(keys(), text);
    settle();
  }
  // Tab (or Shift+Tab) until a control that `wanted` accepts has the keys, on view and in
  // the dialog open on top, if any; fails naming the stops passed on the way.
  void tabTo(const std::function<bool(QWidget*)>& wanted, const std::string& what, bool back = false,
             int limit = 120) {
    std::string passed;
    const auto reached = [&] {
      QWidget* w = keys();
      if (w == nullptr || !wanted(w) || !w->isVisible() || w->visibleRegion().isEmpty()) return false;
      kit::AppDialogRoute* top = dialogs_->top();
      return top == nullptr || top->isAncestorOf(w);
    };
    for (int i = 0; i < limit && !reached(); ++i) {
      press(back ? Qt::Key_Backtab : Qt::Key_Tab);
      passed += "\n  " + nameOf(keys());
      ++stops_;
      if (keys() == nullptr || keys()->visibleRegion().isEmpty()) unseen_ += "\n  " + nameOf(keys());
    }
    ASSERT_TRUE(reached()) << what << " is not reached by " << (back ? "Shift+Tab" : "Tab")
                           << "; the stops passed:" << passed;
  }
  void tabTo(const QString& name, bool back = false, int limit = 120) {
    tabTo([name](QWidget* w) { return w->objectName() == name; }, name.toStdString(), back, limit);
  }
  // Tab to the button reading `text` (its label, or its name for assistive technology).
  void tabToText(const QString& text, bool back = false, int limit = 120) {
    tabTo(
        [text](QWidget* w) {
          const auto* b = qobject_cast<const QAbstractButton*>(w);
          return (b != nullptr && kit::withoutBidiControls(b->text()) == text) ||
                 kit::withoutBidiControls(w->accessibleName()) == text;
        },
        text.toStdString(), back, limit);
  }
  // Tab to a control and press Space on it.
  void run(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(tabTo(name));
    press(Qt::Key_Space);
  }
  void runText(const QString& text) {
    ASSERT_NO_FATAL_FAILURE(tabToText(text));
    press(Qt::Key_Space);
  }
  // The keys in the field of that name (reached by Tab unless they are there), what it
  // held replaced by `text`.
  void fill(const QString& field, const QString& text) {
    if (keys() == nullptr || keys()->objectName() != field) {
      ASSERT_NO_FATAL_FAILURE(tabTo(field));
    }
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    type(text);
  }
  // Runs one stretch of the road and tells how long it took.
  void step(const char* name, const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    std::fprintf(stderr, "[keys road] %s\n", name);
    unseen_.clear();
    run();
    std::fprintf(stderr, "[keys road] %s: %lld ms\n", name, static_cast<long long>(clock.elapsed()));
    EXPECT_TRUE(unseen_.empty()) << name
                                 << ": Tab passed controls out of sight, under what is on top:" << unseen_;
  }

  students::StudentsTreeView* tree() const { return find<students::StudentsTreeView>("studentsTreeView"); }
  // The tree's current row as read: a node's or a student's name.
  QString currentRow() const {
    const int row = tree() != nullptr ? tree()->currentRow() : -1;
    if (row < 0) return {};
    const auto& r = tree()->rows()[static_cast<std::size_t>(row)];
    return QString::fromStdString(r.kind == students::TreeRowKind::node ? r.node.name : r.student.name);
  }
  // Down the tree by the arrows to the row of that name.
  void arrowTo(const QString& name) {
    for (int i = 0; i < 60 && currentRow() != name; ++i)
      press(Qt::Key_Down);
    ASSERT_EQ(currentRow(), name) << "the tree's arrows do not reach " << name.toStdString();
  }
  // The node dialog's name typed, and saved by Return.
  void nameNode(const QString& name) {
    ASSERT_NE(waitForWidget("nodeDialog", 10), nullptr);
    ASSERT_NE(keys(), nullptr);
    ASSERT_EQ(keys()->objectName(), "nodeNameField") << "the dialog opens with the keys in its name";
    type(name);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return find("nodeDialog") == nullptr; }, "the node dialog to close", 10));
  }
  // A row's action from its menu (the Menu key on the tree's current row).
  void rowAction(const QString& label) {
    ASSERT_EQ(keys(), tree()->list()) << "the tree has the keys";
    press(Qt::Key_Menu);
    ASSERT_NE(waitForWidget("treeActionsSheet", 5), nullptr);
    ASSERT_NO_FATAL_FAILURE(runText(label));
  }

  // The stepper of that name brought to `target` by Space on its plus or minus.
  void stepTo(const QString& stepper, int target) {
    auto* box = waitForWidget(stepper, 10);
    ASSERT_NE(box, nullptr) << stepper.toStdString();
    auto* value = box->findChild<QLabel*>("stepperValue");
    ASSERT_NE(value, nullptr);
    for (int guard = 0; guard < 100 && value->text().toInt() != target; ++guard) {
      const QString button = value->text().toInt() < target ? "stepperPlus" : "stepperMinus";
      if (keys() == nullptr || keys()->objectName() != button || !box->isAncestorOf(keys())) {
        ASSERT_NO_FATAL_FAILURE(
            tabTo([&](QWidget* w) { return w->objectName() == button && box->isAncestorOf(w); },
                  (stepper + " " + button).toStdString()));
      }
      press(Qt::Key_Space);
      value = box->findChild<QLabel*>("stepperValue");
    }
    ASSERT_EQ(value->text().toInt(), target) << stepper.toStdString();
  }
  // The exam as the library holds it.
  model::Exam storedExam() const {
    const auto exams = store::ExamRepository().getAll(schoolId_);
    for (const auto& e : *exams)
      if (e.config && QString::fromStdString(e.config->examName) == kExamName) return e;
    ADD_FAILURE() << "the exam is not in the library";
    return {};
  }

  void acceptTerms();
  void createSchool();
  void setUpStructure();
  void addStudents();
  void createExam();
  void designExam();
  void printSheets();
  void fillAndScan();
  void correct();
  void review();
  void finalise();
  void exportResults();
  void makeCommittees();
  // The correction screen's action whose name starts with `label`, reached by Tab and run.
  void correctionAction(const QString& label) {
    ASSERT_NO_FATAL_FAILURE(tabTo(
        [label](QWidget* w) {
          return w->objectName() == "actionButton" && w->accessibleName().startsWith(label);
        },
        label.toStdString()));
    press(Qt::Key_Space);
  }
  review::ExamCorrectionScreen* correction() const {
    return window_->findChild<review::ExamCorrectionScreen*>();
  }
  // Back by the keys, on each pushed screen's way back, to the home's rail.
  void backToHome() {
    const auto railInSight = [&] {
      auto* nav = find("nav_committees");
      return nav != nullptr && !nav->visibleRegion().isEmpty();
    };
    for (int guard = 0; guard < 5 && !railInSight(); ++guard) {
      ASSERT_NO_FATAL_FAILURE(tabTo(
          [](QWidget* w) {
            const auto* b = qobject_cast<const QAbstractButton*>(w);
            return b != nullptr &&
                   (b->toolTip() == QStringLiteral("رجوع") || b->accessibleName() == QStringLiteral("رجوع"));
          },
          "the way back"));
      press(Qt::Key_Space);
    }
    ASSERT_TRUE(railInSight()) << visibleButtons();
  }

  std::map<QString, double> expected_;
  std::filesystem::path scans_;

  MouseCount mice_;
  int stops_ = 0;
  // The stops Tab passed in this stretch that were out of sight (under the page on top).
  std::string unseen_;
  std::string schoolId_;
};

void KeysRoad::acceptTerms() {
  ASSERT_NE(waitForWidget("termsGatePage", 10), nullptr) << "an empty HOME starts at the terms";
  // The documents read to their end by the keys, then the consent and the acceptance.
  ASSERT_NO_FATAL_FAILURE(tabTo("termsDocumentsCard"));
  press(Qt::Key_End);
  ASSERT_NO_FATAL_FAILURE(run("termsConsentBox"));
  ASSERT_TRUE(find<QCheckBox>("termsConsentBox")->isChecked());
  ASSERT_NO_FATAL_FAILURE(tabTo("termsAcceptButton"));
  press(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return window_->currentRoute() == "/home"; }, "the home page"));
  QTest::qWait(50);
  settle();
}

void KeysRoad::createSchool() {
  ASSERT_NE(waitForWidget("firstSchoolForm", 10), nullptr) << "an empty registry asks for the first school";
  ASSERT_NO_FATAL_FAILURE(fill("firstSchoolName", kSchool));
  press(Qt::Key_Return);
  if (find("firstSchoolForm") != nullptr) {
    ASSERT_NO_FATAL_FAILURE(run("firstSchoolSave"));
  }
  ASSERT_TRUE(waitFor([&] { return find("examsPage") != nullptr; }, "the exams view"));
  const auto active = store::DatabaseManager::getActiveDatabase();
  ASSERT_TRUE(active.has_value());
  schoolId_ = active->id;
}

void KeysRoad::setUpStructure() {
  ASSERT_NO_FATAL_FAILURE(run("nav_students"));
  ASSERT_NE(waitForWidget("orgStructureSetup"), nullptr);
  // The school template as it comes, step by step.
  ASSERT_NO_FATAL_FAILURE(run("setupForward"));
  ASSERT_NO_FATAL_FAILURE(run("setupForward"));
  ASSERT_NO_FATAL_FAILURE(run("setupSave"));
  ASSERT_NE(waitForWidget("studentsEmptyState"), nullptr);
  ASSERT_NO_FATAL_FAILURE(run("emptyStateAction"));
  ASSERT_NO_FATAL_FAILURE(nameNode(kStage));
  // The tree by its keys: the stage's menu adds a grade, the grade's a class.
  ASSERT_TRUE(waitFor([&] { return tree() != nullptr; }, "the tree"));
  ASSERT_NO_FATAL_FAILURE(tabTo("studentsTreeList"));
  ASSERT_EQ(currentRow(), kStage);
  ASSERT_NO_FATAL_FAILURE(rowAction(QStringLiteral("إضافة صف")));
  ASSERT_NO_FATAL_FAILURE(nameNode(kGrade));
  ASSERT_EQ(keys(), tree()->list()) << "the keys come back to the tree";
  press(Qt::Key_Left); // opens the stage
  press(Qt::Key_Left); // into it
  QTest::qWait(150);   // the tree shows a change a moment after it
  settle();
  ASSERT_NO_FATAL_FAILURE(arrowTo(kGrade));
  ASSERT_NO_FATAL_FAILURE(rowAction(QStringLiteral("إضافة فصل")));
  ASSERT_NO_FATAL_FAILURE(nameNode(kClass));
}

void KeysRoad::addStudents() {
  press(Qt::Key_Left); // opens the grade
  QTest::qWait(150);
  settle();
  press(Qt::Key_Left);
  ASSERT_EQ(currentRow(), kClass);
  for (const auto& [name, number] : kStudents) {
    ASSERT_NO_FATAL_FAILURE(rowAction(QStringLiteral("إضافة طالب")));
    ASSERT_NE(waitForWidget("studentFormDialog", 10), nullptr);
    ASSERT_EQ(keys()->objectName(), "studentNameField") << "the form opens with the keys in the name";
    type(name);
    ASSERT_NO_FATAL_FAILURE(fill("studentNumberField", number));
    ASSERT_NO_FATAL_FAILURE(run("studentFormSave"));
    ASSERT_TRUE(
        waitFor([&] { return find("studentFormDialog") == nullptr; }, "the student form to close", 10));
  }
  EXPECT_EQ(store::StudentRepository().getAll(schoolId_).size(), kStudents.size());
}

void KeysRoad::createExam() {
  ASSERT_NO_FATAL_FAILURE(run("nav_exams"));
  // Exams live in folders: a folder first, then the exam inside it.
  ASSERT_NO_FATAL_FAILURE(run("examsNewFolder"));
  ASSERT_NE(waitForWidget("inputDialogField", 10), nullptr);
  ASSERT_EQ(keys()->objectName(), "inputDialogField");
  type(kFolder);
  // Return does not close this dialog: its "حفظ" does.
  ASSERT_NO_FATAL_FAILURE(run("inputDialogSave"));
  ASSERT_TRUE(waitFor([&] { return find("inputDialogField") == nullptr; }, "the name dialog to close", 10));
  ASSERT_NO_FATAL_FAILURE(tabTo(
      [](QWidget* w) {
        return w->parentWidget() != nullptr && w->parentWidget()->objectName().startsWith("folderTile_");
      },
      "the folder's tile"));
  press(Qt::Key_Return);
  ASSERT_NE(waitForWidget("examsEmptyFolder", 10), nullptr);
  ASSERT_NO_FATAL_FAILURE(run("examsAddExam"));
  ASSERT_NE(waitForWidget("examEditInfoSheet", 10), nullptr);
  ASSERT_EQ(keys()->objectName(), "infoNameField") << "the sheet opens with the keys in the name";
  type(kExamName);
  ASSERT_NO_FATAL_FAILURE(fill("infoCourseField", QStringLiteral("الرياضيات")));
  // The scope: the grade and its class, each chosen by the arrows.
  for (const char* tier : {"orgScopeTier0", "orgScopeTier1"}) {
    ASSERT_NE(waitForWidget<QComboBox>(tier, 10), nullptr) << tier;
    ASSERT_NO_FATAL_FAILURE(tabTo(QString::fromUtf8(tier)));
    press(Qt::Key_Down);
  }
  ASSERT_NO_FATAL_FAILURE(run("infoSave"));
  ASSERT_NE(waitForWidget("examCanvasDesigner"), nullptr) << "a new exam opens in the designer";
}

void KeysRoad::designExam() {
  // Five multiple-choice questions and nothing else.
  ASSERT_NO_FATAL_FAILURE(run("tab-1"));
  ASSERT_NO_FATAL_FAILURE(stepTo("count-mcq", kQuestions));
  ASSERT_NO_FATAL_FAILURE(stepTo("count-trueFalse", 0));
  ASSERT_NO_FATAL_FAILURE(stepTo("count-matching", 0));
  // The key: each question's strip of options, one stop, its option chosen by the arrows.
  ASSERT_NO_FATAL_FAILURE(run("tab-2"));
  ASSERT_NO_FATAL_FAILURE(run("sectionTitle-1"));
  for (int q = 0; q < kQuestions; ++q) {
    const QString strip = QStringLiteral("answerOptions-%1").arg(q);
    ASSERT_NE(waitForWidget(strip, 10), nullptr) << q;
    ASSERT_NO_FATAL_FAILURE(tabTo(strip));
    press(Qt::Key_Home);
    for (int i = 0; i < keyOf(q); ++i)
      press(layoutOnward());
    press(Qt::Key_Space);
    auto* chosen = find<grades::OptionStrip>(strip);
    ASSERT_NE(chosen, nullptr);
    ASSERT_EQ(chosen->selected(), keyOf(q)) << q;
  }
  press(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return dialogs_->top() == nullptr; }, "the answer sheet to close", 10));
  // A mark a question.
  ASSERT_NO_FATAL_FAILURE(fill("totalGradeField", QString::number(kQuestions)));
  ASSERT_NO_FATAL_FAILURE(run("distributeTotalButton"));
  ASSERT_NO_FATAL_FAILURE(run("distributeSection-1"));
}

void KeysRoad::printSheets() {
  ASSERT_NO_FATAL_FAILURE(run("saveButton"));
  settle();
  if (find("validationWarnGoOn") != nullptr) {
    std::fprintf(stderr, "[keys road] the designer warns:\n%s\n", dialogs_->text().toStdString().c_str());
    ASSERT_NO_FATAL_FAILURE(run("validationWarnGoOn"));
  }
  ASSERT_EQ(find("refusalOk"), nullptr) << "the save is refused: " << dialogs_->text().toStdString();
  ASSERT_NO_FATAL_FAILURE(run("savedExport"));
  ASSERT_NE(waitForWidget("exportResultOk", 60), nullptr) << dialogs_->text().toStdString();
  ASSERT_NO_FATAL_FAILURE(run("exportResultOk"));
  ASSERT_TRUE(waitFor([&] { return find("examCanvasDesigner") == nullptr; }, "the designer to close"));
}

// Student k answers the first 2 + k questions right and the rest wrong; the first marks
// question 3 (the third) faintly with its key's option, which the reading leaves for review.
void KeysRoad::fillAndScan() {
  const model::Exam exam = storedExam();
  ASSERT_TRUE(exam.config.has_value());
  const auto printDir = store::ExamFolderService(kSchool.toStdString()).getPrintDirPath(exam);
  std::filesystem::path pdf;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(printDir))
    if (entry.path().extension() == ".pdf" && entry.path().filename().string().find("أوراق") == 0)
      pdf = entry.path();
  ASSERT_FALSE(pdf.empty()) << "no students' sheets in " << printDir;
  scans_ = work_.path() / "scans";
  const auto pages =
      fillSheets(pdf, *exam.config, scans_, 150, [&](const QString& text) -> std::optional<RoadAnswers> {
        for (std::size_t k = 0; k < kStudents.size(); ++k) {
          if (!text.contains(kStudents[k].first)) continue;
          RoadAnswers a;
          double score = 0;
          for (int q = 0; q < kQuestions; ++q) {
            const bool right = q < 2 + static_cast<int>(k);
            // The faint mark is the key's option: counted once the review sets it.
            const bool faint = k == 0 && q == 2;
            if (faint) {
              a.light[q] = keyOf(q);
            } else {
              a.firm[q] = right ? keyOf(q) : (keyOf(q) + 1) % 4;
            }
            score += right || faint ? 1 : 0;
          }
          expected_[kStudents[k].first] = score;
          return a;
        }
        return std::nullopt;
      });
  EXPECT_EQ(pages.size(), kStudents.size()) << "one sheet a student";
}

void KeysRoad::correct() {
  // The exam's card in its folder, its folder page, the correct step.
  ASSERT_NO_FATAL_FAILURE(
      tabTo([](QWidget* w) { return qobject_cast<library::ExamCard*>(w) != nullptr; }, "the exam's card"));
  press(Qt::Key_Return);
  ASSERT_NO_FATAL_FAILURE(run("stepTile_3"));
  ASSERT_NO_FATAL_FAILURE(run("startCorrection"));
  // The correction screen asks for the folder of scans.
  answerNextFileDialog(QString::fromStdString(scans_.string()));
  ASSERT_NO_FATAL_FAILURE(run("pickFolderButton"));
  ASSERT_NE(waitForWidget("confirmDialogConfirm", 20), nullptr) << visibleButtons();
  ASSERT_NO_FATAL_FAILURE(run("confirmDialogConfirm"));
  QPointer<review::ExamCorrectionScreen> screen;
  ASSERT_TRUE(waitFor([&] { return (screen = correction()) != nullptr; }, "the correction screen"));
  ASSERT_TRUE(waitFor(
      [&] {
        const auto* c = screen->controller();
        return c != nullptr && c->state().phase == correction::CorrectionPhase::done;
      },
      "the scan to be read", 60));
  settle();
  ASSERT_EQ(screen->controller()->state().papers.size(), kStudents.size());
}

void KeysRoad::review() {
  const auto* controller = correction()->controller();
  ASSERT_NO_FATAL_FAILURE(correctionAction(QStringLiteral("المراجعة")));
  ASSERT_NE(waitForWidget<review::ReviewQueueView>("reviewQueueView"), nullptr);
  const auto paperOf = [&]() -> const model::ScannedPaper* {
    for (const auto& paper : controller->state().papers)
      if (paper.matchedStudent && QString::fromStdString(paper.matchedStudent->name) == kStudents[0].first)
        return &paper;
    return nullptr;
  };
  ASSERT_NE(paperOf(), nullptr);
  ASSERT_TRUE(paperOf()->scoring.has_value());
  ASSERT_FALSE(paperOf()->scoring->flaggedQuestions.empty()) << "the faint mark is held for review";
  // The doubtful paper's page in the detail pane: the keys start on the doubtful question;
  // the arrows go to the key's option, and Space counts it.
  ASSERT_NO_FATAL_FAILURE(tabTo(
      [](QWidget* w) {
        return qobject_cast<review::InteractivePaperView*>(w) != nullptr && w->parentWidget() != nullptr &&
               w->window()->findChild<QWidget*>("reviewPaper") != nullptr &&
               w->window()->findChild<QWidget*>("reviewPaper")->isAncestorOf(w);
      },
      "the doubtful paper's page"));
  auto* page = qobject_cast<review::InteractivePaperView*>(keys());
  const auto at = page->keyBubble();
  ASSERT_TRUE(at.has_value());
  const auto key = controller->answerKey()->getAnswer(at->questionNumber);
  ASSERT_TRUE(key.has_value() && !key->correctOptions.empty());
  for (int i = 0; i < 4 && page->keyBubble()->optionIndex > 0; ++i)
    press(Qt::Key_Left);
  for (int i = 0; i < 4 && page->keyBubble()->optionLabel != key->correctOptions.front(); ++i)
    press(Qt::Key_Right);
  ASSERT_EQ(page->keyBubble()->optionLabel, key->correctOptions.front());
  press(Qt::Key_Space);
  ASSERT_NE(paperOf(), nullptr);
  EXPECT_TRUE(paperOf()->scoring->flaggedQuestions.empty());
  EXPECT_DOUBLE_EQ(paperOf()->scoring->totalScore, expected_[kStudents[0].first]);
}

void KeysRoad::finalise() {
  ASSERT_NO_FATAL_FAILURE(run("reviewQueueBack"));
  ASSERT_TRUE(waitFor([&] { return find("reviewQueueView") == nullptr; }, "the queue to close"));
  ASSERT_NO_FATAL_FAILURE(correctionAction(QStringLiteral("إنهاء وحفظ")));
  ASSERT_NE(waitForWidget("finalizeDialog"), nullptr);
  ASSERT_NO_FATAL_FAILURE(run("finalizeConfirm"));
  const auto* controller = correction()->controller();
  ASSERT_TRUE(
      waitFor([&] { return controller->savedSession() != nullptr && controller->savedSession()->finalized; },
              "the results saved for good", 10));
  for (const auto& paper : controller->state().papers) {
    ASSERT_TRUE(paper.matchedStudent && paper.scoring);
    EXPECT_DOUBLE_EQ(paper.scoring->totalScore, expected_[QString::fromStdString(paper.matchedStudent->name)])
        << paper.matchedStudent->name;
  }
}

void KeysRoad::exportResults() {
  ASSERT_NO_FATAL_FAILURE(correctionAction(QStringLiteral("تصدير")));
  ASSERT_NO_FATAL_FAILURE(run("format_0"));
  ASSERT_NO_FATAL_FAILURE(run("filter_0")); // every student
  ASSERT_NO_FATAL_FAILURE(run("columnsExport"));
  auto* name = waitForWidget<QLabel>("exportFileName", 60);
  ASSERT_NE(name, nullptr) << dialogs_->text().toStdString();
  const std::string fileName = kit::withoutBidiControls(name->text()).toStdString();
  ASSERT_NO_FATAL_FAILURE(run("exportOk"));
  std::filesystem::path written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path()))
    if (entry.is_regular_file() && entry.path().filename().string() == fileName) written = entry.path();
  EXPECT_FALSE(written.empty()) << "no file " << fileName;
}

// One committee for every student, and its roster as PDF.
void KeysRoad::makeCommittees() {
  ASSERT_NO_FATAL_FAILURE(backToHome());
  ASSERT_NO_FATAL_FAILURE(run("nav_committees"));
  ASSERT_NO_FATAL_FAILURE(run("createCommittees"));
  ASSERT_NE(waitForWidget("committeeCountField", 10), nullptr);
  ASSERT_EQ(keys()->objectName(), "committeeCountField");
  press(Qt::Key_A, Qt::ControlModifier);
  type("1");
  ASSERT_NO_FATAL_FAILURE(run("dialogConfirm"));
  ASSERT_NE(waitForWidget("exportDocs"), nullptr) << "the students were not seated";
  ASSERT_NO_FATAL_FAILURE(run("exportDocs"));
  ASSERT_NO_FATAL_FAILURE(run("docRoster"));
  ASSERT_NE(waitForWidget("headerSubject", 10), nullptr);
  ASSERT_EQ(keys()->objectName(), "headerSubject") << "the header opens with the keys in its first field";
  type(QStringLiteral("الرياضيات"));
  ASSERT_NO_FATAL_FAILURE(run("dialogConfirm"));
  QPdfDocument document;
  ASSERT_NO_FATAL_FAILURE(waitForRoster(kSchool, document));
  const QString text = document.getAllText(0).text();
  for (const auto& [student, number] : kStudents)
    EXPECT_TRUE(text.contains(student)) << student.toStdString() << " is not on the roster";
}

TEST_F(KeysRoad, ATeacherByTheKeysAloneFromAnEmptyHomeToExportedResultsAndCommittees) {
  ASSERT_NO_FATAL_FAILURE(step("acceptTerms", [this] { acceptTerms(); }));
  ASSERT_NO_FATAL_FAILURE(step("createSchool", [this] { createSchool(); }));
  ASSERT_NO_FATAL_FAILURE(step("setUpStructure", [this] { setUpStructure(); }));
  ASSERT_NO_FATAL_FAILURE(step("addStudents", [this] { addStudents(); }));
  ASSERT_NO_FATAL_FAILURE(step("createExam", [this] { createExam(); }));
  ASSERT_NO_FATAL_FAILURE(step("designExam", [this] { designExam(); }));
  ASSERT_NO_FATAL_FAILURE(step("printSheets", [this] { printSheets(); }));
  ASSERT_NO_FATAL_FAILURE(step("fillAndScan", [this] { fillAndScan(); }));
  ASSERT_NO_FATAL_FAILURE(step("correct", [this] { correct(); }));
  ASSERT_NO_FATAL_FAILURE(step("review", [this] { review(); }));
  ASSERT_NO_FATAL_FAILURE(step("finalise", [this] { finalise(); }));
  ASSERT_NO_FATAL_FAILURE(step("exportResults", [this] { exportResults(); }));
  ASSERT_NO_FATAL_FAILURE(step("makeCommittees", [this] { makeCommittees(); }));
  EXPECT_EQ(mice_.events, 0) << "a mouse event reached the program: " << mice_.last;
  std::fprintf(stderr, "[keys road] %d presses of Tab\n", stops_);
}

} // namespace
} // namespace veskar::testing

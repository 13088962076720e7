// A teacher's whole road through the windows, from an empty HOME at the smallest
// window: the terms, a school of their own with its profile and logo, its structure
// and students, an exam designed and printed, the students' sheets filled in and
// scanned, the scan corrected and reviewed, the results exported and read back, the
// committees' roster printed; then a backup with a passphrase, a student added after
// it, the backup restored, and what the program shows once started again.
#include "whole_road_fixture.h"
#include "whole_road_sheets.h"

#include "core/bidi.h"
#include "grades/ui/answer_option_circle.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/direction_glyphs.h"
#include "library/ui/exam_card.h"
#include "review/paper_geometry.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/interactive_paper_view.h"
#include "review/ui/review_queue_cards.h"
#include "review/ui/review_queue_view.h"
#include "store/app_directories.h"
#include "store/exam_dir/exam_folder_service.h"
#include "store/library/exam_repository.h"
#include "store/registry/database_manager.h"
#include "store/school/student_repository.h"
#include "students/services/workbook/xlsx_reader.h"
#include "students/ui/students_tree_view.h"
#include "students/workbook/xlsx_file.h"
#include "support/glyph_direction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPdfDocument>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <functional>
#include <set>

namespace veskar::testing {
namespace {

const QString kSchool = QStringLiteral("مدرسة الأمل");
const QString kStage = QStringLiteral("المرحلة الابتدائية");
const QString kGrade = QStringLiteral("الصف الخامس");
const QString kExamName = QStringLiteral("اختبار العلوم الأول");
constexpr int kMcqCount = 20;
constexpr int kEssayMax = 5;
// The school's logo: one colour that nothing else on the documents has.
const QColor kLogoColour(255, 0, 200);

// How many pixels of the logo's colour the top fifth of the document's first page
// holds, drawn at 100 pixels an inch.
int logoPixelsInHeader(QPdfDocument& document) {
  const QSizeF points = document.pagePointSize(0);
  const QImage page = document.render(0, (points * 100 / 72).toSize());
  int found = 0;
  for (int y = 0; y < page.height() / 5; ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      found += std::abs(c.red() - kLogoColour.red()) + std::abs(c.green() - kLogoColour.green()) +
                   std::abs(c.blue() - kLogoColour.blue()) <
               40;
    }
  return found;
}

// The ten students: six typed into the form, four imported from a workbook, across
// the two classes.
struct RoadStudent {
  QString name;
  QString number;
  bool imported;
};
// A student added after the backup: the restore takes them away again.
const RoadStudent kLateStudent{QStringLiteral("سامي رامي"), "5011", false};
// With a space inside: the passphrase is used exactly as typed.
const QString kPassphrase = QStringLiteral("سر المدرسة 2024");
const std::vector<RoadStudent> kStudents = {
    {QStringLiteral("أحمد علي"), "5001", false},    {QStringLiteral("سارة محمود"), "5002", false},
    {QStringLiteral("يوسف حسن"), "5003", false},    {QStringLiteral("مريم خالد"), "5004", false},
    {QStringLiteral("عمر إبراهيم"), "5005", false}, {QStringLiteral("ليلى سمير"), "5006", false},
    {QStringLiteral("كريم نبيل"), "5007", true},    {QStringLiteral("هدى فؤاد"), "5008", true},
    {QStringLiteral("زياد منصور"), "5009", true},   {QStringLiteral("نور عادل"), "5010", true},
};

class WholeRoad : public WholeRoadTest {
protected:
  students::StudentsTreeView* tree() const { return find<students::StudentsTreeView>("studentsTreeView"); }
  int treeRow(const QString& name) const {
    const auto& rows = tree()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      const std::string& text = r.kind == students::TreeRowKind::node ? r.node.name : r.student.name;
      if ((r.kind == students::TreeRowKind::node || r.kind == students::TreeRowKind::student) &&
          QString::fromStdString(text) == name)
        return static_cast<int>(i);
    }
    return -1;
  }
  // Taps one of the action icons at the end of a node's row.
  void tapNodeAction(const QString& node, int action) {
    int row = -1;
    ASSERT_TRUE(waitFor([&] { return tree() != nullptr && (row = treeRow(node)) >= 0; }, "a tree row", 10))
        << node.toStdString();
    const QRect r = tree()->nodeActionRect(row, action);
    ASSERT_FALSE(r.isEmpty());
    clickWidget(tree()->list()->viewport(), r.center());
  }
  // Taps a node's row away from its actions: it opens or closes.
  void tapNodeRow(const QString& node) {
    int row = -1;
    ASSERT_TRUE(waitFor([&] { return tree() != nullptr && (row = treeRow(node)) >= 0; }, "a tree row", 10))
        << node.toStdString();
    const QRect r = tree()->rowRect(row);
    ASSERT_FALSE(r.isEmpty());
    // The name's end of the row (right to left: the right).
    ASSERT_NO_FATAL_FAILURE(clickWidget(tree()->list()->viewport(), QPoint(r.right() - 40, r.center().y())));
  }
  // The students the tree shows once the stage, the grade and both classes are open.
  std::set<QString> studentsShown() {
    for (const QString& node : {kStage, kGrade, QStringLiteral("فصل أ"), QStringLiteral("فصل ب")}) {
      const int row = treeRow(node);
      if (row < 0) continue;
      // An open node shows rows of its own under it, past the divider: its children,
      // or a class's header and students.
      const auto& rows = tree()->rows();
      const auto& self = rows[static_cast<std::size_t>(row)];
      std::size_t next = static_cast<std::size_t>(row) + 1;
      while (next < rows.size() && rows[next].kind == students::TreeRowKind::divider)
        ++next;
      const bool open = next < rows.size() &&
                        (rows[next].kind == students::TreeRowKind::node ? rows[next].depth > self.depth
                                                                        : rows[next].node.id == self.node.id);
      if (open) continue;
      const std::size_t before = rows.size();
      tapNodeRow(node);
      // The tree follows a moment later.
      waitFor([&] { return tree()->rows().size() != before; }, "the node to open", 5);
    }
    std::set<QString> shown;
    for (const auto& r : tree()->rows())
      if (r.kind == students::TreeRowKind::student) shown.insert(QString::fromStdString(r.student.name));
    return shown;
  }
  // The names, one after the other, for a failure's message.
  static std::string namesOf(const std::set<QString>& names) {
    std::string out;
    for (const QString& name : names)
      out += " [" + name.toStdString() + "]";
    return out;
  }
  std::string treeText() const {
    std::string out;
    for (const auto& r : tree()->rows())
      out += "\n  " + std::to_string(static_cast<int>(r.kind)) + " " + r.node.name + " " + r.student.name;
    return out;
  }
  // Adds a student in that class through the header's "إضافة طالب".
  void addStudent(const RoadStudent& s, const QString& leaf) {
    ASSERT_NO_FATAL_FAILURE(headerAction(QStringLiteral("إضافة طالب")));
    ASSERT_NO_FATAL_FAILURE(clickText(leaf));
    ASSERT_NE(waitForWidget("studentFormDialog"), nullptr);
    ASSERT_NO_FATAL_FAILURE(typeInto("studentNameField", s.name));
    ASSERT_NO_FATAL_FAILURE(typeInto("studentNumberField", s.number));
    ASSERT_NO_FATAL_FAILURE(click("studentFormSave"));
    waitFor([&] { return find("studentFormDialog") == nullptr; }, "the student form to close");
  }
  // The label of a class's path in the class choice.
  static QString leafPath(const QString& leaf) {
    const QString step = " " + kit::chevronText(kit::Heading::onward) + " ";
    return kStage + step + kGrade + step + leaf;
  }
  // Back from pushed screens, by their back buttons, to the home page's navigation.
  void backToHome() {
    const auto navInSight = [&] {
      auto* nav = find("nav_account");
      return nav != nullptr && nav->visibleRegion().contains(nav->rect().center());
    };
    for (int guard = 0; guard < 5 && !navInSight(); ++guard) {
      QAbstractButton* back = nullptr;
      for (auto* b : window_->findChildren<QAbstractButton*>())
        if (b->isVisible() && !b->visibleRegion().isEmpty() &&
            (b->toolTip() == QStringLiteral("رجوع") || b->accessibleName() == QStringLiteral("رجوع")))
          back = b;
      ASSERT_NE(back, nullptr) << "no way back;" << visibleButtons();
      ASSERT_NO_FATAL_FAILURE(clickWidget(back));
      dialogs_->finishAnimations();
      settle();
    }
    ASSERT_TRUE(navInSight()) << visibleButtons();
  }
  // Adds a node in the node dialog that is open.
  void nameNode(const QString& name) {
    ASSERT_NE(waitForWidget("nodeDialog"), nullptr);
    ASSERT_NO_FATAL_FAILURE(typeInto("nodeNameField", name));
    ASSERT_NO_FATAL_FAILURE(click("nodeDialogSave"));
    waitFor([&] { return find("nodeDialog") == nullptr; }, "the node dialog to close");
  }

  // The correction screen once it is pushed.
  review::ExamCorrectionScreen* correctionScreen() {
    review::ExamCorrectionScreen* screen = nullptr;
    waitFor([&] { return (screen = window_->findChild<review::ExamCorrectionScreen*>()) != nullptr; },
            "the correction screen");
    return screen;
  }
  // The exam's card once the folder page shows it.
  library::ExamCard* examCard() {
    library::ExamCard* card = nullptr;
    waitFor(
        [&] {
          const auto cards = window_->findChildren<library::ExamCard*>();
          card = cards.isEmpty() ? nullptr : cards.front();
          return card != nullptr && card->isVisible();
        },
        "the exam card");
    return card != nullptr && card->isVisible() ? card : nullptr;
  }
  // The first visible widget whose name starts with `prefix`.
  template <typename T = QWidget>
  T* findPrefixed(const QString& prefix) const {
    for (T* w : window_->findChildren<T*>())
      if (w->isVisible() && w->objectName().startsWith(prefix)) return w;
    return nullptr;
  }
  // Picks the first entry of a scope choice with the keyboard.
  void pickFirst(const QString& comboName) {
    auto* combo = waitForWidget<QComboBox>(comboName, 10);
    ASSERT_NE(combo, nullptr) << comboName.toStdString();
    ASSERT_GT(combo->height(), 0) << comboName.toStdString() << " has no height";
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Down);
    settle();
    ASSERT_EQ(combo->currentIndex(), 0) << comboName.toStdString();
  }
  // Presses a stepper's plus or minus button until it shows `target`.
  void stepTo(const QString& stepper, int target) {
    auto* box = waitForWidget(stepper, 10);
    ASSERT_NE(box, nullptr) << stepper.toStdString();
    auto* value = box->findChild<QLabel*>("stepperValue");
    for (int guard = 0; guard < 200 && value->text().toInt() != target; ++guard) {
      auto* button =
          box->findChild<QAbstractButton*>(value->text().toInt() < target ? "stepperPlus" : "stepperMinus");
      ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }, "the stepper", 5))
          << stepper.toStdString() << " stops at " << value->text().toStdString();
      ASSERT_NO_FATAL_FAILURE(clickWidget(button));
    }
    ASSERT_EQ(value->text().toInt(), target) << stepper.toStdString();
  }

  // Runs one stretch of the road and tells how long it took.
  void step(const char* name, const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    std::fprintf(stderr, "[road] %s\n", name);
    run();
    std::fprintf(stderr, "[road] %s: %lld ms\n", name, static_cast<long long>(clock.elapsed()));
  }

  // The header's path inside a folder reads from the right, the school then the folder,
  // and the chevron between them, as drawn, points onward: to the left.
  void expectHeaderPathPointsOnward();
  void acceptTerms();
  void createSchool();
  void setSchoolProfile();
  void setUpStructure();
  void addStudents();
  void createExam();
  void designExam();
  void printSheets();
  void fillAndScan();
  void correct();
  void review();
  void finalise();
  void exportAndReadBack();
  void printCommitteeRoster();
  void backUp();
  void addAStudentAfterTheBackup();
  void restoreTheBackup();
  void seeWhatARestartShows();
  // Exports the results in that format (the choice's row) for every student: the file written.
  void exportResults(int format, std::filesystem::path& written);
  // Presses the correction screen's action whose label starts with `label`.
  void correctionAction(const QString& label);
  // The correction screen's finish action when it reads as finished results, or null.
  QWidget* finishAction() const {
    auto* correction = window_->findChild<review::ExamCorrectionScreen*>();
    if (correction == nullptr) return nullptr;
    for (auto* b : correction->findChildren<QAbstractButton*>("actionButton"))
      if (b->isVisible() && b->accessibleName() == QStringLiteral("إنهاء (محدَّث)")) return b;
    return nullptr;
  }

  // The exam as the library holds it.
  model::Exam storedExam() const {
    const auto exams = store::ExamRepository().getAll(schoolId_);
    for (const auto& e : *exams)
      if (e.config && QString::fromStdString(e.config->examName) == kExamName) return e;
    ADD_FAILURE() << "the exam is not in the library";
    return {};
  }
  store::ExamFolderService folders() const { return store::ExamFolderService(kSchool.toStdString()); }

  // The expected marks of each student by name, filled in as the sheets are.
  std::map<QString, double> expected_;
  std::filesystem::path scans_;

  std::string schoolId_;
  std::filesystem::path backup_;
};

void WholeRoad::acceptTerms() {
  auto* gate = waitForWidget("termsGatePage", 10);
  ASSERT_NE(gate, nullptr) << "an empty HOME starts at the terms";
  auto* documents = find<QScrollArea>("termsDocumentsCard");
  ASSERT_NE(documents, nullptr);
  // Read to the end with the keyboard, then consent and accept.
  documents->setFocus();
  for (int i = 0;
       i < 200 && documents->verticalScrollBar()->value() < documents->verticalScrollBar()->maximum(); ++i)
    QTest::keyClick(documents, Qt::Key_PageDown);
  settle();
  ASSERT_NO_FATAL_FAILURE(click("termsConsentBox"));
  ASSERT_TRUE(find<QCheckBox>("termsConsentBox")->isChecked());
  ASSERT_NO_FATAL_FAILURE(click("termsAcceptButton"));
  ASSERT_TRUE(waitFor([&] { return window_->currentRoute() == "/home"; }, "the home page"));
  // A fresh install has nothing to back up: no reminder.
  QTest::qWait(50);
  settle();
  EXPECT_EQ(find("backupReminderLater"), nullptr) << "a fresh install is reminded to back up";
  if (find("backupReminderLater") != nullptr) {
    ASSERT_NO_FATAL_FAILURE(click("backupReminderLater"));
  }
}

void WholeRoad::createSchool() {
  auto* form = waitForWidget("firstSchoolForm", 10);
  ASSERT_NE(form, nullptr) << "an empty registry shows the first-school form";
  // Nothing typed: refused with a message, nothing registered.
  ASSERT_NO_FATAL_FAILURE(click("firstSchoolSave"));
  auto* error = find<QLabel>("firstSchoolError");
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->text().isEmpty());
  EXPECT_TRUE(store::DatabaseManager::getAllDatabases().empty());
  ASSERT_NO_FATAL_FAILURE(typeInto("firstSchoolName", "  " + kSchool + "  "));
  ASSERT_NE(find("firstSchoolColour"), nullptr);
  ASSERT_NO_FATAL_FAILURE(click("firstSchoolSave"));
  ASSERT_TRUE(waitFor([&] { return find("examsPage") != nullptr; }, "the exams view"));
  const auto active = store::DatabaseManager::getActiveDatabase();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(QString::fromStdString(active->name), kSchool) << "the name is trimmed";
  schoolId_ = active->id;
}

// The profile from the schools card in the settings: two of its texts and a logo.
void WholeRoad::setSchoolProfile() {
  QImage logo(96, 96, QImage::Format_RGB32);
  logo.fill(kLogoColour);
  const QString file = QString::fromStdString((work_ / "logo.png").string());
  ASSERT_TRUE(logo.save(file, "PNG"));
  ASSERT_NO_FATAL_FAILURE(click("nav_account"));
  ASSERT_NE(waitForWidget("settingsPage"), nullptr);
  ASSERT_NO_FATAL_FAILURE(click("schoolProfile_0"));
  ASSERT_NE(waitForWidget("schoolProfileForm"), nullptr);
  ASSERT_NO_FATAL_FAILURE(typeInto("schoolProfileMinistryNumber", "40123"));
  ASSERT_NO_FATAL_FAILURE(typeInto("schoolProfileCity", QStringLiteral("القاهرة")));
  answerNextFileDialog(file);
  ASSERT_NO_FATAL_FAILURE(click("schoolProfilePickLogo"));
  ASSERT_NE(waitForWidget("schoolProfileRemoveLogo", 10), nullptr) << "the logo was not taken";
  ASSERT_NO_FATAL_FAILURE(click("schoolProfileSave"));
  ASSERT_TRUE(waitFor([&] { return find("schoolProfileForm") == nullptr; }, "the profile form to close"));
}

void WholeRoad::setUpStructure() {
  ASSERT_NO_FATAL_FAILURE(click("nav_students"));
  // The wizard: the school template (stage, grade, class) as it comes.
  ASSERT_NE(waitForWidget("orgStructureSetup"), nullptr);
  ASSERT_NO_FATAL_FAILURE(click("setupForward"));
  ASSERT_NO_FATAL_FAILURE(click("setupForward"));
  ASSERT_NO_FATAL_FAILURE(click("setupSave"));
  ASSERT_NE(waitForWidget("studentsEmptyState"), nullptr);
  ASSERT_NO_FATAL_FAILURE(click("emptyStateAction"));
  ASSERT_NO_FATAL_FAILURE(nameNode(kStage));
  ASSERT_NO_FATAL_FAILURE(tapNodeAction(kStage, 0));
  ASSERT_NO_FATAL_FAILURE(nameNode(kGrade));
  for (const char* chip : {"أ", "ب"}) {
    ASSERT_NO_FATAL_FAILURE(tapNodeAction(kGrade, 0));
    ASSERT_NO_FATAL_FAILURE(clickText(QString::fromUtf8(chip)));
    ASSERT_NO_FATAL_FAILURE(click("nodeDialogSave"));
    waitFor([&] { return find("nodeDialog") == nullptr; }, "the node dialog to close");
  }
  EXPECT_GE(treeRow(QStringLiteral("فصل أ")), 0);
  EXPECT_GE(treeRow(QStringLiteral("فصل ب")), 0);
}

void WholeRoad::addStudents() {
  // Six by the form, three in each class.
  int typed = 0;
  for (const RoadStudent& s : kStudents) {
    if (s.imported) continue;
    ASSERT_NO_FATAL_FAILURE(
        addStudent(s, leafPath(typed++ < 3 ? QStringLiteral("فصل أ") : QStringLiteral("فصل ب"))));
  }
  // Four from a workbook into the second class.
  std::vector<std::vector<std::string>> rows = {{"الاسم", "رقم الطالب"}};
  for (const RoadStudent& s : kStudents)
    if (s.imported) rows.push_back({s.name.toStdString(), s.number.toStdString()});
  const auto book = work_.path() / "students.xlsx";
  students::workbook::writeTextWorkbook(book, "الطلاب", rows);
  ASSERT_NO_FATAL_FAILURE(tapNodeAction(QStringLiteral("فصل ب"), 1));
  ASSERT_NE(waitForWidget("studentImportDialog"), nullptr);
  answerNextFileDialog(QString::fromStdString(book.string()));
  ASSERT_NO_FATAL_FAILURE(clickText(QStringLiteral("اختيار ملف")));
  ASSERT_NO_FATAL_FAILURE(clickText(QStringLiteral("استيراد 4 طلاب")));
  waitFor([&] { return find("studentImportDialog") == nullptr; }, "the import dialog to close");
  EXPECT_EQ(store::StudentRepository().getAll(schoolId_).size(), kStudents.size());
}

void WholeRoad::expectHeaderPathPointsOnward() {
  auto* path = find("breadcrumbRow");
  ASSERT_NE(path, nullptr) << "no folder path in the header";
  auto* school = path->findChild<QWidget*>("crumbSchool");
  QWidget* inside = nullptr;
  for (auto* crumb : path->findChildren<QWidget*>())
    if (crumb->objectName().startsWith("crumb_") && crumb->isVisible()) inside = crumb;
  ASSERT_TRUE(school != nullptr && inside != nullptr);
  EXPECT_GT(school->mapTo(window_.get(), QPoint()).x(), inside->mapTo(window_.get(), QPoint()).x());
  dialogs_->finishAnimations();
  const QImage drawn = window_->grab().toImage();
  int chevrons = 0;
  for (auto* label : path->findChildren<QLabel*>()) {
    if (label->pixmap().isNull() || label->pixmap().width() != 16 || !label->isVisible()) continue;
    ++chevrons;
    const QRect at(label->mapTo(window_.get(), QPoint()), label->size());
    EXPECT_TRUE(drawnGlyphPointsLeft(drawn.copy(at), true)) << "the header's chevron points right";
  }
  EXPECT_EQ(chevrons, 1) << "one chevron between the school and its folder";
}

void WholeRoad::createExam() {
  ASSERT_NO_FATAL_FAILURE(click("nav_exams"));
  // Exams live in folders: a folder first, then the exam inside it.
  ASSERT_NO_FATAL_FAILURE(click("examsNewFolder"));
  ASSERT_NO_FATAL_FAILURE(typeInto("inputDialogField", QStringLiteral("الفصل الأول")));
  ASSERT_NO_FATAL_FAILURE(click("inputDialogSave"));
  QWidget* folder = nullptr;
  ASSERT_TRUE(waitFor([&] { return (folder = findPrefixed("folderTile_")) != nullptr; }, "the folder tile"));
  ASSERT_NO_FATAL_FAILURE(clickWidget(folder));
  ASSERT_NE(waitForWidget("examsEmptyFolder"), nullptr);
  ASSERT_NO_FATAL_FAILURE(expectHeaderPathPointsOnward());
  ASSERT_NO_FATAL_FAILURE(click("examsAddExam"));
  ASSERT_NE(waitForWidget("examEditInfoSheet"), nullptr);
  ASSERT_NO_FATAL_FAILURE(typeInto("infoNameField", kExamName));
  ASSERT_NO_FATAL_FAILURE(typeInto("infoCourseField", QStringLiteral("العلوم")));
  // The scope: the grade, both classes.
  ASSERT_NO_FATAL_FAILURE(pickFirst("orgScopeTier0"));
  ASSERT_NO_FATAL_FAILURE(pickFirst("orgScopeTier1"));
  ASSERT_NO_FATAL_FAILURE(click("infoSave"));
  ASSERT_NE(waitForWidget("examCanvasDesigner"), nullptr) << "a new exam opens in the designer";
}

void WholeRoad::designExam() {
  ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("tab-%1").arg(1)));
  ASSERT_NO_FATAL_FAILURE(stepTo("count-mcq", kMcqCount));
  ASSERT_NO_FATAL_FAILURE(stepTo("count-trueFalse", 0));
  ASSERT_NO_FATAL_FAILURE(stepTo("count-matching", 0));
  // One essay question, graded out of 5 as it comes.
  ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("tab-%1").arg(3)));
  settle();
  if (buttonWithText(QStringLiteral("إضافة قسم مقالي")) != nullptr) {
    ASSERT_NO_FATAL_FAILURE(clickText(QStringLiteral("إضافة قسم مقالي")));
  }
  auto* essays = waitForWidget<QLabel>("essayCountValue");
  ASSERT_NE(essays, nullptr);
  for (int guard = 0; guard < 10 && essays->text().toInt() != 1; ++guard)
    ASSERT_NO_FATAL_FAILURE(click(essays->text().toInt() < 1 ? "essayCountPlus" : "essayCountMinus"));
  ASSERT_EQ(essays->text().toInt(), 1);
  // Its grade bubbled by the teacher: one bubble for each whole mark from 0 to 5.
  settle();
  if (find("essayIntegerCells") == nullptr) {
    ASSERT_NO_FATAL_FAILURE(click("essay-header-0"));
  }
  ASSERT_NO_FATAL_FAILURE(stepTo("essayIntegerCells", kEssayMax));
  // The key.
  ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("tab-%1").arg(2)));
  ASSERT_NO_FATAL_FAILURE(click("sectionTitle-1"));
  for (int q = 0; q < kMcqCount; ++q) {
    // The sheet is made again as the key changes: found afresh for each answer.
    QWidget* sheet = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (sheet = findPrefixed("answerSheet-")) != nullptr; }, "the answer sheet", 5))
        << q << visibleButtons();
    auto* strip = sheet->findChild<grades::OptionStrip*>(QStringLiteral("answerOptions-%1").arg(q));
    ASSERT_NE(strip, nullptr) << q;
    ASSERT_NO_FATAL_FAILURE(clickWidget(strip, strip->circleRect(q % 4).center()));
    ASSERT_EQ(strip->selected(), q % 4) << q;
  }
  // The sheet closes with a tap beside it.
  ASSERT_TRUE(dialogs_->dismiss());
  // The total spread over the sections and their questions: a mark a question.
  ASSERT_NO_FATAL_FAILURE(typeInto("totalGradeField", QString::number(kMcqCount + kEssayMax)));
  ASSERT_NO_FATAL_FAILURE(click("distributeTotalButton"));
  ASSERT_NO_FATAL_FAILURE(click("distributeSection-1"));
  settle();
}

void WholeRoad::printSheets() {
  // The designer offers the students' sheets once the exam is saved.
  ASSERT_NO_FATAL_FAILURE(click("saveButton"));
  if (find("validationWarnGoOn") != nullptr) {
    std::fprintf(stderr, "[road] the designer warns:\n%s\n", dialogs_->text().toStdString().c_str());
    ASSERT_NO_FATAL_FAILURE(click("validationWarnGoOn"));
  }
  if (find("refusalOk") != nullptr)
    ADD_FAILURE() << "the save is refused: " << dialogs_->text().toStdString();
  ASSERT_NO_FATAL_FAILURE(click("savedExport"));
  // The exam's scope names its students: the export runs without asking.
  ASSERT_NO_FATAL_FAILURE(click("exportResultOk"));
  ASSERT_TRUE(waitFor([&] { return find("examCanvasDesigner") == nullptr; }, "the designer to close"));
}

// Student k answers the first 10 + k questions right and the rest wrong, and gives
// the essay k mod 6; the first student marks one answer faintly and one twice, the
// second leaves one blank, the third's page is scanned upside down, the fourth's
// saved as JPEG.
void WholeRoad::fillAndScan() {
  const model::Exam exam = storedExam();
  ASSERT_TRUE(exam.config.has_value());
  const auto printDir = folders().getPrintDirPath(exam);
  std::filesystem::path pdf;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(printDir))
    if (entry.path().extension() == ".pdf" && entry.path().filename().string().find("أوراق") == 0)
      pdf = entry.path();
  ASSERT_FALSE(pdf.empty()) << "no students' sheets in " << printDir;
  scans_ = work_.path() / "scans";
  // The marks the designer gave each question.
  const auto& config = *exam.config;
  std::string mcqId;
  for (const auto& section : config.sections)
    if (section.type == model::SectionType::mcq) mcqId = section.id;
  const auto markOf = [&](int q) {
    const auto section = config.questionGrades.find(mcqId);
    if (section == config.questionGrades.end()) return 1.0;
    const auto mark = section->second.find(q);
    return mark == section->second.end() ? 1.0 : mark->second;
  };
  std::set<QString> seen;
  const auto pages =
      fillSheets(pdf, *exam.config, scans_, 200, [&](const QString& text) -> std::optional<RoadAnswers> {
        for (std::size_t k = 0; k < kStudents.size(); ++k) {
          if (!text.contains(kStudents[k].name)) continue;
          seen.insert(kStudents[k].name);
          RoadAnswers a;
          double score = 0;
          for (int q = 0; q < kMcqCount; ++q) {
            const int right = q % 4;
            const bool correct = q < 10 + static_cast<int>(k);
            if (k == 1 && q == 5) continue; // blank
            if (k == 0 && q == 3) {
              a.light[q] = right;
            } else {
              a.firm[q] = correct ? right : (right + 1) % 4;
            }
            if (k == 0 && q == 4) a.second[q] = (right + 2) % 4;
            score += correct ? markOf(q) : 0;
          }
          a.essayMark = static_cast<int>(k % 6);
          score += *a.essayMark;
          a.upsideDown = k == 2;
          a.jpeg = k == 3;
          expected_[kStudents[k].name] = score;
          return a;
        }
        return std::nullopt;
      });
  EXPECT_EQ(pages.size(), kStudents.size()) << "one sheet a student";
  EXPECT_EQ(seen.size(), kStudents.size()) << "every student's name is printed on a sheet";
}

void WholeRoad::correct() {
  // The exam's folder page, then its correct step.
  library::ExamCard* card = examCard();
  ASSERT_NE(card, nullptr) << "no exam card in view";
  // On its title, away from its options button.
  auto* title = card->findChild<QWidget*>("examCardSubtitle");
  ASSERT_NE(title, nullptr);
  ASSERT_NO_FATAL_FAILURE(clickWidget(title));
  ASSERT_NO_FATAL_FAILURE(click("stepTile_3"));
  ASSERT_NO_FATAL_FAILURE(click("startCorrection"));
  // The correction screen asks for the folder of scans.
  answerNextFileDialog(QString::fromStdString(scans_.string()));
  ASSERT_NO_FATAL_FAILURE(click("pickFolderButton"));
  std::fprintf(stderr, "[road] before the folder:\n%s\n", dialogs_->text().toStdString().c_str());
  ASSERT_NO_FATAL_FAILURE(click("confirmDialogConfirm"));
  QPointer<review::ExamCorrectionScreen> correction = correctionScreen();
  ASSERT_FALSE(correction.isNull()) << "no correction screen";
  ASSERT_TRUE(waitFor(
      [&] {
        const auto* c = correction->controller();
        return c != nullptr && c->state().phase == correction::CorrectionPhase::done;
      },
      "the scan to be read", 60));
  settle();
  // Every paper matched to its student and scored as the student marked it; the
  // faint and the double mark are held for review.
  const auto& papers = correction->controller()->state().papers;
  ASSERT_EQ(papers.size(), kStudents.size());
  std::set<QString> matched;
  for (const auto& paper : papers) {
    ASSERT_TRUE(paper.matchedStudent.has_value()) << paper.fileName;
    ASSERT_TRUE(paper.scoring.has_value()) << paper.fileName;
    const QString name = QString::fromStdString(paper.matchedStudent->name);
    matched.insert(name);
    const auto& flagged = paper.scoring->flaggedQuestions;
    if (name == kStudents[0].name) {
      // By their printed numbers: questions 4 and 5.
      EXPECT_NE(std::find(flagged.begin(), flagged.end(), 4), flagged.end()) << "the faint mark is flagged";
      EXPECT_NE(std::find(flagged.begin(), flagged.end(), 5), flagged.end()) << "the double mark is flagged";
    } else {
      EXPECT_TRUE(flagged.empty()) << name.toStdString() << " " << paper.fileName;
      EXPECT_DOUBLE_EQ(paper.scoring->totalScore, expected_[name])
          << name.toStdString() << " " << paper.fileName;
    }
  }
  EXPECT_EQ(matched.size(), kStudents.size()) << "each paper to a student of its own";
}

void WholeRoad::correctionAction(const QString& label) {
  auto* correction = window_->findChild<review::ExamCorrectionScreen*>();
  ASSERT_NE(correction, nullptr);
  QWidget* action = nullptr;
  for (auto* b : correction->findChildren<QAbstractButton*>("actionButton"))
    if (b->isVisible() && b->accessibleName().startsWith(label)) action = b;
  ASSERT_NE(action, nullptr) << label.toStdString() << "; the buttons shown:" << visibleButtons();
  ASSERT_NO_FATAL_FAILURE(clickWidget(action));
}

void WholeRoad::review() {
  auto* correction = window_->findChild<review::ExamCorrectionScreen*>();
  ASSERT_NE(correction, nullptr);
  const auto* controller = correction->controller();
  ASSERT_NE(controller, nullptr);
  // The review action of the correction screen, its count in its label.
  ASSERT_NO_FATAL_FAILURE(correctionAction(QStringLiteral("المراجعة")));
  ASSERT_NE(waitForWidget<review::ReviewQueueView>("reviewQueueView"), nullptr);
  // The flagged student's entry in the queue, then the answers checked by hand.
  const QString name = kStudents[0].name;
  const auto cardOf = [&]() -> QWidget* {
    for (auto* card : window_->findChildren<review::QueueEntry*>())
      if (card->isVisible() && card->accessibleName().startsWith(name)) return card;
    return nullptr;
  };
  const auto queueNames = [&] {
    std::string names;
    for (auto* card : window_->findChildren<review::QueueEntry*>())
      names += " [" + card->accessibleName().toStdString() + "]";
    return names;
  };
  QWidget* card = nullptr;
  ASSERT_TRUE(waitFor([&] { return (card = cardOf()) != nullptr; }, "the flagged student's card", 5))
      << "the queue:" << queueNames();
  EXPECT_EQ(window_->findChildren<review::QueueEntry*>().size(), 1) << "one paper to review:" << queueNames();
  ASSERT_NO_FATAL_FAILURE(clickWidget(card));
  settle();
  if (auto* choose = find(QStringLiteral("fix_اختر الصحيح"))) {
    ASSERT_NO_FATAL_FAILURE(clickWidget(choose));
  }
  settle();
  ASSERT_TRUE(controller->state().editMode) << "the paper opens for editing;" << visibleButtons();
  ASSERT_TRUE(controller->answerKey().has_value());
  const auto paperOf = [&]() -> const model::ScannedPaper* {
    for (const auto& paper : controller->state().papers)
      if (paper.matchedStudent && QString::fromStdString(paper.matchedStudent->name) == name) return &paper;
    return nullptr;
  };
  // Each flagged question: the key's option tapped on the shown paper.
  for (const int question : {4, 5}) {
    const auto key = controller->answerKey()->getAnswer(question);
    ASSERT_TRUE(key.has_value() && !key->correctOptions.empty()) << question;
    // The paper of the review's detail pane (the correction screen's own lies under it).
    auto* pane = waitForWidget("reviewPaper");
    ASSERT_NE(pane, nullptr);
    auto* view = pane->findChild<review::InteractivePaperView*>("interactivePaperView");
    ASSERT_NE(view, nullptr);
    const QRectF box = view->pageBox();
    const auto& paperTemplate = controller->paperTemplate();
    std::optional<QPointF> at;
    review::forEachBubble(paperTemplate, review::pageScale(paperTemplate, box.width()),
                          [&](const review::BubbleSpot& spot) {
                            if (spot.section->sectionId == key->sectionId &&
                                spot.section->startQuestion + spot.row == question &&
                                spot.col < static_cast<int>(spot.section->optionLabels.size()) &&
                                spot.section->optionLabels[spot.col] == key->correctOptions.front())
                              at = box.topLeft() + QPointF(spot.cx, spot.cy);
                          });
    ASSERT_TRUE(at.has_value()) << "no bubble for question " << question;
    // One tap on the flagged bubble makes it the answer: the faint mark and the double
    // mark alike.
    const auto takesKey = [&] {
      const auto* paper = paperOf();
      if (paper == nullptr) return false;
      for (const auto& answer : paper->detection.answers)
        if (answer.questionNumber == question && answer.sectionId == key->sectionId)
          return answer.selectedOption == key->correctOptions.front() && answer.allMarkedOptions.size() == 1;
      return false;
    };
    ASSERT_NO_FATAL_FAILURE(clickWidget(view, at->toPoint()));
    settle();
    const bool set = takesKey();
    EXPECT_TRUE(set) << "question " << question << " takes the tapped option at the first tap";
  }
  const auto* paper = paperOf();
  ASSERT_NE(paper, nullptr);
  ASSERT_TRUE(paper->scoring.has_value());
  EXPECT_TRUE(paper->scoring->flaggedQuestions.empty());
  EXPECT_DOUBLE_EQ(paper->scoring->totalScore, expected_[name]);
}

void WholeRoad::finalise() {
  // Back from the queue to the correction screen, then its finish action.
  ASSERT_NO_FATAL_FAILURE(click("reviewQueueBack"));
  ASSERT_TRUE(waitFor([&] { return find("reviewQueueView") == nullptr; }, "the queue to close"));
  ASSERT_NO_FATAL_FAILURE(correctionAction(QStringLiteral("إنهاء وحفظ")));
  ASSERT_NE(waitForWidget("finalizeDialog"), nullptr);
  // Every paper reviewed and every student scanned: no warning in the dialog.
  EXPECT_EQ(find("finalizeUnreviewed"), nullptr) << "a paper is still counted as unreviewed";
  EXPECT_EQ(find("finalizeUnscanned"), nullptr) << "a student is counted as unscanned";
  ASSERT_NO_FATAL_FAILURE(click("finalizeConfirm"));
  const auto* controller = window_->findChild<review::ExamCorrectionScreen*>()->controller();
  ASSERT_TRUE(
      waitFor([&] { return controller->savedSession() != nullptr && controller->savedSession()->finalized; },
              "the results saved for good", 10))
      << dialogs_->text().toStdString() << visibleButtons();
  ASSERT_NE(controller->savedSession(), nullptr);
  EXPECT_TRUE(controller->savedSession()->finalized);
  // The teacher is told once the results are stored; the finish action then offers to
  // finish again.
  ASSERT_TRUE(waitFor([&] { return toastText() == QStringLiteral("تم حفظ النتائج بشكل نهائي"); },
                      "the word that the results are stored", 10));
  EXPECT_NE(finishAction(), nullptr) << "the finish action shows the results as unfinished;"
                                     << visibleButtons();
}

void WholeRoad::exportResults(int format, std::filesystem::path& written) {
  ASSERT_NO_FATAL_FAILURE(correctionAction(QStringLiteral("تصدير")));
  ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("format_%1").arg(format)));
  ASSERT_NO_FATAL_FAILURE(click("filter_0")); // every student
  if (format == 0) {
    ASSERT_NO_FATAL_FAILURE(click("columnsExport"));
  }
  auto* name = waitForWidget<QLabel>("exportFileName");
  ASSERT_NE(name, nullptr) << dialogs_->text().toStdString();
  // The label isolates the name's left-to-right pieces; the file itself has no such marks.
  const std::string fileName = withoutBidiControls(name->text().toStdString());
  ASSERT_NO_FATAL_FAILURE(click("exportOk"));
  // The file the dialog names, wherever the exam keeps its exports.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path()))
    if (entry.is_regular_file() && entry.path().filename().string() == fileName) written = entry.path();
  ASSERT_FALSE(written.empty()) << "no file " << fileName;
}

void WholeRoad::exportAndReadBack() {
  // The results workbook: a row a student, the name and the total as scored.
  std::filesystem::path book;
  ASSERT_NO_FATAL_FAILURE(exportResults(0, book));
  auto reader = students::workbook::XlsxReader::fromFile(book);
  ASSERT_FALSE(reader.sheetNames().empty());
  const auto sheet = reader.sheet(0);
  std::optional<std::uint32_t> totalColumn;
  std::map<QString, double> scores;
  for (const auto& row : sheet.rows) {
    if (!totalColumn) {
      for (const auto& cell : row.cells)
        if (sheet.text(cell) == "المجموع") totalColumn = cell.column;
      continue;
    }
    const std::string* total = sheet.cell(row, *totalColumn);
    for (const auto& cell : row.cells)
      if (expected_.contains(QString::fromStdString(sheet.text(cell))) && total != nullptr)
        scores[QString::fromStdString(sheet.text(cell))] = std::stod(*total);
  }
  ASSERT_TRUE(totalColumn.has_value()) << "no total column in " << book;
  EXPECT_EQ(scores, expected_) << "the workbook's names and totals";
  // The grade sheet: each student's name and total in its text.
  std::filesystem::path pdf;
  ASSERT_NO_FATAL_FAILURE(exportResults(1, pdf));
  QPdfDocument document;
  ASSERT_EQ(document.load(QString::fromStdString(pdf.string())), QPdfDocument::Error::None);
  QString text;
  for (int i = 0; i < document.pageCount(); ++i)
    text += document.getAllText(i).text() + QLatin1Char('\n');
  for (const auto& [student, score] : expected_) {
    const auto at = text.indexOf(student);
    ASSERT_GE(at, 0) << student.toStdString() << " is not on the grade sheet";
    // The student's row: the name, the number, the grade and class (on lines of their own
    // when the class wraps in its cell), then the total in Arabic digits: the last word of
    // the first line that ends in a number other than the student's own.
    double ownNumber = 0;
    for (const auto& s : kStudents)
      if (s.name == student) ownNumber = s.number.toDouble();
    const QStringList lines = text.mid(at + student.size()).split(QLatin1Char('\n'));
    std::optional<double> shown;
    for (int i = 0; i < std::min<int>(lines.size(), 5) && !shown; ++i) {
      QString western;
      const QString last = lines[i].trimmed().split(QLatin1Char(' ')).last();
      for (const QChar ch : last) {
        if (ch.unicode() >= 0x0660 && ch.unicode() <= 0x0669)
          western += QChar(u'0' + (ch.unicode() - 0x0660));
        else if (ch == QChar(0x066B))
          western += QLatin1Char('.');
        else
          western += ch;
      }
      bool number = false;
      const double value = western.toDouble(&number);
      if (number && value != ownNumber) shown = value;
    }
    ASSERT_TRUE(shown.has_value()) << student.toStdString()
                                   << " has no total on the grade sheet, whose row reads:\n"
                                   << lines.mid(0, 5).join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(*shown, score) << student.toStdString() << " on the grade sheet";
  }
  EXPECT_GT(logoPixelsInHeader(document), 200) << "the grade sheet's header shows no logo";
}

// One committee for every student, and its roster as PDF: the logo in its header.
void WholeRoad::printCommitteeRoster() {
  ASSERT_NO_FATAL_FAILURE(backToHome());
  ASSERT_NO_FATAL_FAILURE(click("nav_committees"));
  ASSERT_NO_FATAL_FAILURE(click("createCommittees"));
  ASSERT_NO_FATAL_FAILURE(typeInto("committeeCountField", "1"));
  ASSERT_NO_FATAL_FAILURE(click("dialogConfirm"));
  ASSERT_NE(waitForWidget("exportDocs"), nullptr) << "the students were not seated";
  ASSERT_NO_FATAL_FAILURE(click("exportDocs"));
  ASSERT_NO_FATAL_FAILURE(click("docRoster"));
  ASSERT_NE(waitForWidget("headerSubject"), nullptr);
  ASSERT_NO_FATAL_FAILURE(typeInto("headerSubject", QStringLiteral("العلوم")));
  ASSERT_NO_FATAL_FAILURE(click("dialogConfirm"));
  QPdfDocument document;
  ASSERT_NO_FATAL_FAILURE(waitForRoster(kSchool, document));
  EXPECT_TRUE(document.getAllText(0).text().contains(kSchool));
  EXPECT_GT(logoPixelsInHeader(document), 200) << "the roster's header shows no logo";
}

void WholeRoad::backUp() {
  ASSERT_NO_FATAL_FAILURE(backToHome());
  ASSERT_NO_FATAL_FAILURE(click("nav_account"));
  ASSERT_NE(waitForWidget("settingsPage"), nullptr);
  EXPECT_TRUE(showsText(QStringLiteral("لا توجد نسخة احتياطية بعد — يُنصح بإنشاء واحدة الآن.")));
  ASSERT_NO_FATAL_FAILURE(click("backupNowButton"));
  ASSERT_NE(waitForWidget("passphraseDialog"), nullptr);
  ASSERT_NO_FATAL_FAILURE(typeInto("passphraseField", kPassphrase));
  ASSERT_NO_FATAL_FAILURE(typeInto("confirmField", kPassphrase));
  ASSERT_NO_FATAL_FAILURE(click("passphraseConfirm"));
  // Sealed and written on a worker; the section then shows the new backup's time.
  auto* button = find<QAbstractButton>("backupNowButton");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(waitFor([&] { return button->isEnabled(); }, "the backup to be written", 60));
  const auto folder = store::AppDirectories::instance().backupsPath();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".vskrbak") backup_ = entry.path();
  ASSERT_FALSE(backup_.empty()) << "no backup in " << folder;
  EXPECT_EQ(kit::withoutBidiControls(toastText()),
            QStringLiteral("تم إنشاء نسخة احتياطية: ") + QString::fromStdString(backup_.filename().string()));
  const auto* hint = find("lastBackupHint");
  ASSERT_NE(hint, nullptr);
  bool dated = false;
  for (auto* label : hint->findChildren<QLabel*>())
    dated = dated || label->text().startsWith(QStringLiteral("آخر نسخة احتياطية: "));
  EXPECT_TRUE(dated) << "the section does not show the new backup";
}

void WholeRoad::addAStudentAfterTheBackup() {
  ASSERT_NO_FATAL_FAILURE(click("nav_students"));
  ASSERT_TRUE(waitFor([&] { return tree() != nullptr; }, "the students tree"));
  ASSERT_NO_FATAL_FAILURE(addStudent(kLateStudent, leafPath(QStringLiteral("فصل أ"))));
  EXPECT_TRUE(studentsShown().contains(kLateStudent.name))
      << "the added student is not in the tree" << treeText();
  EXPECT_EQ(store::StudentRepository().getAll(schoolId_).size(), kStudents.size() + 1);
}

void WholeRoad::restoreTheBackup() {
  ASSERT_NO_FATAL_FAILURE(click("nav_account"));
  ASSERT_NE(waitForWidget("settingsPage"), nullptr);
  answerNextFileDialog(QString::fromStdString(backup_.string()));
  ASSERT_NO_FATAL_FAILURE(click("restoreBackupButton"));
  // The backup's summary first, then its passphrase.
  ASSERT_NE(waitForWidget("confirmDialog", 30), nullptr);
  EXPECT_TRUE(dialogs_->text().contains(QStringLiteral("حجم البيانات: "))) << dialogs_->text().toStdString();
  ASSERT_NO_FATAL_FAILURE(click("confirmDialogConfirm"));
  ASSERT_NE(waitForWidget("passphraseDialog"), nullptr);
  ASSERT_NO_FATAL_FAILURE(typeInto("passphraseField", kPassphrase));
  ASSERT_NO_FATAL_FAILURE(click("passphraseConfirm"));
  auto* restart = waitForWidget<QAbstractButton>("restartButton", 60);
  ASSERT_NE(restart, nullptr) << dialogs_->text().toStdString();
  EXPECT_TRUE(showsText(QStringLiteral("اكتملت الاستعادة"))) << dialogs_->text().toStdString();
  // Only the restart leaves it: Escape does not.
  QTest::keyClick(restart, Qt::Key_Escape);
  settle();
  ASSERT_TRUE(restart->isVisible()) << "the restart dialog closes without a restart";
  // "إعادة التشغيل الآن" ends the program with 0; the teacher starts it again.
  const int code = runUntilProgramEnds([&] { clickWidget(restart); });
  EXPECT_EQ(code, 0);
  ASSERT_NO_FATAL_FAILURE(restartProgram());
}

void WholeRoad::seeWhatARestartShows() {
  // The terms were accepted before: the program opens on its settings, the school
  // listed there as it was.
  ASSERT_TRUE(waitFor([&] { return find("settingsPage") != nullptr; }, "the settings"))
      << window_->currentRoute().toStdString() << visibleButtons();
  EXPECT_TRUE(showsText(kSchool)) << "the school is not listed";
  const auto active = store::DatabaseManager::getActiveDatabase();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->id, schoolId_);
  EXPECT_EQ(QString::fromStdString(active->name), kSchool);
  EXPECT_EQ(store::DatabaseManager::getAllDatabases().size(), 1U) << "the restore adds a school";
  // The profile came back with the school's records.
  ASSERT_NO_FATAL_FAILURE(click("schoolProfile_0"));
  ASSERT_NE(waitForWidget("schoolProfileForm"), nullptr);
  EXPECT_EQ(find<QLineEdit>("schoolProfileCity")->text(), QStringLiteral("القاهرة"));
  EXPECT_NE(find("schoolProfileRemoveLogo"), nullptr) << "the logo did not come back";
  ASSERT_NO_FATAL_FAILURE(click("schoolProfileCancel"));
  ASSERT_TRUE(waitFor([&] { return find("schoolProfileForm") == nullptr; }, "the profile form to close"));
  // The ten students, and not the one added after the backup.
  ASSERT_NO_FATAL_FAILURE(click("nav_students"));
  ASSERT_TRUE(waitFor([&] { return tree() != nullptr && treeRow(kStage) >= 0; }, "the students tree"));
  std::set<QString> expected;
  for (const RoadStudent& s : kStudents)
    expected.insert(s.name);
  const auto shown = studentsShown();
  EXPECT_EQ(shown, expected) << "the tree shows" << namesOf(shown);
  // The exam in its folder, its correction finished with every score as it was.
  ASSERT_NO_FATAL_FAILURE(click("nav_exams"));
  QWidget* folder = nullptr;
  ASSERT_TRUE(waitFor([&] { return (folder = findPrefixed("folderTile_")) != nullptr; }, "the folder tile"));
  ASSERT_NO_FATAL_FAILURE(clickWidget(folder));
  library::ExamCard* card = examCard();
  ASSERT_NE(card, nullptr) << "no exam card in view";
  ASSERT_NO_FATAL_FAILURE(clickWidget(card->findChild<QWidget*>("examCardSubtitle")));
  ASSERT_NO_FATAL_FAILURE(click("stepTile_3"));
  ASSERT_NO_FATAL_FAILURE(click("resultRow"));
  QPointer<review::ExamCorrectionScreen> correction = correctionScreen();
  ASSERT_FALSE(correction.isNull()) << "no correction screen";
  ASSERT_TRUE(waitFor(
      [&] {
        const auto* c = correction->controller();
        return c != nullptr && c->state().phase == correction::CorrectionPhase::done &&
               c->state().papers.size() == kStudents.size();
      },
      "the saved correction to open", 30));
  settle();
  std::map<QString, double> scores;
  for (const auto& paper : correction->controller()->state().papers)
    if (paper.matchedStudent && paper.scoring)
      scores[QString::fromStdString(paper.matchedStudent->name)] = paper.scoring->totalScore;
  EXPECT_EQ(scores, expected_) << "the scores after the restore";
  EXPECT_NE(finishAction(), nullptr) << "the results are no longer shown as finished;" << visibleButtons();
}

TEST_F(WholeRoad, ATeacherFromAnEmptyHomeToARestoredBackup) {
  ASSERT_NO_FATAL_FAILURE(step("acceptTerms", [this] { acceptTerms(); }));
  ASSERT_NO_FATAL_FAILURE(step("createSchool", [this] { createSchool(); }));
  ASSERT_NO_FATAL_FAILURE(step("setSchoolProfile", [this] { setSchoolProfile(); }));
  ASSERT_NO_FATAL_FAILURE(step("setUpStructure", [this] { setUpStructure(); }));
  ASSERT_NO_FATAL_FAILURE(step("addStudents", [this] { addStudents(); }));
  ASSERT_NO_FATAL_FAILURE(step("createExam", [this] { createExam(); }));
  ASSERT_NO_FATAL_FAILURE(step("designExam", [this] { designExam(); }));
  ASSERT_NO_FATAL_FAILURE(step("printSheets", [this] { printSheets(); }));
  ASSERT_NO_FATAL_FAILURE(step("fillAndScan", [this] { fillAndScan(); }));
  ASSERT_NO_FATAL_FAILURE(step("correct", [this] { correct(); }));
  ASSERT_NO_FATAL_FAILURE(step("review", [this] { review(); }));
  ASSERT_NO_FATAL_FAILURE(step("finalise", [this] { finalise(); }));
  ASSERT_NO_FATAL_FAILURE(step("exportAndReadBack", [this] { exportAndReadBack(); }));
  ASSERT_NO_FATAL_FAILURE(step("printCommitteeRoster", [this] { printCommitteeRoster(); }));
  ASSERT_NO_FATAL_FAILURE(step("backUp", [this] { backUp(); }));
  ASSERT_NO_FATAL_FAILURE(step("addAStudentAfterTheBackup", [this] { addAStudentAfterTheBackup(); }));
  ASSERT_NO_FATAL_FAILURE(step("restoreTheBackup", [this] { restoreTheBackup(); }));
  ASSERT_NO_FATAL_FAILURE(step("seeWhatARestartShows", [this] { seeWhatARestartShows(); }));
}

} // namespace
} // namespace veskar::testing

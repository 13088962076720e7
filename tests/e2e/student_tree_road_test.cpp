// The students tree as a teacher meets it inside the whole home window at the size it
// opens at: the rows they opened stay open, the page stays the same page and the tree
// where it was scrolled to, through students added with the form (into an open class and
// into a closed one), a class added, students imported from workbooks into several
// classes (from the class's row and from the header), and a school data file that
// brings back a deleted class.
#include "whole_road_fixture.h"

#include "kit/ui/direction_glyphs.h"
#include "store/registry/database_manager.h"
#include "store/school/student_repository.h"
#include "students/ui/enhanced_students_page.h"
#include "students/ui/students_tree_view.h"
#include "students/workbook/xlsx_file.h"

#include <QCheckBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>
#include <set>

namespace veskar::testing::tree_road {
namespace {

const QString kStage = QStringLiteral("المرحلة الابتدائية");
const QString kFirst = QStringLiteral("الصف الأول");
const QString kSecond = QStringLiteral("الصف الثاني");

// At the window the program opens at and at the smallest one.
class StudentTreeRoad : public WholeRoadTest, public ::testing::WithParamInterface<QSize> {
protected:
  void SetUp() override {
    WholeRoadTest::SetUp();
    window_->resize(GetParam());
    settle();
    ASSERT_EQ(window_->size(), GetParam());
  }

  students::EnhancedStudentsPage* page() const {
    return find<students::EnhancedStudentsPage>("enhancedStudentsPage");
  }
  students::StudentsTreeView* tree() const { return find<students::StudentsTreeView>("studentsTreeView"); }

  // The rows of that name (nodes and students), top to bottom.
  std::vector<int> rowsNamed(const QString& name) const {
    std::vector<int> out;
    const auto& rows = tree()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      if (r.kind == students::TreeRowKind::node && QString::fromStdString(r.node.name) == name)
        out.push_back(static_cast<int>(i));
      if (r.kind == students::TreeRowKind::student && QString::fromStdString(r.student.name) == name)
        out.push_back(static_cast<int>(i));
    }
    return out;
  }
  // The row of a node by its path ("الصف الأول/أ"): class names repeat across grades.
  int nodeRow(const QString& path) const {
    const QStringList names = path.split('/');
    const auto& rows = tree()->rows();
    int depth = 0, from = 0;
    for (int i = 0; i < static_cast<int>(rows.size()) && depth < names.size(); ++i) {
      const auto& r = rows[static_cast<std::size_t>(i)];
      if (r.kind != students::TreeRowKind::node || i < from) continue;
      if (QString::fromStdString(r.node.name) == names[depth]) {
        if (++depth == names.size()) return i;
        from = i + 1;
      }
    }
    return -1;
  }
  // The paths of the open nodes, as the tree draws them: an open node's next row (past
  // a divider) is its own child, or its class's header or empty line.
  std::set<QString> openRows() const {
    std::set<QString> open;
    const auto& rows = tree()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& self = rows[i];
      if (self.kind != students::TreeRowKind::node) continue;
      std::size_t next = i + 1;
      while (next < rows.size() && rows[next].kind == students::TreeRowKind::divider)
        ++next;
      if (next >= rows.size()) continue;
      const auto& n = rows[next];
      const bool shows = n.kind == students::TreeRowKind::node
                             ? n.depth > self.depth
                             : self.isLeaf && (n.kind == students::TreeRowKind::classHeader ||
                                               n.kind == students::TreeRowKind::emptyClass);
      if (shows) open.insert(pathOf(self.node.id));
    }
    return open;
  }
  QString pathOf(const std::string& id) const {
    for (const auto& r : tree()->rows())
      if (r.kind == students::TreeRowKind::node && r.node.id == id)
        return r.node.parentId ? pathOf(*r.node.parentId) + "/" + QString::fromStdString(r.node.name)
                               : QString::fromStdString(r.node.name);
    return {};
  }
  std::string treeText() const {
    std::string out;
    for (const auto& r : tree()->rows())
      out += "\n  " + std::to_string(static_cast<int>(r.kind)) + " " + r.node.name + " " + r.student.name;
    return out;
  }
  static std::string namesOf(const std::set<QString>& names) {
    std::string out;
    for (const QString& name : names)
      out += " [" + name.toStdString() + "]";
    return out;
  }

  // Taps a node's row by the end its name is at, away from its actions: it opens or closes.
  void tapNode(const QString& path) {
    int row = -1;
    ASSERT_TRUE(waitFor([&] { return tree() != nullptr && (row = nodeRow(path)) >= 0; }, "a tree row", 10))
        << path.toStdString();
    // Scrolled into view first, as a person would.
    tree()->list()->scrollTo(tree()->list()->model()->index(row, 0));
    settle();
    const QRect r = tree()->rowRect(row);
    ASSERT_NO_FATAL_FAILURE(clickWidget(tree()->list()->viewport(), QPoint(r.right() - 40, r.center().y())));
    // The tree follows a moment after the tap.
    QTest::qWait(250);
    settle();
  }
  void tapNodeAction(const QString& path, int action) {
    int row = -1;
    ASSERT_TRUE(waitFor([&] { return tree() != nullptr && (row = nodeRow(path)) >= 0; }, "a tree row", 10))
        << path.toStdString();
    tree()->list()->scrollTo(tree()->list()->model()->index(row, 0));
    settle();
    const QRect r = tree()->nodeActionRect(row, action);
    ASSERT_FALSE(r.isEmpty());
    clickWidget(tree()->list()->viewport(), r.center());
  }
  void nameNode(const QString& name) {
    ASSERT_NE(waitForWidget("nodeDialog"), nullptr);
    ASSERT_NO_FATAL_FAILURE(typeInto("nodeNameField", name));
    ASSERT_NO_FATAL_FAILURE(click("nodeDialogSave"));
    waitFor([&] { return find("nodeDialog") == nullptr; }, "the node dialog to close");
    settle();
  }
  void chipNode(const char* chip) {
    ASSERT_NE(waitForWidget("nodeDialog"), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickText(QString::fromUtf8(chip)));
    ASSERT_NO_FATAL_FAILURE(click("nodeDialogSave"));
    waitFor([&] { return find("nodeDialog") == nullptr; }, "the node dialog to close");
    settle();
  }
  // The header's "إضافة طالب", the class chosen by its path's label, the form typed in.
  void addStudent(const QString& leafLabel, const QString& name, const QString& number) {
    ASSERT_NO_FATAL_FAILURE(headerAction(QStringLiteral("إضافة طالب")));
    ASSERT_NO_FATAL_FAILURE(clickText(leafLabel));
    ASSERT_NE(waitForWidget("studentFormDialog"), nullptr);
    ASSERT_NO_FATAL_FAILURE(typeInto("studentNameField", name));
    ASSERT_NO_FATAL_FAILURE(typeInto("studentNumberField", number));
    ASSERT_NO_FATAL_FAILURE(click("studentFormSave"));
    waitFor([&] { return find("studentFormDialog") == nullptr; }, "the student form to close");
    QTest::qWait(50);
    settle();
  }
  // A class's import action, the workbook chosen in the file dialog, the import run.
  void importInto(const QString& path, const std::vector<std::pair<QString, QString>>& students) {
    std::vector<std::vector<std::string>> rows = {{"الاسم", "رقم الطالب"}};
    for (const auto& [name, number] : students)
      rows.push_back({name.toStdString(), number.toStdString()});
    const auto book = work_.path() / ("students-" + std::to_string(++books_) + ".xlsx");
    students::workbook::writeTextWorkbook(book, "الطلاب", rows);
    ASSERT_NO_FATAL_FAILURE(tapNodeAction(path, 1));
    ASSERT_NE(waitForWidget("studentImportDialog"), nullptr);
    answerNextFileDialog(QString::fromStdString(book.string()));
    ASSERT_NO_FATAL_FAILURE(clickText(QStringLiteral("اختيار ملف")));
    ASSERT_NO_FATAL_FAILURE(click("importRun"));
    waitFor([&] { return find("studentImportDialog") == nullptr; }, "the import dialog to close");
    QTest::qWait(50);
    settle();
  }
  // The header's "استيراد الطلاب", the class chosen by its path's label, then as above.
  void importThroughHeader(const QString& leafLabel,
                           const std::vector<std::pair<QString, QString>>& students) {
    std::vector<std::vector<std::string>> rows = {{"الاسم", "رقم الطالب"}};
    for (const auto& [name, number] : students)
      rows.push_back({name.toStdString(), number.toStdString()});
    const auto book = work_.path() / ("students-" + std::to_string(++books_) + ".xlsx");
    students::workbook::writeTextWorkbook(book, "الطلاب", rows);
    ASSERT_NO_FATAL_FAILURE(headerAction(QStringLiteral("استيراد الطلاب")));
    ASSERT_NO_FATAL_FAILURE(clickText(leafLabel));
    ASSERT_NE(waitForWidget("studentImportDialog"), nullptr);
    answerNextFileDialog(QString::fromStdString(book.string()));
    ASSERT_NO_FATAL_FAILURE(clickText(QStringLiteral("اختيار ملف")));
    ASSERT_NO_FATAL_FAILURE(click("importRun"));
    waitFor([&] { return find("studentImportDialog") == nullptr; }, "the import dialog to close");
    QTest::qWait(50);
    settle();
  }
  static QString leafLabel(const QString& grade, const QString& leaf) {
    const QString step = " " + kit::chevronText(kit::Heading::onward) + " ";
    return kStage + step + grade + step + leaf;
  }

  // The program to the students page of a new school, structured by the wizard's
  // school template, with the stage, two grades and the classes "أ" and "ب" of the
  // first grade and "أ" of the second.
  void reachTheTree() {
    ASSERT_NE(waitForWidget("termsGatePage", 10), nullptr);
    auto* documents = find<QScrollArea>("termsDocumentsCard");
    ASSERT_NE(documents, nullptr);
    documents->verticalScrollBar()->setValue(documents->verticalScrollBar()->maximum());
    settle();
    ASSERT_NO_FATAL_FAILURE(click("termsConsentBox"));
    ASSERT_NO_FATAL_FAILURE(click("termsAcceptButton"));
    ASSERT_TRUE(waitFor([&] { return window_->currentRoute() == "/home"; }, "the home page"));
    ASSERT_NO_FATAL_FAILURE(typeInto("firstSchoolName", QStringLiteral("مدرسة الأمل")));
    ASSERT_NO_FATAL_FAILURE(click("firstSchoolSave"));
    ASSERT_TRUE(waitFor([&] { return find("examsPage") != nullptr; }, "the exams view"));
    schoolId_ = store::DatabaseManager::getActiveDatabase()->id;

    ASSERT_NO_FATAL_FAILURE(click("nav_students"));
    ASSERT_NE(waitForWidget("orgStructureSetup"), nullptr);
    ASSERT_NO_FATAL_FAILURE(click("setupForward"));
    ASSERT_NO_FATAL_FAILURE(click("setupForward"));
    ASSERT_NO_FATAL_FAILURE(click("setupSave"));
    ASSERT_NE(waitForWidget("studentsEmptyState"), nullptr);
    ASSERT_NO_FATAL_FAILURE(click("emptyStateAction"));
    ASSERT_NO_FATAL_FAILURE(nameNode(kStage));
    ASSERT_NO_FATAL_FAILURE(tapNodeAction(kStage, 0));
    ASSERT_NO_FATAL_FAILURE(nameNode(kFirst));
    ASSERT_NO_FATAL_FAILURE(tapNodeAction(kStage, 0));
    ASSERT_NO_FATAL_FAILURE(nameNode(kSecond));
    for (const char* chip : {"أ", "ب"}) {
      ASSERT_NO_FATAL_FAILURE(tapNodeAction(kStage + "/" + kFirst, 0));
      ASSERT_NO_FATAL_FAILURE(chipNode(chip));
    }
    ASSERT_NO_FATAL_FAILURE(tapNodeAction(kStage + "/" + kSecond, 0));
    ASSERT_NO_FATAL_FAILURE(chipNode("أ"));
    QTest::qWait(250);
    settle();
  }

  std::string schoolId_;
  int books_ = 0;
};

TEST_P(StudentTreeRoad, WhatTheTeacherOpenedStaysOpenThroughAddsAndImports) {
  ASSERT_NO_FATAL_FAILURE(reachTheTree());
  const QString a1 = kStage + "/" + kFirst + "/" + QStringLiteral("فصل أ");
  const QString b1 = kStage + "/" + kFirst + "/" + QStringLiteral("فصل ب");
  const QString a2 = kStage + "/" + kSecond + "/" + QStringLiteral("فصل أ");
  ASSERT_GE(nodeRow(a1), 0) << treeText();
  // The teacher closes the second grade and opens the first grade's class "أ".
  if (openRows().contains(kStage + "/" + kSecond)) {
    ASSERT_NO_FATAL_FAILURE(tapNode(kStage + "/" + kSecond));
  }
  if (!openRows().contains(a1)) {
    ASSERT_NO_FATAL_FAILURE(tapNode(a1));
  }
  std::set<QString> open = openRows();
  ASSERT_EQ(open, (std::set<QString>{kStage, kStage + "/" + kFirst, a1})) << namesOf(open) << treeText();
  const QPointer<students::EnhancedStudentsPage> shown(page());

  // A student into the open class, through the header's form.
  ASSERT_NO_FATAL_FAILURE(
      addStudent(leafLabel(kFirst, QStringLiteral("فصل أ")), QStringLiteral("أحمد علي"), "5001"));
  EXPECT_EQ(page(), shown.data()) << "the students page was made again";
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  EXPECT_EQ(rowsNamed(QStringLiteral("أحمد علي")).size(), 1U) << "the new student shows in the open class";

  // A student into the closed class "ب": what was open stays as it was.
  ASSERT_NO_FATAL_FAILURE(
      addStudent(leafLabel(kFirst, QStringLiteral("فصل ب")), QStringLiteral("سارة محمود"), "5002"));
  EXPECT_EQ(page(), shown.data());
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  EXPECT_EQ(rowsNamed(QStringLiteral("أحمد علي")).size(), 1U);

  // A new class in the first grade: it shows under the open grade; the rest stays.
  ASSERT_NO_FATAL_FAILURE(tapNodeAction(kStage + "/" + kFirst, 0));
  ASSERT_NO_FATAL_FAILURE(chipNode("ج"));
  EXPECT_EQ(page(), shown.data());
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  EXPECT_GE(nodeRow(kStage + "/" + kFirst + "/" + QStringLiteral("فصل ج")), 0) << treeText();

  // Students imported into the open class, enough to make the open tree scroll.
  std::vector<std::pair<QString, QString>> many;
  for (int i = 0; i < 20; ++i)
    many.emplace_back(QStringLiteral("طالب مستورد %1").arg(i + 1), QString::number(6000 + i));
  ASSERT_NO_FATAL_FAILURE(importInto(a1, many));
  EXPECT_EQ(page(), shown.data());
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  EXPECT_EQ(rowsNamed(QStringLiteral("طالب مستورد 20")).size(), 1U) << treeText();
  EXPECT_EQ(rowsNamed(QStringLiteral("أحمد علي")).size(), 1U);

  // The second grade opened too, the tree scrolled halfway down: students imported
  // through the header into the second grade's class, and one added with the form into
  // the closed class "ب", leave the rows open and the tree where it stood.
  ASSERT_NO_FATAL_FAILURE(tapNode(kStage + "/" + kSecond));
  open.insert(kStage + "/" + kSecond);
  ASSERT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  QScrollBar* scroll = tree()->list()->verticalScrollBar();
  ASSERT_GT(scroll->maximum(), 0) << "the open tree is taller than its place";
  scroll->setValue(scroll->maximum() / 2);
  settle();
  const int place = scroll->value();
  ASSERT_NO_FATAL_FAILURE(importThroughHeader(leafLabel(kSecond, QStringLiteral("فصل أ")),
                                              {{QStringLiteral("زياد منصور"), "5009"}}));
  EXPECT_EQ(page(), shown.data());
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  // The class stays closed; its count says the student is in.
  EXPECT_TRUE(rowsNamed(QStringLiteral("زياد منصور")).empty());
  EXPECT_EQ(tree()->countChipText(nodeRow(a2)), QStringLiteral("1"));
  EXPECT_EQ(scroll->value(), place) << "the tree scrolled away";
  ASSERT_NO_FATAL_FAILURE(
      addStudent(leafLabel(kFirst, QStringLiteral("فصل ب")), QStringLiteral("ليلى سمير"), "5003"));
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  EXPECT_EQ(scroll->value(), place) << "the tree scrolled away";
  EXPECT_EQ(store::StudentRepository().getAll(schoolId_).size(), 24U);

  // A data file written before the class "ج" was deleted brings it back: a class the
  // import makes shows under the open grade, and what was open stays open.
  const QString c1 = kStage + "/" + kFirst + "/" + QStringLiteral("فصل ج");
  const auto dataDir = work_.path() / "data-file";
  std::filesystem::create_directories(dataDir);
  answerNextFileDialog(QString::fromStdString(dataDir.string()));
  ASSERT_NO_FATAL_FAILURE(headerAction(QStringLiteral("حفظ ملف البيانات")));
  std::filesystem::path dataFile;
  ASSERT_TRUE(waitFor(
      [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dataDir))
          if (entry.path().extension() == ".json") dataFile = entry.path();
        return !dataFile.empty();
      },
      "the data file", 10));
  const int c1Row = nodeRow(c1);
  ASSERT_GE(c1Row, 0) << treeText();
  const auto c1Actions = tree()->nodeActions(tree()->rows()[static_cast<std::size_t>(c1Row)]);
  ASSERT_TRUE(c1Actions.back().label.startsWith(QStringLiteral("حذف ")))
      << c1Actions.back().label.toStdString();
  ASSERT_NO_FATAL_FAILURE(tapNodeAction(c1, static_cast<int>(c1Actions.size()) - 1));
  ASSERT_NO_FATAL_FAILURE(click("confirmDialogConfirm"));
  ASSERT_TRUE(waitFor([&] { return nodeRow(c1) < 0; }, "the class to go", 10));
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  answerNextFileDialog(QString::fromStdString(dataFile.string()));
  ASSERT_NO_FATAL_FAILURE(headerAction(QStringLiteral("استيراد ملف بيانات")));
  ASSERT_NO_FATAL_FAILURE(click("confirmDialogConfirm"));
  ASSERT_TRUE(waitFor([&] { return nodeRow(c1) >= 0; }, "the class to come back", 10)) << treeText();
  QTest::qWait(50);
  settle();
  EXPECT_EQ(page(), shown.data());
  EXPECT_EQ(openRows(), open) << namesOf(openRows()) << treeText();
  EXPECT_EQ(rowsNamed(QStringLiteral("طالب مستورد 20")).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Windows, StudentTreeRoad, ::testing::Values(QSize(1200, 800), QSize(1024, 700)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" +
                                  std::to_string(info.param.height());
                         });

} // namespace
} // namespace veskar::testing::tree_road

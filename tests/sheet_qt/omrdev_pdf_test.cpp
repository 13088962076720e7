// The developer tool's key-pdf and students-pdf commands, run as a separate program.
#include "pdf_pages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using veskar::sheet::testing::PdfPages;

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the tool to its end and keeps its two output streams apart, so a test can parse stdout as
// JSON and search stderr for an error text.
ToolRun omrdev(const QStringList& args) {
  QProcess process;
  process.start(VESKAR_OMRDEV, args);
  // Blocks for up to two minutes and needs no event loop; the exit code and both streams are read
  // only after it.
  process.waitForFinished(120000);
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// Each test gets a fresh fixture, so its temporary folder starts empty and is removed with it.
class OmrdevPdf : public ::testing::Test {
protected:
  QString data(const char* name) { return QString(VESKAR_TEST_DATA) + "/" + name; }
  // Returns the full path, ready to pass as an argument. The file is closed when the function
  // returns, so its bytes are on disk before the tool starts.
  QString write(const char* name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(OmrdevPdf, KeyAndStudentsDocumentsHaveTheirPages) {
  const QString key = dir_.filePath("key.pdf");
  ToolRun run = omrdev({"key-pdf", data("essay_exam.json"), key});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["pages"], 2);
  QFile keyFile(key);
  ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
  // The page count printed by the tool is checked against the file it wrote.
  EXPECT_EQ(PdfPages(keyFile.readAll()).count(), 2);

  // Three students give three pages; the first and last have neither committee nor seat.
  const QString students = write("students.json", R"([{"name": "أحمد محمد", "barcode": "912345"},
      {"name": "فاطمة علي", "barcode": "S-3", "committee": "2", "seat": 4},
      {"name": "يوسف", "barcode": "77"}])");
  const QString out = dir_.filePath("students.pdf");
  run = omrdev({"students-pdf", data("student_exam.json"), students, out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(PdfPages(file.readAll()).count(), 3);
}

TEST_F(OmrdevPdf, BadInputFailsAndWritesNothing) {
  const QString noQuestions =
      write("empty.json", R"({"sections": [{"id": "1", "type": "mcq", "count": 0}]})");
  // The second entry has no barcode. The message counts from 1, so index 1 is reported as "Student
  // 2".
  const QString noNumber =
      write("no-number.json", R"([{"name": "أحمد", "barcode": "1"}, {"name": "بلا رقم"}])");
  const QString none = write("none.json", "[]");
  const QString exam = data("student_exam.json");
  const QString out = dir_.filePath("out.pdf");
  struct Case {
    const char* name;
    QStringList args;
    std::string error;
    QString target;
  };
  // Three cases share one output path, so a file left by one would also fail those after it.
  for (const Case& c :
       {Case{"unwritable folder",
             {"key-pdf", exam, dir_.filePath("missing/dir/out.pdf")},
             "تعذّر حفظ الملف",
             dir_.filePath("missing/dir/out.pdf")},
        Case{"exam without questions", {"key-pdf", noQuestions, out}, "the exam has no questions", out},
        Case{"student without number",
             {"students-pdf", exam, noNumber, out},
             "Student 2 has no student number",
             out},
        Case{"no students", {"students-pdf", exam, none, out}, "nothing written", out}}) {
    const ToolRun run = omrdev(c.args);
    EXPECT_NE(run.exitCode, 0) << c.name;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
    EXPECT_FALSE(QFile::exists(c.target)) << c.name;
  }
  // Catches leftovers under other names too: the folder may hold only empty.json, no-number.json
  // and none.json, since the exam lies in the test data folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 3) << "only the three inputs";
}

} // namespace

/*
 * Checks the Excel template, import and export of students against openpyxl, an independent reader
 * and writer of workbooks. Files the service writes are read back by a Python script that prints
 * JSON, and files made by that script are fed to the import. The helpers run the script through
 * the shell and turn imports into values that compare easily. Where Python lacks openpyxl, the
 * fixture skips its tests.
 */
#include "support/omrdev_run.h"
#include "support/temp_folder.h"

#include "core/bidi.h"
#include "core/regex.h"
#include "students/services/student_excel_service.h"
#include "students/workbook/xlsx_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include <cstdio>

namespace veskar::students {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using veskar::students::workbook::XlsxReader;
using veskar::testing::TempFolder;

const char* const kPython = "/usr/bin/python3";

// Returns what a shell line prints. A non-zero exit status empties the result, so a caller sees a
// failed command as no output rather than as partial output.
std::string command(const std::string& line) {
  std::string out;
  if (FILE* pipe = ::popen(line.c_str(), "r")) {
    char buffer[4096];
    // fread returns 0 at the end of the stream, which ends the loop; shorter reads before that are
    // appended by their own length.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
      out.append(buffer, n);
    if (::pclose(pipe) != 0) out.clear();
  }
  return out;
}

bool haveOpenpyxl() {
  return !command(std::string(kPython) + " -c 'import openpyxl; print(1)' 2>/dev/null").empty();
}

// The workbook as openpyxl reads it: {"sheets", "rows": [[[value, type], ...], ...]}.
Json readWithOpenpyxl(const fs::path& file) {
  // If the script fails, its output is empty and the parse throws, so the test fails here instead
  // of comparing against a half-read workbook.
  return Json::parse(command(std::string(kPython) + " " + VESKAR_TEST_DATA "/workbooks.py read " +
                             veskar::testing::shellQuoted(file.string())));
}

// Gives the message of the exception an import throws, or an empty string when the import
// succeeds, so an unexpected success shows up as a mismatch with the expected text.
std::string refusal(const fs::path& file, const std::string& label = "رقم الوزارة") {
  try {
    StudentExcelService::importFromExcel(file, "node", label);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Reduces an import to name and number pairs, leaving out the generated ids, which differ between
// runs.
std::vector<std::pair<std::string, std::optional<std::string>>> namesAndNumbers(const ImportResult& r) {
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  for (const auto& s : r.students)
    out.emplace_back(s.name, s.academicNumber);
  return out;
}

using Rows = std::vector<std::pair<std::string, std::optional<std::string>>>;

class StudentWorkbooks : public ::testing::Test {
protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!haveOpenpyxl()) GTEST_SKIP() << "openpyxl is not installed for " << kPython;
  }
  TempFolder dir;
};

TEST_F(StudentWorkbooks, TheTemplateReadsBackAndImports) {
  model::OrgStructure structure = model::OrgStructure::defaults();
  // Two labels show that the number column is found by the configured header, not by one fixed
  // word. The label also names the output folder, which the test does not create itself.
  for (const std::string label : {"رقم الوزارة", "رقم القيد"}) {
    structure.studentNumberLabel = label;
    const fs::path file = StudentExcelService::generateTemplate(dir / "out" / label, structure);
    EXPECT_EQ(file.filename(), fs::u8path("نموذج_استيراد_الطلاب.xlsx"));
    const Json book = readWithOpenpyxl(file);
    EXPECT_EQ(book["sheets"], Json::array({"الطلاب"}));
    EXPECT_EQ(book["rows"], Json::parse(R"([[["الاسم*","s"],[")" + label +
                                        R"(","s"]],[["أحمد محمد علي","s"],["12345","s"]]])"));
    const ImportResult r = StudentExcelService::importFromExcel(file, "class-1", label);
    EXPECT_EQ(namesAndNumbers(r), (Rows{{"أحمد محمد علي", "12345"}}));
    EXPECT_EQ(r.students[0].nodeId, "class-1");
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(r.students[0].id.size(), 36u);
    EXPECT_FALSE(r.hasErrors());
  }
}

TEST_F(StudentWorkbooks, OpenpyxlFixtures) {
  ASSERT_EQ(std::system((std::string(kPython) + " " VESKAR_TEST_DATA "/workbooks.py make " +
                         veskar::testing::shellQuoted(dir.path().string()))
                            .c_str()),
            0);
  auto import = [&](const char* name) {
    return StudentExcelService::importFromExcel(dir / name, "n", "رقم القيد");
  };
  // The double space inside the second name survives the import.
  EXPECT_EQ(namesAndNumbers(import("headers.xlsx")),
            (Rows{{"أحمد محمد علي", "12345"}, {"سارة  أحمد", "777"}}));
  // Row 1 holds a student: A is names and B numbers from row 2 on.
  EXPECT_EQ(namesAndNumbers(import("student_first.xlsx")), (Rows{{"ليلى", "5"}, {"منى", std::nullopt}}));
  EXPECT_EQ(namesAndNumbers(import("name_only.xlsx")),
            (Rows{{"يوسف", std::nullopt}, {"مريم", std::nullopt}}));

  const ImportResult dup = import("duplicates.xlsx");
  ASSERT_EQ(dup.errors.size(), 1u);
  EXPECT_EQ(dup.errors[0].row, 9);
  EXPECT_EQ(withoutBidiControls(dup.errors[0].message), "الرقم \"55\" مكرر (مستخدم في الصف 4)");
  ASSERT_EQ(dup.students.size(), 7u); // rows 2-10 less row 6 (no name) and row 9
  // Sort orders count the kept students, not the sheet rows: the 7 students get 0 to 6 with no
  // gaps for the two rows left out.
  for (std::size_t i = 0; i < dup.students.size(); ++i)
    EXPECT_EQ(dup.students[i].sortOrder, static_cast<std::int64_t>(i));

  EXPECT_EQ(
      refusal(dir / "no_name.xlsx"),
      "Exception: تعذر العثور على عمود \"الاسم\" في الصف الأول. حمّل النموذج واستخدم نفس عناوين الأعمدة.");
  // The two files sit on either side of the size limit: a file of exactly the limit is imported, a
  // larger one is refused.
  EXPECT_EQ(import("exact_size.xlsx").students.size(), 1u);
  EXPECT_EQ(refusal(dir / "over_size.xlsx"),
            "Exception: حجم الملف يتجاوز الحد المسموح به (25 ميجابايت). يرجى تقسيم الملف إلى أجزاء أصغر.");
}

TEST_F(StudentWorkbooks, ExportNamesAndRows) {
  model::Student a, b;
  a.name = "سعيد";
  a.academicNumber = "5";
  b.name = "بلا رقم";
  model::OrgStructure structure = model::OrgStructure::defaults();
  structure.studentNumberLabel = "رقم القيد";
  const fs::path file = StudentExcelService::exportToExcel(dir.path(), structure, {a, b});
  // The name carries the time with hyphens in place of colons, to the second.
  EXPECT_TRUE(std::regex_match(file.filename().string(),
                               std::regex(R"(الطلاب_\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.xlsx)")))
      << file;
  const Json book = readWithOpenpyxl(file);
  EXPECT_EQ(book["sheets"], Json::array({"الطلاب"}));
  // libxlsxwriter stores no empty text: a missing number is an empty cell.
  EXPECT_EQ(book["rows"], Json::parse(R"([[["الاسم","s"],["رقم القيد","s"]],[["سعيد","s"],["5","s"]],
                                           [["بلا رقم","s"],[null,"n"]]])"));

  // An export in the same second replaces the first.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // File names differ when the clock passes a second between the two exports. Such an attempt
    // proves nothing about replacing, so the folder is cleared and the pair is tried again, up to
    // five times.
    const fs::path first = StudentExcelService::exportToExcel(dir / "again", structure, {a});
    const fs::path second = StudentExcelService::exportToExcel(dir / "again", structure, {b});
    if (first != second) {
      fs::remove_all(dir / "again");
      continue;
    }
    // One file is left and it holds b, the student of the later export.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "again"), fs::directory_iterator()), 1);
    EXPECT_EQ(readWithOpenpyxl(second)["rows"][1][0][0], "بلا رقم");
    break;
  }
}

} // namespace
} // namespace veskar::students

#pragma once

#include "model/school/org_structure.h"
#include "model/school/student.h"
#include "students/services/workbook/xlsx_reader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace veskar::students {

// A row of the sheet that was not imported, with its 1-based row number and the message
// shown for it (the typed number in it is isolated for the screen).
struct ImportError {
  int row = 0;
  std::string message;
  friend bool operator==(const ImportError&, const ImportError&) = default;
};

struct ImportResult {
  std::vector<model::Student> students; // in sheet order
  std::vector<ImportError> errors;
  bool hasErrors() const { return !errors.empty(); }
};

// A workbook the import refuses whole; what() is "Exception: " and the Arabic message.
class StudentImportRefused : public std::runtime_error {
public:
  explicit StudentImportRefused(const std::string& message) : std::runtime_error("Exception: " + message) {}
};

// Student lists as XLSX workbooks: the import of one class's students, the import
// template and the export of a class.
class StudentExcelService {
public:
  static constexpr std::uintmax_t kMaxFileBytes = 26'214'400;
  static constexpr std::uint32_t kMaxRows = 100'000;
  static constexpr const char* kSheetName = "الطلاب";
  static constexpr const char* kTemplateFileName = "نموذج_استيراد_الطلاب.xlsx";

  // The students of the first sheet for the node: new UUID ids (no school prefix),
  // sortOrder by position, never home-study. Refusals (size, empty, too many rows, no
  // name column) throw StudentImportRefused; a file that is not a workbook throws the
  // reader's XlsxReadError. Rows without a name are dropped; a number met in an earlier
  // row gives an ImportError. A stop asked for through `stop` ends the read early with
  // kit::JobCancelled.
  static ImportResult importFromExcel(const std::filesystem::path& file, const std::string& nodeId,
                                      const std::string& numberLabel, std::stop_token stop = {});
  // kTemplateFileName in the folder, written anew (a file of that name is replaced):
  // headers and one sample row.
  static std::filesystem::path generateTemplate(const std::filesystem::path& folder,
                                                const model::OrgStructure& structure);
  // "الطلاب_<time stamp>.xlsx" in the folder: the name and number of each student.
  // The file appears whole under its name or not at all; a stop asked for through `stop`
  // before that throws kit::JobCancelled.
  static std::filesystem::path exportToExcel(const std::filesystem::path& folder,
                                             const model::OrgStructure& structure,
                                             const std::vector<model::Student>& students,
                                             std::stop_token stop = {});

  // The name and number columns of row 1 (the fallback included); no name column when
  // none is found.
  struct Columns {
    std::optional<std::uint32_t> name;
    std::optional<std::uint32_t> number;
  };
  static Columns locateColumns(const veskar::students::workbook::XlsxSheet& sheet,
                               const std::string& numberLabel);
  // The trimmed text of a cell, none when it is beyond the sheet's columns, absent or blank.
  static std::optional<std::string> cell(const veskar::students::workbook::XlsxSheet& sheet,
                                         const veskar::students::workbook::XlsxRow& row,
                                         std::uint32_t column);
};

} // namespace veskar::students

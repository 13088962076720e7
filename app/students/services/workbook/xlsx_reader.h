#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veskar::workbook {

// A workbook that cannot be read; the message is Arabic, for the user.
class XlsxReadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct XlsxCell {
  std::uint32_t column = 0; // 0 for column A
  std::string text;         // the value's text form
};

struct XlsxRow {
  std::uint32_t number = 0;    // 1 for the first row
  std::vector<XlsxCell> cells; // by column, only cells with a value
};

// The cells of one sheet, as rows by number and cells by column. Only rows and cells that
// hold a value are kept.
class XlsxSheet {
public:
  std::string name;
  std::vector<XlsxRow> rows; // by number

  // The number of the last row holding a value; 0 for an empty sheet.
  std::uint32_t rowCount() const { return rows.empty() ? 0 : rows.back().number; }
  // One more than the last column holding a value in any row; 0 for an empty sheet.
  std::uint32_t columnCount() const { return columnCount_; }
  // The row of that number, or null.
  const XlsxRow* row(std::uint32_t number) const;
  // The text of a cell, or null when it holds no value.
  static const std::string* cell(const XlsxRow& row, std::uint32_t column);

private:
  friend class XlsxReader;
  std::uint32_t columnCount_ = 0;
};

// How much a workbook may inflate to.
struct XlsxLimits {
  std::uint64_t partBytes = 64ull << 20;   // one inflated part
  std::uint64_t totalBytes = 256ull << 20; // every part read from one workbook
};

// Reads XLSX workbooks (libzip for the archive, QXmlStreamReader for the parts): the
// sheet order of "xl/workbook.xml", the sheet parts named by
// "xl/workbook.xml.rels", shared strings, inline strings, formula strings, numbers and
// booleans. Only the parts the workbook names are read, each inflated with its size
// counted as it comes (never taken from the zip directory): past the limit of one part
// or of the whole workbook the read is refused. Text forms: shared, inline and formula
// strings as they are; booleans "true"/"false"; a whole number as its digits; other
// numbers in their shortest round-trip form; error values as written.
class XlsxReader {
public:
  using Limits = XlsxLimits;

  static constexpr const char* kNotAWorkbook = "الملف ليس مصنف Excel بصيغة xlsx";
  static constexpr const char* kDamaged = "مصنف Excel تالف ولا يمكن قراءته";
  static constexpr const char* kTooLarge = "محتوى مصنف Excel أكبر من الحد المسموح به";

  // The workbook in memory, or in a file. Reads the sheet list; XlsxReadError for a file
  // that is not an XLSX workbook.
  static XlsxReader fromBytes(std::string bytes, Limits limits = {});
  static XlsxReader fromFile(const std::filesystem::path& file, Limits limits = {});

  XlsxReader(XlsxReader&&) noexcept;
  XlsxReader& operator=(XlsxReader&&) noexcept;
  ~XlsxReader();

  // The sheet names in workbook order.
  const std::vector<std::string>& sheetNames() const;
  // Reads one sheet (XlsxReadError when it cannot be read).
  XlsxSheet sheet(std::size_t index);

private:
  struct Archive;
  explicit XlsxReader(std::unique_ptr<Archive> archive);
  void readWorkbook();
  const std::vector<std::string>& sharedStrings();

  std::unique_ptr<Archive> archive_;
  std::vector<std::string> names_;
  std::vector<std::string> parts_; // the sheet parts, in the order of names_
  std::optional<std::string> sharedStringsPart_;
  std::optional<std::vector<std::string>> sharedStrings_;
};

// The text form of a stored number: its digits when it is whole (as written, or the
// whole value of a real), else the shortest text that reads back as the same double.
std::string numberText(std::string_view stored);

} // namespace veskar::workbook

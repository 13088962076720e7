#include "students/workbook/xlsx_file.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace veskar::workbook {

XlsxFile::XlsxFile(std::filesystem::path target) : target_(std::move(target)) {
  const auto folder = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
  std::filesystem::create_directories(folder);
  // A unique name beside the target, so the rename stays on one file system.
  std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "Cannot create a file in " + folder.string());
  ::close(fd);
  temporary_ = pattern;
  workbook_ = workbook_new(temporary_.c_str());
  if (!workbook_) {
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
    throw XlsxWriteError(kEncodeFailed);
  }
}

XlsxFile::~XlsxFile() {
  if (committed_) return;
  if (workbook_) lxw_workbook_free(workbook_); // nothing is written
  std::error_code ec;
  std::filesystem::remove(temporary_, ec);
}

lxw_worksheet* XlsxFile::addSheet(const std::string& name) {
  lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.c_str());
  if (!sheet) throw XlsxWriteError(kEncodeFailed);
  return sheet;
}

void XlsxFile::writeTextRows(lxw_worksheet* sheet, const std::vector<std::vector<std::string>>& rows,
                             lxw_format* format) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      // An empty text is still a text cell (libxlsxwriter writes a blank for "").
      worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), rows[r][c].c_str(),
                             format);
    }
}

const std::filesystem::path& XlsxFile::commit() {
  lxw_workbook* workbook = workbook_;
  workbook_ = nullptr;
  const lxw_error error = workbook_close(workbook);
  std::error_code ec;
  if (error != LXW_NO_ERROR || std::filesystem::file_size(temporary_, ec) == 0 || ec) {
    std::filesystem::remove(temporary_, ec);
    throw XlsxWriteError(kEncodeFailed);
  }
  std::filesystem::rename(temporary_, target_); // replaces a file of the same name
  committed_ = true;
  return target_;
}

void writeTextWorkbook(const std::filesystem::path& target, const std::string& sheetName,
                       const std::vector<std::vector<std::string>>& rows) {
  XlsxFile file(target);
  XlsxFile::writeTextRows(file.addSheet(sheetName), rows);
  file.commit();
}

} // namespace veskar::workbook

#pragma once

#include <QByteArray>
#include <QFileDevice>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace veskar {

// A file the program could not write. Its text is for the teacher: the file's name and
// the reason, in Arabic ("تعذّر حفظ الملف «…»: لا يوجد إذن بالكتابة في هذا المجلد").
class FileWriteError : public std::runtime_error {
public:
  FileWriteError(const std::filesystem::path& path, const std::string& reason);
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Writes `bytes` to `path` in one step (a temporary file renamed over it), so that no
// half-written file is ever left there; fails with FileWriteError.
void writeWholeFile(const std::filesystem::path& path, const QByteArray& bytes);

// Why a file at `path` could not be opened, written or put in place, in Arabic.
std::string fileDeviceReason(QFileDevice::FileError error, const std::filesystem::path& path);

} // namespace veskar

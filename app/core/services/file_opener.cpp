#include "core/services/file_opener.h"

#include "core/app_logger.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace veskar {
namespace {

void logFailure(const QString& path) {
  AppLogger::error(("Could not open " + path).toStdString());
}

// A local path always goes out as an absolute file URL, so a name that begins
// with "-" can never be read as an option by the program that receives it.
bool openLocal(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace

// On every platform a path goes to the system's own file-open call (on Windows the shell's
// open verb), never through a command line: a path that comes from a restored backup
// or a received file can carry no option or command.
void FileOpener::open(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || (info.isFile() && info.isExecutable()) || !openLocal(path)) logFailure(path);
}

// Opens the folder that holds the file (or the folder itself).
bool FileOpener::reveal(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.isDir() ? path : info.absolutePath();
  if (QFileInfo(folder).isDir() && openLocal(folder)) return true;
  logFailure(path);
  return false;
}

} // namespace veskar

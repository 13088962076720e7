#include "core/services/file_opener.h"

#include "core/app_logger.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>
#endif

namespace veskar {
namespace {

void logFailure(const QString& path) {
  AppLogger::error(("Could not open " + path).toStdString());
}

#ifdef Q_OS_WIN
void runExplorer(const QStringList& args) {
  QProcess p;
  p.start("explorer", args);
  if (!p.waitForStarted()) {
    logFailure(args.last());
    return;
  }
  p.waitForFinished(-1);
}
#endif

// A local path always goes out as an absolute file URL, so a name that begins
// with "-" can never be read as an option by the program that receives it.
bool openLocal(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace

void FileOpener::open(const QString& path) {
#ifdef Q_OS_WIN
  runExplorer({path});
#else
  const QFileInfo info(path);
  if (!info.exists() || (info.isFile() && info.isExecutable()) || !openLocal(path)) logFailure(path);
#endif
}

void FileOpener::reveal(const QString& path) {
  const QFileInfo info(path);
#ifdef Q_OS_WIN
  if (info.isDir())
    runExplorer({path});
  else
    runExplorer({"/select,", path});
#else
  const QString folder = info.isDir() ? path : info.absolutePath();
  if (!QFileInfo(folder).isDir() || !openLocal(folder)) logFailure(path);
#endif
}

} // namespace veskar

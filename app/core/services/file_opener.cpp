#include "core/services/file_opener.h"

#include "core/app_logger.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef VESKAR_FILE_MANAGER_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace veskar {
namespace {

FileOpener::FileSelector& fileSelector() {
  static FileOpener::FileSelector selector;
  return selector;
}

QString& busNameForTesting() {
  static QString name;
  return name;
}

void logFailure(const QString& path) {
  AppLogger::error(("Could not open " + path).toStdString());
}

// A local path always goes out as an absolute file URL, so a name that begins
// with "-" can never be read as an option by the program that receives it.
bool openLocal(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

#ifdef VESKAR_FILE_MANAGER_DBUS
// Asks the desktop's file manager (org.freedesktop.FileManager1.ShowItems) to show the
// file selected. The answer comes later: an error or no answer opens the folder
// instead. False when there is no session bus to ask.
bool showItemOverDBus(const QString& file, const QString& folder) {
  const QDBusConnection bus =
      busNameForTesting().isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busNameForTesting());
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
  // A file manager started by the bus for this call may take a few seconds to answer.
  constexpr int kAnswerWithinMs = 5000;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerWithinMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [file, folder](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<> reply = *w;
    if (reply.isError()) {
      AppLogger::warning(
          ("No file manager selected " + file + ": " + reply.error().message() + "; opening its folder")
              .toStdString());
      if (!openLocal(folder)) logFailure(file);
    }
    w->deleteLater();
  });
  return true;
}
#endif

} // namespace

// On every platform a path goes to the system's own file-open call (on Windows the shell's
// open verb), never through a command line: a path that comes from a restored backup
// or a received file can carry no option or command.
void FileOpener::open(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || (info.isFile() && info.isExecutable()) || !openLocal(path)) logFailure(path);
}

bool FileOpener::reveal(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  if (info.isFile()) {
    const QString file = info.absoluteFilePath();
    if (fileSelector() && fileSelector()(file)) return true;
#ifdef VESKAR_FILE_MANAGER_DBUS
    if (!fileSelector() && showItemOverDBus(file, folder)) return true;
#endif
  }
  if (QFileInfo(folder).isDir() && openLocal(folder)) return true;
  logFailure(path);
  return false;
}

void FileOpener::setFileSelector(FileSelector selector) {
  fileSelector() = std::move(selector);
}

void FileOpener::setBusNameForTesting(const QString& connectionName) {
  busNameForTesting() = connectionName;
}

} // namespace veskar

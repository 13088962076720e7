#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace veskar::kit {

// The system's file and folder choosers behind one interface, so that screens can be
// driven without a native dialog. An answer of none means the user cancelled. Every file
// and folder dialog of the program goes through here.
class FileDialogs {
public:
  using Answer = std::function<void(std::optional<QString> path)>;

  virtual ~FileDialogs() = default;
  // A folder to write into or read from; `start` is the folder shown first when it
  // exists (else as fileDialogStartFolder says).
  virtual void pickFolder(QWidget* parent, const QString& title, const QString& start, Answer answer) = 0;
  // One existing file of the type group `typeLabel` with the given extensions (no dot).
  virtual void pickFile(QWidget* parent, const QString& title, const QString& typeLabel,
                        const QStringList& extensions, Answer answer) = 0;
};

// The desktop's own dialogs.
class DesktopFileDialogs final : public FileDialogs {
public:
  void pickFolder(QWidget* parent, const QString& title, const QString& start, Answer answer) override;
  void pickFile(QWidget* parent, const QString& title, const QString& typeLabel,
                const QStringList& extensions, Answer answer) override;
  // The same, opening in `start` when it names a folder that exists.
  void pickFileIn(QWidget* parent, const QString& title, const QString& typeLabel,
                  const QStringList& extensions, const QString& start, Answer answer);
};

// The process's desktop dialogs.
DesktopFileDialogs& desktopFileDialogs();

// The kind of a dialog's files: folders share one, files one per set of extensions.
QString folderDialogKind();
QString fileDialogKind(const QStringList& extensions);

// The folder a dialog of `kind` opens in: `start` when it names a folder that exists,
// else the folder last used for the same kind in this run, else the user's Documents.
QString fileDialogStartFolder(const QString& kind, const QString& start = {});
// Remembers the folder of `chosen` (a folder, or the folder that holds a file) for the
// next dialog of `kind`.
void rememberFileDialogFolder(const QString& kind, const QString& chosen);

} // namespace veskar::kit

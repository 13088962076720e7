#pragma once

#include <QString>

#include <functional>

namespace veskar {

// Hands files and folders to the desktop's file manager. Never fails to the caller:
// what cannot be opened leaves the error line "Could not open <path>".
class FileOpener {
public:
  // Opens a file with its associated program, or a folder in a file manager window.
  // Executable files are refused: opening them would run them.
  static void open(const QString& path);
  // A folder opens itself; a file opens the folder that holds it with the file
  // selected (on Linux through the file manager's D-Bus service, else the platform's
  // own step), and only the folder when nothing can select it. False when no file
  // manager could be reached, so the caller can say where the file is instead.
  static bool reveal(const QString& path);

  // The platform's own way to show a file selected in its folder (the absolute path
  // in); false when it could not. The program's start sets it where the platform has
  // one (Windows); none means the desktop's D-Bus file manager where there is one.
  using FileSelector = std::function<bool(const QString& absoluteFilePath)>;
  static void setFileSelector(FileSelector selector);

  // The D-Bus connection asked to show a file; the session bus unless a test names
  // another (an empty name goes back to the session bus).
  static void setBusNameForTesting(const QString& connectionName);
};

} // namespace veskar

#pragma once

#include <QString>

namespace veskar {

// Hands files and folders to the desktop's file manager. Never fails to the caller:
// what cannot be opened leaves the error line "Could not open <path>".
class FileOpener {
public:
  // Opens a file with its associated program, or a folder in a file manager window.
  // Executable files are refused: opening them would run them.
  static void open(const QString& path);
  // A folder opens itself; a file opens the folder that holds it. False when no file
  // manager could be reached, so the caller can say where the file is instead.
  static bool reveal(const QString& path);
};

} // namespace veskar

#pragma once

// The Windows-only steps of the program's start. Compiled only for Windows.

#include <string>
#include <vector>

class QString;
class QWidget;

namespace veskar::host::windows {

// Started from a console, the program writes to it. Started under a debugger without
// one, it opens a console of its own and points the standard output and error streams
// at it. Otherwise it has no console.
void attachConsole();

// COM for the main thread, as a single-threaded apartment, for the whole run.
class ComApartment {
public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};

// The arguments of the wide command line after the program path, each as UTF-8 (an
// argument that is not valid UTF-16 gives ""); empty when the line cannot be split.
std::vector<std::string> commandLineArguments();

// Makes the window's title bar dark or light as the user's "apps use light theme"
// setting says, now and whenever the setting changes while the program runs.
void followSystemTitleBarTheme(QWidget* window);

// Opens the folder that holds the file in Explorer with the file selected, through
// the shell's own call (no command line). False when the shell could not.
bool selectFileInFolder(const QString& absoluteFilePath);

} // namespace veskar::host::windows

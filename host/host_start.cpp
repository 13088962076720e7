#include "host_start.h"

#include "core/services/file_opener.h"
#include "host_platform.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include "windows/windows_host.h"
#endif

namespace veskar::host {

int runHost(int argc, char** argv, shell::StartOptions options) {
#ifdef Q_OS_WIN
  windows::attachConsole();
  const windows::ComApartment com;
  // Windows hands main() arguments in the ANSI code page; the wide command line is exact.
  options.arguments = windows::commandLineArguments();
  FileOpener::setFileSelector(windows::selectFileInFolder);
#else
  options.arguments = collectArguments(argc, argv);
#endif

  shell::StartOptions::WindowStep given = std::move(options.prepareWindow);
  options.prepareWindow = [given = std::move(given)](QWidget* window) {
    // Logical pixels: Qt scales them by the screen's DPI.
    window->setGeometry(kWindowX, kWindowY, kWindowWidth, kWindowHeight);
    window->setWindowTitle(QString::fromUtf8(kWindowTitle));
#ifdef Q_OS_WIN
    windows::followSystemTitleBarTheme(window);
#endif
    if (given) given(window);
  };

  // The arguments belong to the application, which does not act on them: the toolkit
  // sees the program name alone, so that none of them is taken as one of its own
  // options ("-reverse", "-platform", "-style" ...).
  static char fallbackName[] = "veskar";
  char* toolkitArgv[] = {argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
  int toolkitArgc = 1;
  return shell::runApplication(toolkitArgc, toolkitArgv, std::move(options));
}

} // namespace veskar::host

#pragma once

#include <QString>

namespace veskar::settings {

// Starts a downloaded installer by its absolute path, detached, with no shell and no
// arguments. Windows uses ShellExecuteExW (so the installer may ask for elevation);
// elsewhere the file is started as a program, which fails for a Windows installer.
class InstallerLauncher {
public:
  virtual ~InstallerLauncher() = default;
  // "" when started, else why not, in Arabic.
  virtual QString start(const QString& absolutePath) = 0;
};

class SystemInstallerLauncher final : public InstallerLauncher {
public:
  QString start(const QString& absolutePath) override;
};

} // namespace veskar::settings

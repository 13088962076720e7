#pragma once

#include <functional>

class QWidget;

namespace veskar::settings {

// The backup flow of the settings' backup section, started from elsewhere (the
// weekly reminder): ask for a passphrase, create the backup, tell the user. It
// never fails to its caller; `done` runs when it has finished.
class BackupSection {
public:
  using Flow = std::function<void(QWidget* context, std::function<void()> done)>;

  static void runBackupFlow(QWidget* context, std::function<void()> done = {});
  // Installs the flow that the backup section provides; an empty flow restores the
  // placeholder, which logs that backups are not available and finishes at once.
  static void setFlow(Flow flow);
};

} // namespace veskar::settings

#include "settings/ui/backup_section.h"

#include "core/app_logger.h"

#include <QWidget>

namespace veskar::settings {
namespace {

BackupSection::Flow& installed() {
  static BackupSection::Flow flow;
  return flow;
}

} // namespace

void BackupSection::runBackupFlow(QWidget* context, std::function<void()> done) {
  if (installed()) {
    installed()(context, std::move(done));
    return;
  }
  AppLogger::warning("Backup flow is not available in this build");
  if (done) done();
}

void BackupSection::setFlow(Flow flow) {
  installed() = std::move(flow);
}

} // namespace veskar::settings

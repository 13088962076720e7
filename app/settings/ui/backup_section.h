#pragma once

#include "settings/ui/files_backup_context.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QPushButton;

namespace veskar::settings {

class SettingsHint;

// The backup part of the files card: the last backup's time, "نسخ احتياطي الآن" and
// "استعادة من نسخة احتياطية". Also the backup flow, started from elsewhere too (the
// weekly reminder): ask for a passphrase, create the backup, tell the user.
class BackupSection : public QWidget {
  Q_OBJECT
public:
  using Flow = std::function<void(QWidget* context, std::function<void()> done)>;

  explicit BackupSection(FilesBackupContext context = {}, QWidget* parent = nullptr);

  // Runs the installed flow; it never fails to its caller and `done` runs when it has
  // finished. Without an installed flow it logs that backups are not available.
  static void runBackupFlow(QWidget* context, std::function<void()> done = {});
  // Installs the flow; an empty flow restores the empty frame.
  static void setFlow(Flow flow);
  // The real flow over `context`'s store and dialogs.
  static Flow backupFlow(FilesBackupContext context);

  // "YYYY-MM-DD HH:MM" in local time.
  static QString _formatDateTime(const DateTime& moment);
  // The newest ".vskrbak" file's modification time in `folder`.
  static std::optional<DateTime> newestBackup(const std::filesystem::path& folder);

  bool busy() const { return busy_; }

private:
  void _refreshLastBackup();
  void _backupNow();
  void _restoreFromBackup();
  // Asks the passphrase of the chosen backup and restores it; a wrong passphrase is
  // reported in an error toast and the passphrase is asked again for the same file.
  void _askRestorePassphrase(const FilesBackupContext& ctx, const std::filesystem::path& path);
  void setBusy(bool busy);

  FilesBackupContext context_;
  SettingsHint* lastBackup_ = nullptr;
  QPushButton* backupButton_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
  bool busy_ = false;
};

} // namespace veskar::settings

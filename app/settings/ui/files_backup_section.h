#pragma once

#include "settings/ui/files_backup_context.h"

#include <QWidget>

#include <filesystem>

class QLabel;
class QPushButton;

namespace veskar::kit {
class PathLabel;
}

namespace veskar::settings {

// The data folder: where it is and how large, moving it or back to the default,
// the quick folders and cleaning the temporary folder.
class DirectoryInfoCard : public QWidget {
  Q_OBJECT
public:
  explicit DirectoryInfoCard(FilesBackupContext context = {}, QWidget* parent = nullptr);

  bool loading() const { return loading_; }
  bool moving() const { return moving_; }
  // "<folder without trailing separators><separator>فيسكار" as the move dialog shows it.
  static QString targetText(const QString& folder);

private:
  void _refresh();
  void _changeLocation();
  void _resetToDefault();
  void _confirmMove(const QString& folder, bool isReset, std::function<void()> onYes);
  void _performMove(std::function<std::filesystem::path()> action);
  void _cleanupTemp();
  void _restoreBackup();
  void setMoving(bool moving);
  void showState();

  FilesBackupContext context_;
  QLabel* kindPill_ = nullptr;
  QLabel* sizePill_ = nullptr;
  kit::PathLabel* path_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* clean_ = nullptr;
  QPushButton* import_ = nullptr;
  bool importing_ = false;
  bool loading_ = true;
  bool moving_ = false;
  bool custom_ = false;
  unsigned long long size_ = 0;
};

// "الملفات والنسخ الاحتياطي": the data-folder card, a divider and the backup section.
class FilesAndBackupSection : public QWidget {
  Q_OBJECT
public:
  explicit FilesAndBackupSection(FilesBackupContext context = {}, QWidget* parent = nullptr);
};

} // namespace veskar::settings

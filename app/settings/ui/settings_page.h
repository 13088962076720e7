#pragma once

#include "settings/services/update/update_service.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace veskar::settings {

// What the settings page needs from the program around it (the shell fills it).
struct SettingsPageContext {
  UpdateService* updates = nullptr; // none: no update is ever found
  // Opens the update dialog over `context`.
  std::function<void(QWidget* context, const UpdateInfo& info, bool mandatory)> showUpdateDialog;
  // Shows the legal documents, view-only.
  std::function<void(QWidget* context)> openPolicies;
  std::function<std::optional<std::filesystem::path>()> crashLogPath; // default: CrashLog::path
  // The sections built elsewhere; none: left out.
  std::function<QWidget*()> schoolsSection;
  std::function<QWidget*()> filesAndBackupSection;
  std::function<QWidget*()> resetSection;
};

// The settings page: the header "الإعدادات" over the sections (schools, files and
// backup, appearance, about, reset) in one, two or three columns by the window's width.
class SettingsPage : public QWidget {
  Q_OBJECT
public:
  struct Layout {
    int columns;
    QMargins padding; // left, top, right, bottom
    int gap;
  };
  static Layout layoutFor(int windowWidth);

  explicit SettingsPage(SettingsPageContext context = {}, QWidget* parent = nullptr);

  const Layout& currentLayout() const { return layout_; }
  // The sections of each column, top to bottom (for tests).
  std::vector<std::vector<QWidget*>> columns() const;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void _balancedColumns();

  SettingsPageContext context_;
  QWidget* content_ = nullptr;
  QVBoxLayout* outer_ = nullptr;
  QHBoxLayout* columnsRow_ = nullptr;
  std::vector<std::pair<int, QPointer<QWidget>>> sections_; // order index, section
  std::vector<QVBoxLayout*> columnLayouts_;
  Layout layout_{0, {}, 0};
};

} // namespace veskar::settings

#pragma once

#include "core/services/process_exit.h"
#include "kit/ui/header_actions_controller.h"
#include "library/services/folder_nav_controller.h"
#include "settings/ui/school_form.h"
#include "shell/services/update_service.h"
#include "shell/ui/app_header.h"
#include "shell/ui/home_views.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;

namespace veskar::settings {
class UpdateBanner;
}

namespace veskar::shell {

using library::ExamFolderSource;
using library::FolderNavController;

class AppSidebar;
class CompactNav;
class AppHeader;
using settings::UpdateBanner;

// The screen of the route "/home": the exam library, the students, the committees
// and the settings behind a navigation rail (wide windows) or a bottom bar (compact
// ones), a header with the view's title or the exam-folder path and the actions the
// view publishes, and the banner of an optional update. It reads the active school
// when it is created and checks for an update after its first frame.
class HomePage : public QWidget {
  Q_OBJECT
public:
  struct Params {
    QString initialView = "account";
    // Reads the active school (the school registry's active entry); empty: none.
    std::function<std::optional<ActiveSchool>()> activeSchool;
    ExamFolderSource folderSource;    // empty: no folders
    UpdateService* updates = nullptr; // none: no update is ever found
    HomeViewFactory* views = nullptr; // none: empty frame views
    ExitFunction exit = exitProcess;  // the mandatory update's "خروج"
    // Registers a school from its name and colour. Given, a shell without a school
    // opens on the exams view with the form of the first school; none: the empty
    // state that leads to the settings.
    settings::SchoolForm::Save createSchool;
  };

  explicit HomePage(Params params, QWidget* parent = nullptr);
  ~HomePage() override;

  const QString& currentView() const { return currentView_; }
  const std::optional<ActiveSchool>& activeSchool() const { return school_; }
  kit::HeaderActionsController* headerActions() const { return headerActions_; }
  FolderNavController* folderController() const { return folders_; }
  const std::optional<UpdateInfo>& pendingUpdate() const { return pendingUpdate_; }
  bool isCompactLayout() const { return compact_; }
  QWidget* content() const { return content_; }
  AppSidebar* sidebar() const { return sidebar_; }
  CompactNav* compactNav() const { return compactNav_; }
  AppHeader* header() const { return header_; }

  bool canNavigateTo(const QString& id) const;
  void navigateTo(const QString& id);
  // A back request: inside an open exam folder it goes one folder up and is consumed
  // (true); elsewhere it is left to the navigator (false).
  bool handleBackRequest();
  // Reads the active school again (after the first school has been registered, the
  // active school was switched or renamed).
  void reloadActiveSchool();

protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void checkForUpdate();
  void ensureFolderController();
  QWidget* makeContent();
  QWidget* makeFirstSchoolPage();
  void rebuild(bool newContent);
  AppHeader::Params headerParams();
  // The header of the folder now open.
  void showFolderPath();
  int windowWidth() const;

  Params params_;
  std::unique_ptr<UpdateService> ownUpdates_;
  std::unique_ptr<HomeViewFactory> ownViews_;
  QString currentView_;
  std::optional<ActiveSchool> school_;
  FolderNavController* folders_ = nullptr;
  std::optional<UpdateInfo> pendingUpdate_;
  kit::HeaderActionsController* headerActions_;
  bool firstFrameSeen_ = false;
  bool compact_ = false;
  int registryListener_ = 0;

  kit::HeaderActionsScope* scope_;
  QHBoxLayout* row_;
  QVBoxLayout* mainColumn_ = nullptr;
  QWidget* main_ = nullptr;
  AppSidebar* sidebar_ = nullptr;
  CompactNav* compactNav_ = nullptr;
  AppHeader* header_ = nullptr;
  QWidget* headerHost_ = nullptr;
  UpdateBanner* banner_ = nullptr;
  QWidget* contentHost_ = nullptr;
  QPointer<QWidget> content_;
};

} // namespace veskar::shell

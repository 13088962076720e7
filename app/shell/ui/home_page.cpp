#include "shell/ui/home_page.h"

#include "kit/ui/empty_state.h"
#include "kit/ui/focus_handover.h"
#include "kit/ui/responsive_context.h"
#include "settings/ui/update_dialog.h"
#include "shell/ui/app_header.h"
#include "shell/ui/app_navigation.h"
#include "shell/ui/header_folder_breadcrumb.h"
#include "shell/ui/nav_items.h"
#include "shell/ui/shell_icons.h"
#include "store/registry/database_manager.h"

#include "kit/services/app_theme.h"
#include "kit/services/theme_notifier.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::shell {

using settings::UpdateDialog;

namespace {

void discard(QWidget*& widget) {
  if (widget == nullptr) return;
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
  widget = nullptr;
}

template <typename T>
void discardAs(T*& widget) {
  QWidget* w = widget;
  discard(w);
  widget = nullptr;
}

} // namespace

HomePage::HomePage(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), currentView_(params_.initialView),
      headerActions_(new kit::HeaderActionsController(this)) {
  setObjectName("homePage");
  if (params_.updates == nullptr) {
    ownUpdates_ = std::make_unique<NoUpdateService>();
    params_.updates = ownUpdates_.get();
  }
  if (params_.views == nullptr) {
    ownViews_ = std::make_unique<AppHomeViews>();
    params_.views = ownViews_.get();
  }
  // The only time the shell reads the active school (see reloadActiveSchool).
  if (params_.activeSchool) school_ = params_.activeSchool();
  // Without a school the first thing to do is to make one.
  if (!school_ && params_.createSchool) currentView_ = "exams";

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scope_ = new kit::HeaderActionsScope(headerActions_, this);
  outer->addWidget(scope_);
  row_ = new QHBoxLayout(scope_);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);

  contentHost_ = new QWidget(scope_);
  contentHost_->setObjectName("homeContentHost");
  auto* contentLayout = new QVBoxLayout(contentHost_);
  contentLayout->setContentsMargins(0, 0, 0, 0);

  compact_ = kit::ResponsiveContext::isCompact(this);
  rebuild(true);

  // Alt+Left goes one folder up whatever control of the shell has the keys: a field or a
  // button would take the key press for itself (a cursor move, a step of the focus).
  auto* up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
  up->setContext(Qt::WidgetWithChildrenShortcut);
  connect(up, &QShortcut::activated, this, [this] { handleBackRequest(); });

  // The header and the rail take their colours from the theme when they are made: a
  // switched theme makes them again, around the page on view, before the next frame
  // (after the new theme is in force, whoever installs it).
  connect(&kit::ThemeNotifier::themeProvider(), &kit::ThemeNotifier::changed, this,
          [this] { QTimer::singleShot(0, this, [this] { rebuild(false); }); });

  // A school switched, added or renamed elsewhere (the settings) shows here, after
  // the click that changed it.
  QPointer<HomePage> self(this);
  registryListener_ = store::DatabaseManager::addChangeListener([self] {
    if (self)
      QTimer::singleShot(0, self.data(), [self] {
        if (self) self->reloadActiveSchool();
      });
  });
}

HomePage::~HomePage() {
  store::DatabaseManager::removeChangeListener(registryListener_);
  // The exams view holds the folder controller and lets go of it when it goes: it goes
  // first, while the controller is still there.
  delete content_.data();
  if (folders_ != nullptr) {
    folders_->disconnect(this);
    delete folders_;
    folders_ = nullptr;
  }
  headerActions_->dispose();
}

bool HomePage::canNavigateTo(const QString& id) const {
  if (id == "account") return true;
  if (!school_) return id == "exams" && params_.createSchool;
  return id == "exams" || id == "students" || id == "committees";
}

void HomePage::navigateTo(const QString& id) {
  if (!canNavigateTo(id) || id == currentView_) return;
  headerActions_->clear();
  currentView_ = id;
  rebuild(true);
}

bool HomePage::handleBackRequest() {
  if (currentView_ == "exams" && folders_ != nullptr && folders_->currentFolderId()) {
    folders_->goUp();
    return true;
  }
  return false;
}

void HomePage::reloadActiveSchool() {
  std::optional<ActiveSchool> school = params_.activeSchool ? params_.activeSchool() : std::nullopt;
  const bool same = school.has_value() == school_.has_value() && (!school || school->id == school_->id);
  if (same) {
    if (!school || school->name == school_->name) return;
    // Renamed: the views that show the name are made again.
    school_ = std::move(school);
    if (currentView_ != "account") {
      headerActions_->clear();
      rebuild(true);
    }
    return;
  }
  school_ = std::move(school);
  if (folders_ != nullptr) {
    folders_->disconnect(this);
    folders_->deleteLater();
    folders_ = nullptr;
  }
  headerActions_->clear();
  rebuild(true);
}

void HomePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstFrameSeen_) return;
  firstFrameSeen_ = true;
  QTimer::singleShot(0, this, &HomePage::checkForUpdate);
}

void HomePage::checkForUpdate() {
  QPointer<HomePage> self(this);
  params_.updates->checkForUpdate([self](UpdateCheckResult result) {
    if (!self || result.availability == UpdateAvailability::none || !result.info) return;
    if (result.availability == UpdateAvailability::required) {
      UpdateDialog::show(self, *result.info, true, self->params_.updates, {}, self->params_.exit);
      return;
    }
    self->pendingUpdate_ = result.info;
    self->rebuild(false);
  });
}

void HomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool compact = kit::ResponsiveContext::isCompact(this);
  if (compact != compact_) {
    compact_ = compact;
    rebuild(false);
  } else if (sidebar_ != nullptr) {
    sidebar_->setWindowWidth(windowWidth());
  }
}

void HomePage::keyPressEvent(QKeyEvent* event) {
  const bool back =
      event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
  if (back && handleBackRequest()) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HomePage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::BackButton && handleBackRequest()) {
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

int HomePage::windowWidth() const {
  return window()->width();
}

void HomePage::ensureFolderController() {
  if (folders_ == nullptr) {
    folders_ = new FolderNavController;
    connect(folders_, &FolderNavController::changed, this, &HomePage::showFolderPath);
  }
  if (!folders_->loadedSchoolId()) {
    // Not awaited: the folders arrive after this build.
    const std::string schoolId = school_->id.toStdString();
    QTimer::singleShot(0, folders_, [f = folders_, schoolId, source = params_.folderSource] {
      f->load(schoolId, source ? source : ExamFolderSource([](const std::string&) {
                return std::vector<model::ExamFolder>{};
              }));
    });
  }
}

QWidget* HomePage::makeContent() {
  if (currentView_ == "account") return params_.views->makeSettingsPage();
  if (!school_ && params_.createSchool) return makeFirstSchoolPage();
  if (!school_) {
    kit::EmptyState::Params empty;
    empty.icon = shellIcon(ShellIcon::folder, kit::AppTheme::current().color(&kit::ColorScheme::primary));
    empty.title = "لا توجد مدرسة بعد";
    empty.actionLabel = "الإعدادات";
    empty.actionIcon =
        shellIcon(ShellIcon::gear, kit::AppTheme::current().color(&kit::ColorScheme::onPrimary));
    empty.onAction = [this] { navigateTo("account"); };
    auto* view = new kit::EmptyState(empty);
    view->setObjectName("noSchoolState");
    return view;
  }
  ensureFolderController();
  if (currentView_ == "exams") return params_.views->makeExamsPage(*school_, folders_);
  if (currentView_ == "students") return params_.views->makeStudentsPage(school_->id);
  if (currentView_ == "committees") return params_.views->makeCommitteesPage(school_->id);
  return nullptr;
}

QWidget* HomePage::makeFirstSchoolPage() {
  auto* scroll = new QScrollArea;
  scroll->setObjectName("firstSchoolPage");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* inner = new QWidget;
  auto* centre = new QHBoxLayout(inner);
  centre->setContentsMargins(16, 24, 16, 24);
  settings::SchoolForm::Params form;
  form.prefix = "firstSchool";
  form.title = QStringLiteral("أنشئ مدرستك الأولى");
  form.subtitle = QStringLiteral("اكتب اسم المدرسة واختر لونها لتبدأ. تُحفظ بيانات المدرسة في مجلد باسمها، "
                                 "ويمكنك تغيير الاسم وإضافة مدارس أخرى لاحقًا من الإعدادات.");
  form.saveLabel = QStringLiteral("إنشاء المدرسة");
  form.save = params_.createSchool;
  form.onSaved = [this](const store::DatabaseModel&) {
    // After the click: the form is replaced by the exams view of the new school.
    QTimer::singleShot(0, this, [this] {
      reloadActiveSchool();
      navigateTo("exams");
    });
  };
  auto* view = new settings::SchoolForm(form, inner);
  view->setMaximumWidth(520);
  centre->addStretch(1);
  centre->addWidget(view, 4, Qt::AlignTop);
  centre->addStretch(1);
  scroll->setWidget(inner);
  return scroll;
}

AppHeader::Params HomePage::headerParams() {
  const NavItem* item = navItemOf(currentView_);
  AppHeader::Params header;
  header.title = item != nullptr ? item->label : QString();
  header.controller = headerActions_;
  header.compact = compact_;
  const bool crumbs =
      currentView_ == "exams" && folders_ != nullptr && folders_->currentFolderId() && school_;
  if (crumbs) {
    header.breadcrumb = new HeaderFolderBreadcrumb(folders_, school_->name);
    header.goUp = [f = QPointer<FolderNavController>(folders_)] {
      if (f) f->goUp();
    };
  }
  return header;
}

void HomePage::showFolderPath() {
  // Another folder changes the header alone (the path, or the title at the root): the
  // rail, the banner and the view on show stay as they are, its cards not moved about.
  if (header_ == nullptr || headerHost_ == nullptr) return rebuild(false);
  kit::FocusHandover keys(header_, this);
  AppHeader* old = header_;
  header_ = new AppHeader(headerParams(), headerHost_);
  delete headerHost_->layout()->replaceWidget(old, header_);
  discardAs(old);
  header_->show();
  keys.to(header_);
}

void HomePage::rebuild(bool newContent) {
  // The keys stay where they were: a field of the content being typed in through a
  // crossing of 800 wide, a folder opened or a theme switched, or a navigation button,
  // which hands them to its like in the rail or the bottom bar. The page holds them while
  // the frame is made anew.
  kit::FocusHandover keys(this, this);
  // Take the content out while the frame around it is rebuilt.
  if (content_ != nullptr) contentHost_->layout()->removeWidget(content_);
  if (newContent && content_ != nullptr) {
    QWidget* old = content_;
    discard(old);
  }
  contentHost_->setParent(scope_);
  discardAs(sidebar_);
  discardAs(compactNav_);
  discardAs(header_);
  discardAs(banner_);
  discard(headerHost_);
  discard(main_);

  const auto test = [this](const QString& id) { return canNavigateTo(id); };
  const auto go = [this](const QString& id) {
    // Leave the button's click before the navigation views are replaced.
    QTimer::singleShot(0, this, [this, id] { navigateTo(id); });
  };

  main_ = new QWidget(scope_);
  main_->setObjectName("homeMainColumn");
  mainColumn_ = new QVBoxLayout(main_);
  mainColumn_->setContentsMargins(0, 0, 0, 0);
  mainColumn_->setSpacing(0);

  if (newContent || content_ == nullptr) {
    content_ = makeContent();
  }

  // Header.
  headerHost_ = new QWidget(main_);
  auto* headerLayout = new QVBoxLayout(headerHost_);
  headerLayout->setContentsMargins(compact_ ? 0 : 16, compact_ ? 0 : 12, compact_ ? 0 : 16, 0);
  header_ = new AppHeader(headerParams(), headerHost_);
  headerLayout->addWidget(header_);
  mainColumn_->addWidget(headerHost_);

  if (pendingUpdate_) {
    banner_ = new UpdateBanner(*pendingUpdate_, params_.updates, [this] {
      QTimer::singleShot(0, this, [this] {
        pendingUpdate_.reset();
        rebuild(false);
      });
    });
    auto* bannerHost = new QWidget(main_);
    auto* bannerLayout = new QVBoxLayout(bannerHost);
    bannerLayout->setContentsMargins(compact_ ? 8 : 16, 8, compact_ ? 8 : 16, 0);
    banner_->setParent(bannerHost);
    bannerLayout->addWidget(banner_);
    mainColumn_->addWidget(bannerHost);
  }

  contentHost_->setParent(main_);
  // The view's content: 8 at the sides when compact; 16 at the sides and 12 at the top when wide.
  contentHost_->layout()->setContentsMargins(compact_ ? 8 : 16, compact_ ? 0 : 12, compact_ ? 8 : 16, 0);
  if (content_ != nullptr) {
    content_->setParent(contentHost_);
    contentHost_->layout()->addWidget(content_);
    content_->show();
  }
  mainColumn_->addWidget(contentHost_, 1);
  contentHost_->show();

  if (compact_) {
    compactNav_ = new CompactNav(currentView_, test, go, main_);
    mainColumn_->addWidget(compactNav_);
    row_->addWidget(main_, 1);
  } else {
    sidebar_ = new AppSidebar(currentView_, test, go, scope_);
    sidebar_->setWindowWidth(windowWidth());
    // The rail stands at the right edge in either reading direction.
    if (layoutDirection() == Qt::RightToLeft) {
      row_->addWidget(sidebar_);
      row_->addWidget(main_, 1);
    } else {
      row_->addWidget(main_, 1);
      row_->addWidget(sidebar_);
    }
  }
  main_->show();
  if (sidebar_ != nullptr) sidebar_->show();
  keys.to(this);
}

} // namespace veskar::shell

/*
 * Builds the committees screen and runs the user's actions on it. Each change the controller
 * announces leads to rebuild(), which either refreshes the standing list and detail or puts a new
 * body in place, and then hands the window header its actions. The flows share one path: a dialog,
 * a callback that checks the page still exists, a controller call, and a toast or refusal for the
 * outcome. The chosen committee's id, the search text and the pointers to the stack, list and pane
 * are shared by these steps, and a null stack means no list is built. Exports run on a worker that
 * posts progress and its result back to the page.
 */
#include "committees/ui/committees_page.h"

#include "committees/committee_dialog_rules.h"
#include "committees/committee_rules.h"
#include "committees/ui/committee_detail_pane.h"
#include "committees/ui/committee_dialogs.h"
#include "committees/ui/committee_list.h"
#include "committees/ui/committee_menu_entry.h"
#include "committees/ui/committee_stats_bar.h"
#include "committees/ui/committees_header_metrics.h"
#include "core/arabic_count.h"
#include "core/arabic_text.h"
#include "core/failure_text.h"
#include "core/services/file_opener.h"
#include "core/text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_focus.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/icon_view.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/search_field.h"
#include "store/app_directories.h"
#include "store/record/record_store.h"
#include "store/registry/database_manager.h"
#include "store/registry/school_profile_service.h"
#include "store/school/org_structure_service.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

namespace veskar::committees {
namespace {

using kit::AppToast;

QString committeesPageQs(const std::string& s) {
  return QString::fromStdString(s);
}
// A name the user typed (a committee's, a student's), set into a sentence in its own direction.
QString named(const std::string& s) {
  return kit::mixedRun(committeesPageQs(s));
}
QString inQuotes(const std::string& s) {
  return QStringLiteral("\"") + named(s) + QStringLiteral("\"");
}

} // namespace

namespace {

// A raised header button with its symbol before its label, as tall as the header's other
// controls.
QPushButton* headerButton(const QString& text, kit::IconName icon, const char* name,
                          std::function<void()> run) {
  auto* b = new QPushButton(
      kit::icon(icon.view(), kit::AppTheme::current().color(&kit::ColorScheme::onPrimary)), text);
  b->setObjectName(name);
  b->setIconSize(QSize(18, 18));
  // The fixed height is why the style below asks for no vertical padding: the 36 pixels are left
  // whole to the symbol and the label.
  b->setFixedHeight(kCommitteesHeaderControlHeight);
  b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 16px; }"));
  // The button is its own context object, so the callback is released along with it.
  QObject::connect(b, &QPushButton::clicked, b, std::move(run));
  return b;
}

} // namespace

// Ties the page to the real stores. Every entry is a function run when it is needed, not a value
// read here, so a page asking for the school's name or logo gets what holds at that moment. With
// no active school the name is empty and the logo path is absent.
CommitteesPageServices defaultCommitteesPageServices() {
  CommitteesPageServices s;
  s.controller = defaultCommitteesServices();
  s.structureOf = [](const std::string& id) { return store::OrgStructureService::instance().of(id); };
  s.activeSchoolName = [] {
    const auto school = store::DatabaseManager::getActiveDatabase();
    return school ? school->name : std::string();
  };
  s.logoPath = []() -> std::optional<std::string> {
    try {
      const auto school = store::DatabaseManager::getActiveDatabase();
      if (!school) return std::nullopt;
      return store::SchoolProfileService::getProfile(store::RecordStore::instance(), school->id,
                                                     store::AppDirectories::instance())
          .logoPath;
    } catch (const std::exception&) {
      // A profile that can't be read counts as having no logo. runExport() loads the logo outside
      // its own try block, so an exception let out here would break off the export over a mere
      // decoration.
      return std::nullopt;
    }
  };
  s.reveal = [](const QString& path) { return FileOpener::reveal(path); };
  return s;
}

// Sets up the parts that outlive each rebuild: the export row, the controller and the layout. The
// order matters: rebuild() reads the controller's state and appends its body to the layout, so the
// controller must exist by then, and the busy row, added first, stays above whatever body follows.
CommitteesPage::CommitteesPage(const std::string& schoolId, CommitteesPageServices services, QWidget* parent)
    : QWidget(parent), schoolId_(schoolId), s_(std::move(services)) {
  setObjectName("committeesPage");
  // The services may come without a structure source; the default structure then stands in for the
  // page's whole life, as the change handler below also skips the reading.
  structure_ = s_.structureOf ? s_.structureOf(schoolId_) : model::OrgStructure::defaults();
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  busyRow_ = new QWidget(this);
  auto* busyLayout = new QHBoxLayout(busyRow_);
  busyLayout->setContentsMargins(0, 0, 0, 0);
  busyBar_ = new QProgressBar(busyRow_);
  busyBar_->setObjectName("exportBusy");
  busyBar_->setTextVisible(true);
  busyBar_->setFixedHeight(22);
  cancelExport_ = new QPushButton(QStringLiteral("إلغاء"), busyRow_);
  cancelExport_->setObjectName("cancelExport");
  connect(cancelExport_, &QPushButton::clicked, this, &CommitteesPage::cancelExport);
  busyLayout->addWidget(busyBar_, 1);
  busyLayout->addWidget(cancelExport_);
  busyRow_->hide();
  layout_->addWidget(busyRow_);
  controller_ = std::make_unique<CommitteesController>(schoolId_, s_.controller);
  connect(controller_.get(), &CommitteesController::changed, this, [this] {
    // Read before rebuild(), because the header's statistics and a newly made detail pane take
    // their structure from this member.
    if (s_.structureOf) structure_ = s_.structureOf(schoolId_);
    rebuild();
  });
  rebuild();
}

CommitteesPage::~CommitteesPage() {
  // A running export is asked to stop and let go (worker_'s destructor): it removes what
  // it wrote, and its answer is dropped since the page is gone.
  controller_->dispose();
}

// Compact or wide by the window's width, as every screen decides it: a page narrower
// than the window (beside the home's rail) is still wide in a window 800 wide or more.
bool CommitteesPage::compact() const {
  return kit::ResponsiveContext::isCompact(this);
}

// Resizing rebuilds just when the window crosses between compact and wide. From 900 to 850 nothing
// happens; from 810 to 790 the arrangement turns. The loading, error and empty bodies have no
// stack and look the same at both sizes, so they are left alone.
void CommitteesPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (stack_ && builtCompact_ != compact()) rebuild();
}

// Both branches end with the header published, since rebuild() does so itself on either of its
// paths. Publishing again on show matters because a page built outside its window may have had no
// header to reach.
void CommitteesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Built before it stood in its window, the page takes that window's arrangement.
  if (stack_ && builtCompact_ != compact())
    rebuild();
  else
    publishHeader();
}

// Sums up in one text what decides the header's set of actions. Six committees, 120 students, none
// seated and four groups give "committees:true:false:120:0:4:1". Renaming a committee or typing a
// search leaves the key as it was. A new condition in headerActions() that rests on other data
// needs a part here too.
QString CommitteesPage::headerKey() const {
  const auto& s = controller_->state();
  const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
  // The committee count joins the key: the search field comes with the fifth committee.
  return QStringLiteral("committees:%1:%2:%3:%4:%5:%6")
      .arg(b(s.assignedStudents == 0), b(s.committees.empty()))
      .arg(s.totalStudents)
      .arg(s.assignedStudents)
      .arg(s.groupStats.size())
      .arg(s.committees.size() > 4 ? 1 : 0);
}

// Lists the header's views as functions that make them on request, in order: search, statistics,
// one main button, the menu. The main button follows the state of the work: create while there are
// no committees, distribute while nobody is seated, export afterwards. The functions may run after
// the page is gone, so those that reach back to it hold a guarded pointer.
std::vector<kit::HeaderAction> CommitteesPage::headerActions() {
  const auto& s = controller_->state();
  QPointer<CommitteesPage> self(this);
  std::vector<kit::HeaderAction> out;
  if (s.committees.size() > 4) {
    out.push_back(kit::HeaderAction::ofView([self]() -> QWidget* {
      auto* field = new kit::SearchField("meeting_room", QStringLiteral("بحث عن لجنة أو قاعة أو مراقب"),
                                         QStringLiteral("مسح"));
      field->setObjectName("committeeSearch");
      field->setFieldHeight(kCommitteesHeaderControlHeight);
      field->setMaximumWidth(340);
      field->setPreferredWidth(340); // the free width of the header, up to 340
      // A field made anew takes over the query the page still holds, so the text matches the
      // filtered list. It is set before the signal is connected, so this restoring does not come
      // back as an edit.
      if (self) field->setText(self->query());
      QObject::connect(field, &QLineEdit::textChanged, field, [self](const QString& text) {
        if (self) self->setQuery(text);
      });
      return field;
    }));
  }
  if (!s.groupStats.empty()) {
    // Copies, because the view is made later: s refers to the controller's own state, which can
    // have changed or gone by then.
    const CommitteesState state = s;
    const model::OrgStructure structure = structure_;
    out.push_back(kit::HeaderAction::ofView([state, structure] { return new StatsBar(state, structure); }));
  }
  // Turns a member function into a callback that does nothing once the page is destroyed. Every
  // button and menu entry below goes through it.
  const auto run = [self](void (CommitteesPage::*flow)()) {
    return [self, flow] {
      if (self) (self.data()->*flow)();
    };
  };
  if (s.committees.empty())
    out.push_back(kit::HeaderAction::ofView([=] {
      return headerButton(QStringLiteral("إنشاء اللجان"), "add_business", "createCommittees",
                          run(&CommitteesPage::createCommitteesFlow));
    }));
  else if (s.assignedStudents == 0)
    out.push_back(kit::HeaderAction::ofView([=] {
      // Distribution uses the same flow as creation. Since committees exist at this point, that
      // flow asks for confirmation before it replaces them.
      return headerButton(QStringLiteral("توزيع الطلاب"), "groups", "distributeStudents",
                          run(&CommitteesPage::createCommitteesFlow));
    }));
  else
    out.push_back(kit::HeaderAction::ofView([=] {
      return headerButton(QStringLiteral("تصدير المستندات"), "print", "exportDocs",
                          run(&CommitteesPage::exportDocsFlow));
    }));
  if (!s.committees.empty()) {
    // Seat numbers and clearing need at least one seated student. Their entries stay in the menu
    // but are disabled without one, while the export entry is left out altogether.
    const bool seated = s.assignedStudents > 0;
    out.push_back(kit::HeaderAction::ofView([=]() -> QWidget* {
      auto* button = new QToolButton;
      button->setObjectName("committeesMenu");
      button->setIcon(
          kit::icon("more_vert", kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant)));
      button->setToolTip(QStringLiteral("خيارات اللجان"));
      button->setProperty("variant", "text");
      button->setFixedHeight(kCommitteesHeaderControlHeight);
      button->setPopupMode(QToolButton::InstantPopup);
      // The button must be the menu's parent: setMenu() below does not take ownership, so this is
      // what deletes the menu with its button.
      auto* menu = new QMenu(button);
      menu->setObjectName("committeesMenuList");
      addMenuEntry(menu, QStringLiteral("إعادة إنشاء اللجان"), QStringLiteral("يحذف اللجان الحالية وتوزيعها"),
                   run(&CommitteesPage::createCommitteesFlow))
          ->setObjectName("recreate");
      QAction* seats =
          addMenuEntry(menu, QStringLiteral("إسناد أرقام الجلوس"), {}, run(&CommitteesPage::assignSeatsFlow));
      seats->setObjectName("seats");
      seats->setEnabled(seated);
      if (seated)
        addMenuEntry(menu, QStringLiteral("تصدير المستندات"), {}, run(&CommitteesPage::exportDocsFlow))
            ->setObjectName("export");
      QAction* clear =
          addMenuEntry(menu, QStringLiteral("مسح التوزيع"), QStringLiteral("يُفرغ اللجان ويُبقيها"),
                       run(&CommitteesPage::clearSeatingFlow));
      clear->setObjectName("clear");
      clear->setEnabled(seated);
      button->setMenu(menu);
      return button;
    }));
  }
  return out;
}

// Does nothing when the page stands in no header scope, so it may be called at any stage of the
// page's life.
void CommitteesPage::publishHeader() {
  if (auto* header = kit::HeaderActionsScope::maybeOf(this)) header->set(headerActions(), headerKey());
}

// Filters by a trimmed, lower-cased query found anywhere in the name, the room or the supervisor.
// " Hall " becomes "hall" and matches a room called "Main Hall 2". A blank query gives the full
// list. A missing supervisor is compared as empty text, which a non-empty query can't match. The
// order of the state is kept.
std::vector<model::Committee> CommitteesPage::visibleCommittees() const {
  const auto& all = controller_->state().committees;
  const std::string q = lowerCase(trimmed(query_.toStdString()));
  if (q.empty()) return all;
  std::vector<model::Committee> out;
  for (const auto& c : all) {
    if (lowerCase(c.name).find(q) != std::string::npos || lowerCase(c.room).find(q) != std::string::npos ||
        lowerCase(c.supervisor.value_or("")).find(q) != std::string::npos)
      out.push_back(c);
  }
  return out;
}

// Typing refreshes the list alone. Going through rebuild() would also reload the detail pane and
// publish the header that holds the very field being typed in.
void CommitteesPage::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  if (stack_ && list_)
    refreshList();
  else
    rebuild();
}

// Brings the body in line with the controller's state. If a list is wanted and one already stands
// in the right arrangement, its contents are refreshed in place. Otherwise the old body goes and
// one of four takes its place: loading, error, empty or list with detail. When just the
// arrangement turns, the list and pane are carried over through spareList_ and sparePane_.
void CommitteesPage::rebuild() {
  const auto& state = controller_->state();
  const bool wantsList = !state.loading && !state.error && !state.committees.empty();
  if (wantsList && stack_ && body_ == stack_ && builtCompact_ == compact()) {
    refreshList();
    refreshDetail();
    publishHeader();
    return;
  }
  // The pane of the chosen committee moves to the new arrangement as it is: its search,
  // filters, page size, composition and the focus in it stay (a window crossing 800).
  const bool turning = wantsList && stack_ && body_ == stack_ && detail_;
  // Noted before anything is hidden, because hiding a widget takes the keyboard focus away from
  // it.
  QWidget* focused = QApplication::focusWidget();
  const bool focusInPane = turning && focused && detail_->isAncestorOf(focused);
  const bool keepsList = wantsList && stack_ && body_ == stack_ && list_;
  const bool focusInList = keepsList && focused && list_->isAncestorOf(focused);
  // Judged by the old arrangement, as builtCompact_ still describes the body being left. On a wide
  // one a chosen committee counts as on view; on a compact one its page must also be the current
  // one, since going back to the list keeps the choice.
  const bool paneOnView = turning && selectedId_ && (!builtCompact_ || stack_->currentIndex() == 1);
  // The pane must leave its parent before the old body is scheduled for deletion, or it would be
  // deleted as one of its children. The same goes for the list below. buildMasterDetail() picks
  // both up again.
  if (turning) {
    detail_->hide();
    detail_->setParent(nullptr);
    sparePane_ = detail_;
  }
  if (keepsList) {
    list_->hide();
    list_->setParent(nullptr);
    spareList_ = list_;
  }
  if (body_) {
    layout_->removeWidget(body_);
    // Deleted later rather than at once: this call may come from a signal of a widget inside that
    // body, such as the button of the empty state.
    body_->deleteLater();
  }
  // These three must be null before a body without a list is built. The other methods take a
  // non-null pointer as proof that the widget stands, and would otherwise reach into the old body.
  detail_ = nullptr;
  stack_ = nullptr;
  list_ = nullptr;
  const auto& s = controller_->state();
  QWidget* body = nullptr;
  if (s.loading) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    auto* spinner = new QProgressBar(holder);
    spinner->setObjectName("committeesLoading");
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    column->addStretch();
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch();
    body = holder;
  } else if (s.error) {
    auto* l = new QLabel(QStringLiteral("خطأ: ") + committeesPageQs(*s.error));
    l->setObjectName("committeesError");
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    body = l;
  } else if (s.committees.empty()) {
    kit::EmptyState::Params p;
    p.icon = kit::icon("meeting_room", palette().color(QPalette::Highlight));
    p.title = QStringLiteral("لا توجد لجان بعد");
    p.actionIcon = kit::icon("add_business", kit::AppTheme::current().color(&kit::ColorScheme::onPrimary));
    p.actionLabel = QStringLiteral("إضافة اللجان");
    QPointer<CommitteesPage> self(this);
    p.onAction = [self] {
      if (self) self->createCommitteesFlow();
    };
    auto* empty = new kit::EmptyState(p);
    empty->setObjectName("committeesEmpty");
    body = empty;
  } else {
    body = buildMasterDetail();
  }
  body_ = body;
  layout_->addWidget(body);
  body->show();
  if (sparePane_) {
    delete sparePane_; // no longer a committee to show
    sparePane_ = nullptr;
  }
  delete std::exchange(spareList_, nullptr);
  // The chosen committee stays on view, on its own page in a compact window.
  if (paneOnView && stack_ && compact()) {
    if (detail_) detail_->setVisible(true);
    stack_->setCurrentIndex(1);
  }
  // Gives the focus back to the same widget if it travelled with the pane or the list. A focus
  // held elsewhere in the old body, such as on the back button, is not restored, as that widget
  // goes with the body.
  if ((focusInPane && focused && detail_ && detail_->isAncestorOf(focused)) ||
      (focusInList && focused && list_ && list_->isAncestorOf(focused)))
    focused->setFocus(Qt::OtherFocusReason);
  publishHeader();
}

// Makes the list with its detail as a stack. Wide, the stack has one page: the list, a divider and
// an inner stack of hint and pane. Compact, it has two: the list at 0 and the detail at 1. The
// members are set along the way because refreshList() and refreshDetail(), called from here, work
// through them.
QWidget* CommitteesPage::buildMasterDetail() {
  // Recorded for later comparison: resizeEvent(), showEvent() and rebuild() check the current
  // width against this to learn whether the arrangement still fits.
  builtCompact_ = compact();
  auto* stack = new QStackedWidget;
  stack->setObjectName("committeesMasterDetail");
  stack_ = stack;
  auto* main = new QWidget(stack);
  auto* row = new QHBoxLayout(main);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  QPointer<CommitteesPage> self(this);
  // The list moves to the new arrangement as it is: its rows made and its scroll stay (a
  // window crossing 800).
  CommitteeList* list = std::exchange(spareList_, nullptr);
  if (list != nullptr) {
    list->setParent(main);
    list->show();
  } else {
    list = new CommitteeList(
        [self](const std::string& id) {
          if (self) self->openCommittee(id);
        },
        [self] {
          if (self) self->addCommitteeFlow();
        },
        main);
  }
  // A list carried over from a wide window still has its fixed width of 300, which is a minimum
  // and a maximum at once. Both must be loosened for it to fill a compact window; the wide branch
  // fixes the width again.
  list->setMinimumWidth(0);
  list->setMaximumWidth(QWIDGETSIZE_MAX);
  list_ = list;
  refreshList();
  row->addWidget(list, compact() ? 1 : 0);

  // Gives the new arrangement its pane, either the one carried over or a fresh one. The callbacks
  // hold no committee: they look up the chosen id in the controller's state when pressed, so they
  // act on its present data and do nothing if it is no longer there.
  const auto makePane = [this, self](QWidget* parent) {
    CommitteeDetailPane::Actions a;
    a.onMove = [self](const CommitteeMember& m) {
      if (!self || !self->selectedId_) return;
      // Returning from inside the loop is needed, not just quicker: the flow may lead to a change
      // of the very list being walked, so the walk must not go on after it.
      for (const auto& c : self->controller_->state().committees)
        if (c.id == *self->selectedId_) return self->moveStudentFlow(c, m);
    };
    const auto withSelected = [self](void (CommitteesPage::*flow)(const model::Committee&)) {
      return [self, flow] {
        if (!self || !self->selectedId_) return;
        for (const auto& c : self->controller_->state().committees)
          if (c.id == *self->selectedId_) return (self.data()->*flow)(c);
      };
    };
    a.onEdit = withSelected(&CommitteesPage::editCommitteeFlow);
    a.onDelete = withSelected(&CommitteesPage::deleteCommitteeFlow);
    a.onHomeStudy = withSelected(&CommitteesPage::homeStudyFlow);
    // A carried-over pane keeps the callbacks it was first given, and the ones prepared above are
    // dropped. That works because both sets find the committee through the page and not through
    // the pane's surroundings.
    if (CommitteeDetailPane* kept = std::exchange(sparePane_, nullptr)) {
      kept->setParent(parent);
      kept->show();
      return kept;
    }
    return new CommitteeDetailPane(structure_, std::move(a), parent);
  };

  if (!compact()) {
    list->setFixedWidth(300);
    auto* divider = new QFrame(main);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    auto* right = new QStackedWidget(main);
    // The detail takes what the list leaves: its own narrowest width never holds the page
    // wide when the window narrows (below 800 the page turns compact).
    right->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Nothing chosen: an information symbol above a muted invitation, centred.
    auto* hint = new QWidget(right);
    hint->setObjectName("selectCommitteeState");
    auto* hintColumn = new QVBoxLayout(hint);
    hintColumn->setSpacing(8);
    hintColumn->addStretch(1);
    auto* hintIcon =
        new kit::IconView("info_outline", kit::AppTheme::current().color(&kit::ColorScheme::primary), 36,
                          QStringLiteral("info"), hint);
    hintIcon->setObjectName("selectCommitteeIcon");
    hintColumn->addWidget(hintIcon, 0, Qt::AlignHCenter);
    auto* hintText = new QLabel(QStringLiteral("اختر لجنة لعرض طلابها"), hint);
    hintText->setObjectName("selectCommitteeHint");
    hintText->setAlignment(Qt::AlignCenter);
    hintText->setWordWrap(true);
    hintText->setProperty("muted", true);
    hintColumn->addWidget(hintText);
    hintColumn->addStretch(1);
    detailHint_ = hint;
    // The hint goes in before the pane, giving them the places 0 and 1 by which refreshDetail()
    // chooses between them.
    right->addWidget(hint);
    detail_ = makePane(right);
    right->addWidget(detail_);
    row->addWidget(right, 1);
    stack->addWidget(main);
  } else {
    // The list must be the first page: the back button returns to 0, while openCommittee() and
    // rebuild() turn to 1 for the detail.
    stack->addWidget(main);
    auto* page = new QWidget(stack);
    auto* pc = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    auto* back = new QToolButton(page);
    back->setObjectName("detailBack");
    back->setProperty("variant", "text");
    // The back arrow of every other page's bar: a symbol pointing back, named in its tooltip.
    back->setIcon(
        kit::arrowIcon(kit::Heading::back, kit::AppTheme::current().color(&kit::ColorScheme::primary), back));
    back->setIconSize(QSize(22, 22));
    back->setToolTip(QStringLiteral("رجوع"));
    back->setAccessibleName(QStringLiteral("رجوع"));
    // A Latin name keeps to the start side, beside the back button; a long one is cut with
    // "…" at the window's edge, and asks no width of the stack while the list shows.
    auto* title = new kit::LineClampLabel({}, 1, page);
    title->setObjectName("detailPageTitle");
    title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    pc->addLayout(bar);
    detail_ = makePane(page);
    pc->addWidget(detail_, 1);
    stack->addWidget(page);
    // Going back just turns the page. The chosen id stays, so the pane keeps its committee and the
    // list still receives it as the selected one.
    connect(back, &QToolButton::clicked, stack, [stack] { stack->setCurrentIndex(0); });
  }
  // Comes last, since it finds the inner stack through the pane's parent and the compact title
  // through stack_; both must be in place.
  refreshDetail();
  return stack;
}

// Hands over the filtered committees and the full set side by side, along with the seated counts
// and the chosen id. Harmless while no list is built.
void CommitteesPage::refreshList() {
  if (!list_) return;
  const auto& s = controller_->state();
  list_->showCommittees(visibleCommittees(), s.committees, s.assignedCountByCommittee, selectedId_);
}

// Shows the chosen committee in the pane, or the state of nothing chosen. An id that is no longer
// among the committees, as after a deletion, is treated like no choice: the hint on a wide window,
// an empty title and a hidden pane on a compact one.
void CommitteesPage::refreshDetail() {
  if (!detail_) return;
  const auto& s = controller_->state();
  // Points into the controller's state, so it must not be kept beyond this call.
  const model::Committee* selected = nullptr;
  if (selectedId_)
    for (const auto& c : s.committees)
      if (c.id == *selectedId_) selected = &c;
  if (!compact()) {
    auto* right = qobject_cast<QStackedWidget*>(detail_->parentWidget());
    if (right) right->setCurrentIndex(selected ? 1 : 0);
  } else if (auto* title = stack_ ? stack_->findChild<kit::LineClampLabel*>("detailPageTitle") : nullptr) {
    title->setText(selected ? committeesPageQs(selected->name) : QString());
  }
  if (selected)
    detail_->setCommittee(*selected, s.assignedCountOf(selected->id), s.compositionOf(selected->id),
                          s.membersOf(selected->id));
  else if (compact())
    detail_->setVisible(false);
  // On a wide window the pane is a page of its stack, which shows it only once a
  // committee is chosen: showing it here would lay it over the hint.
}

// Stores the choice first, so that the refresh inside rebuild() already fills the pane and marks
// the row. A compact window then turns to the detail page; a wide one has its inner stack switched
// by refreshDetail().
void CommitteesPage::openCommittee(const std::string& committeeId) {
  selectedId_ = committeeId;
  rebuild();
  if (compact() && stack_) {
    // On a compact window refreshDetail() hides the pane while nothing is chosen, and does not
    // show it again, so that is done here.
    if (detail_) detail_->setVisible(true);
    stack_->setCurrentIndex(1);
  }
}

// Serves creating, distributing and recreating alike. Without committees the dialog's answer is
// carried out at once; with some, a second question comes first, because the old committees and
// their seating are replaced.
void CommitteesPage::createCommitteesFlow() {
  QPointer<CommitteesPage> self(this);
  dialogs::createCommittees(this, structure_, [self](std::optional<CreateCommitteesResult> r) {
    if (!r || !self) return;
    // Held by value in the confirmation's callback, as it must outlast this one. It checks the
    // page anew, since the page may close while the question is open.
    const auto create = [self, r] {
      if (!self) return;
      self->controller_->createCommittees(r->count, r->mode);
      if (self) AppToast::showInfo(QStringLiteral("تم إنشاء اللجان"));
    };
    if (self->controller_->state().committees.empty()) return create();
    kit::ConfirmDialog::show(
        self, QStringLiteral("استبدال اللجان الحالية"),
        QStringLiteral("سيتم حذف اللجان الحالية وتوزيعها بالكامل ثم إنشاء اللجان الجديدة. هل تريد المتابعة؟"),
        [create](std::optional<bool> ok) {
          if (ok.value_or(false)) create();
        });
  });
}

void CommitteesPage::addCommitteeFlow() {
  QPointer<CommitteesPage> self(this);
  const model::Committee blank = controller_->blankCommittee();
  dialogs::committeeForm(this, blank, [self, blank](std::optional<CommitteeFormResult> r) {
    if (!r || !self) return;
    model::Committee c = blank.copyWith(r->name, r->room, r->capacity, r->supervisor);
    // Set again directly, so that the committee has just what the form gave, no supervisor
    // included, whatever copyWith() makes of an absent value.
    c.supervisor = r->supervisor;
    const bool ok = self->controller_->addCommittee(c);
    // Checked again after the controller call, since that call can set off other work and the
    // refusal below needs the page as its parent.
    if (!self) return;
    if (ok)
      AppToast::showInfo(QStringLiteral("تمت إضافة ") + inQuotes(r->name));
    else
      kit::showRefusal(self, QStringLiteral("تعذّرت إضافة ") + inQuotes(r->name));
  });
}

// The callback keeps its own copy of the committee. The parameter refers into the controller's
// list, which may change while the form is open. Fields the form does not offer are carried over
// from that copy.
void CommitteesPage::editCommitteeFlow(const model::Committee& committee) {
  QPointer<CommitteesPage> self(this);
  dialogs::committeeForm(this, committee, [self, committee](std::optional<CommitteeFormResult> r) {
    if (!r || !self) return;
    model::Committee c = committee.copyWith(r->name, r->room, r->capacity);
    c.supervisor = r->supervisor; // an emptied field saves no supervisor
    const bool ok = self->controller_->updateCommittee(c);
    if (!self) return;
    if (ok)
      AppToast::showSuccess(QStringLiteral("تم تحديث ") + inQuotes(r->name));
    else
      kit::showRefusal(self, QStringLiteral("تعذّر تحديث ") + inQuotes(r->name));
  });
}

// The copy caught by the callback also supplies the name for the message after the deletion, when
// the controller's list may no longer hold the committee.
void CommitteesPage::deleteCommitteeFlow(const model::Committee& committee) {
  QPointer<CommitteesPage> self(this);
  kit::ConfirmDialog::show(this, QStringLiteral("حذف اللجنة"),
                           QStringLiteral("هل تريد حذف ") + inQuotes(committee.name) +
                               QStringLiteral("؟ سيتم إلغاء توزيع طلابها."),
                           [self, committee](std::optional<bool> ok) {
                             if (!ok.value_or(false) || !self) return;
                             const bool done = self->controller_->deleteCommittee(committee.id);
                             if (!self) return;
                             if (done)
                               AppToast::showSuccess(QStringLiteral("تم حذف ") + inQuotes(committee.name));
                             else
                               kit::showRefusal(self, QStringLiteral("تعذّر حذف ") + inQuotes(committee.name));
                           });
}

void CommitteesPage::homeStudyFlow(const model::Committee& committee) {
  QPointer<CommitteesPage> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("توزيع طلاب المنازل"),
      QStringLiteral("نقل جميع طلاب المنازل إلى ") + inQuotes(committee.name) +
          QStringLiteral("؟ سيتم نقل من هم موزّعون على لجان أخرى أيضًا."),
      [self, committee](std::optional<bool> ok) {
        if (!ok.value_or(false) || !self) return;
        try {
          const int n = self->controller_->assignHomeStudyToCommittee(committee.id);
          // A count of zero means nobody was moved and gets its own message. The page isn't
          // checked again here because a toast needs no parent, unlike the refusals of the other
          // flows.
          if (n != 0)
            AppToast::showInfo(QStringLiteral("تم نقل %1 من طلاب المنازل إلى ").arg(n) +
                               inQuotes(committee.name));
          else
            AppToast::showInfo(QStringLiteral("لا يوجد طلاب منازل لتوزيعهم"));
        } catch (const std::exception& e) {
          AppToast::showError(committeesPageQs(failureText(e)));
        }
      },
      QStringLiteral("إلغاء"), QStringLiteral("توزيع"), false);
}

// Asks twice, first for the target and then for confirmation, and moves the student after both.
// The targets are copies of every committee but the present one: with three committees, two are
// offered. With a single committee there is nowhere to go, and a toast says so.
void CommitteesPage::moveStudentFlow(const model::Committee& committee, const CommitteeMember& member) {
  std::vector<model::Committee> targets;
  for (const auto& c : controller_->state().committees)
    if (c.id != committee.id) targets.push_back(c);
  if (targets.empty()) {
    AppToast::showInfo(QStringLiteral("لا توجد لجنة أخرى للنقل إليها"));
    return;
  }
  QPointer<CommitteesPage> self(this);
  dialogs::chooseCommittee(this, QStringLiteral("نقل ") + inQuotes(member.name) + QStringLiteral(" إلى"),
                           targets, controller_->state().assignedCountByCommittee,
                           [self, member](std::optional<model::Committee> target) {
                             if (!target || !self) return;
                             kit::ConfirmDialog::show(
                                 self, QStringLiteral("تأكيد النقل"),
                                 QStringLiteral("نقل ") + inQuotes(member.name) + QStringLiteral(" إلى ") +
                                     inQuotes(target->name) + QStringLiteral("؟"),
                                 [self, member, target](std::optional<bool> ok) {
                                   if (!ok.value_or(false) || !self) return;
                                   try {
                                     self->controller_->moveStudent(member.studentId, target->id);
                                     AppToast::showInfo(QStringLiteral("تم نقل ") + inQuotes(member.name) +
                                                        QStringLiteral(" إلى ") + named(target->name));
                                   } catch (const std::exception& e) {
                                     AppToast::showError(committeesPageQs(failureText(e)));
                                   }
                                 },
                                 QStringLiteral("إلغاء"), QStringLiteral("نقل"), false);
                           });
}

// Empties the committees but keeps them. The controller answers with success or refusal, and the
// page is checked once more in between because a refusal is shown over it.
void CommitteesPage::clearSeatingFlow() {
  QPointer<CommitteesPage> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("مسح التوزيع"),
      QStringLiteral("سيتم إخراج جميع الطلاب من اللجان مع الإبقاء على اللجان نفسها. هل تريد المتابعة؟"),
      [self](std::optional<bool> ok) {
        if (!ok.value_or(false) || !self) return;
        const bool done = self->controller_->clearSeating();
        if (!self) return;
        if (done)
          AppToast::showInfo(QStringLiteral("تم مسح التوزيع"));
        else
          kit::showRefusal(self, QStringLiteral("تعذّر مسح التوزيع"));
      },
      QStringLiteral("إلغاء"), QStringLiteral("مسح"), true);
}

void CommitteesPage::assignSeatsFlow() {
  QPointer<CommitteesPage> self(this);
  dialogs::assignSeats(
      this, controller_->state().groupStats, structure_, [self](std::optional<AssignSeatsResult> r) {
        if (!r || !self) return;
        try {
          const auto result =
              self->controller_->assignSeats(r->byClassroom, r->homeStudyStarts, r->order, r->starts);
          // The wording depends on the students left out. With 118 updated and 0 skipped the
          // message says everyone got a number; with 118 and 2 it names both figures, the second
          // being those without a committee.
          if (result.skipped <= 0)
            AppToast::showInfo(QStringLiteral("تم إسناد أرقام الجلوس لجميع الطلاب (%1)").arg(result.updated));
          else
            AppToast::showInfo(QStringLiteral("تم إسناد %1 — %2 بدون لجنة لم يشملهم الإسناد")
                                   .arg(QString::fromStdString(
                                       countedNoun(result.updated, nouns::student, ArabicCase::oblique)))
                                   .arg(result.skipped));
        } catch (const std::exception& e) {
          AppToast::showError(committeesPageQs(failureText(e)));
        }
      });
}

// Reads the logo file whole and decodes it once as a test, then returns the original bytes and not
// the decoded picture. A missing path, an unreadable or empty file and undecodable content give
// the same answer, no logo, and the export goes on.
std::optional<std::string> CommitteesPage::loadSchoolLogoBytes() const {
  const auto path = s_.logoPath ? s_.logoPath() : std::nullopt;
  if (!path || path->empty()) return std::nullopt;
  QFile file(committeesPageQs(*path));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // Bytes that are not a picture are dropped here, so the documents never fail on them.
  if (bytes.isEmpty() || QImage::fromData(bytes).isNull()) return std::nullopt;
  return bytes.toStdString();
}

void CommitteesPage::runExport(CommitteeDocType type, CommitteeExportFormat format, CommitteeDocHeader header,
                               std::optional<CommitteeRange> range, StickerSize size) {
  // Checked here as well as in exportDocsFlow(), because the dialogs in between leave time for
  // another export to begin.
  if (exporting_) return;
  header.logoBytes = loadSchoolLogoBytes();
  CommitteesController::ExportJob job;
  try {
    // The job is prepared on the UI thread, before the worker starts, so a failure here is
    // reported at once and the busy row never appears for it.
    job = controller_->prepareExport(type, format, header, range, size);
  } catch (const std::exception& e) {
    AppToast::showInfo(QStringLiteral("فشل التصدير: ") + committeesPageQs(failureText(e)));
    return;
  }
  // Must come before setExportProgress(), which ignores calls while no export is running. The 0 of
  // 0 then puts the bar in its busy state until a total is known.
  exporting_ = true;
  setExportProgress(0, 0);
  // An earlier export that was cancelled left this button disabled.
  cancelExport_->setEnabled(true);
  busyRow_->show();
  // The documents are painted and written off the UI thread; the answer and each
  // written picture come back to the page through its event queue.
  CommitteesPage* page = this;
  worker_.start(
      this, [page, job = std::move(job), format](std::stop_token stop, const kit::BackgroundJob::Post& post) {
        // Runs on the worker's thread, so it touches no widget itself and posts the update to the
        // page. Holding post by reference is fine as long as the job uses this function just while
        // it runs.
        const auto progress = [page, &post](int done, int total) {
          post([page, done, total] { page->setExportProgress(done, total); });
        };
        bool ok = false;
        bool cancelled = false;
        QString text;
        try {
          // Taken as UTF-16, the form QString holds, so Arabic in a folder or file name survives
          // on any platform. The flag is set on the next line, after the job returns, so an
          // exception leaves it false.
          text = QString::fromStdU16String(job(progress, stop).u16string());
          ok = true;
        } catch (const kit::JobCancelled&) {
          // Caught ahead of the general case, so that stopping on request is reported as a
          // cancellation and not as a failure.
          cancelled = true;
        } catch (const std::exception& e) {
          text = QString::fromStdString(failureText(e));
        }
        post([page, format, ok, cancelled, text] { page->finishExport(format, ok, cancelled, text); });
      });
}

// Asks the worker to stop and returns without waiting. exporting_ stays true until finishExport()
// arrives, which keeps a second export from starting while the first is still winding down.
void CommitteesPage::cancelExport() {
  if (!exporting_) return;
  worker_.cancel();
  kit::setEnabledKeepingFocus(this, {cancelExport_}, false); // the list keeps its place
  busyBar_->setRange(0, 0);
  busyBar_->setFormat(QStringLiteral("جارٍ الإلغاء…"));
}

// Drops updates that come when no export runs or while one is being cancelled; a late one would
// otherwise write over the cancelling text. A total of zero or less gives Qt's busy bar, a range
// of 0 to 0. With 3 of 12 done the bar stands at a quarter and reads "3 / 12".
void CommitteesPage::setExportProgress(int done, int total) {
  if (!exporting_ || worker_.cancelling()) return;
  if (total <= 0) {
    busyBar_->setRange(0, 0);
    busyBar_->setFormat(QStringLiteral("جارٍ التصدير…"));
    return;
  }
  busyBar_->setRange(0, total);
  busyBar_->setValue(done);
  busyBar_->setFormat(QStringLiteral("جارٍ التصدير… ") +
                      kit::ltrRun(QString::number(done) + QStringLiteral(" / ") + QString::number(total)));
}

// Closes an export on the UI thread, with text holding the written path on success and the error
// message on failure. A cancellation is looked at first, because ok is false then too and it would
// pass for a failure.
void CommitteesPage::finishExport(CommitteeExportFormat format, bool ok, bool cancelled,
                                  const QString& text) {
  exporting_ = false;
  busyRow_->hide();
  if (cancelled) {
    AppToast::showInfo(QStringLiteral("تم إلغاء التصدير"));
    return;
  }
  if (!ok) {
    AppToast::showInfo(QStringLiteral("فشل التصدير: ") + text);
    return;
  }
  const QString kind = format == CommitteeExportFormat::png ? QStringLiteral("PNG") : QStringLiteral("PDF");
  // Without a reveal service the export counts as finished and the toast names the path. The
  // service is called here, so the toast below it appears after the attempt to open.
  if (!s_.reveal || s_.reveal(text)) {
    AppToast::showInfo(QStringLiteral("تم التصدير (") + kind + QStringLiteral("): ") +
                       kit::pathRun(QDir::toNativeSeparators(text)));
    return;
  }
  // Nothing opened on the desktop: the toast names the place and offers to try again.
  const QFileInfo written(text);
  // If the result is itself a folder, that folder is offered; for a single file it is the folder
  // around it.
  const QString folder = written.isDir() ? written.absoluteFilePath() : written.absolutePath();
  // The action takes copies of the service and the folder, so it works even if the page has closed
  // before the toast is pressed. The service is known to be set here, since the branch above takes
  // the case without one.
  AppToast::showAction(QStringLiteral("تم التصدير (") + kind + QStringLiteral(") وتعذّر فتحه. تجده في: ") +
                           kit::pathRun(QDir::toNativeSeparators(text)),
                       QStringLiteral("فتح المجلد"), [reveal = s_.reveal, folder] { reveal(folder); });
}

// Leads through the questions before an export: the document type, the format where there is a
// choice, then the details that type needs. Closing any of these dialogs without an answer ends
// the flow with nothing written. Every path that goes on meets in runExport().
void CommitteesPage::exportDocsFlow() {
  if (exporting_) return;
  QPointer<CommitteesPage> self(this);
  dialogs::docType(this, [self](std::optional<CommitteeDocType> type) {
    if (!type || !self) return;
    const std::string schoolName = self->s_.activeSchoolName ? self->s_.activeSchoolName() : std::string();
    // Kept as a function because it is reached in two ways, from the format dialog or directly. It
    // copies the type and the school's name, as the callback that holds them is over by the time a
    // format is chosen.
    const auto afterFormat = [self, type = *type, schoolName](CommitteeExportFormat format) {
      if (!self) return;
      CommitteeDocHeader header;
      header.schoolName = schoolName;
      // Rosters and signature sheets take their whole header from the dialog, so the one begun
      // above is not used for them. A receipt adds the deputy's name to it and limits the
      // committees to the range given. Stickers ask for a size for PDF alone; as PNG they use the
      // standard one.
      if (type == CommitteeDocType::roster || type == CommitteeDocType::signatures) {
        dialogs::examHeader(self, schoolName, [self, type, format](std::optional<CommitteeDocHeader> h) {
          if (h && self) self->runExport(type, format, *h, std::nullopt, StickerSize::standard);
        });
      } else if (type == CommitteeDocType::receipt) {
        dialogs::receiptOptions(self, [self, type, format, header](std::optional<ReceiptOptions> o) mutable {
          if (!o || !self) return;
          header.deputyName = o->deputyName;
          self->runExport(type, format, header, CommitteeRange{o->from, o->to}, StickerSize::standard);
        });
      } else if (type == CommitteeDocType::stickers && format == CommitteeExportFormat::pdf) {
        dialogs::stickerSize(self, [self, type, format, header](std::optional<StickerSize> size) {
          if (size && self) self->runExport(type, format, header, std::nullopt, *size);
        });
      } else {
        self->runExport(type, format, header, std::nullopt, StickerSize::standard);
      }
    };
    // A type without pictures skips the question about the format and goes straight to PDF.
    if (offersPng(*type))
      dialogs::exportFormat(self, [afterFormat](std::optional<CommitteeExportFormat> f) {
        if (f) afterFormat(*f);
      });
    else
      afterFormat(CommitteeExportFormat::pdf);
  });
}

} // namespace veskar::committees

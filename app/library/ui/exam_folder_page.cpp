/*
 * Shows one exam's folder as a page with a header and the exam's steps, and runs the dialogs that
 * edit, print, correct and delete. The controller holds what was read from the folder; its change
 * signal schedules a rebuild, which replaces the whole body with a loading, error or steps view.
 * The steps view acts on the page through the guarded callbacks of stepActions. Changes to the
 * exam pass through persistExamUpdate, which keeps the library, "exam.json", `exam_` and the
 * controller in step. What must outlast a body, such as the chosen step, is held by the page.
 */
#include "library/ui/exam_folder_page.h"

#include "core/app_logger.h"
#include "core/arabic_count.h"
#include "core/bidi.h"
#include "core/failure_text.h"
#include "core/services/file_opener.h"
#include "correction/counting_phrases.h"
#include "correction/session_label.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_bar.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/app_menu.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/closes_when_wide.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/elevation.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/focus_handover.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/mono_font.h"
#include "kit/ui/page_route.h"
#include "kit/ui/print_export/exam_export_handler.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/theme_look.h"
#include "library/library_texts.h"
#include "library/services/exams_controller.h"
#include "library/ui/library_icons.h"
#include "library/ui/library_openers.h"
#include "model/record_fields.h"
#include "sheet/ui/dialog_pdf_printer.h"
#include "store/file_name_rules.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace veskar::library {

using kit::AppToast;
using model::Exam;

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}
QColor primary() {
  return kit::AppTheme::current().color(&kit::ColorScheme::primary);
}
const QColor kError(0xFFEF4444);

// Cuts at the last separator of either kind, so "a/b\c.pdf" gives "c.pdf"; a path without one is
// returned whole.
std::string fileNameOf(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

LibraryIcon iconFor(const std::string& name) {
  const auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  // Lower case lets "Scan.JPG" match "jpg". The cast to unsigned char is needed because
  // std::tolower is undefined for negative values, which the bytes of an Arabic name can be.
  for (auto& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "pdf") return LibraryIcon::pdf;
  if (ext == "png" || ext == "jpg" || ext == "jpeg") return LibraryIcon::picture;
  return LibraryIcon::document;
}

bool endsWithPdf(const std::string& path) {
  return sheet::PrintService::isPdfPath(path);
}

} // namespace

// ---- tiles, sheet, header ----

PaperTile::PaperTile(const QIcon& icon, const QString& name, const QString& subtitle,
                     std::function<void()> onTap, std::function<void()> onOpenExternally, QWidget* parent)
    : kit::TapFrame(std::move(onTap), parent) {
  setObjectName("paperTile");
  setAccessibleName(name);
  kit::setThemeCard(this); // the theme's rounded card
  auto* row = new QHBoxLayout(this);
  auto* symbol = new QLabel(this);
  symbol->setPixmap(icon.pixmap(22, 22));
  auto* texts = new QVBoxLayout;
  auto* title = new QLabel(kit::paragraph(kit::mixedRun(name), this), this);
  title->setObjectName("paperTileName");
  // QFontInfo gives the pixel size really in use, also where the font was set in points and
  // QFont::pixelSize() would answer -1.
  title->setFont(kit::monospaceFont(QFontInfo(title->font()).pixelSize()));
  auto* sub = new QLabel(subtitle, this);
  sub->setObjectName("paperTileSubtitle");
  sub->setProperty("muted", true);
  // Under the name, at the row's start, also when it holds only Latin text ("12.5 KB").
  sub->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  texts->addWidget(title);
  texts->addWidget(sub);
  auto* external = new QToolButton(this);
  external->setObjectName("paperTileExternal");
  external->setToolTip(QStringLiteral("فتح خارج التطبيق"));
  external->setIcon(libraryIcon(LibraryIcon::openExternal, primary()));
  external->setAutoRaise(true); // an icon button, no box around it
  connect(external, &QToolButton::clicked, this, [onOpenExternally] {
    if (onOpenExternally) onOpenExternally();
  });
  auto* arrow = new QLabel(this);
  arrow->setPixmap(libraryIcon(LibraryIcon::chevron, primary()).pixmap(16, 16));
  row->addWidget(symbol);
  row->addLayout(texts, 1);
  row->addWidget(external);
  row->addWidget(arrow);
}

PaperListSheet::PaperListSheet(Params params, QWidget* parent) : QWidget(parent) {
  setObjectName("paperListSheet");
  auto* column = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  // The count is that of the rows given: three tiles under "X" read "X (3)".
  auto* title = new QLabel(params.title + " (" + QString::number(params.tiles.size()) + ")", this);
  title->setObjectName("paperListTitle");
  title->setStyleSheet("font-weight:bold;");
  head->addWidget(title, 1);
  // An empty function makes no button, so the caller decides what the head offers by what it sets
  // in Params.
  const auto button = [&](const char* name, const QString& tip, LibraryIcon icon, std::function<void()> run) {
    if (!run) return;
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(libraryIcon(icon, primary()));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [run] { run(); });
    head->addWidget(b);
  };
  button("paperListCorrect", QStringLiteral("تصحيح"), LibraryIcon::scanner, params.onCorrect);
  button("paperListPrint", QStringLiteral("طباعة"), LibraryIcon::print, params.onPrint);
  button("paperListFolder", QStringLiteral("فتح المجلد"), LibraryIcon::folderOpen, params.onOpenFolder);
  button("paperListClose", QStringLiteral("إغلاق"), LibraryIcon::close, params.onClose);
  column->addLayout(head);
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  // Adding a tile to the layout makes it a child of `list`, which the scroll area takes over
  // below; tiles can therefore be handed in without a parent.
  for (auto* tile : params.tiles)
    rows->addWidget(tile);
  // Takes up the spare height, so that a few tiles stay together at the top.
  rows->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
}

kit::AppDialogRoute* PaperListSheet::open(QWidget* context,
                                          std::function<Params(const kit::DialogCloser<int>&)> params) {
  // The content is asked for only once the sheet's closer exists, because the buttons in Params
  // need it to close the sheet they sit in.
  return kit::showAppSheet<int>(
      context, [params](const kit::DialogCloser<int>& close) { return new PaperListSheet(params(close)); },
      {}, {}, 0.85);
}

ExamFolderHeader::ExamFolderHeader(const Exam& exam, std::function<void()> onEditInfo,
                                   std::function<void()> onOpenFolder, std::function<void()> onDelete,
                                   QWidget* parent)
    : QFrame(parent) {
  setObjectName("examFolderHeader");
  setFrameShape(QFrame::NoFrame);
  // A bar across the page with a divider below.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  auto* divider = new QFrame(this);
  divider->setObjectName("examFolderHeaderDivider");
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);
  // The line of the exam's card: a long subject and class are cut at the end of the
  // line, whole in the tooltip.
  auto* line = new kit::LineClampLabel(q(examSubtitle(exam)), 1, this);
  line->setObjectName("examFolderHeaderLine");
  kit::setLabelColor(line, &kit::ColorScheme::onSurfaceVariant); // muted, as on the exam's card
  row->addWidget(line, 1);
  auto* more = new QToolButton(this);
  more->setObjectName("examFolderMore");
  more->setToolTip(QStringLiteral("المزيد"));
  more->setIcon(libraryIcon(LibraryIcon::moreVertical, primary()));
  more->setPopupMode(QToolButton::InstantPopup);
  more->setAutoRaise(true);
  // Removes the small arrow Qt draws on a button that has a menu.
  more->setStyleSheet("QToolButton::menu-indicator{image:none;width:0;}");
  auto* menu = new kit::AppMenu(more);
  menu->setObjectName("examFolderMenu");
  const auto add = [&](const char* name, LibraryIcon icon, const QString& label, QColor color,
                       std::function<void()> run) {
    QAction* a = menu->addAction(libraryIcon(icon, color), label);
    a->setObjectName(name);
    // Runs one turn of the event loop later, when the menu's own handling is over. The timer has
    // no context object, so it fires even if the header has been replaced meanwhile; the functions
    // passed in must check for the page themselves.
    connect(a, &QAction::triggered, this, [run] { QTimer::singleShot(0, [run] { run(); }); });
    return a;
  };
  add("headerEditInfo", LibraryIcon::editNote, QStringLiteral("تعديل المعلومات"), primary(), onEditInfo);
  add("headerOpenFolder", LibraryIcon::folderOpen, QStringLiteral("المجلد"), primary(), onOpenFolder);
  kit::AppMenu::markDestructive(add("headerDelete", LibraryIcon::trash, QStringLiteral("حذف الامتحان"),
                                    kit::AppMenu::destructiveColor(), onDelete));
  more->setMenu(menu);
  row->addWidget(more);
}

// ---- the page ----

ExamFolderPage::ExamFolderPage(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), exam_(params_.link.exam) {
  setObjectName("examFolderPage");
  // Each service the caller left out gets its standard form here; one that was given stays
  // untouched.
  if (!params_.directories)
    params_.directories = store::ExamFolderService(params_.link.schoolName.toStdString());
  if (!params_.records) params_.records = ExamFolderRecords::standard();
  if (!params_.reveal) params_.reveal = [](const QString& path) { FileOpener::reveal(path); };
  if (!params_.exportForSome) {
    params_.exportForSome =
        [ports = params_.exportPorts](QWidget* context, const model::ExamCanvasConfig& content,
                                      const std::string& schoolId, const QString& schoolName,
                                      std::function<void(const model::ExamCanvasConfig&)> onScope,
                                      std::function<void()> done) {
          kit::ExamExportServices services;
          services.ports = ports;
          auto* handler = new kit::ExamExportHandler(content, context, schoolId, std::move(onScope),
                                                     schoolName.toStdString(), std::move(services));
          // The handler is disposed after every run, also when it failed.
          handler->exportExam(true, true, [handler, done] {
            // Deleted later and not at once, since this call comes from the handler itself.
            handler->deleteLater();
            if (done) done();
          });
        };
  }
  // Must follow the defaults above: both optionals are dereferenced here.
  controller_ =
      std::make_unique<ExamFolderController>(*params_.directories, *params_.records, params_.link.schoolId);
  connect(controller_.get(), &ExamFolderController::changed, this, &ExamFolderPage::scheduleRebuild);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new kit::AppBar({}, this);
  auto* back = new QToolButton(this);
  back->setObjectName("examFolderBack");
  back->setToolTip(QStringLiteral("رجوع"));
  back->setIcon(libraryIcon(LibraryIcon::back, primary()));
  back->setAutoRaise(true);
  connect(back, &QToolButton::clicked, this, &ExamFolderPage::close);
  // The app bar's one line: a long title is cut with an ellipsis, whole in the tooltip.
  title_ = bar->titleLabel();
  bar->addLeading(back);
  outer->addWidget(bar);
  layout_ = new QVBoxLayout;
  layout_->setContentsMargins(16, 0, 16, 12);
  outer->addLayout(layout_, 1);
  // The body is built first from the controller's state so far; the folder is read after that, and
  // the change signal brings the next body.
  rebuild();
  controller_->bootstrap(exam_);
}

ExamFolderPage::~ExamFolderPage() {
  // Members are destroyed after this body has run, and the controller is one of them. Without the
  // disconnect, a signal sent while it goes could reach a page already half destroyed.
  disconnect(controller_.get(), nullptr, this, nullptr);
}

// A page that is not on a route has nothing to pop; closed() is sent in both cases, so whoever
// holds the page learns of it either way.
void ExamFolderPage::close() {
  if (auto* route = kit::PageRoute::of(this)) route->pop();
  emit closed();
}

void ExamFolderPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Compares with the arrangement last built, so only crossing between compact and wide rebuilds,
  // not each step of a resize.
  if (kit::ResponsiveContext::isCompact(this) != compact_) scheduleRebuild();
}

// Gathers the requests of one event loop turn into a single rebuild. The delay also lets a click
// handler inside the old body finish before that body is replaced.
void ExamFolderPage::scheduleRebuild() {
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before rebuilding, so that a change raised during the rebuild schedules another one
    // instead of being lost.
    rebuildPending_ = false;
    rebuild();
  });
}

// What the steps view and its detail pages may ask of the page. They can be called late, from
// menus or dialogs, so each one goes through `guard`.
ExamStepActions ExamFolderPage::stepActions() {
  QPointer<ExamFolderPage> self(this);
  // Turns a function taking the page into a callback without it: the page is put in front of the
  // caller's arguments, and the call does nothing once the page is gone.
  const auto guard = [self](auto f) {
    return [self, f](auto&&... args) {
      if (self) f(*self, std::forward<decltype(args)>(args)...);
    };
  };
  ExamStepActions a;
  a.openSheet = guard(
      [](ExamFolderPage& p, const QString& t, const std::vector<store::ResultPaper>& papers,
         const std::filesystem::path& folder, const std::vector<std::string>& paths,
         std::function<void()> onCorrect) { p.openPaperListSheet(t, papers, folder, paths, onCorrect); });
  a.deleteAnswerKey =
      guard([](ExamFolderPage& p, const std::string& path) { p.confirmDeleteAnswerKey(path); });
  a.deleteBatch = guard([](ExamFolderPage& p, const store::PrintBatch& b) { p.confirmDeleteBatch(b); });
  a.deleteFiles =
      guard([](ExamFolderPage& p, const std::vector<std::string>& paths) { p.confirmDeleteFiles(paths); });
  a.openFile = guard([](ExamFolderPage& p, const std::string& path) { p.openFile(path); });
  a.revealFile = guard([](ExamFolderPage& p, const std::string& path) { p.revealFile(path); });
  a.printAll = guard([](ExamFolderPage& p) { p.printAllStudentPapers(); });
  a.printForSome = guard([](ExamFolderPage& p) { p.printForSomeStudents(); });
  a.editDesign = guard([](ExamFolderPage& p) { p.editDesign(); });
  a.reload = guard([](ExamFolderPage& p) { p.controller_->refresh(); });
  a.correctFolder = guard([](ExamFolderPage& p, const std::filesystem::path& f) { p.correctFolder(f); });
  a.correct = guard([](ExamFolderPage& p) { p.correct(); });
  a.reopen = guard([](ExamFolderPage& p, const model::SavedScanSession& s) { p.reopen(s); });
  a.deleteSaved = guard([](ExamFolderPage& p, const model::SavedScanSession& s) { p.confirmDeleteSaved(s); });
  a.pushDetail =
      guard([](ExamFolderPage& p, ExamStep step, const QString& title, std::function<QWidget*()> build) {
        QWidget* body = build();
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* bar = new kit::AppBar(title, page);
        auto* back = new QToolButton(page);
        back->setObjectName("stepDetailBack");
        back->setToolTip(QStringLiteral("رجوع"));
        back->setAutoRaise(true);
        back->setIcon(libraryIcon(LibraryIcon::back, primary()));
        bar->addLeading(back);
        column->addWidget(bar);
        column->addWidget(body, 1);
        // Remembered together so that rebuildPushedDetail can swap in a fresh body; `build` is
        // moved only after its use above.
        p.detailColumn_ = column;
        p.detailBody_ = body;
        p.buildDetail_ = std::move(build);
        auto* route = kit::PageRoute::push(&p, page);
        if (route == nullptr) return;
        // The route is the connection's context, so the connection ends with it.
        QObject::connect(back, &QToolButton::clicked, route, [r = QPointer(route)] {
          if (r) r->pop();
        });
        // The wide arrangement shows the step beside the steps by itself: the page closes
        // when the window widens to it, and the step it showed is the one shown there.
        kit::closeWhenShownByItself(route, [self = QPointer<ExamFolderPage>(&p), step] {
          // False leaves the step page open while the window is still compact. Once wide, the step
          // is made the chosen one before the page goes, so the side pane shows the same step.
          if (!self || kit::ResponsiveContext::isCompact(self)) return false;
          self->chosen_ = step;
          self->scheduleRebuild();
          return true;
        });
      });
  return a;
}

void ExamFolderPage::rebuild() {
  // Noted at each rebuild, as resizeEvent measures against it.
  compact_ = kit::ResponsiveContext::isCompact(this);
  title_->setText(exam_.config ? q(exam_.config->examName) : QString());
  // A step chosen from the keys, the folder read again or the other arrangement: the keys
  // go on with the same control of the new body (the page holds them meanwhile).
  kit::FocusHandover keys(body_, this);
  if (body_) {
    // Hidden at once so that two bodies never show together, but deleted later, as an event of one
    // of its widgets may still be under way.
    body_->hide();
    body_->deleteLater();
  }
  auto* body = new QWidget(this);
  body_ = body;
  layout_->addWidget(body, 1);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  if (controller_->loading()) {
    // Loading and a failed load both forget the chosen step; a rebuild that shows the steps again
    // keeps it.
    chosen_.reset();
    auto* busy = new QProgressBar(body);
    busy->setObjectName("examFolderLoading");
    // An empty range makes Qt show a moving bar without a percentage.
    busy->setRange(0, 0);
    busy->setMaximumWidth(200);
    column->addStretch(1);
    column->addWidget(busy, 0, Qt::AlignCenter);
    column->addStretch(1);
  } else if (controller_->loadError()) {
    chosen_.reset();
    kit::EmptyState::Params p;
    p.icon = libraryIcon(LibraryIcon::error, kError);
    p.iconColor = kError;
    p.title = QStringLiteral("تعذّر فتح مجلد الاختبار");
    p.message = q(*controller_->loadError());
    p.actionLabel = QStringLiteral("إعادة المحاولة");
    p.actionIcon =
        kit::appIcon(kit::AppIcon::refresh, kit::AppTheme::current().color(&kit::ColorScheme::onPrimary));
    QPointer<ExamFolderPage> self(this);
    p.onAction = [self] {
      if (!self) return;
      self->controller_->retryAfterLoadError();
      // Reads with `exam_`, which includes updates stored since the page opened, rather than the
      // exam the link came with.
      self->controller_->bootstrap(self->exam_);
    };
    auto* error = new kit::EmptyState(p, body);
    error->setObjectName("examFolderError");
    column->addWidget(error, 1);
  } else {
    QPointer<ExamFolderPage> self(this);
    column->addWidget(new ExamFolderHeader(
        exam_,
        [self] {
          if (self) self->editInfo();
        },
        [self] {
          if (self) self->openInOs();
        },
        [self] {
          if (self) self->confirmDelete();
        },
        body));
    steps_ = new ExamStepsView(
        *controller_, stepActions(), chosen_, compact_,
        [self](ExamStepsView::Step step) {
          if (!self) return;
          // Only the choice is stored here; the view that is calling gets replaced by the
          // scheduled rebuild, after its handler has returned.
          self->chosen_ = step;
          self->scheduleRebuild();
        },
        body);
    column->addWidget(steps_, 1);
    // Done only when there are steps to show: during loading or after an error, a pushed step page
    // keeps its last content.
    rebuildPushedDetail();
  }
  body->show();
  // Comes after show(), because a hidden widget cannot take the keyboard focus.
  keys.to(body);
}

// The step page shows what the side-by-side pane would: built again from the folder's
// data of the moment, so a deleted file leaves it and a new batch appears on it.
void ExamFolderPage::rebuildPushedDetail() {
  // Does nothing until a step page has been pushed, since pushDetail is what sets all three.
  if (!detailColumn_ || !detailBody_ || !buildDetail_) return;
  QWidget* next = buildDetail_();
  // replaceWidget hands back the old layout item, which the caller owns, hence the delete. The old
  // widget itself is not part of that item and is disposed of below.
  delete detailColumn_->replaceWidget(detailBody_, next);
  detailBody_->hide();
  detailBody_->deleteLater();
  detailBody_ = next;
}

// ---- design ----

void ExamFolderPage::editDesign() {
  QPointer<ExamFolderPage> self(this);
  // Kept as a function because it runs either at once or after the confirmation, by which time the
  // page may be gone.
  auto open = [self] {
    if (!self || !self->params_.openers.designer) return;
    // The exam each save stored, so that the page's closing stores only what changed since.
    auto stored = std::make_shared<std::optional<Exam>>();
    // Answers false when the library refuses, so the designer learns that this save was not kept;
    // `stored` then still holds the last accepted exam.
    auto store = [self, stored](const Exam& exam) {
      if (!self || !self->persistExamUpdate(exam)) return false;
      *stored = exam;
      return true;
    };
    // If the designer stored version 2 and closes with version 2, the comparison matches and
    // nothing is written again; closing with a version 3 stores it first. Closing with none
    // announces nothing but still reads the folder again.
    self->params_.openers.designer(
        self, self->exam_, self->params_.link.schoolId, store, [self, stored](std::optional<Exam> saved) {
          if (!self) return;
          // Announced only once the library holds it.
          const bool kept = saved && (saved == *stored || self->persistExamUpdate(*saved));
          self->controller_->refresh();
          if (kept) AppToast::showSuccess(QStringLiteral("تم تحديث تصميم الامتحان"));
        });
  };
  // The question is asked as soon as there are papers in the newest batch or a correction has
  // begun; with neither, the designer opens directly.
  const auto listed = controller_->newestPrintBatchPapers().paths.size();
  if (listed == 0 && !controller_->correctionStarted()) {
    open();
    return;
  }
  // Sheets, not files: one PDF holds every student's sheet.
  const auto stats = controller_->correctionStats();
  const QString message =
      q(correction::printedWorkSummary(stats.scannedCount, static_cast<std::int64_t>(stats.printedCount))) +
      QStringLiteral(" — أي تغيير في الأسئلة يتطلب إعادة الطباعة، وأي تغيير في المفتاح يتطلب "
                     "إعادة التصحيح.");
  kit::ConfirmDialog::show(
      this, QStringLiteral("تعديل امتحان مطبوع"), message,
      [open](std::optional<bool> yes) {
        // A dialog closed without an answer gives none, which counts as no.
        if (yes.value_or(false)) open();
      },
      QStringLiteral("إلغاء"), QStringLiteral("فتح المصمم"), false);
}

// Answers false only when the library refuses. A failed write of "exam.json" alone still counts as
// success, and without an onUpdate the exam is accepted as it is.
bool ExamFolderPage::persistExamUpdate(const Exam& exam) {
  // The library first: an update it refuses leaves "exam.json" as the stored exam has it.
  if (params_.link.onUpdate && !params_.link.onUpdate(exam)) return false;
  try {
    params_.directories->writeExamJson(exam);
  } catch (const std::exception&) {
    // The library's update has written it under the stored name.
  }
  // Reached only after acceptance, so after a refusal `exam_` is still the old exam;
  // applyEditedInfo relies on that to undo its rename.
  exam_ = exam;
  controller_->updateExam(exam);
  return true;
}

// ---- print ----

void ExamFolderPage::printAllStudentPapers() {
  // Takes the paths and their folder from one answer, so that both belong to the same batch.
  const auto papers = controller_->newestPrintBatchPapers();
  if (papers.paths.empty()) {
    AppToast::showWarning(QStringLiteral("لا توجد أوراق للطباعة"));
    return;
  }
  printPaths(papers.paths, papers.folder);
}

void ExamFolderPage::printPaths(const std::vector<std::string>& paths, const std::filesystem::path& folder) {
  // The callers choose the files: the students' sheets, or the key from its own row.
  if (paths.empty()) {
    AppToast::showWarning(QStringLiteral("لا توجد ملفات قابلة للطباعة"));
    return;
  }
  if (printRun_) return; // one print run at a time
  std::shared_ptr<sheet::PdfPrinter> printer = params_.printer;
  if (!printer) printer = std::make_shared<sheet::DialogPdfPrinter>(this);
  // Copied out of the page, so that the run can still show the folder when the page has been
  // closed meanwhile.
  const auto reveal = params_.reveal;
  const QString dir = QString::fromStdString(folder.string());
  QPointer<ExamFolderPage> self(this);
  printRun_ = kit::PrintFilesRun::start(
      this, std::move(printer), paths, [reveal, dir](const std::vector<std::string>&) { reveal(dir); },
      [self](const kit::PrintRunResult& run) {
        if (!self || run.cancelled) return;
        const auto& outcome = run.outcome;
        // The order matters: a failure outranks the counts, and a run with nothing printed and no
        // other kind of file is an error, not a warning. With 2 printed and 1 missing the warning
        // names both numbers; with 2 printed and none missing nothing is said.
        if (run.error) {
          AppToast::showError(QStringLiteral("تعذّرت الطباعة — ") +
                              QString::fromStdString(failureText(run.error)));
        } else if (outcome.printed == 0 && outcome.nonPdf == 0) {
          AppToast::showError(QStringLiteral("تعذّر فتح الملفات للطباعة — ربما نُقلت أو حُذفت. أعد التصدير."));
        } else if (outcome.missing > 0) {
          AppToast::showWarning(QStringLiteral("طُبع ") +
                                QString::fromStdString(countedNoun(outcome.printed, nouns::file)) +
                                QStringLiteral("، و") + QString::number(outcome.missing) +
                                QStringLiteral(" غير موجود على القرص."));
        }
      });
}

void ExamFolderPage::printForSomeStudents() {
  QPointer<ExamFolderPage> self(this);
  params_.exportForSome(
      this, toCanvasConfig(), params_.link.schoolId, params_.link.schoolName,
      [self](const model::ExamCanvasConfig& content) {
        if (!self) return;
        // Copies `exam_` as it is at this moment and replaces only its config, so other changes
        // stored since the export began are kept.
        self->persistExamUpdate(self->exam_.copyWith({.config = content}));
      },
      [self] {
        // The export may have added files, so the folder is read again.
        if (self) self->controller_->refresh();
      });
}

// ---- correct ----

void ExamFolderPage::correct() {
  if (!params_.openers.correction) return;
  QPointer<ExamFolderPage> self(this);
  params_.openers.correction(
      this, toCanvasConfig(), params_.link.schoolId, exam_,
      [self](const Exam& changed) {
        // The correction hands back a whole exam, which takes the same way as any other update.
        if (self) self->persistExamUpdate(changed);
      },
      [self] {
        if (self) self->controller_->refresh();
      });
}

void ExamFolderPage::correctFolder(const std::filesystem::path& folder) {
  QPointer<ExamFolderPage> self(this);
  // Correcting from a folder passes its path and no session; reopen() does the reverse, with a
  // session and no path.
  CorrectionScreenRequest request{toCanvasConfig(), exam_,   params_.link.schoolId,
                                  folder.string(),  nullptr, true};
  if (!params_.openers.correctionScreen) return;
  params_.openers.correctionScreen(this, request, [self] {
    if (self) self->controller_->refresh();
  });
}

void ExamFolderPage::reopen(const model::SavedScanSession& session) {
  if (!params_.openers.correctionScreen) return;
  QPointer<ExamFolderPage> self(this);
  // The request gets its own copy of the session, as the reference belongs to the caller and the
  // screen can stay open longer.
  CorrectionScreenRequest request{toCanvasConfig(),
                                  exam_,
                                  params_.link.schoolId,
                                  std::nullopt,
                                  std::make_shared<const model::SavedScanSession>(session),
                                  false};
  params_.openers.correctionScreen(this, request, [self] {
    if (self) self->controller_->refresh();
  });
}

// ---- deletions ----

void ExamFolderPage::confirmDeleteSaved(const model::SavedScanSession& session) {
  // Only papers with a scoring are counted: of five papers with three scored, the question speaks
  // of three.
  int scored = 0;
  for (const auto& p : session.papers)
    scored += p.scoring ? 1 : 0;
  QPointer<ExamFolderPage> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("حذف نتيجة التصحيح؟"),
      QStringLiteral("سيتم حذف «") + q(correction::sessionLabelRun(session.label)) + QStringLiteral("» و") +
          QString::fromStdString(countedNoun(scored, nouns::correctedPaper, ArabicCase::oblique)) +
          QStringLiteral("، مع كل الروابط والتعديلات اليدوية. لا يمكن التراجع. لن يتأثر الامتحان ولا "
                         "أوراق الطباعة."),
      [self, session](std::optional<bool> yes) {
        if (!self || !yes.value_or(false)) return;
        // deleteSaved reports failure by throwing, while deleteFiles answers a count and
        // deleteBatch a bool; each needs its own way of telling the user.
        try {
          self->controller_->deleteSaved(session);
          AppToast::showSuccess(QStringLiteral("تم حذف نتيجة التصحيح"));
        } catch (const std::exception&) {
          AppToast::showError(QStringLiteral("تعذر حذف النتيجة"));
        }
      },
      QStringLiteral("إلغاء"), QStringLiteral("حذف النتيجة"), true);
}

// The shared end of the file deletions, after the user agreed. The controller answers how many
// files failed: with 2 failures out of 5 the message names 2, and no success is shown.
void ExamFolderPage::deleteConfirmedFiles(const std::vector<std::string>& paths, const QString& success) {
  const int failures = controller_->deleteFiles(paths);
  if (failures == 0)
    AppToast::showSuccess(success);
  else
    AppToast::showError(QStringLiteral("تعذر حذف ") +
                        QString::fromStdString(countedNoun(failures, nouns::file, ArabicCase::oblique)));
}

void ExamFolderPage::confirmDeleteFiles(const std::vector<std::string>& paths) {
  QPointer<ExamFolderPage> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("حذف ملفات الطباعة؟"),
      QStringLiteral("سيتم حذف ") +
          QString::fromStdString(
              countedNoun(static_cast<std::int64_t>(paths.size()), nouns::file, ArabicCase::oblique)) +
          QStringLiteral(". لن يتأثر الامتحان ولا مفتاح الإجابة ولا النتائج، ويمكن تصدير الأوراق من جديد."),
      [self, paths](std::optional<bool> yes) {
        // `paths` is a copy, so what gets deleted is what the question counted, even if the folder
        // was read again while the dialog was open.
        if (self && yes.value_or(false)) self->deleteConfirmedFiles(paths, QStringLiteral("تم حذف الملفات"));
      });
}

void ExamFolderPage::confirmDeleteAnswerKey(const std::string& path) {
  QPointer<ExamFolderPage> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("حذف ملف مفتاح الإجابة؟"),
      QStringLiteral(
          "سيُحذف الملف المُصدَّر فقط. إجابات المفتاح محفوظة في تصميم الامتحان، ويمكن تصديره مرة أخرى من "
          "«فتح المصمم»."),
      [self, path](std::optional<bool> yes) {
        // A list of one, so that the key takes the same way, with the same failure text, as the
        // print files.
        if (self && yes.value_or(false))
          self->deleteConfirmedFiles({path}, QStringLiteral("تم حذف ملف المفتاح"));
      },
      QStringLiteral("إلغاء"), QStringLiteral("حذف الملف"), true);
}

void ExamFolderPage::confirmDeleteBatch(const store::PrintBatch& batch) {
  QPointer<ExamFolderPage> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("حذف دفعة الطباعة"),
      QStringLiteral("سيتم حذف «") + q(mixedRun(batch.label)) + QStringLiteral("» و") +
          QString::fromStdString(countedNoun(static_cast<std::int64_t>(batch.papers.size()), nouns::paper,
                                             ArabicCase::oblique)) +
          QStringLiteral(" بداخلها. لن يتأثر الامتحان ولا مفتاح الإجابة ولا النتائج."),
      [self, batch](std::optional<bool> yes) {
        if (!self || !yes.value_or(false)) return;
        // The captured copy of the batch still supplies the label for the message after the batch
        // itself is gone.
        if (self->controller_->deleteBatch(batch))
          AppToast::showSuccess(QStringLiteral("تم حذف «") + q(mixedRun(batch.label)) + "»");
        else
          AppToast::showError(QStringLiteral("تعذر حذف الدفعة"));
      });
}

// ---- files ----

void ExamFolderPage::openFile(const std::string& path) {
  // Without a preview opener a tap does nothing. The preview gets the full path and, separately,
  // the bare file name.
  if (params_.openers.preview) params_.openers.preview(this, q(path), q(fileNameOf(path)));
}

void ExamFolderPage::revealFile(const std::string& path) {
  params_.reveal(q(path));
}

void ExamFolderPage::openPaperListSheet(const QString& title, const std::vector<store::ResultPaper>& papers,
                                        const std::filesystem::path& folder,
                                        const std::vector<std::string>& exportPaths,
                                        std::function<void()> onCorrect) {
  QPointer<ExamFolderPage> self(this);
  // Three lists play different parts: `papers` become the rows, `exportPaths` decides whether the
  // folder button appears, and only its PDF files can be printed.
  std::vector<std::string> pdfs;
  for (const auto& p : exportPaths)
    if (endsWithPdf(p)) pdfs.push_back(p);
  PaperListSheet::open(
      this, [self, title, papers, folder, exportPaths, pdfs, onCorrect](const kit::DialogCloser<int>& close) {
        // Closes the sheet first and runs the action on the next event loop turn, so that a dialog
        // the action opens does not come up from within the closing sheet.
        const auto closeThen = [close](std::function<void()> run) {
          return [close, run] {
            close.dismiss();
            QTimer::singleShot(0, [run] { run(); });
          };
        };
        PaperListSheet::Params p;
        p.title = title;
        std::optional<std::filesystem::path> keyPath;
        // Read while the sheet is being built; without contents no row is taken for the key, and
        // each shows its size.
        if (self && self->controller_->contents()) keyPath = self->controller_->contents()->answerKeyPath;
        for (const auto& paper : papers) {
          const std::string path = paper.path.string();
          // The key file is shown by its role, with how to change it.
          const bool key = keyPath && samePath(*keyPath, paper.path);
          const QString subtitle = key ? QStringLiteral("اضغط للعرض — التعديل من «فتح المصمم»")
                                       : q(store::formatBytes(paper.size));
          // The two actions of a row leave the sheet open, so that several papers can be looked at
          // in turn; the buttons of the head go through closeThen.
          p.tiles.push_back(new PaperTile(
              libraryIcon(iconFor(fileNameOf(path)), primary()), q(paper.name), subtitle,
              [self, path] {
                if (self) self->openFile(path);
              },
              [self, path] {
                if (self) self->revealFile(path);
              }));
        }
        // Functions left empty produce no button: without a PDF there is no print button, and
        // without exported paths no folder button.
        if (onCorrect) p.onCorrect = closeThen(onCorrect);
        if (!pdfs.empty())
          p.onPrint = closeThen([self, pdfs, folder] {
            if (self) self->printPaths(pdfs, folder);
          });
        if (!exportPaths.empty())
          p.onOpenFolder = closeThen([self, folder] {
            if (self) self->params_.reveal(q(folder.string()));
          });
        p.onClose = [close] { close.dismiss(); };
        return p;
      });
}

// ---- the exam itself ----

void ExamFolderPage::editInfo() {
  QPointer<ExamFolderPage> self(this);
  // The name before editing, taken now because the check runs later; it goes to nameConflicts
  // along with the new one.
  const std::string current = exam_.name();
  NameCheck check = [self, current](const std::string& name) -> std::optional<QString> {
    if (!self) return std::nullopt;
    // Runs ahead of the conflict check just as it does ahead of the rename in applyEditedInfo; the
    // two must stay alike, so that the check foretells what the rename will meet.
    settleExamFolderDeletion(*self->params_.directories, name);
    if (self->params_.directories->nameConflicts(name, current)) return ExamsPageActions::kNameTaken;
    return std::nullopt;
  };
  openExamInfoEditor(this, exam_, params_.link.schoolId, check, params_.link.schoolName, params_.infoServices,
                     [self](std::optional<Exam> changed) {
                       // Cancelling gives none and changes nothing.
                       if (self && changed) self->applyEditedInfo(*changed);
                     });
}

// Renames the folder first and asks the library second, because a rename can fail on the disk and
// then nothing else has been touched. If the library refuses, the rename is undone.
void ExamFolderPage::applyEditedInfo(const Exam& changed) {
  try {
    settleExamFolderDeletion(*params_.directories, changed.name());
    // Takes the new exam first and the old one second. It can still report a conflict after the
    // sheet's own check, so that case is answered here too.
    params_.directories->renameExamFolder(changed, exam_);
  } catch (const store::ExamFolderNameConflict&) {
    AppToast::showError(ExamsPageActions::kNameTaken);
    return;
  } catch (const std::filesystem::filesystem_error& e) {
    kit::showRefusal(this, QStringLiteral("تعذر إعادة تسمية مجلد الامتحان — ") +
                               QString::fromStdString(failureText(e)));
    return;
  }
  if (!persistExamUpdate(changed)) {
    // The library kept the exam as it was (and said why): so does its folder.
    try {
      // The same call with the exams swapped: after "A" became "B", this turns "B" back into "A".
      // If that fails too, it is only logged and the page goes on with the old exam.
      params_.directories->renameExamFolder(exam_, changed);
    } catch (const std::exception& e) {
      AppLogger::error(std::string("Could not give the exam's folder its name back: ") + e.what());
    }
    return;
  }
  // A new name moves the folder, so paths read before may point to the old place.
  controller_->refresh();
  AppToast::showSuccess(QStringLiteral("تم تحديث معلومات الامتحان"));
}

void ExamFolderPage::confirmDelete() {
  QPointer<ExamFolderPage> self(this);
  ExamsPageActions::showDeleteConfirmation(this, q(exam_.name()), [self](bool yes) {
    if (!self || !yes) return;
    // The library can refuse the deletion, in which case the page stays open. Without an onDelete
    // the page just closes.
    if (self->params_.link.onDelete && !self->params_.link.onDelete(self->exam_)) return;
    self->close();
  });
}

// Prefers the path the folder was really read from; before anything has been read, the path is
// worked out from the exam.
void ExamFolderPage::openInOs() {
  const auto& contents = controller_->contents();
  const auto dir = contents ? contents->folderPath : params_.directories->getExamFolderPath(exam_);
  params_.reveal(q(dir.string()));
}

} // namespace veskar::library

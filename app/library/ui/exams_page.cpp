/*
 * Shows a school's exams as folders, files and cards, and carries out what the user does to them.
 * Changes come in one way: the exams controller and the folder navigation signal a change, a
 * rebuild is queued, and the rebuild reads their state afresh and hands it to the grids. Actions
 * go the other way, through a write guard or the exam update, which turn a refused save into a
 * message and a false result. Correction figures travel apart: they are loaded after the cards,
 * kept on the page and given to the card grid with each new set of parameters. Dialogs and opened
 * pages may answer after the page is gone, so their callbacks hold it by QPointer and check it
 * first.
 */
#include "library/ui/exams_page.h"

#include "core/arabic_count.h"
#include "core/arabic_text.h"
#include "core/codec.h"
#include "core/failure_text.h"
#include "correction/exam_correction_stats_service.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/elided_button.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/fill_or_scroll.h"
#include "kit/ui/input_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/page_route.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/tab_chain.h"
#include "library/library_texts.h"
#include "library/ui/exam_folder_grid.h"
#include "library/ui/exam_folder_page.h"
#include "library/ui/exams_grid_view.h"
#include "library/ui/external_file_grid.h"
#include "library/ui/library_icons.h"
#include "library/ui/move_to_folder_dialog.h"
#include "model/record_fields.h"
#include "store/app_directories.h"
#include "store/library/exam_folder_repository.h"
#include "store/library/exam_repository.h"
#include "store/library/external_file_repository.h"
#include "store/session/scan_session_repository_impl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace veskar::library {

using kit::AppToast;
using model::Exam;
using model::ExamFolder;
using model::ExternalFile;

namespace {

QString examsPageQ(const std::string& s) {
  return QString::fromStdString(s);
}

QColor examsPagePrimary() {
  return kit::AppTheme::current().color(&kit::ColorScheme::primary);
}

// The least height of the list under the tool line and the folders: a card of it.
constexpr int kExamsPageListLeast = 120;

const QString kWriteBlocked = QStringLiteral("تعذّر تحميل الامتحانات أو المجلدات، لذلك أُوقف الحفظ حتى لا تُمسح "
                                             "البيانات. أعد فتح التطبيق.");

} // namespace

// ---- shared actions ----

Exam ExamsPageActions::createNewExam() {
  // The id and the three emptied names are set on the config before the exam is made from it, so
  // the exam is built from the finished config. Nothing is stored here: the exam lasts only if the
  // caller adds it.
  model::ExamCanvasConfig config = model::ExamCanvasConfig::blank("ar");
  config.examId = uuidV4();
  config.examName.clear();
  config.courseName.clear();
  config.className.clear();
  return Exam::fromConfig(config, DateTime::now());
}

void ExamsPageActions::showDeleteConfirmation(QWidget* context, const QString& name,
                                              std::function<void(bool)> onResult) {
  kit::ConfirmDialog::show(context, QStringLiteral("تأكيد الحذف"),
                           QStringLiteral("هل تريد حذف ") + kit::userRun(name) + "؟",
                           [onResult](std::optional<bool> answer) {
                             // A dialog that ends without an answer counts as a no, so the caller
                             // has just two cases to handle.
                             if (onResult) onResult(answer.value_or(false));
                           });
}

std::vector<Exam> filterExams(const std::vector<Exam>& exams, const std::string& query) {
  // The query, the exam names and the course names all go through the same normalization, so
  // spellings it makes equal match each other. The match is on any part of the text, and the exams
  // found keep their order.
  const std::string nq = normalizeArabic(query);
  // A query that normalizes to nothing gives back the whole list.
  if (nq.empty()) return exams;
  std::vector<Exam> out;
  for (const auto& e : exams) {
    // An exam without a config has an empty course here, which can't contain the non-empty query,
    // so such an exam is found by its name alone.
    const std::string course = e.config ? e.config->courseName : std::string();
    if (normalizeArabic(e.name()).find(nq) != std::string::npos ||
        normalizeArabic(course).find(nq) != std::string::npos)
      out.push_back(e);
  }
  return out;
}

namespace {
QString folderDeletionCount(std::size_t count, const ArabicNoun& noun) {
  return QString::fromStdString(countedNoun(static_cast<std::int64_t>(count), noun));
}
} // namespace

QString folderDeletionMessage(const ExamFolder& folder, const FolderDeletionPreview& preview) {
  // The Arabic noun changes its form with the number, so each noun lists five forms for
  // countedNoun to choose from. They are static and so are built once, on the first call.
  static const ArabicNoun subfolder{"مجلد فرعي واحد", "مجلدان فرعيان", "مجلدات فرعية", "مجلد فرعي",
                                    "مجلدًا فرعيًا"};
  static const ArabicNoun uploadedFile{"ملف مرفوع واحد", "ملفان مرفوعان", "ملفات مرفوعة", "ملف مرفوع",
                                       "ملفًا مرفوعًا"};
  static const ArabicNoun test{"اختبار واحد", "اختباران", "اختبارات", "اختبار", "اختبارًا"};
  QString text = QStringLiteral("هل تريد حذف مجلد \"") + kit::userRun(examsPageQ(folder.name)) + "\"؟";
  if (preview.isEmpty()) return text + QStringLiteral("\n\nالمجلد فارغ.");
  text += QStringLiteral("\n\n⚠️ سيتم حذف كل ما بداخله نهائياً:");
  if (preview.subfolderCount > 0)
    text += QStringLiteral("\n• ") +
            folderDeletionCount(static_cast<std::size_t>(preview.subfolderCount), subfolder);
  if (!preview.files.empty())
    text += QStringLiteral("\n• ") + folderDeletionCount(preview.files.size(), uploadedFile);
  // The count line gives the full number of exams, but at most eight are named, which keeps the
  // dialog from growing with the folder. With 11 exams the line counts 11, eight names follow, and
  // the last line says +3; with exactly 8 there is no such line.
  if (!preview.exams.empty()) {
    text += QStringLiteral("\n• ") + folderDeletionCount(preview.exams.size(), test) + QStringLiteral(":");
    for (std::size_t i = 0; i < preview.exams.size() && i < 8; ++i)
      text += QStringLiteral("\n   – ") + kit::userRun(examsPageQ(preview.exams[i].name()));
    if (preview.exams.size() > 8)
      text +=
          QStringLiteral("\n   – (+") + QString::number(preview.exams.size() - 8) + QStringLiteral(" أخرى)");
  }
  return text;
}

// ---- the page ----

ExamsPage::ExamsPage(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName("examsPage");
  // Without a store from the caller the page makes its own repositories. They are members, not
  // locals, so that they live as long as the page whose store was made from them.
  if (!params_.store) {
    examRepo_ = std::make_unique<store::ExamRepository>();
    fileRepo_ = std::make_unique<store::ExternalFileRepository>();
    folderRepo_ = std::make_unique<store::ExamFolderRepository>();
    params_.store = libraryStoreOf(*examRepo_, *fileRepo_, *folderRepo_);
  }
  // This must come before the defaults below and the controller's parameters, which dereference
  // the directories.
  if (!params_.directories)
    params_.directories = veskar::store::ExamFolderService(params_.schoolName.toStdString());
  if (!params_.infoServices.hasPrintedPapers) {
    // Sheets were printed when the print step recorded students or a papers file was exported.
    params_.infoServices.hasPrintedPapers = [dirs = *params_.directories](const model::Exam& exam) {
      return !dirs.printedStudentIds(exam).empty() || dirs.findLatestPapersExport(exam).has_value();
    };
  }
  // Figures come in one of two ways: stats gives them in one call, statsReader gives a function to
  // be run on a worker. The default is set when both are absent, so loadCorrectionStats may call
  // stats whenever statsReader is empty.
  if (!params_.stats && !params_.statsReader) {
    params_.statsReader = [](const std::string& schoolId) {
      const store::ScanSessionRepositoryImpl sessions;
      return correction::ExamCorrectionStatsService(sessions).reader(schoolId);
    };
  }
  // The services are copied into this closure, so hasPrintedPapers must have its default by now;
  // set later, it would not reach the folder pages opened here.
  if (!params_.openFolderPage) {
    params_.openFolderPage = [info = params_.infoServices, openers = params_.openers,
                              ports = params_.exportPorts](QWidget* context, ExamFolderPageLink link,
                                                           std::function<void()> closed) {
      ExamFolderPage::Params fp;
      fp.link = std::move(link);
      fp.infoServices = info;
      fp.openers = openers;
      fp.exportPorts = ports;
      kit::PageRoute::push(context, new ExamFolderPage(std::move(fp)), std::move(closed));
    };
  }
  ExamsController::Params cp{ArchiveService{}, params_.schoolId,       *params_.store, *params_.directories,
                             params_.folders,  params_.userDataFolder, params_.timers};
  controller_ = std::make_unique<ExamsController>(std::move(cp));
  connect(controller_.get(), &ExamsController::changed, this, &ExamsPage::scheduleRebuild);
  connect(params_.folders, &FolderNavController::changed, this, &ExamsPage::scheduleRebuild);
  // Noting the folder already open keeps the first rebuild from taking it for a move to another
  // folder.
  lastFolder_ = params_.folders->currentFolderId();

  // The page scrolls whole only in a window too low for its tool line, its folders and a
  // card of the list: the cards then stand whole and scroll with it; else the list fills
  // the rest of the page and scrolls by itself.
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  content->setObjectName("examsPageContent");
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(16, 12, 16, 12);
  column_->setSpacing(12);
  toolLine_ = new QWidget(content);
  column_->addWidget(toolLine_);
  folderBar_ = new QWidget(content);
  folderBar_->setObjectName("examsFolderBar");
  auto* bar = new QVBoxLayout(folderBar_);
  bar->setContentsMargins(0, 0, 0, 0);
  folderGrid_ = new ExamFolderGrid({}, folderBar_);
  bar->addWidget(folderGrid_);
  fileGrid_ = new ExternalFileGrid({}, folderBar_);
  bar->addWidget(fileGrid_);
  column_->addWidget(folderBar_);
  grid_ = new ExamsGridView({}, content);
  grid_->setObjectName("examsGrid");
  column_->addWidget(grid_, 1);
  fill_ = new kit::FillOrScrollArea(
      content, grid_, kExamsPageListLeast, [this](int width) { return grid_->fullHeightAt(width); }, this);
  fill_->setObjectName("examsPageScroll");
  // Hidden until a rebuild finds the controller done loading, so no empty list is seen before the
  // first load.
  fill_->hide();
  frame->addWidget(fill_);
  // The field belongs to the page at first; buildToolLine then moves this same widget into each
  // new tool line.
  search_ = new QLineEdit(this);
  search_->setObjectName("examsSearch");
  search_->setPlaceholderText(QStringLiteral("ابحث باسم الامتحان أو المادة"));
  search_->addAction(libraryIcon(LibraryIcon::search, examsPagePrimary()), QLineEdit::LeadingPosition);
  search_->hide();
  // Typing filters the cards in place: the field itself is never rebuilt, so it keeps
  // the focus and the text typed so far.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited is emitted for the user's typing and not for clear() or setText(), so code that
    // empties the field must empty searchText_ too, as rebuild does.
    searchText_ = text;
    refilter();
  });
  // Loading waits for the event loop, so the constructor returns before any error message can
  // appear. The timer is bound to the page: if the page is deleted first, nothing runs.
  QTimer::singleShot(0, this, [this] {
    load();
    loadCorrectionStats();
  });
}

ExamsPage::~ExamsPage() {
  // QObject would drop this connection as well, but not until the page's own members are gone;
  // cutting it here means no folder change can reach a half-destroyed page. The folder navigation
  // must therefore still exist when the page is destroyed.
  disconnect(params_.folders, nullptr, this, nullptr);
  controller_->dispose();
}

void ExamsPage::load() {
  // Failures are read from the controller after the load instead of being caught here. One part
  // failing doesn't stop the other from being shown: the rebuild at the end runs in every case
  // that gets past the messages.
  controller_->load();
  if (controller_->examsLoadError())
    AppToast::showError(QStringLiteral("خطأ في تحميل الامتحانات: ") +
                        examsPageQ(*controller_->examsLoadError()));
  if (controller_->filesLoadError())
    kit::showRefusal(this,
                     QStringLiteral("تعذر تحميل الملفات — ") + examsPageQ(*controller_->filesLoadError()),
                     QStringLiteral("خطأ في التحميل"));
  rebuild();
}

void ExamsPage::loadCorrectionStats() {
  // The record store is read on the UI thread only; the figures come after the
  // cards have been drawn, so the cards never wait for them. The saved corrections are
  // decoded and counted on a worker.
  QTimer::singleShot(0, this, [this] {
    if (!params_.statsReader) {
      try {
        showCorrectionStats(params_.stats(params_.schoolId));
      } catch (const std::exception&) {
        // the cards show their progress without figures
      }
      return;
    }
    // The work has two stages: statsReader is called here, on the UI thread, and the function it
    // returns is called on the worker. Store reads belong in the first stage, decoding and
    // counting in the second.
    std::function<correction::ExamCorrectionStatsService::Read()> read;
    try {
      read = params_.statsReader(params_.schoolId);
    } catch (const std::exception&) {
      return; // the cards show their progress without figures
    }
    statsJob_.start(this,
                    [this, read = std::move(read)](std::stop_token, const kit::BackgroundJob::Post& post) {
                      try {
                        // The worker touches no widget; it posts the result back for the page to
                        // show. The result is shared so that the posted closure can be copied
                        // without copying the figures. If read() throws, nothing is posted and the
                        // page keeps the figures it had.
                        auto figures = std::make_shared<correction::ExamCorrectionStatsService::Read>(read());
                        post([this, figures] {
                          if (figures->afterwards) figures->afterwards();
                          showCorrectionStats(std::move(figures->stats));
                        });
                      } catch (const std::exception&) {
                        // the cards show their progress without figures
                      }
                    });
  });
}

void ExamsPage::showCorrectionStats(std::map<std::string, correction::ExamCorrectionStats> stats) {
  // The new figures replace the old map whole, so an exam missing from them loses its old figures;
  // the printed counts are then added again from the directories.
  stats_ = std::move(stats);
  // What the print step recorded: a card of an exam whose sheets were printed is past
  // its print step even before any paper was scanned.
  for (const auto& exam : controller_->exams()) {
    std::size_t printed = 0;
    try {
      printed = params_.directories->printedStudentIds(exam).size();
    } catch (const std::exception&) {
      // An exam whose directory can't be read goes without a printed count, and the others still
      // get theirs.
      continue;
    }
    // The index makes an entry for an exam that has no scans yet: 30 printed students give it
    // figures with a printedCount of 30. With nothing printed no entry is made, so the card can
    // still tell "no figures" from figures of zero.
    if (printed > 0) stats_[exam.id].printedCount = static_cast<int>(printed);
  }
  if (grid_) {
    // The grid's present parameters are reused with just the figures changed, so the exams shown,
    // the search and the empty view stay as they are.
    auto p = grid_->params();
    p.stats = stats_;
    grid_->setParams(std::move(p));
  }
}

void ExamsPage::refilter() {
  if (controller_->isLoading()) {
    rebuild();
    return;
  }
  // Only the cards are given anew; the tool line, and the field being typed in, stay untouched.
  // The number of cards may have changed the list's full height, so the scroll area has to measure
  // again.
  grid_->setParams(gridParams());
  fill_->measureAgain();
}

void ExamsPage::scheduleRebuild() {
  // Many changes in one turn of the event loop end in one rebuild: three signals in a row start
  // one timer. The flag is cleared before the rebuild runs, so a change signalled during it queues
  // another instead of being lost.
  if (rebuildPending_) return;
  rebuildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuildPending_ = false;
    rebuild();
  });
}

void ExamsPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // compact_ holds the arrangement of the last rebuild, so a resize that stays on the same side of
  // the limit queues nothing.
  if (kit::ResponsiveContext::isCompact(this) != compact_) scheduleRebuild();
}

void ExamsPage::setView(ExamsView view) {
  view_ = view;
  rebuild();
}

std::vector<Exam> ExamsPage::visibleExams() const {
  // The archive has no folders here: its view lists every archived exam whatever folder is open,
  // while the other view lists the open folder. The search applies to both.
  const auto exams = view_ == ExamsView::archive ? controller_->archivedExams()
                                                 : controller_->examsIn(params_.folders->currentFolderId());
  return filterExams(exams, searchText_.toStdString());
}

std::optional<Exam> ExamsPage::examById(const std::string& id) const {
  for (const auto& e : controller_->exams())
    if (e.id == id) return e;
  return std::nullopt;
}

bool ExamsPage::isArchived(const std::string& id) const {
  const auto& archived = controller_->archivedExams();
  // An id found both in the archive and among the active exams counts as active. updateExam and
  // the folder page's delete choose their path by this answer, so such an exam is changed and
  // deleted as an active one.
  return std::any_of(archived.begin(), archived.end(), [&](const Exam& e) { return e.id == id; }) &&
         !examById(id);
}

void ExamsPage::rebuild() {
  compact_ = kit::ResponsiveContext::isCompact(this);
  // A redraw while the user types (a reload that ends meanwhile) gives the focus back.
  const bool typing = search_->hasFocus();
  // Compared before the last folder and view are overwritten just below. A search belongs to the
  // place it was typed in, so moving elsewhere empties it before the exams are filtered.
  const bool elsewhere = params_.folders->currentFolderId() != lastFolder_ || view_ != lastView_;
  if (elsewhere) {
    lastFolder_ = params_.folders->currentFolderId();
    lastView_ = view_;
    if (!searchText_.isEmpty()) {
      searchText_.clear();
      search_->clear();
    }
  }
  if (controller_->isLoading()) {
    fill_->hide();
    return;
  }
  // The tool line is made anew (its arrangement follows the window's width); the folders,
  // the files and the cards show what changed and keep what they made.
  QWidget* line = buildToolLine(compact_);
  // replaceWidget returns the layout item of the old line, which the caller owns, and leaves the
  // old widget alive; hence the two deletes. buildToolLine must have run first: it takes the
  // search field out of the old line, which would otherwise delete the field along with its other
  // children.
  delete column_->replaceWidget(toolLine_, line);
  delete toolLine_;
  toolLine_ = line;
  // Made after the folders and the cards, it still comes first for Tab.
  kit::placeTabStopsBefore(line, folderBar_);
  folderBar_->setVisible(view_ == ExamsView::exams);
  if (view_ == ExamsView::exams) showFolderBar();
  grid_->setParams(gridParams());
  fill_->show();
  fill_->measureAgain();
  if (elsewhere) {
    // Another folder or view shows from its top.
    grid_->scrollToTop();
    fill_->verticalScrollBar()->setValue(0);
  }
  // Whether the field had the focus was read at the start, because changing its parent hides it
  // and so takes the focus away. It is given back last, when the field is visible again in its new
  // line.
  if (typing) search_->setFocus(Qt::OtherFocusReason);
}

ExamsGridView::Params ExamsPage::gridParams() {
  const bool hasSubfolders = !params_.folders->childrenOf(params_.folders->currentFolderId()).empty();
  ExamsGridView::Params gp;
  gp.exams = visibleExams();
  gp.onOpen = [this](const Exam& e) { openExam(e); };
  gp.onOptions = [this](const Exam& e) {
    if (view_ == ExamsView::archive)
      showArchivedActions(e);
    else
      showExamActions(e);
  };
  gp.stats = stats_;
  // A card can be dragged only where a folder is shown to drop it on: in the exams view, with
  // subfolders in the open folder.
  gp.dragEnabled = view_ == ExamsView::exams && hasSubfolders;
  // A query of spaces alone doesn't count as a search; buildEmptyContent trims the same way, so
  // the two agree. In the archive without a search no maker is set, and the grid shows its own
  // empty view.
  const bool searching = !model::fields::trimmed(searchText_.toStdString()).empty();
  if (searching || view_ == ExamsView::exams) gp.makeEmptyView = [this] { return buildEmptyContent(); };
  return gp;
}

QWidget* ExamsPage::buildToolLine(bool compact) {
  auto* line = new QWidget;
  line->setObjectName("examsToolLine");
  const bool atRoot = !params_.folders->currentFolderId().has_value();

  auto* actions = new QWidget(line);
  actions->setObjectName("examsHeaderActions");
  auto* row = new QHBoxLayout(actions);
  row->setContentsMargins(0, 0, 0, 0);
  const auto button = [&](const QString& name, const QString& label, LibraryIcon icon, bool prominent,
                          std::function<void()> run) {
    // The label is cut with an ellipsis when the button is too narrow for it.
    auto* b = new kit::ElidedButton(label, actions);
    b->setObjectName(name);
    b->setProperty("variant", prominent ? "filled" : "outlined");
    b->setIcon(libraryIcon(icon, prominent ? kit::AppTheme::current().color(&kit::ColorScheme::onPrimary)
                                           : examsPagePrimary()));
    b->setMinimumHeight(compact ? 48 : 44);
    // The labels' widths are ignored, so the equal stretch below gives both buttons the same width
    // however long their texts are.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(b, &QPushButton::clicked, this, [run] { run(); });
    return b;
  };
  auto* folderButton =
      button("examsNewFolder", atRoot ? QStringLiteral("مجلد جديد") : QStringLiteral("مجلد فرعي"),
             LibraryIcon::newFolder, atRoot, [this] { createFolder(); });
  auto* examButton = button("examsAddExam", QStringLiteral("إضافة امتحان"), LibraryIcon::add, !atRoot,
                            [this] { addExam(); });
  // The likelier step stands first and filled: a new folder at the root, where exams aren't added,
  // and a new exam inside a folder.
  row->addWidget(atRoot ? folderButton : examButton, 1);
  row->addWidget(atRoot ? examButton : folderButton, 1);

  // Changing the view rebuilds the page and deletes this toggle with its line, so the change waits
  // until the toggle's own handler has returned.
  auto* toggle = new ExamsCompactViewToggle(
      view_, [this](ExamsView v) { QTimer::singleShot(0, this, [this, v] { setView(v); }); },
      static_cast<int>(controller_->archivedExams().size()), line);
  toggle->setObjectName("examsViewToggle");
  // setParent hides a widget even if it was visible, so the field must be shown again after each
  // move.
  search_->setParent(line);
  search_->show();
  if (compact) {
    auto* column = new QVBoxLayout(line);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(actions);
    auto* toggleRow = new QHBoxLayout;
    toggleRow->addWidget(toggle);
    toggleRow->addStretch(1);
    column->addLayout(toggleRow);
    column->addWidget(search_);
  } else {
    auto* wide = new QHBoxLayout(line);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->addWidget(actions, 1);
    wide->addWidget(toggle);
    search_->setFixedWidth(260);
    wide->addWidget(search_);
  }
  // The wide arrangement fixes both the least and the greatest width at 260, and the field
  // outlives its line; without this reset it would stay 260 wide after the window became compact.
  if (compact) search_->setMinimumWidth(0), search_->setMaximumWidth(QWIDGETSIZE_MAX);
  return line;
}

void ExamsPage::showFolderBar() {
  const auto current = params_.folders->currentFolderId();
  ExamFolderGrid::Params fp;
  fp.folders = params_.folders->childrenOf(current);
  fp.itemCounts = controller_->folderItemCounts();
  fp.onOpen = [this](const ExamFolder& f) {
    // The id is copied because the folder is passed by reference and the change of folder runs
    // later, once the grid's click handler has returned.
    const std::string id = f.id;
    QTimer::singleShot(0, this, [this, id] { params_.folders->setFolder(id); });
  };
  fp.onMenu = [this](const ExamFolder& f, const QPoint& at) { showFolderMenu(f, at); };
  fp.onDrop = [this](const ExamFolder& f, const Exam& e) {
    // Folder and exam are captured by copy, and the move starts after the drop has been dealt
    // with, so a dialog or a rebuild it leads to doesn't run inside the drop handler.
    QTimer::singleShot(0, this, [this, f, e] { dropExamOnFolder(f, e); });
  };
  fp.examById = [this](const std::string& id) { return examById(id); };
  folderGrid_->setParams(std::move(fp));
  ExternalFileGrid::Params xp;
  xp.files = controller_->filesIn(current);
  xp.onOpen = [this](const ExternalFile& f) { openFile(f); };
  xp.onMenu = [this](const ExternalFile& f, const QPoint& at) { showFileMenu(f, at); };
  fileGrid_->setParams(std::move(xp));
}

QWidget* ExamsPage::buildEmptyContent() {
  // The order of the cases matters: an unsuccessful search comes first, whatever the folder; then
  // the root with folders gets a short hint; last, an empty folder offers a new exam and an empty
  // root a new folder.
  const std::string query = model::fields::trimmed(searchText_.toStdString());
  if (!query.empty()) {
    // However long the query, the line wraps (anywhere, at the last line cut with "…") in
    // the page's width and never widens the page.
    auto* label = new kit::LineClampLabel(
        QStringLiteral("لا توجد نتائج لـ \"") + kit::userRun(examsPageQ(query)) + "\"", 3);
    label->setObjectName("examsNoResults");
    label->setAlignment(Qt::AlignCenter);
    return label;
  }
  const auto current = params_.folders->currentFolderId();
  const bool hasSubfolders = !params_.folders->childrenOf(current).empty();
  if (!current && hasSubfolders) {
    auto* hint = new QLabel(QStringLiteral("افتح مجلدًا لعرض اختباراته أو أضف مجلدًا جديدًا."));
    hint->setObjectName("examsRootHint");
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    // Small, faded type.
    hint->setProperty("textStyle", "bodySmall");
    hint->setProperty("muted", true);
    return hint;
  }
  kit::EmptyState::Params p;
  if (current) {
    p.icon = libraryIcon(LibraryIcon::assignment, examsPagePrimary());
    p.title = QStringLiteral("لا توجد اختبارات هنا بعد");
    p.message = QStringLiteral("أضف اختبارك الأول داخل هذا المجلد.");
    p.actionLabel = QStringLiteral("إضافة اختبار");
    p.onAction = [this] { addExam(); };
  } else {
    p.icon = libraryIcon(LibraryIcon::folderOpen, examsPagePrimary());
    p.title = QStringLiteral("ابدأ بتنظيم اختباراتك في مجلدات");
    p.message = QStringLiteral("الصفحة الرئيسية مخصّصة للمجلدات — أنشئ مجلدًا ثم أضف اختباراتك بداخله.");
    p.actionLabel = QStringLiteral("إنشاء مجلد");
    p.onAction = [this] { createFolder(); };
  }
  auto* empty = new kit::EmptyState(p);
  empty->setObjectName(current ? "examsEmptyFolder" : "examsEmptyRoot");
  return empty;
}

// ---- the write guard and the exam store ----

void ExamsPage::showWriteBlockedRefusal() {
  kit::showRefusal(this, kWriteBlocked);
}

// False means the save was blocked and the user has been told, so callers stop there without a
// message of their own. Other exceptions pass through to the caller.
bool ExamsPage::write(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const ExamsWriteBlockedException&) {
    showWriteBlockedRefusal();
    return false;
  }
}

// Each failure caught here is shown to the user and ends in false. The folder page and the
// designer get this result through their callbacks, so they can tell a stored change from a
// refused one.
bool ExamsPage::updateExam(const std::string& id, const Exam& changed, const std::optional<Exam>& oldExam) {
  try {
    // An archived exam opened from its card keeps its changes in its archive entry.
    if (isArchived(id))
      controller_->updateArchivedExam(changed);
    else
      controller_->updateExam(id, changed, oldExam);
    return true;
  } catch (const veskar::store::ExamFolderNameConflict&) {
    AppToast::showError(ExamsPageActions::kNameTaken);
  } catch (const std::filesystem::filesystem_error& e) {
    kit::showRefusal(this, QStringLiteral("تعذر إعادة تسمية مجلد الامتحان — ") +
                               QString::fromStdString(failureText(e)));
  } catch (const ExamsWriteBlockedException&) {
    showWriteBlockedRefusal();
  }
  return false;
}

// ---- header flows ----

void ExamsPage::createFolder() {
  QPointer<ExamsPage> self(this);
  kit::InputDialog::show(this, QStringLiteral("اسم المجلد"), [self](std::optional<QString> text) {
    if (!self || !text) return;
    const std::string name = model::fields::trimmed(text->toStdString());
    if (name.empty()) return;
    // The parent is the folder open when the name is confirmed, not the one open when the dialog
    // appeared.
    self->write([&] { self->controller_->createFolder(name, self->params_.folders->currentFolderId()); });
  });
}

void ExamsPage::addExam() {
  // Exams are added inside folders, so at the root this asks for a new folder instead.
  if (!params_.folders->currentFolderId()) {
    createFolder();
    return;
  }
  QPointer<ExamsPage> self(this);
  auto withSource = [self](std::optional<std::string> path) {
    if (!self) return;
    // The fields are doubly optional: the outer value says the field is being set, the inner one
    // may be empty. A missing path thus sets the source to nothing instead of leaving the field
    // unmentioned.
    Exam exam = ExamsPageActions::createNewExam().copyWith(
        {.folderId = std::optional<std::optional<std::string>>(self->params_.folders->currentFolderId()),
         .sourceFilePath = std::optional<std::optional<std::string>>(path)});
    NameCheck check = [self](const std::string& name) -> std::optional<QString> {
      if (self && self->controller_->nameConflicts(name)) return ExamsPageActions::kNameTaken;
      return std::nullopt;
    };
    openExamInfoEditor(
        self, exam, self->params_.schoolId, check, std::nullopt, self->params_.infoServices,
        [self](std::optional<Exam> saved) {
          if (!self || !saved) return;
          // The exam is stored before the designer opens, so leaving the designer without a design
          // still keeps the exam.
          if (!self->write([&] { self->controller_->addExam(*saved); })) return;
          AppToast::showSuccess(QStringLiteral("تم إضافة الامتحان بنجاح"));
          const std::string id = saved->id;
          if (!self->params_.openers.designer) return;
          // The exam each save stored, so that the page's closing stores only what changed since.
          auto stored = std::make_shared<std::optional<Exam>>();
          auto store = [self, id, stored](const Exam& designed) {
            if (!self || !self->updateExam(id, designed)) return false;
            *stored = designed;
            return true;
          };
          self->params_.openers.designer(self, *saved, self->params_.schoolId, store,
                                         [self, id, stored](std::optional<Exam> designed) {
                                           if (!self || !designed) return;
                                           // If the design returned equals the last one stored,
                                           // the comparison is enough and nothing is written
                                           // twice. If no save succeeded before, stored is empty,
                                           // can't equal a design, and updateExam runs; the
                                           // success message appears in both cases once the design
                                           // is stored.
                                           if (designed == *stored || self->updateExam(id, *designed))
                                             AppToast::showSuccess(QStringLiteral("تم حفظ تصميم الامتحان"));
                                         });
        },
        true);
  };
  const auto& files = controller_->externalFiles();
  if (files.empty()) {
    withSource(std::nullopt);
    return;
  }
  std::vector<SimpleOption> options{{QStringLiteral("بدون ملف"), "", "sourceOption_none"}};
  for (const auto& f : files)
    options.push_back({examsPageQ(f.name), f.path, "sourceOption_" + examsPageQ(f.id), true});
  showSimpleOptionsDialog(this, QStringLiteral("اختر ملف المصدر (اختياري)"), options,
                          [self, withSource](std::optional<std::string> chosen) {
                            if (!self) return;
                            // The "no file" option carries an empty path, which is turned into no
                            // path here, so the exam never gets an empty string as its source.
                            if (chosen && chosen->empty()) chosen.reset();
                            withSource(chosen);
                          });
}

bool ExamsPage::deleteExamWithUndo(const Exam& exam) {
  if (!write([&] { controller_->deleteExam(exam); })) return false;
  // The message may stay on screen longer than the page, whose controller goes with it; the undo
  // then does nothing. Undo needs the id alone, so no copy of the exam is kept for it.
  QPointer<ExamsController> controller(controller_.get());
  const std::string id = exam.id;
  AppToast::showAction(QStringLiteral("تم حذف \"") + kit::userRun(examsPageQ(exam.name())) + "\"",
                       QStringLiteral("تراجع"), [controller, id] {
                         if (controller) controller->undoDeleteExam(id);
                       });
  return true;
}

void ExamsPage::openExam(const Exam& exam) {
  try {
    // The exam's directory is brought up to date before its page opens; if that fails, the user is
    // told why and stays on the exams page.
    controller_->syncExamFolder(exam);
  } catch (const std::exception& e) {
    AppToast::showError(QStringLiteral("تعذر فتح مجلد الامتحان — ") + QString::fromStdString(failureText(e)));
    return;
  }
  if (!params_.openFolderPage) return;
  QPointer<ExamsPage> self(this);
  ExamFolderPageLink link;
  link.exam = exam;
  link.schoolId = params_.schoolId;
  link.schoolName = params_.schoolName;
  const std::string id = exam.id;
  // The id is fixed when the page opens, so every later change goes to the exam that was opened.
  // If the exams page is gone, the callback returns false, and the change doesn't pass for stored.
  link.onUpdate = [self, id](const Exam& changed) { return self && self->updateExam(id, changed); };
  link.onDelete = [self](const Exam& e) {
    if (!self) return false;
    if (self->isArchived(e.id)) {
      // An archived exam deleted from its folder page leaves the archive for good;
      // its directory stays, as "حذف نهائيًا" does.
      self->controller_->deleteArchivedExam(e);
      return true;
    }
    return self->deleteExamWithUndo(e);
  };
  link.nameConflicts = [self](const std::string& name, const std::string& current) {
    return self && self->controller_->nameConflicts(name, current);
  };
  // Printing, correcting and finalising happen behind the folder page: the cards take
  // their figures anew when it closes.
  params_.openFolderPage(this, std::move(link), [self] {
    if (self) self->loadCorrectionStats();
  });
}

} // namespace veskar::library

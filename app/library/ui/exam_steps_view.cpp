/*
 * Builds the widgets that show an exam's design, print and correct steps, either as a tile list
 * beside the chosen step's detail or, in the compact layout, as a scrolling list above one call to
 * action. The ExamStepsView constructor reads the controller, turns its counts and roster into a
 * progress record and derives tile states, the step shown and the button from that. Details come
 * from detailFor, which hands over to one builder per step; those assemble SectionRow, InlineHint
 * and button widgets into a scrolling column. Taps flow back only through the callbacks in
 * ExamStepActions, which the builders copy into their lambdas. Nothing here listens for changes,
 * so new folder data shows only when the widgets are built again.
 */
#include "library/ui/exam_steps_view.h"

#include "core/arabic_count.h"
#include "correction/counting_phrases.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_menu.h"
#include "kit/ui/lazy_grid.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"
#include "library/library_texts.h"
#include "library/services/exam_folder_controller.h"
#include "library/ui/library_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace veskar::library {

using correction::ExamNextAction;
using correction::ExamStepState;

namespace {

QString examStepsViewQ(const std::string& s) {
  return QString::fromStdString(s);
}
QColor examStepsViewPrimary() {
  return kit::AppTheme::current().color(&kit::ColorScheme::primary);
}
// The default argument is evaluated at each call, so an icon made after a theme change gets the
// new primary colour; one already made keeps its old one.
QIcon icon(LibraryIcon i, QColor c = examStepsViewPrimary()) {
  return libraryIcon(i, c);
}

// Maps a step's state to its base colour. The switch has no default, so a compiler that checks
// enum switches can point out a state added later; the return after it covers a value outside the
// enumerators.
QColor colorFor(ExamStepState state) {
  const auto& theme = kit::AppTheme::current();
  switch (state) {
  case ExamStepState::pending:
    return theme.color(&kit::ColorScheme::outline);
  case ExamStepState::current:
    return examStepsViewPrimary();
  case ExamStepState::done:
    return QColor::fromRgba(kit::StatusColors::success(theme.brightness()));
  case ExamStepState::warn:
    return QColor::fromRgba(kit::StatusColors::warning(theme.brightness()));
  }
  return examStepsViewPrimary();
}

// Returns a button without a parent: the layout it is added to must end up on a widget, which then
// owns it. An empty `run` gives a button that does nothing when clicked.
QPushButton* filledButton(const QString& name, const QString& label, LibraryIcon i,
                          std::function<void()> run) {
  auto* b = new QPushButton(label);
  b->setObjectName(name);
  b->setProperty("variant", "filled");
  b->setIcon(icon(i, kit::AppTheme::current().color(&kit::ColorScheme::onPrimary)));
  b->setMinimumHeight(44);
  // Keeps the symbol beside its label on a wide right-to-left button, which the
  // default drawing would push to opposite ends.
  b->setStyleSheet("text-align: center;");
  QObject::connect(b, &QPushButton::clicked, b, [run] {
    if (run) run();
  });
  return b;
}

// One step tile: a badge (check mark when done, else the number), the title and the
// subtitle in the state's colour, an arrow.
QWidget* stepTile(int number, const QString& title, ExamStepState state, const std::string& subtitle,
                  bool selected, std::function<void()> onTap) {
  auto* tile = new QPushButton;
  // The number makes the name unique among the tiles, and the selected tile's style sheet below
  // uses that name as its selector.
  tile->setObjectName(QStringLiteral("stepTile_%1").arg(number));
  tile->setCheckable(false);
  tile->setProperty("variant", "text");
  tile->setProperty("selected", selected);
  if (selected) {
    // The chosen step on a light tint of the primary colour, so its badge and subtitle
    // keep their state colours.
    const QColor p = examStepsViewPrimary();
    // Selecting by object name keeps the background and border off the labels inside the tile. The
    // tint is the primary colour at alpha 30 of 255, written as #AARRGGBB; the ground computed for
    // the badge further down uses the same 30 and must change with it.
    tile->setStyleSheet(
        QStringLiteral("QPushButton#%1{background:%2;border:1px solid %3;border-radius:12px;}")
            .arg(tile->objectName(), QColor(p.red(), p.green(), p.blue(), 30).name(QColor::HexArgb),
                 p.name()));
  }
  // At least 64 high; taller when its title and subtitle need it. The tile's height comes
  // from its layout at the width it gets (a button's own fixed height is its text's): a
  // height set on the tile itself would hold even where its lines need more, cutting the
  // subtitle at the bottom.
  tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* row = new QHBoxLayout(tile);
  row->setContentsMargins(12, 8, 12, 8);
  // The strut sets the row's least height without the margins: 64 less 8 above and 8 below leaves
  // 48. Changing the vertical margins means changing this sum too.
  row->addStrut(64 - 8 - 8);
  const QColor color = colorFor(state);
  // The badge's tint keeps the state colour; its number or check and the subtitle are
  // words in it, in the shade that reads. A pending step's: the outline colour is a
  // border's, too faint to read as text; they take the muted text colour over its tint.
  const kit::ColorScheme& scheme = kit::AppTheme::current().scheme();
  // What the badge stands on: its tint over the tile's (the chosen tile's primary tint).
  const kit::Argb tileGround =
      selected ? kit::over(kit::withOpacity(scheme.primary, 30 / 255.0), scheme.surface) : scheme.surface;
  // The opaque colour that the eye sees behind the badge's text, needed because the badge itself
  // is painted with a translucent colour. The 28 here has to equal the alpha in the badge's style
  // sheet, or the ink is picked for a ground that is not there.
  const QColor badgeGround =
      QColor::fromRgba(kit::over(kit::withOpacity(color.rgba(), 28 / 255.0), tileGround));
  const QColor ink = state == ExamStepState::pending
                         ? kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant)
                         : kit::wordsOf(color, badgeGround);
  auto* badge = new QLabel(state == ExamStepState::done ? QStringLiteral("✓") : QString::number(number));
  badge->setObjectName("stepBadge");
  badge->setAlignment(Qt::AlignCenter);
  badge->setFixedSize(28, 28);
  // A radius of 14 is half the fixed size of 28, which makes the badge a circle.
  badge->setStyleSheet(
      QStringLiteral("border-radius:14px;background:%1;color:%2;font-weight:bold;")
          .arg(QColor(color.red(), color.green(), color.blue(), 28).name(QColor::HexArgb), ink.name()));
  auto* texts = new QVBoxLayout;
  auto* t = new QLabel(title);
  t->setStyleSheet("font-weight:bold;");
  // The subtitle takes the room the tile has and is cut with "…" beyond it.
  auto* s = new kit::LineClampLabel(examStepsViewQ(subtitle), 1);
  s->setObjectName("stepSubtitle");
  kit::setLabelColor(s, ink);
  texts->addWidget(t);
  texts->addWidget(s);
  row->addWidget(badge);
  row->addLayout(texts, 1);
  auto* arrow = new QLabel;
  arrow->setPixmap(icon(LibraryIcon::chevron).pixmap(16, 16));
  row->addWidget(arrow);
  // The tile is the connection's context object, so the copied callback goes away with the tile.
  QObject::connect(tile, &QPushButton::clicked, tile, [onTap] {
    if (onTap) onTap();
  });
  return tile;
}

// Stacks the widgets from the top in a frameless scroll area and returns that area without a
// parent, for the caller to place. Null entries are skipped. The widgets become children of the
// body, so a caller must not delete them or use them in a second column.
QWidget* column(std::vector<QWidget*> widgets) {
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  for (auto* w : widgets)
    if (w != nullptr) layout->addWidget(w);
  // Takes up the spare height, so that a few rows stay at the top instead of spreading over the
  // page.
  layout->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(body);
  return scroll;
}

// Keeps the order of the papers and their number: the n-th path belongs to the n-th paper.
std::vector<std::string> pathsOf(const std::vector<store::ResultPaper>& papers) {
  std::vector<std::string> out;
  for (const auto& p : papers)
    out.push_back(p.path.string());
  return out;
}

QWidget* designDetail(const ExamStepActions& a) {
  auto* detail =
      column({filledButton("openDesigner", QStringLiteral("فتح المصمم"), LibraryIcon::edit, a.editDesign)});
  detail->setObjectName("designDetail");
  return detail;
}

// The batch whose files are the students' sheets: the first that is not test sheets.
const store::PrintBatch* studentBatchOf(const store::ExamFolderContents& contents) {
  // The result points into `contents` and is valid only as long as that object is unchanged. It is
  // null when there are no batches or test sheets alone.
  for (const auto& b : contents.printBatches)
    if (b.kind != store::PrintBatchKind::testScenarios) return &b;
  return nullptr;
}

// Lists the answer key, then the batches, then the older print files, and ends with either a hint
// or the print buttons. The row callbacks hold copies of paths, papers and batches rather than
// references into the contents, because they run long after this function has returned.
QWidget* printDetail(const ExamFolderController& c, const ExamStepActions& a) {
  std::vector<QWidget*> rows;
  const auto& contents = c.contents();
  if (contents && contents->answerKeyPath) {
    const std::string key = contents->answerKeyPath->string();
    const std::filesystem::path folder = contents->folderPath;
    // The sheet takes a list of papers, so the key file is wrapped as one; only its path and name
    // are filled in.
    store::ResultPaper paper;
    paper.path = *contents->answerKeyPath;
    paper.name = "المفتاح";
    SectionRow::Params p{icon(LibraryIcon::key), QStringLiteral("مفتاح الإجابة"), 1,
                         QStringLiteral("ملف المفتاح موجود"), QStringLiteral("ملف واحد")};
    // The last argument stays empty, as it does for the other print rows; only the scanned batches
    // of the correct step pass an action there.
    p.onTap = [a, paper, folder, key] {
      a.openSheet(QStringLiteral("مفتاح الإجابة"), {paper}, folder, {key}, {});
    };
    p.onDelete = [a, key] { a.deleteAnswerKey(key); };
    rows.push_back(new SectionRow(p));
  }
  if (contents) {
    for (const auto& batch : contents->printBatches) {
      const bool test = batch.kind == store::PrintBatchKind::testScenarios;
      const QString title =
          test ? QStringLiteral("أوراق اختبار OMR (تجريبية)") : QStringLiteral("أوراق الطلاب");
      // The students' row lists, counts and prints the students' sheets only: never
      // the answer-key files that lie beside them.
      const bool students = !test && &batch == studentBatchOf(*contents);
      // The match above compares addresses, so the loop must go over the contents by reference; a
      // copied batch would never be equal. With a test batch followed by two student batches, only
      // the second entry takes its papers and paths from the controller, while the third lists its
      // own files.
      const auto sheets = students ? c.newestPrintBatchPapers() : PrintBatchPapers{};
      const auto papers = students ? sheets.papers : batch.papers;
      const auto paths = students ? sheets.paths : pathsOf(batch.papers);
      // The students' row shows the controller's printed count, which need not equal the number of
      // files; the other rows count their files.
      const int count = students ? c.correctionStats().printedCount : static_cast<int>(batch.papers.size());
      SectionRow::Params p{icon(test ? LibraryIcon::flask : LibraryIcon::print), title, count,
                           examStepsViewQ(batchWhen(batch))};
      // `batch` is captured by value, so the folder path used on a tap comes from the copy and not
      // from the loop's reference.
      p.onTap = [a, title, batch, papers, paths] { a.openSheet(title, papers, batch.dirPath, paths, {}); };
      p.onDelete = [a, batch] { a.deleteBatch(batch); };
      rows.push_back(new SectionRow(p));
    }
    if (contents->hasPrintPapers()) {
      const auto papers = contents->printPapers;
      const auto folder = contents->folderPath;
      SectionRow::Params p{icon(LibraryIcon::print), QStringLiteral("ملفات طباعة قديمة"),
                           static_cast<int>(papers.size())};
      // The sheet lists all these papers, but the path list beside them first goes through
      // withoutAnswerKey, so the two can differ in length.
      p.onTap = [a, papers, folder] {
        a.openSheet(QStringLiteral("ملفات طباعة قديمة"), papers, folder, withoutAnswerKey(pathsOf(papers)),
                    {});
      };
      p.onDelete = [a, papers] { a.deleteFiles(pathsOf(papers)); };
      rows.push_back(new SectionRow(p));
    }
  }
  // An answer key alone does not count as printed: such a folder shows the key's row and then this
  // hint. The test for missing contents comes first because the other two read through it.
  if (!contents || (!contents->hasPrintBatches() && !contents->hasPrintPapers())) {
    rows.push_back(
        new InlineHint(icon(LibraryIcon::print),
                       QStringLiteral("لم تُصدَّر أوراق الطباعة بعد. افتح المصمم ثم «طباعة» لإنشاء ملف PDF "
                                      "واحد لكل أوراق الطلاب ومفتاح إجابة منفصل."),
                       QStringLiteral("فتح المصمم"), a.editDesign));
  } else {
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the spare width to the main button, leaving the second one at its
    // natural width.
    row->addWidget(filledButton("printAll", QStringLiteral("طباعة"), LibraryIcon::print, a.printAll), 1);
    auto* some = new QPushButton(icon(LibraryIcon::print), QStringLiteral("طباعة لبعض الطلاب"));
    some->setObjectName("printForSome");
    some->setProperty("variant", "outlined");
    some->setMinimumHeight(44);
    // Called without a check, unlike the filled buttons: printForSome must be set, since calling
    // an empty std::function throws.
    QObject::connect(some, &QPushButton::clicked, some, [a] { a.printForSome(); });
    row->addWidget(some);
    rows.push_back(buttons);
  }
  auto* detail = column(rows);
  detail->setObjectName("printDetail");
  return detail;
}

// The fields are filled by position: icon, title, count, subtitle, end label. The count of 0 is
// never shown, because an end label takes its place. With no tap or delete action the row gets
// neither arrow nor menu.
SectionRow::Params missingStudentRow(const model::Student& student) {
  return {icon(LibraryIcon::personOff), examStepsViewQ(student.name), 0,
          QStringLiteral("لا توجد ورقة له في أي دفعة"), QStringLiteral("مفقودة")};
}

// One row per student without a paper, in roster order: a class of hundreds, of which
// only the rows in view are made.
QWidget* missingStudentRows(const std::vector<model::Student>& missing) {
  // `missing` must hold at least one student, as its first entry is used for measuring below;
  // correctDetail checks this before calling. The list is captured by value because rows are made
  // later, when they come into view.
  auto* list = new kit::LazyGrid([missing](int index) {
    return new SectionRow(missingStudentRow(missing.at(static_cast<std::size_t>(index))));
  });
  list->setObjectName("missingStudentRows");
  // Every row is as high as any other: one line of name, the same words under it. A row
  // in no window measures it.
  auto measure = std::make_shared<SectionRow>(missingStudentRow(missing.front()));
  // The measuring row is never shown, so its styles have to be applied by hand before its height
  // means anything.
  measure->ensurePolished();
  // The lambda shares ownership of the measuring row, which has no parent, so the row lives as
  // long as the list may ask for a height. The index is ignored since one height serves for every
  // row.
  list->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8},
                 [measure](int, int width) { return measure->heightForWidth(width); });
  // The keys are positions, so three students give "0", "1" and "2". They stay distinct even when
  // two students share a name, but they do not identify a student across two lists.
  std::vector<std::string> keys;
  keys.reserve(missing.size());
  for (std::size_t i = 0; i < missing.size(); ++i)
    keys.push_back(std::to_string(i));
  list->setKeys(std::move(keys));
  return list;
}

// Has two forms: an invitation to photograph the papers before correction has started, and the
// working list after that. Both return a scroll area named "correctDetail", so whoever looks the
// detail up by name need not know which form is shown.
QWidget* correctDetail(const ExamFolderController& c, const ExamStepActions& a) {
  if (!c.correctionStarted()) {
    auto* empty = new QWidget;
    auto* layout = new QVBoxLayout(empty);
    // This stretch and its counterpart after the button share the spare height equally, which
    // centres the content.
    layout->addStretch(1);
    auto* symbol = new QLabel;
    symbol->setPixmap(icon(LibraryIcon::camera).pixmap(56, 56));
    symbol->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QStringLiteral("لم تُصوَّر أي ورقة بعد"));
    title->setObjectName("correctEmptyTitle");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("font-weight:bold;font-size:16px;");
    auto* text =
        new QLabel(QStringLiteral("وجّه الكاميرا نحو ورقة الطالب. يعرف التطبيق صاحب كل ورقة من الرمز المطبوع "
                                  "عليها، فترتيب التصوير لا يهم — والمفتاح محفوظ مع الاختبار، فلا حاجة "
                                  "لتصويره معها."));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(filledButton("startCorrection", QStringLiteral("صوّر الأوراق وابدأ التصحيح"),
                                   LibraryIcon::camera, a.correct));
    layout->addStretch(1);
    // Centred where the page has room; in a low window it scrolls instead of laying the
    // button over the text.
    auto* scroll = new QScrollArea;
    scroll->setObjectName("correctDetail");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(empty);
    return scroll;
  }
  std::vector<QWidget*> rows;
  // A failed load does not end the function: the hint with its retry action goes on top, and the
  // rows below are still built from what the controller has.
  if (c.savedLoadFailed())
    rows.push_back(new InlineHint(icon(LibraryIcon::warning),
                                  QStringLiteral("تعذر تحميل نتيجة التصحيح المحفوظة."),
                                  QStringLiteral("إعادة المحاولة"), a.reload));
  for (const auto& batch : c.pendingBatches()) {
    SectionRow::Params p{icon(LibraryIcon::scanner), QStringLiteral("الأوراق الممسوحة"),
                         static_cast<int>(batch.papers.size()), examStepsViewQ(batchWhen(batch))};
    // Here the sheet does get a correction action, bound to this batch's own folder. The folder is
    // copied into the inner lambda, so it does not depend on the outer one staying alive.
    p.onTap = [a, batch] {
      a.openSheet(QStringLiteral("الأوراق الممسوحة"), batch.papers, batch.dirPath, pathsOf(batch.papers),
                  [a, dir = batch.dirPath] { a.correctFolder(dir); });
    };
    rows.push_back(new SectionRow(p));
  }
  // Present whenever correction has started, whether or not there are pending batches or a saved
  // result.
  rows.push_back(
      filledButton("continueScanning", QStringLiteral("تابع التصوير"), LibraryIcon::camera, a.correct));
  const auto& saved = c.savedSession();
  const auto roster = static_cast<int>(c.roster().size());
  if (saved) {
    // Counts only papers that carry a scoring; papers saved without one are left out, so the
    // number can be lower than the session's paper count.
    int scored = 0;
    for (const auto& p : saved->papers)
      scored += p.scoring ? 1 : 0;
    SectionRow::Params p{icon(LibraryIcon::insights), QStringLiteral("النتيجة"), scored,
                         examStepsViewQ(batchDateLabel(saved->label))};
    // With a roster of 30 and 18 scored papers the row ends in "18 من 30". Without a roster there
    // is no total to compare with, and the row falls back to the counted noun.
    if (roster > 0) p.countLabel = QString::number(scored) + QStringLiteral(" من ") + QString::number(roster);
    // Copied because the callbacks outlive this call, while `saved` refers to what the controller
    // returned.
    const auto session = *saved;
    p.onTap = [a, session] { a.reopen(session); };
    p.onDelete = [a, session] { a.deleteSaved(session); };
    auto* row = new SectionRow(p);
    row->setObjectName("resultRow");
    rows.push_back(row);
  }
  const auto stats = c.correctionStats();
  const auto missing = c.missingStudents();
  // The heading appears only when at least one of the three kinds of row follows it, so it never
  // stands alone.
  if (stats.unmatchedCount > 0 || stats.duplicateCount > 0 || !missing.empty()) {
    auto* heading = new QLabel(QStringLiteral("ما زال يحتاج قرارك"));
    heading->setObjectName("sectionHeading");
    heading->setStyleSheet("font-weight:bold;");
    rows.push_back(heading);
    std::function<void()> reopen;
    // Without a saved session this stays empty, and the two rows below then get no arrow and do
    // nothing on a tap.
    if (saved) reopen = [a, session = *saved] { a.reopen(session); };
    if (stats.unmatchedCount > 0) {
      // The title already words the count with its noun, so the end label is set to the bare
      // number to keep the row from saying it twice.
      SectionRow::Params p{icon(LibraryIcon::help),
                           examStepsViewQ(correction::unlinkedPapersLabel(stats.unmatchedCount)),
                           stats.unmatchedCount,
                           QStringLiteral("الرمز غير مقروء أو غير مطابق — راجعها من «راجع الأوراق»"),
                           QString::number(stats.unmatchedCount),
                           reopen};
      rows.push_back(new SectionRow(p));
    }
    if (stats.duplicateCount > 0) {
      SectionRow::Params p{icon(LibraryIcon::copy),
                           examStepsViewQ(correction::duplicatePapersLabel(stats.duplicateCount)),
                           stats.duplicateCount,
                           QStringLiteral("أكثر من ورقة بالرمز نفسه — راجعها من «راجع الأوراق»"),
                           QString::number(stats.duplicateCount),
                           reopen};
      rows.push_back(new SectionRow(p));
    }
    // The check is required, not just tidy: missingStudentRows reads the first entry.
    if (!missing.empty()) rows.push_back(missingStudentRows(missing));
  }
  auto* detail = column(rows);
  detail->setObjectName("correctDetail");
  return detail;
}

// The literals are UTF-8 and have to be read with QString::fromUtf8, as both callers do. The same
// words title the tile and the page that the compact layout pushes.
const char* stepTitle(ExamStepsView::Step step) {
  switch (step) {
  case ExamStepsView::Step::design:
    return "التصميم";
  case ExamStepsView::Step::print:
    return "الطباعة";
  case ExamStepsView::Step::correct:
    return "التصحيح";
  }
  return "";
}

} // namespace

// Dates a batch by its most recently modified paper, whatever the order of the papers. A batch
// without papers gives an empty string, for which SectionRow leaves its subtitle out.
std::string batchWhen(const store::PrintBatch& batch) {
  std::optional<DateTime> latest;
  for (const auto& p : batch.papers)
    if (!latest || *latest < p.modified) latest = p.modified;
  if (!latest) return {};
  // The conversion to local time comes before the cut, since near midnight the UTC day can differ
  // from the user's. From "2025-03-07T…" the pieces at 8, 5 and 0 give "07/03/2025".
  const std::string iso = latest->toLocal().toIso8601(); // YYYY-MM-DDT...
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// ---- rows ----

SectionRow::SectionRow(Params params, QWidget* parent)
    : kit::TapFrame(params.onTap, parent), params_(std::move(params)) {
  // `params` has been moved from by now, so everything below reads `params_`. The base class is
  // initialised before the member and therefore still got the tap action from `params`.
  setObjectName("sectionRow");
  setAccessibleName(params_.title);
  setProperty("surface", "tinted");
  setStyleSheet("#sectionRow{border-radius:10px;}");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 8, 12, 8);
  auto* symbol = new QLabel(this);
  symbol->setPixmap(params_.icon.pixmap(20, 20));
  row->addWidget(symbol);
  auto* texts = new QVBoxLayout;
  // One line: a name reads in its own direction at the row's start, cut with "…" at its
  // own end when longer than the row.
  auto* title = new kit::LineClampLabel(params_.title, 1, this);
  title->setObjectName("sectionRowTitle");
  title->setProperty("bold", true);
  texts->addWidget(title);
  if (!params_.subtitle.isEmpty()) {
    auto* sub = new QLabel(params_.subtitle, this);
    sub->setObjectName("sectionRowSubtitle");
    sub->setWordWrap(true);
    sub->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); // a date alone would run left
    sub->setProperty("muted", true);
    sub->setFont(kit::AppTheme::current().font(kit::TextStyle::bodySmall));
    texts->addWidget(sub);
  }
  row->addLayout(texts, 1);
  auto* end = new QLabel(endText(), this);
  end->setObjectName("sectionRowCount");
  // Fades the end text only for a row that counts nothing and offers nothing: a count of 0 with
  // neither a label nor a tap action. A missing student's row also has count 0 but carries a
  // label, so it keeps the stronger colour.
  const bool faded = !params_.countLabel && !params_.onTap && params_.count < 1;
  end->setStyleSheet(QStringLiteral("font-weight:600;color:%1;")
                         .arg(faded ? kit::AppTheme::current().color(&kit::ColorScheme::outline).name()
                                    : kit::wordsOf(examStepsViewPrimary()).name()));
  row->addWidget(end);
  if (params_.onDelete) {
    auto* more = new QToolButton(this);
    more->setObjectName("sectionRowMenu");
    more->setToolTip(QStringLiteral("خيارات"));
    more->setIcon(libraryIcon(LibraryIcon::moreVertical, examStepsViewPrimary()));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setAutoRaise(true);
    more->setStyleSheet("QToolButton::menu-indicator{image:none;width:0;}");
    // QToolButton::setMenu does not take ownership of the menu, so the button is passed here as
    // its parent.
    auto* menu = new kit::AppMenu(more);
    menu->setObjectName("sectionRowMenuList");
    QAction* del = menu->addAction(libraryIcon(LibraryIcon::trash, kit::AppMenu::destructiveColor()),
                                   QStringLiteral("حذف"));
    del->setObjectName("sectionRowDelete");
    kit::AppMenu::markDestructive(del);
    // Needs no check for an empty action, because the menu exists only when onDelete is set. It
    // reads the member through `this`, which is also the connection's context.
    connect(del, &QAction::triggered, this, [this] { params_.onDelete(); });
    more->setMenu(menu);
    row->addWidget(more);
  }
  if (params_.onTap) {
    auto* arrow = new QLabel(this);
    arrow->setPixmap(libraryIcon(LibraryIcon::chevron, examStepsViewPrimary()).pixmap(16, 16));
    row->addWidget(arrow);
  }
}

// A label that is set wins over the count, even if it is an empty string; otherwise the count is
// worded with the noun for papers.
QString SectionRow::endText() const {
  return params_.countLabel ? *params_.countLabel
                            : QString::fromStdString(countedNoun(params_.count, nouns::paper));
}

void SectionRow::tap() {
  if (params_.onTap) params_.onTap();
}

InlineHint::InlineHint(const QIcon& symbolIcon, const QString& text, const QString& actionLabel,
                       std::function<void()> action, QWidget* parent)
    : QFrame(parent) {
  setObjectName("inlineHint");
  // QLabel derives from QFrame, so a rule for QFrame without the object name would draw this
  // border around the icon and the text as well.
  setStyleSheet(QStringLiteral("QFrame#inlineHint{border:1px solid %1;border-radius:12px;}")
                    .arg(kit::AppTheme::current().color(&kit::ColorScheme::outline).name()));
  auto* row = new QHBoxLayout(this);
  auto* symbol = new QLabel(this);
  symbol->setPixmap(symbolIcon.pixmap(20, 20));
  auto* label = new QLabel(text, this);
  label->setObjectName("inlineHintText");
  label->setWordWrap(true);
  auto* button = new QPushButton(actionLabel, this);
  button->setObjectName("inlineHintAction");
  button->setProperty("variant", "text");
  connect(button, &QPushButton::clicked, this, [action] {
    if (action) action();
  });
  row->addWidget(symbol);
  row->addWidget(label, 1);
  row->addWidget(button);
}

// ---- the steps ----

QWidget* ExamStepsView::detailFor(Step step, const ExamFolderController& controller,
                                  const ExamStepActions& actions) {
  // The returned widget has no parent and the caller must place it. The data is read from the
  // controller during the call, so calling again after a reload gives a detail with the new
  // contents.
  switch (step) {
  case Step::design:
    return designDetail(actions);
  case Step::print:
    return printDetail(controller, actions);
  case Step::correct:
    return correctDetail(controller, actions);
  }
  return nullptr;
}

// Takes everything it shows from the controller once, during construction. The controller must
// already have an exam, since the result of exam() is dereferenced without a check.
ExamStepsView::ExamStepsView(const ExamFolderController& controller, ExamStepActions actions,
                             std::optional<Step> chosen, bool compact, std::function<void(Step)> onChoose,
                             QWidget* parent)
    : QWidget(parent), controller_(controller), actions_(std::move(actions)) {
  setObjectName(compact ? "examStepsCompact" : "examStepsWide");
  const auto stats = controller.correctionStats();
  const auto roster = controller.roster().size();
  // An empty roster is passed as "no number" rather than as 0, so the progress calculation can
  // tell an unknown class size from a known one.
  progress_ = correction::examProgress(*controller.exam(), paperCountsOf(stats),
                                       roster > 0 ? std::optional<std::int64_t>(roster) : std::nullopt);
  const auto next = progress_.nextAction;
  // Correct is the fallback for every remaining action, so review and results open that step too.
  // An explicit choice by the user overrides this below.
  const Step fromNext = next == ExamNextAction::completeDesign ? Step::design
                        : next == ExamNextAction::print        ? Step::print
                                                               : Step::correct;
  shown_ = chosen.value_or(fromNext);

  struct Tile {
    Step step;
    int number;
    ExamStepState state;
    std::string subtitle;
  };
  const std::vector<Tile> tiles{{Step::design, 1, progress_.designState, progress_.designSubtitle},
                                {Step::print, 2, progress_.printState, progress_.printSubtitle},
                                {Step::correct, 3, progress_.correctionState, progress_.correctionSubtitle}};
  // The lambdas capture this local copy instead of `this`, so a callback does not reach into a
  // view that may have been replaced in the meantime.
  const ExamStepActions a = actions_;
  if (!compact) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* list = new QWidget(this);
    // The list keeps a fixed width, and the detail's stretch of 1 gives it whatever remains.
    list->setFixedWidth(320);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto& t : tiles)
      listLayout->addWidget(stepTile(t.number, QString::fromUtf8(stepTitle(t.step)), t.state, t.subtitle,
                                     t.step == shown_, [onChoose, s = t.step] {
                                       if (onChoose) onChoose(s);
                                     }));
    listLayout->addStretch(1);
    row->addWidget(list);
    auto* divider = new QFrame(this);
    divider->setObjectName("stepsDivider");
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    QWidget* detail = detailFor(shown_, controller, a);
    detail->setParent(this);
    row->addWidget(detail, 1);
    // The wide layout ends here; the headline, the status dot and the call to action belong to the
    // compact one.
    return;
  }
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // The headline and the tiles scroll in a low window, each tile keeping its height; the
  // call to action stays under them.
  auto* list = new QWidget;
  list->setObjectName("stepsList");
  auto* columnLayout = new QVBoxLayout(list);
  columnLayout->setContentsMargins(0, 0, 0, 0);
  auto* listScroll = new QScrollArea(this);
  listScroll->setWidgetResizable(true);
  listScroll->setFrameShape(QFrame::NoFrame);
  listScroll->setWidget(list);
  outer->addWidget(listScroll, 1);
  auto* headRow = new QHBoxLayout;
  // A warning in correction comes before everything else. Otherwise the dot shows the design state
  // until that is done, then the print state: design done, print current and correction pending
  // gives the colour of "current".
  const ExamStepState dotState = progress_.correctionState == ExamStepState::warn ? progress_.correctionState
                                 : progress_.designState == ExamStepState::done   ? progress_.printState
                                                                                  : progress_.designState;
  auto* dot = new QLabel(list);
  dot->setObjectName("statusDot");
  dot->setFixedSize(10, 10);
  dot->setStyleSheet(QStringLiteral("border-radius:5px;background:%1;").arg(colorFor(dotState).name()));
  // One line, cut with an ellipsis at the line's width.
  auto* headline = new kit::LineClampLabel(examStepsViewQ(progress_.headline), 1, list);
  headline->setObjectName("stepsHeadline");
  headRow->addWidget(dot);
  headRow->addWidget(headline, 1);
  columnLayout->addLayout(headRow);
  for (const auto& t : tiles) {
    std::function<void()> tap;
    // The design detail holds nothing but the button that opens the designer, so the tile skips
    // that page and opens the designer directly.
    if (t.step == Step::design) {
      tap = a.editDesign;
    } else {
      const Step s = t.step;
      // The builder handed to pushDetail can run again later, even after this view is gone, since
      // it uses only the copied actions and this pointer. The controller must therefore outlive
      // the pushed page.
      const ExamFolderController* c = &controller;
      tap = [a, s, c] {
        a.pushDetail(s, QString::fromUtf8(stepTitle(s)), [a, s, c] { return detailFor(s, *c, a); });
      };
    }
    // No tile is marked as selected here, because no detail is shown beside the list.
    columnLayout->addWidget(
        stepTile(t.number, QString::fromUtf8(stepTitle(t.step)), t.state, t.subtitle, false, tap));
  }
  columnLayout->addStretch(1);
  struct Cta {
    const char* label;
    LibraryIcon icon;
    std::function<void()> run;
  };
  // Starts with the design entry, which is why the completeDesign case only breaks. Correct,
  // review and results differ in label and icon but run the same action.
  Cta cta{"أكمل التصميم", LibraryIcon::edit, a.editDesign};
  switch (next) {
  case ExamNextAction::completeDesign:
    break;
  case ExamNextAction::print:
    cta = {"طباعة الأوراق", LibraryIcon::print, a.printAll};
    break;
  case ExamNextAction::correct:
    cta = {"صحّح الأوراق", LibraryIcon::camera, a.correct};
    break;
  case ExamNextAction::review:
    cta = {"راجع الأوراق", LibraryIcon::flag, a.correct};
    break;
  case ExamNextAction::results:
    cta = {"النتائج والتصدير", LibraryIcon::insights, a.correct};
    break;
  }
  // Added to the outer layout and not to the scrolled list, so the button stays visible however
  // far the tiles are scrolled.
  outer->addWidget(filledButton("stepsCta", QString::fromUtf8(cta.label), cta.icon, cta.run));
}

} // namespace veskar::library

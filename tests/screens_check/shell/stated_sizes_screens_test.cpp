// Every dialog, sheet and column that states its own size, measured on the window the
// program opens at and on the smallest it supports (a sheet or form shown only on a
// narrow window, on a narrow window of two heights): each case is opened at one size,
// measured, and measured again after the window is resized to the other while it is
// open (a stated size follows the window). A side of a case is either exact or an upper
// bound, each a rule of the window's size. A content or column measured inside a
// centred dialog stands at the dialog's own padding, with no margin of its own.
#include "resize_walk.h"
#include "screen_check.h"
#include "student_selection_fixture.h"
#include "support/exam_sections.h"

#include "committees/ui/committee_dialogs.h"
#include "correction/validation_report.h"
#include "designer/ui/enhanced_student_selection_dialog.h"
#include "designer/ui/objectives_editor.h"
#include "grades/ui/answer_sheet.h"
#include "grades/ui/grading_scale_dialog.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/validation_dialogs.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "library/ui/exam_folder_page.h"
#include "review/ui/answer_key_grades_editor.h"
#include "review/ui/compact_results_view.h"
#include "review/ui/correction_insights_panel.h"
#include "review/ui/correction_status_views.h"
#include "review/ui/student_picker_sheet.h"
#include "settings/ui/passphrase_dialog.h"
#include "shell/services/terms_service.h"
#include "shell/ui/terms_gate_page.h"
#include "students/ui/node_dialog.h"
#include "students/ui/org_structure_setup.h"
#include "students/ui/student_form_dialog.h"
#include "students/ui/student_import_dialog.h"
#include "students/ui/students_widgets.h"

#include "shell_fixture.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace veskar;

namespace {

// One side of a stated size: none, exactly the rule's value, or at most it.
struct StatedSide {
  // A side written as {} in the table is free: its rule is empty and must not be called, which is
  // why expectSide returns on this kind first.
  enum class Kind { free, exact, atMost } kind = Kind::free;
  // Called at each measurement with the size the window has at that moment, so a single rule
  // covers both the opened and the resized window.
  std::function<int(QSize window)> rule;
};
// For a side that must equal the rule's value to the pixel; there is no tolerance for rounding.
StatedSide exactly(std::function<int(QSize)> rule) {
  return {StatedSide::Kind::exact, std::move(rule)};
}
// For a side that may be smaller when its content is short, so only growing past the rule's value
// fails.
StatedSide atMost(std::function<int(QSize)> rule) {
  return {StatedSide::Kind::atMost, std::move(rule)};
}
// A rule that ignores the window: the same number is expected at both sizes, so fixed(420) also
// fails if the side shrinks with the window.
StatedSide fixed(int value) {
  return exactly([value](QSize) { return value; });
}

// What a case measures, found in the window once it has settled.
enum class Part {
  dialog,  // the whole dialog or sheet
  // Found as the widget inside the scroll area named "appDialogScroll" of the open dialog's panel.
  content, // the content the dialog is built around, inside its padding
  // The only part that needs no dialog to be open, so the columns of plain pages are measured this
  // way.
  named,   // the widget of the case's object name
  // a sheet's content with its actions, under its handle and heading
  sheetContent,
};

// Rows are filled by position, so a new field belongs after the existing ones or every row must
// change. The windows come last with a default, which lets most rows leave them out.
struct StatedSizeCase {
  const char* name;
  // Opens the case in `window` (a dialog over it, or a page filling it).
  std::function<void(QWidget* window)> open;
  Part part;
  // Read only for Part::named and nullptr in the other rows; a named row must give it.
  const char* objectName;
  StatedSide width;
  StatedSide height;
  // The two windows it is measured at; none: the opening and the smallest.
  std::vector<veskar::testing::ScreenSize> windows = {};
};

// A window narrower than the compact limit, at two heights: where the compact forms and
// sheets show.
constexpr veskar::testing::ScreenSize kNarrowWindow{799, 700, "799x700"};
// Only the height differs from the window above, so a rule on the height is seen to move by
// itself. A share of 0.92 gives 441 here, since 441.6 is cut and not rounded.
constexpr veskar::testing::ScreenSize kNarrowShortWindow{799, 480, "799x480"};
// The size test reads the first two entries and swaps them, so a list of windows needs at least
// two.
const std::vector<veskar::testing::ScreenSize> kNarrowWindows{kNarrowWindow, kNarrowShortWindow};
// A desktop window lower than the smallest, where a height rule with a floor shows it.
constexpr veskar::testing::ScreenSize kLowWindow{1024, 560, "1024x560"};

// The kit's padding and border on each side of a centred dialog's content.
constexpr int kDialogChrome = 24 + 1;

// Serves both the answer key editor and the objectives editor. The second section begins at 21,
// right after the twenty that begin at 1.
model::ExamCanvasConfig keyEditorContent() {
  using veskar::testing::numbered::section;
  model::ExamCanvasConfig config = model::ExamCanvasConfig::blank();
  config.sections = {section("s1", model::SectionType::mcq, 1, 20),
                     section("s2", model::SectionType::trueFalse, 21, 10, 2)};
  return config;
}

// The count chooses the case: 3 issues for the dialog's width, and 40 to give the list more than
// enough to fill its stated height of 320.
correction::ValidationReport issues(int count) {
  correction::ValidationReport report;
  for (int i = 0; i < count; ++i)
    report.issues.push_back({correction::ValidationSeverity::medium, "layout_check",
                             "السؤال " + std::to_string(i + 1) + " بلا إجابة صحيحة"});
  return report;
}

store::PrintBatch statedSizesBatch(const std::string& label, int count) {
  store::PrintBatch batch;
  batch.dirPath = "/exam/" + label;
  batch.label = label;
  for (int i = 1; i <= count; ++i) {
    const std::string name = "page-" + std::to_string(i) + ".png";
    batch.papers.push_back({batch.dirPath / name, name, 1, {}});
  }
  return batch;
}

// Fills the window with `view`.
void fillWith(QWidget* window, QWidget* view) {
  // The layout makes the view a child of the window, so it is deleted with the window. The margins
  // are zero because a default margin would narrow the view and shift the widths its columns are
  // measured at.
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
}

// A compact results view with every action of its two sheets.
review::CompactResultsView* compactResults(QWidget* window) {
  review::CompactResultsInputs in;
  in.title = QStringLiteral("علوم الصف الخامس");
  // An empty list and not a null pointer: the view is given a valid list that has no papers in it.
  in.papers = std::make_shared<const std::vector<model::ScannedPaper>>();
  in.canRedetect = in.mayNeedRotate = in.canRescan = true;
  const auto none = [] {};
  // One function that does nothing stands behind every action, so each callback is set and can be
  // called without effect.
  in.onToggleEditMode = in.onNextNeedingAttention = in.onRedetect = in.onRotate = in.onEditNote =
      in.onToggleDesignatedKey = in.onDeletePaper = none;
  in.onEditKey = in.onExport = in.onAddPapers = in.onRescan = in.onFinalize = in.onDeleteResult = none;
  auto* view = new review::CompactResultsView(in);
  fillWith(window, view);
  return view;
}

// Builds the table anew on each call; both table tests walk through it. Each row's open function
// runs later, after this function has returned, so the rows that need the structure capture a copy
// of it and not a reference.
std::vector<StatedSizeCase> statedSizeCases() {
  const model::OrgStructure structure = model::OrgStructure::defaults();
  return {
      // Dialogs.
      {"answer-key-editor",
       [](QWidget* w) { review::showAnswerKeyGradesEditor(w, keyEditorContent(), std::nullopt, {}); },
       Part::dialog, nullptr, exactly([](QSize s) { return std::min(680, s.width() - 32); }),
       exactly([](QSize s) { return std::min(static_cast<int>(s.height() * 0.8), s.height() - 32); })},
      {"student-selection",
       [](QWidget* w) {
         // Static because the dialog stays open after this function returns and may still use the
         // executor. The same object therefore serves every opening of this row.
         static designer::testing::HeldLoads loads;
         const designer::EnhancedStudentSelectionDialog::Options options{
             designer::testing::sampleSchool(), loads.executor(), {}};
         designer::EnhancedStudentSelectionDialog::show(w, "school", "/home/teacher/exports", std::nullopt,
                                                        {}, options);
         // Runs the held loads, so it has to come after show, which is where the dialog gets the
         // executor; the measurement then sees the dialog with its school loaded.
         loads.runAll();
       },
       Part::named, "studentSelectionBody", fixed(700),
       exactly([](QSize s) { return std::min(650, s.height() - 200); })},
      {"sticker-size",
       [](QWidget* w) { committees::dialogs::stickerSize(w, {}); },
       Part::named,
       "stickerSizeColumn",
       fixed(400),
       {}},
      {"committee-exam-header",
       [](QWidget* w) { committees::dialogs::examHeader(w, "مدرسة النور", {}); },
       Part::named,
       "examHeaderColumn",
       fixed(360),
       {}},
      {"passphrase",
       [](QWidget* w) {
         settings::PassphraseDialog::show(w, QStringLiteral("تُشفَّر النسخة الاحتياطية بكلمة المرور هذه."),
                                          QStringLiteral("كلمة مرور النسخة الاحتياطية"), true,
                                          QStringLiteral("تشفير"), {});
       },
       Part::content,
       nullptr,
       fixed(360),
       {}},
      {"validation",
       [](QWidget* w) { kit::showScanPreflightDialog(w, issues(3), {}); },
       Part::content,
       nullptr,
       fixed(420),
       {}},
      {"grading-scale",
       [](QWidget* w) {
         grades::showGradingScaleDialog(w, model::GradingScale(model::LetterGradingScale{}), {});
       },
       Part::dialog,
       nullptr,
       fixed(420),
       {}},
      {"student-import",
       [structure](QWidget* w) {
         students::StudentImportDialog::Params params;
         params.nodeId = "n1";
         params.nodeName = QStringLiteral("أ");
         params.structure = structure;
         students::StudentImportDialog::show(w, params);
       },
       Part::content, nullptr, exactly([](QSize s) { return std::min(600, s.width() - 32); }),
       exactly([](QSize s) { return std::min(520, s.height() - 120); })},
      // Its height follows a window lower than 640 too; where a centred dialog's buttons
      // and margins leave less than that, it takes what they leave (the students' tests
      // check that the dialog then does not scroll round it).
      {"student-import-low",
       [structure](QWidget* w) {
         // The same dialog as in the row above, but with an upper bound and its own windows. At
         // 1024x560 the bound is min(520, 560 - 120) = 440, while from a height of 640 upwards it
         // stays at 520.
         students::StudentImportDialog::Params params;
         params.nodeId = "n1";
         params.nodeName = QStringLiteral("أ");
         params.structure = structure;
         students::StudentImportDialog::show(w, params);
       },
       Part::content,
       nullptr,
       {},
       atMost([](QSize s) { return std::min(520, s.height() - 120); }),
       {veskar::testing::kSmallestWindow, kLowWindow}},
      {"student-form",
       [structure](QWidget* w) { students::StudentFormDialog::show(w, {}, {}, structure); },
       Part::dialog,
       nullptr,
       fixed(420),
       {}},
      {"structure-node",
       [](QWidget* w) {
         students::NodeDialog::Params params;
         params.title = QStringLiteral("إضافة صف");
         params.tierLabel = QStringLiteral("الصف");
         students::NodeDialog::show(w, params);
       },
       Part::content,
       nullptr,
       fixed(380),
       {}},
      {"leaf-picker",
       [](QWidget* w) {
         // Joined as the students page joins a path: by the chevron that leads onward.
         const QString onward = " " + kit::chevronText(kit::Heading::onward, w) + " ";
         // Twelve paths of three levels each, so the stated width of 420 is checked with long
         // lines in the list and not with an empty one.
         QStringList paths;
         for (int i = 1; i <= 12; ++i)
           paths << QStringLiteral("المرحلة الابتدائية") + onward + QStringLiteral("الصف الأول") + onward +
                        QStringLiteral("فصل %1").arg(i);
         students::showLeafPicker(w, QStringLiteral("اختر فصلاً لإضافة طالب"), paths, {});
       },
       Part::content,
       nullptr,
       fixed(420),
       {}},
      {"validation-list",
       [](QWidget* w) { kit::showScanPreflightDialog(w, issues(40), {}); },
       Part::named,
       "validationScroll",
       {},
       fixed(320)},
      // Sheets.
      {"kit-sheet",
       [](QWidget* w) {
         kit::showAppSheet<bool>(w, [](const kit::DialogCloser<bool>&) {
           // The label is far taller than the sheet may be. On any window lower than about 2222,
           // 0.9 of the height is less than 2000, so the sheet is stopped by its limit and the
           // exact rule can be met.
           auto* tall = new QLabel(QStringLiteral("نص"));
           tall->setMinimumHeight(2000);
           return tall;
         });
       },
       Part::dialog,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.9); })},
      {"statistics-sheet",
       [](QWidget* w) {
         review::InsightsInputs inputs;
         inputs.papers = std::make_shared<const std::vector<model::ScannedPaper>>();
         review::showStatisticsSheet(w, inputs);
       },
       Part::sheetContent,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.6); })},
      {"subject-suggestions",
       [](QWidget* w) {
         // Thirty entries, so that the list has plenty to fill the sheet with; the rule for its
         // height is exact, not an upper bound.
         std::vector<QString> subjects;
         for (int i = 1; i <= 30; ++i)
           subjects.push_back(QStringLiteral("مادة %1").arg(i));
         library::showSubjectSuggestions(w, subjects, QStringLiteral("مادة 2"), {});
       },
       Part::dialog,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.6); })},
      {"paper-list",
       [](QWidget* w) {
         library::PaperListSheet::open(w, [](const kit::DialogCloser<int>& close) {
           library::PaperListSheet::Params p;
           p.title = QStringLiteral("أوراق مطبوعة");
           for (int i = 1; i <= 30; ++i)
             p.tiles.push_back(new library::PaperTile(QIcon(), QStringLiteral("ورقة-%1.pdf").arg(i),
                                                      QStringLiteral("12.5 KB"), {}, {}));
           // The closer is captured by copy, because this function is kept in the parameters and
           // outlives the call that builds them.
           p.onClose = [close] { close.dismiss(); };
           return p;
         });
       },
       Part::dialog,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.85); })},
      {"student-selection-sheet",
       [](QWidget* w) {
         // The same call as in the "student-selection" row, with its own held loads. Here the
         // whole panel is measured, and on the narrow windows, where the selection shows as a
         // sheet.
         static designer::testing::HeldLoads loads;
         const designer::EnhancedStudentSelectionDialog::Options options{
             designer::testing::sampleSchool(), loads.executor(), {}};
         designer::EnhancedStudentSelectionDialog::show(w, "school", "/home/teacher/exports", std::nullopt,
                                                        {}, options);
         loads.runAll();
       },
       Part::dialog,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.92); }),
       kNarrowWindows},
      {"compact-paper-actions",
       [](QWidget* w) { compactResults(w)->openPaperSheet(); },
       Part::sheetContent,
       nullptr,
       {},
       atMost([](QSize s) { return static_cast<int>(s.height() * 0.85); }),
       kNarrowWindows},
      {"compact-batch-actions",
       [](QWidget* w) { compactResults(w)->openBatchSheet(); },
       Part::sheetContent,
       nullptr,
       {},
       atMost([](QSize s) { return static_cast<int>(s.height() * 0.85); }),
       kNarrowWindows},
      {"student-picker",
       [](QWidget* w) { review::showStudentPickerSheet(w, {}, model::ScannedPaper{}, {}, {}); },
       Part::dialog,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.75); })},
      {"objectives-editor",
       [](QWidget* w) { designer::showObjectivesEditor(w, keyEditorContent(), [] { return 0; }, {}); },
       Part::sheetContent,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.9); })},
      {"answer-sheet",
       [](QWidget* w) {
         using veskar::testing::numbered::section;
         const model::ExamSection questions = section("s1", model::SectionType::mcq, 1, 30);
         const grades::AnswerSheetInputs inputs{
             questions, grades::AnswerSheet::labelsFor(questions, "ar"), {}};
         // Each opening gets a new, empty grades state, so nothing entered or kept in one opening
         // reaches the next.
         grades::showAnswerSheet(w, inputs, std::make_shared<grades::GradesState>(), {});
       },
       Part::dialog,
       nullptr,
       {},
       exactly([](QSize s) { return static_cast<int>(s.height() * 0.55); })},
      {"exam-information",
       [](QWidget* w) {
         model::Exam exam;
         exam.id = "e1";
         library::openExamInfoEditor(w, exam, "s1", {}, std::nullopt, {}, {});
       },
       Part::dialog,
       nullptr,
       {},
       atMost([](QSize s) { return static_cast<int>(s.height() * 0.85); })},
      // Columns.
      {"start-column",
       [](QWidget* w) {
         // The page is given a pointer to the terms service, and the service reaches the
         // preferences through a function, so both must outlive this call. The preferences are
         // declared first, so they are also destroyed last.
         static shell::testing::TempPrefs prefs;
         static shell::TermsService terms([]() -> store::PreferencesStore& { return prefs.store(); });
         shell::TermsGatePage::Params params;
         params.terms = &terms;
         // Gives the page an exit that does nothing, so the test program keeps running whatever
         // the page calls.
         params.exit = [](int) {};
         auto* layout = new QVBoxLayout(w);
         layout->setContentsMargins(0, 0, 0, 0);
         layout->addWidget(new shell::TermsGatePage(params));
       },
       Part::named,
       "termsColumn",
       exactly([](QSize s) { return std::min(720, s.width() - 32); }),
       {}},
      {"structure-step-content",
       [structure](QWidget* w) { fillWith(w, new students::OrgStructureSetup(structure, {}, false)); },
       Part::named,
       "setupStepContent",
       fixed(680),
       {}},
      {"status-frame",
       [](QWidget* w) {
         fillWith(w, new review::CorrectionIdleView(
                         {}, QStringLiteral("/data/مدرسة النور/علوم"),
                         std::vector<store::PrintBatch>{statedSizesBatch("الدفعة ١", 28)}, {}));
       },
       Part::named,
       "statusColumn",
       fixed(420),
       {}},
      {"ready-batch-list",
       [](QWidget* w) {
         fillWith(w, new review::CorrectionIdleView(
                         {}, std::nullopt,
                         std::vector<store::PrintBatch>{statedSizesBatch("الدفعة ١", 28),
                                                        statedSizesBatch("الدفعة ٢", 3)},
                         {}));
       },
       Part::named,
       "readyBatchList",
       fixed(420),
       {}},
      // At most 520, and no wider than the frame of 420 it stands in.
      {"error-details",
       [](QWidget* w) {
         fillWith(w, new review::CorrectionErrorView(QStringLiteral("تعذر فتح المجلد"), {},
                                                     QStringLiteral("std::filesystem error: EACCES")));
       },
       Part::named,
       "errorDetails",
       fixed(std::min(520, 420)),
       {}},
  };
}

// Lets the window, the dialog's slide and its content settle.
void settle(QWidget* window) {
  // Handling events can lay widgets out again or start another slide, so one pass may not be
  // enough. Three rounds let such follow-ups finish, and the fixed number keeps an endless
  // animation from hanging the test.
  for (int round = 0; round < 3; ++round) {
    // Only running slides are moved to their end; one that has stopped or has not been started is
    // left as it is.
    for (auto* slide : window->findChildren<QPropertyAnimation*>())
      if (slide->state() == QAbstractAnimation::Running) slide->setCurrentTime(slide->duration());
    QApplication::processEvents();
  }
}

// Returns nullptr when the part is not there or not visible, and expectStatedSize turns that into
// a failure. A hidden widget with the right name is passed over, so a form kept for another window
// size is not measured by mistake.
QWidget* measured(QWidget* window, const StatedSizeCase& c) {
  if (c.part == Part::named) {
    for (QWidget* w : window->findChildren<QWidget*>(c.objectName))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // If several dialogs are visible, the last one found is taken.
  kit::AppDialogRoute* route = nullptr;
  for (auto* r : window->findChildren<kit::AppDialogRoute*>())
    if (r->isVisible()) route = r;
  if (route == nullptr) return nullptr;
  // A sheet's content also yields the whole panel here; expectStatedSize takes the part above the
  // scroll area off the height afterwards.
  if (c.part == Part::dialog || c.part == Part::sheetContent) return route->panel();
  // The widget inside the scroll area is measured and not the area itself, so the size is the
  // content's own even where part of it is scrolled out of view.
  auto* scroll = route->panel()->findChild<QScrollArea*>("appDialogScroll");
  return scroll ? scroll->widget() : nullptr;
}

// Compares one side with its rule. For "student-import-low" at 1024x560 the stated value is 440: a
// height of 440 or 400 passes and 441 fails. With an exact rule 400 would fail too.
void expectSide(const StatedSide& side, int actual, QSize window, const char* which) {
  if (side.kind == StatedSide::Kind::free) return;
  const int stated = side.rule(window);
  if (side.kind == StatedSide::Kind::exact) {
    EXPECT_EQ(actual, stated) << which;
  } else {
    EXPECT_LE(actual, stated) << which;
  }
}

// Measures the case's part and checks both sides, then the dialog around it. The ASSERT lines
// leave only this function, so after a failure the caller still goes on to the next size.
void expectStatedSize(QWidget* window, const StatedSizeCase& c, const QString& when) {
  SCOPED_TRACE(when.toStdString());
  QWidget* part = measured(window, c);
  ASSERT_NE(part, nullptr);
  QSize size = part->size();
  if (c.part == Part::sheetContent) {
    auto* scroll = part->findChild<QScrollArea*>("appDialogScroll");
    ASSERT_NE(scroll, nullptr);
    // Counts from the top of the scroll area down to the panel's bottom, which leaves out the
    // handle and heading but keeps the actions. With a panel 500 high and the scroll area at 60,
    // the height is 440. The position is relative to the scroll area's parent, so the area must
    // lie directly in the panel.
    size.setHeight(part->height() - scroll->y());
  }
  // The rules get the size the window really has, not the one asked for, so they still hold if the
  // window could not take the requested size.
  expectSide(c.width, size.width(), window->size(), "width");
  expectSide(c.height, size.height(), window->size(), "height");
  // Inside a centred dialog the measured content has the dialog's padding around it and
  // nothing more.
  kit::AppDialogRoute* route = nullptr;
  // Stays null for a page that fills the window without a dialog, and the padding check below is
  // then skipped.
  for (auto* r : window->findChildren<kit::AppDialogRoute*>())
    if (r->isVisible()) route = r;
  const bool inside = c.part == Part::content || c.part == Part::named;
  if (route && inside && c.width.kind == StatedSide::Kind::exact &&
      route->kind() == kit::AppDialogRoute::Kind::dialog && !route->isCompact()) {
    // The padding and border add 25 on each side, so the passphrase content of 360 needs a panel
    // of 410. A margin added to the content would make the panel wider and fail here. Sheets,
    // compact dialogs and rows without an exact width are not held to this.
    EXPECT_EQ(route->panel()->width(), size.width() + 2 * kDialogChrome) << "the dialog around its content";
  }
}

} // namespace

// Each case is opened and measured, then resized and measured again, in both directions, so a size
// that is set only on opening fails whether the window shrinks or grows.
TEST(StatedSizesScreens, EveryStatedDialogSheetAndColumnHasItsSizeAndFollowsTheWindow) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  for (const StatedSizeCase& c : statedSizeCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<veskar::testing::ScreenSize> sizes =
        c.windows.empty() ? std::vector{veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}
                          : c.windows;
    // The first round goes from sizes[0] to sizes[1] and the second back again, as from 799x700 to
    // 799x480 and then from 799x480 to 799x700.
    for (int first = 0; first < 2; ++first) {
      const auto& opened = sizes[first];
      const auto& resized = sizes[1 - first];
      // A new window for every round, since the case must be built at the size it is opened at and
      // fillWith needs a window without a layout.
      auto window = std::make_unique<QWidget>();
      window->setObjectName("page");
      window->resize(opened.size());
      window->show();
      // Opened only after the window is resized and shown, so the dialog takes its first size from
      // the right window. Settling comes next, because a measurement during the slide would not be
      // of the final layout.
      c.open(window.get());
      settle(window.get());
      expectStatedSize(window.get(), c, QString("opened at %1").arg(opened.name));
      window->resize(resized.size());
      settle(window.get());
      expectStatedSize(window.get(), c, QString("%1 resized to %2").arg(opened.name, resized.name));
      window.reset();
      // Objects given to deleteLater wait for a delete event, which processEvents does not deliver
      // here by itself. Sending these events clears them away before the next window is made.
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// Every dialog, sheet and column of the table, opened in the window the program opens at,
// follows the window through the resize walk with the screen check's eyes at each step.
TEST(StatedSizesScreens, EveryStatedDialogSheetAndColumnFollowsTheResizeWalk) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  // The size rules and the windows of a row play no part here: every row, the narrow ones
  // included, starts at the opening window, and the walk decides the sizes that follow.
  for (const StatedSizeCase& c : statedSizeCases()) {
    SCOPED_TRACE(c.name);
    auto window = std::make_unique<QWidget>();
    window->setObjectName("page");
    window->resize(veskar::testing::kOpeningWindow.size());
    window->show();
    c.open(window.get());
    settle(window.get());
    // The callback settles the window for the walk, so that a step is not judged in the middle of
    // a slide or before its layout is done. The case's name goes into the walk's name, as in
    // "stated-passphrase".
    veskar::testing::walkThroughSizes(window.get(), QString("stated-%1").arg(c.name),
                                      [&](const veskar::testing::ScreenSize&) { settle(window.get()); });
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The objectives sheet's heading, guide text and list stand 16 from the sheet's sides,
// as its buttons do, not against its edges.
TEST(StatedSizesScreens, TheObjectivesSheetKeepsItsTextOffTheSheetsSides) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  for (const auto& size : {veskar::testing::kOpeningWindow, veskar::testing::kSmallestWindow}) {
    SCOPED_TRACE(size.name);
    auto window = std::make_unique<QWidget>();
    window->resize(size.size());
    window->show();
    designer::showObjectivesEditor(window.get(), keyEditorContent(), [] { return 0; }, {});
    settle(window.get());
    kit::AppDialogRoute* route = window->findChild<kit::AppDialogRoute*>();
    ASSERT_NE(route, nullptr);
    QWidget* panel = route->panel();
    // Gives a part's rectangle in the panel's coordinates, however deeply it is nested, so its
    // distances to the panel's sides can be read off directly. A missing part gives an empty
    // rectangle, which the ASSERT below reports by name.
    const auto rectOf = [panel](const char* name) {
      auto* part = panel->findChild<QWidget*>(name);
      return part ? QRect(part->mapTo(panel, QPoint()), part->size()) : QRect();
    };
    // The two buttons are joined into one rectangle, so its left and right sides are those of the
    // outer buttons, whichever of the two stands on which side.
    const QRect buttons = rectOf("objectivesAdd").united(rectOf("objectivesSave"));
    for (const auto& [name, r] :
         std::vector<std::pair<const char*, QRect>>{{"title", rectOf("objectivesTitle")},
                                                    {"guide text", rectOf("objectivesExplanation")},
                                                    {"buttons", buttons}}) {
      ASSERT_FALSE(r.isEmpty()) << name;
      EXPECT_EQ(r.left(), 16) << name;
      // QRect::right() is the last pixel inside, one less than left plus width, hence the 1. In a
      // panel 400 wide, a part at 16 that is 368 wide ends at 383, and 400 - 1 - 383 = 16.
      EXPECT_EQ(panel->width() - 1 - r.right(), 16) << name;
    }
    window.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Every dialog, sheet and column that states its own size, measured on the window the
// program opens at and on the smallest it supports: each case is opened at one size,
// measured, and measured again after the window is resized to the other while it is
// open (a stated size follows the window). A side of a case is either exact or an upper
// bound, each a rule of the window's size.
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
#include "kit/ui/theme_installer.h"
#include "kit/ui/validation_dialogs.h"
#include "library/ui/exam_edit_info_sheet.h"
#include "review/ui/answer_key_grades_editor.h"
#include "review/ui/student_picker_sheet.h"
#include "settings/ui/passphrase_dialog.h"
#include "shell/services/terms_service.h"
#include "shell/ui/terms_gate_page.h"
#include "students/ui/node_dialog.h"
#include "students/ui/student_form_dialog.h"
#include "students/ui/student_import_dialog.h"

#include "shell_fixture.h"

#include <QApplication>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace veskar;

namespace {

// One side of a stated size: none, exactly the rule's value, or at most it.
struct StatedSide {
  enum class Kind { free, exact, atMost } kind = Kind::free;
  std::function<int(QSize window)> rule;
};
StatedSide exactly(std::function<int(QSize)> rule) {
  return {StatedSide::Kind::exact, std::move(rule)};
}
StatedSide atMost(std::function<int(QSize)> rule) {
  return {StatedSide::Kind::atMost, std::move(rule)};
}
StatedSide fixed(int value) {
  return exactly([value](QSize) { return value; });
}

// What a case measures, found in the window once it has settled.
enum class Part {
  dialog,  // the whole dialog or sheet
  content, // the content the dialog is built around, inside its padding
  named,   // the widget of the case's object name
  // a sheet's content with its actions, under its handle and heading
  sheetContent,
};

struct StatedSizeCase {
  const char* name;
  // Opens the case in `window` (a dialog over it, or a page filling it).
  std::function<void(QWidget* window)> open;
  Part part;
  const char* objectName;
  StatedSide width;
  StatedSide height;
};

model::ExamCanvasConfig keyEditorContent() {
  using veskar::testing::numbered::section;
  model::ExamCanvasConfig config = model::ExamCanvasConfig::blank();
  config.sections = {section("s1", model::SectionType::mcq, 1, 20),
                     section("s2", model::SectionType::trueFalse, 21, 10, 2)};
  return config;
}

correction::ValidationReport fewIssues() {
  correction::ValidationReport report;
  for (int i = 0; i < 3; ++i)
    report.issues.push_back({correction::ValidationSeverity::medium, "layout_check",
                             "السؤال " + std::to_string(i + 1) + " بلا إجابة صحيحة"});
  return report;
}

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
         static designer::testing::HeldLoads loads;
         const designer::EnhancedStudentSelectionDialog::Options options{
             designer::testing::sampleSchool(), loads.executor(), {}};
         designer::EnhancedStudentSelectionDialog::show(w, "school", "/home/teacher/exports", std::nullopt,
                                                        {}, options);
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
       [](QWidget* w) { kit::showScanPreflightDialog(w, fewIssues(), {}); },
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
      // Sheets.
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
         static shell::testing::TempPrefs prefs;
         static shell::TermsService terms([]() -> store::PreferencesStore& { return prefs.store(); });
         shell::TermsGatePage::Params params;
         params.terms = &terms;
         params.exit = [](int) {};
         auto* layout = new QVBoxLayout(w);
         layout->setContentsMargins(0, 0, 0, 0);
         layout->addWidget(new shell::TermsGatePage(params));
       },
       Part::named,
       "termsColumn",
       exactly([](QSize s) { return std::min(720, s.width() - 32); }),
       {}},
  };
}

// Lets the window, the dialog's slide and its content settle.
void settle(QWidget* window) {
  for (int round = 0; round < 3; ++round) {
    for (auto* slide : window->findChildren<QPropertyAnimation*>())
      if (slide->state() == QAbstractAnimation::Running) slide->setCurrentTime(slide->duration());
    QApplication::processEvents();
  }
}

QWidget* measured(QWidget* window, const StatedSizeCase& c) {
  if (c.part == Part::named) {
    for (QWidget* w : window->findChildren<QWidget*>(c.objectName))
      if (w->isVisible()) return w;
    return nullptr;
  }
  kit::AppDialogRoute* route = nullptr;
  for (auto* r : window->findChildren<kit::AppDialogRoute*>())
    if (r->isVisible()) route = r;
  if (route == nullptr) return nullptr;
  if (c.part == Part::dialog || c.part == Part::sheetContent) return route->panel();
  auto* scroll = route->panel()->findChild<QScrollArea*>("appDialogScroll");
  return scroll ? scroll->widget() : nullptr;
}

void expectSide(const StatedSide& side, int actual, QSize window, const char* which) {
  if (side.kind == StatedSide::Kind::free) return;
  const int stated = side.rule(window);
  if (side.kind == StatedSide::Kind::exact) {
    EXPECT_EQ(actual, stated) << which;
  } else {
    EXPECT_LE(actual, stated) << which;
  }
}

void expectStatedSize(QWidget* window, const StatedSizeCase& c, const QString& when) {
  SCOPED_TRACE(when.toStdString());
  QWidget* part = measured(window, c);
  ASSERT_NE(part, nullptr);
  QSize size = part->size();
  if (c.part == Part::sheetContent) {
    auto* scroll = part->findChild<QScrollArea*>("appDialogScroll");
    ASSERT_NE(scroll, nullptr);
    size.setHeight(part->height() - scroll->y());
  }
  expectSide(c.width, size.width(), window->size(), "width");
  expectSide(c.height, size.height(), window->size(), "height");
}

} // namespace

TEST(StatedSizesScreens, EveryStatedDialogSheetAndColumnHasItsSizeAndFollowsTheWindow) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  const veskar::testing::ScreenSize sizes[] = {veskar::testing::kOpeningWindow,
                                               veskar::testing::kSmallestWindow};
  for (const StatedSizeCase& c : statedSizeCases()) {
    SCOPED_TRACE(c.name);
    for (int first = 0; first < 2; ++first) {
      const auto& opened = sizes[first];
      const auto& resized = sizes[1 - first];
      auto window = std::make_unique<QWidget>();
      window->setObjectName("page");
      window->resize(opened.size());
      window->show();
      c.open(window.get());
      settle(window.get());
      expectStatedSize(window.get(), c, QString("opened at %1").arg(opened.name));
      window->resize(resized.size());
      settle(window.get());
      expectStatedSize(window.get(), c, QString("%1 resized to %2").arg(opened.name, resized.name));
      window.reset();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// The rows of the print and correct steps over fixture exam directories, read off the
// real page wide and compact, with the compact call to action of each next action.
#include "exam_folder_page_fixture.h"

#include "kit/ui/line_clamp_label.h"
#include "kit/ui/page_route.h"
#include "support/drawn_order.h"
#include "support/glyph_direction.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::model::Exam;
using veskar::model::SavedScannedPaper;
using veskar::model::SavedScanSession;
using Step = ExamStepsView::Step;

namespace {

// Expected when the print directory holds no exported sheets. The fresh exam is the case that uses
// it, joined with the action's label into one "! text / action" line.
const QString kRowsNotExported = QStringLiteral(
    "لم تُصدَّر أوراق الطباعة بعد. افتح المصمم ثم «طباعة» لإنشاء ملف PDF واحد لكل أوراق الطلاب ومفتاح إجابة "
    "منفصل.");
// Title of the empty correct view. It is also expected when the saved correction cannot be read
// and nothing was scanned.
const QString kRowsNothingScanned = QStringLiteral("لم تُصوَّر أي ورقة بعد");

// A fixture file last changed at noon (UTC) of the given day, so that its local date
// is that day.
void rowsWriteDatedFile(const fs::path& p, std::chrono::year_month_day day) {
  // The file has to exist first, because setting the time of a missing path throws.
  writeFolderFile(p);
  // sys_days is midnight UTC, so 12 hours more is noon: 7 March 2024 becomes 12:00 UTC, which is
  // 01:00 at UTC-11 and 23:00 at UTC+11, still 7 March. from_sys is needed because the file clock
  // may count from another epoch than the system clock.
  fs::last_write_time(
      p, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::sys_days(day) + 12h)));
}

// Builds a paper in memory and writes nothing to /scans. A null student means that the paper is
// linked to nobody, and a null barcode that none was read.
SavedScannedPaper rowsPaper(const std::string& file, std::optional<std::string> student,
                            std::optional<std::string> barcode, bool scored) {
  SavedScannedPaper p;
  p.filePath = "/scans/" + file;
  p.fileName = file;
  p.matchedStudentId = std::move(student);
  p.detection.detectedBarcode = std::move(barcode);
  // An empty result is enough, since these rows depend on whether a paper has a score and not on
  // its marks.
  if (scored) p.scoring = veskar::model::ScoringResult{};
  return p;
}

veskar::model::Student rowsStudent(const std::string& id, const std::string& name) {
  veskar::model::Student s;
  s.id = id;
  s.name = name;
  return s;
}

// What a step's detail shows, top to bottom: a row as "<title> · <subtitle> · <end>"
// with " ›" when it opens and " ✕" when it can be deleted; a hint as
// "! <text> / <action>"; a button as "[<label>]"; the heading as "# <text>"; the empty
// view as "○ <title>".
QStringList rowsDetailLines(QWidget* detail) {
  // By their middles top to bottom, then from the right as an Arabic line reads.
  std::vector<std::pair<std::pair<int, int>, QString>> lines;
  // Negating x makes an ascending sort go from right to left: buttons with middles at x 600 and
  // 300 on the same height give -600 and -300, so the right one comes first. Mapping to the detail
  // puts widgets from different parents on one scale.
  const auto at = [detail](QWidget* w) {
    const QPoint p = w->mapTo(detail, w->rect().center());
    return std::pair{p.y(), -p.x()};
  };
  // The search goes through the whole subtree but finds existing widgets only, so a row the view
  // has not made yet is absent from the result.
  for (auto* row : detail->findChildren<SectionRow*>()) {
    const auto& p = row->params();
    // An empty subtitle keeps both separators, which is why one expected row below has two dots
    // with nothing between them.
    QString line = p.title + " · " + p.subtitle + " · " + row->endText();
    if (p.onTap) line += " ›";
    if (p.onDelete) line += " ✕";
    lines.emplace_back(at(row), line);
  }
  // Both children are dereferenced unchecked, so a hint is required to have a text and an action
  // button.
  for (auto* hint : detail->findChildren<InlineHint*>())
    lines.emplace_back(at(hint), "! " + hint->findChild<QLabel*>("inlineHintText")->text() + " / " +
                                     hint->findChild<QPushButton*>("inlineHintAction")->text());
  // The names cover the buttons of both details. One that the given detail lacks is skipped, so
  // the same function reads the print and the correct step.
  for (const char* name : {"printAll", "printForSome", "continueScanning", "startCorrection"})
    if (auto* b = detail->findChild<QPushButton*>(name)) lines.emplace_back(at(b), "[" + b->text() + "]");
  if (auto* heading = detail->findChild<QLabel*>("sectionHeading"))
    lines.emplace_back(at(heading), "# " + heading->text());
  if (auto* empty = detail->findChild<QLabel*>("correctEmptyTitle"))
    lines.emplace_back(at(empty), "○ " + empty->text());
  // Positions alone are compared. Widgets with the same middle keep the order they were collected
  // in: rows, hints, buttons, heading, empty title.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QStringList out;
  for (const auto& [y, line] : lines)
    out << line;
  return out;
}

} // namespace

// Each case is opened wide, read by clicking the two step tiles, then shrunk to a compact window
// and read again through the pages the same tiles open. Both readings are held to the same
// expected lines, so a row that differs between the layouts fails.
TEST_F(ExamFolderPageTest, FixtureTreesGiveTheirRowsWideAndCompact) {
  using std::chrono::year;
  const auto day = [](int y, unsigned m, unsigned d) {
    return std::chrono::year_month_day(year(y), std::chrono::month(m), std::chrono::day(d));
  };
  // arrange runs before the page opens and prepares files or the fixture's saved state. shown is
  // the step the wide page opens on, print and correct are the expected lines of the two details,
  // and cta is the compact button's text.
  struct Case {
    const char* name;
    bool ready;
    std::function<void(const Exam&)> arrange;
    Step shown;
    QStringList print;
    QStringList correct;
    QString cta;
  };
  // The directories depend on the exam, which is made inside the loop, so the cases get them
  // through functions and not as fixed paths.
  const auto print = [this](const Exam& e) { return directories().getPrintDirPath(e); };
  const auto scans = [this](const Exam& e) { return directories().getScansDirPath(e); };
  // In reading order: the first button stands to the right of the second, or above it.
  const QString printButtons[] = {QStringLiteral("[طباعة]"), QStringLiteral("[طباعة لبعض الطلاب]")};
  const QString keyRow = QStringLiteral("مفتاح الإجابة · ملف المفتاح موجود · ملف واحد › ✕");
  const QStringList nothingScanned = {"○ " + kRowsNothingScanned,
                                      QStringLiteral("[صوّر الأوراق وابدأ التصحيح]")};
  const QString hint = "! " + kRowsNotExported + QStringLiteral(" / فتح المصمم");
  const QString continueButton = QStringLiteral("[تابع التصوير]");
  // The date is the sheet file's last change, written day/month/year, so cases expecting this row
  // date their file 7 March 2024.
  const QString studentsRow = QStringLiteral("أوراق الطلاب · 07/03/2024 · ورقة واحدة › ✕");

  const std::vector<Case> cases = {
      {"a fresh exam",
       false,
       [](const Exam&) {},
       Step::design,
       {hint},
       nothingScanned,
       QStringLiteral("أكمل التصميم")},
      {"students, test sheets and old files",
       true,
       [&](const Exam& e) {
         rowsWriteDatedFile(print(e) / "answer_key.pdf", day(2024, 3, 5));
         rowsWriteDatedFile(print(e) / "أوراق_الطباعة.pdf", day(2024, 3, 7));
         // A second answer file, a day newer than answer_key.pdf. The key row still counts one
         // file, and the students' row still counts one sheet, dated the 7th.
         rowsWriteDatedFile(print(e) / "نموذج_الإجابة.pdf", day(2024, 3, 6));
         rowsWriteDatedFile(print(e) / "أوراق_اختبار_OMR" / "t1.pdf", day(2023, 12, 31));
         // Older than t1.pdf, so the row must count two sheets and show the newer date,
         // 31/12/2023, whatever order the directory lists them in.
         rowsWriteDatedFile(print(e) / "أوراق_اختبار_OMR" / "t2.pdf", day(2023, 11, 9));
         // Lies in the exam's own folder and not in the print directory, which puts it under the
         // old print files. It is written without a fixed date, and the expected row has an empty
         // subtitle.
         writeFolderFile(directories().getExamFolderPath(e) / "قديم.pdf");
       },
       Step::correct,
       {keyRow, QStringLiteral("أوراق الطلاب · 07/03/2024 · ورقة واحدة › ✕"),
        QStringLiteral("أوراق اختبار OMR (تجريبية) · 31/12/2023 · ورقتان › ✕"),
        QStringLiteral("ملفات طباعة قديمة ·  · ورقة واحدة › ✕"), printButtons[0], printButtons[1]},
       nothingScanned,
       QStringLiteral("صحّح الأوراق")},
      {"test sheets only",
       true,
       [&](const Exam& e) { rowsWriteDatedFile(print(e) / "أوراق_اختبار_OMR" / "t1.pdf", day(2024, 1, 2)); },
       Step::print,
       {QStringLiteral("أوراق اختبار OMR (تجريبية) · 02/01/2024 · ورقة واحدة › ✕"), printButtons[0],
        printButtons[1]},
       nothingScanned,
       QStringLiteral("طباعة الأوراق")},
      {"scanned, not corrected yet",
       true,
       [&](const Exam& e) {
         rowsWriteDatedFile(print(e) / "أوراق_الطباعة.pdf", day(2024, 3, 7));
         rowsWriteDatedFile(scans(e) / "p1.png", day(2024, 4, 1));
         // A png and a jpg both count as papers, and the later of the two days is shown,
         // 02/04/2024. The scans row opens but has no delete mark.
         rowsWriteDatedFile(scans(e) / "p2.jpg", day(2024, 4, 2));
       },
       Step::correct,
       {studentsRow, printButtons[0], printButtons[1]},
       {QStringLiteral("الأوراق الممسوحة · 02/04/2024 · ورقتان ›"), continueButton},
       QStringLiteral("صحّح الأوراق")},
      {"corrected from the scans folder, one student missing",
       true,
       [&](const Exam& e) {
         rowsWriteDatedFile(print(e) / "أوراق_الطباعة.pdf", day(2024, 3, 7));
         rowsWriteDatedFile(scans(e) / "p1.png", day(2024, 4, 2));
         saved_ = SavedScanSession{};
         saved_->id = "session-1";
         saved_->label = "تصحيح 2024-04-02 10:15";
         // The session came from the scans folder itself, so the expected lines have the result
         // row and no separate row for the scans.
         saved_->sourceFolder = scans(e).string();
         saved_->papers = {rowsPaper("p1.png", "s1", "B1", true), rowsPaper("p2.png", "s2", "B2", true)};
         // s1 and s2 have papers and s3 has none, which gives "2 of 3" in the result and one
         // missing row, for s3.
         roster_ = {rowsStudent("s1", "أحمد"), rowsStudent("s2", "بشرى"), rowsStudent("s3", "سلمى")};
       },
       Step::correct,
       {studentsRow, printButtons[0], printButtons[1]},
       {continueButton, QStringLiteral("النتيجة · 02/04/2024 · 2 من 3 › ✕"),
        QStringLiteral("# ما زال يحتاج قرارك"), QStringLiteral("سلمى · لا توجد ورقة له في أي دفعة · مفقودة")},
       QStringLiteral("النتائج والتصدير")},
      {"two unlinked papers and a duplicate, no roster",
       true,
       [&](const Exam& e) {
         rowsWriteDatedFile(print(e) / "أوراق_الطباعة.pdf", day(2024, 3, 7));
         saved_ = SavedScanSession{};
         saved_->id = "session-2";
         // A label with no date in it is expected in the row as it stands.
         saved_->label = "تصحيح يدوي";
         // a.png has no barcode and b.png has one that matched no student, which makes two
         // unlinked papers. c.png and d.png share B1, which counts as one duplicate, the extra
         // paper. The result row counts two papers, and with an empty roster it has no "of" total.
         saved_->papers = {rowsPaper("a.png", std::nullopt, std::nullopt, false),
                           rowsPaper("b.png", std::nullopt, "X9", false),
                           rowsPaper("c.png", "s1", "B1", true), rowsPaper("d.png", "s1", "B1", true)};
       },
       Step::correct,
       {studentsRow, printButtons[0], printButtons[1]},
       {continueButton, QStringLiteral("النتيجة · تصحيح يدوي · ورقتان › ✕"),
        QStringLiteral("# ما زال يحتاج قرارك"),
        QStringLiteral(
            "ورقتان غير مرتبطتين بطالب · الرمز غير مقروء أو غير مطابق — راجعها من «راجع الأوراق» · 2 ›"),
        QStringLiteral("ورقة واحدة مكررة · أكثر من ورقة بالرمز نفسه — راجعها من «راجع الأوراق» · 1 ›")},
       QStringLiteral("راجع الأوراق")},
      {"an unreadable saved correction, nothing scanned",
       true,
       [&](const Exam& e) {
         rowsWriteDatedFile(print(e) / "أوراق_الطباعة.pdf", day(2024, 3, 7));
         // With no scans beside it, the failed load brings no hint: the step looks the same as
         // when nothing was scanned.
         savedFails_ = true;
       },
       Step::correct,
       {studentsRow, printButtons[0], printButtons[1]},
       nothingScanned,
       QStringLiteral("صحّح الأوراق")},
      {"an unreadable saved correction beside scans",
       true,
       [&](const Exam& e) {
         rowsWriteDatedFile(print(e) / "أوراق_الطباعة.pdf", day(2024, 3, 7));
         rowsWriteDatedFile(scans(e) / "p1.png", day(2024, 4, 2));
         // Here there are scans to show, so the failure appears above them as a hint with a retry
         // action.
         savedFails_ = true;
       },
       Step::correct,
       {studentsRow, printButtons[0], printButtons[1]},
       {QStringLiteral("! تعذر تحميل نتيجة التصحيح المحفوظة. / إعادة المحاولة"),
        QStringLiteral("الأوراق الممسوحة · 02/04/2024 · ورقة واحدة ›"), continueButton},
       QStringLiteral("صحّح الأوراق")},
  };

  // Numbers the exams e1, e2 and so on, with matching names, so that no case reads files left by
  // an earlier one; the fixture is set up once for the whole loop.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases change these fixture members through arrange. Without the reset, the session of
    // one case would show up in the next.
    saved_.reset();
    roster_.clear();
    savedFails_ = false;
    ++n;
    // The outer optional says that a value is given for the field, and the inner one is the value
    // itself.
    const Exam exam = sampleExam("e" + std::to_string(n), std::string("امتحان ") + std::to_string(n), "علوم",
                                 "الثالث", 10, c.ready)
                          .copyWith({.scopeNodeId = std::optional<std::optional<std::string>>("n1")});
    // Comes before open() so that the page finds the files and the saved session when it loads.
    c.arrange(exam);
    open(exam, 1280);
    ASSERT_NE(page_->stepsView(), nullptr);
    EXPECT_EQ(page_->stepsView()->shownStep(), c.shown);
    // Each entry ties a tile to the object name of its detail and to the lines expected there. The
    // lists go by pointer, so they are not copied.
    for (const auto& [tile, detail, expected] : {std::tuple{"stepTile_2", "printDetail", &c.print},
                                                 std::tuple{"stepTile_3", "correctDetail", &c.correct}}) {
      QTest::mouseClick(window_->findChild<QPushButton*>(tile), Qt::LeftButton);
      settle();
      EXPECT_EQ(rowsDetailLines(window_->findChild<QWidget*>(detail)), *expected) << "wide " << detail;
    }

    // The same page is made narrow, not opened again, so this also covers the change of layout
    // while it is in use. Its geometry is set by hand to follow the window.
    resizeWindow(420, 800);
    page_->setGeometry(window_->rect());
    settle();
    auto* cta = window_->findChild<QPushButton*>("stepsCta");
    ASSERT_NE(cta, nullptr);
    EXPECT_EQ(cta->text(), c.cta);
    for (const auto& [tile, detail, expected] : {std::tuple{"stepTile_2", "printDetail", &c.print},
                                                 std::tuple{"stepTile_3", "correctDetail", &c.correct}}) {
      QTest::mouseClick(window_->findChild<QPushButton*>(tile), Qt::LeftButton);
      settle();
      // In the compact layout a tile opens its detail as a route, so the detail is looked up
      // inside the route and not in the window.
      auto* route = window_->findChild<veskar::kit::PageRoute*>();
      ASSERT_NE(route, nullptr) << "compact " << detail;
      EXPECT_EQ(rowsDetailLines(route->findChild<QWidget*>(detail)), *expected) << "compact " << detail;
      // The route has to go before the next tile is clicked, or the next lookup could find this
      // one again.
      route->pop();
      settle();
    }
    closePage();
  }
}

// A class of 300 with no paper yet but one: only the missing students' rows in view are
// made, and the others as the step scrolls to them. Each name stands at the row's start as
// it reads alone (a Latin name that ends in a sign keeps its sign at its end), and a name
// longer than its row is cut with "…" at its own end.
TEST_F(ExamFolderPageTest, AClassOfThreeHundredShowsItsMissingRowsInViewWithTheirNamesAsTyped) {
  const QString longLatin =
      QStringLiteral("Alexander Maximilian Montgomery-Fitzgerald of the Northern Highlands "
                     "and the Western Isles, Third Son of the House of Abercrombie Jr.");
  QStringList names = veskar::testing::latinNamesEndingInSigns() + veskar::testing::arabicNamesBesideThem();
  // Placed second, near the top, where its row is likely to be among those made at once. The loop
  // below skips names that have no row.
  names.insert(1, longLatin);
  for (int i = 0; i < 300; ++i) {
    // Past the special names the students are numbered from 1, so index 299 becomes "طالب رقم
    // 300", the row looked for after scrolling.
    const QString name = i < names.size() ? names[i] : QStringLiteral("طالب رقم %1").arg(i + 1);
    roster_.push_back(rowsStudent("s" + std::to_string(i), name.toStdString()));
  }
  saved_ = SavedScanSession{};
  saved_->id = "session-1";
  saved_->label = "تصحيح 2024-04-02 10:15";
  // s-away is not in the roster, whose ids run from s0 to s299, so this paper leaves all 300
  // students missing.
  saved_->papers = {rowsPaper("p1.png", "s-away", "B1", true)};
  const Exam exam = sampleExam("e1", "امتحان", "علوم", "الثالث", 10, true)
                        .copyWith({.scopeNodeId = std::optional<std::optional<std::string>>("n1")});
  open(exam, 1280);
  ASSERT_EQ(page_->stepsView()->shownStep(), Step::correct);
  const auto rows = [this] { return window_->findChildren<SectionRow*>().size(); };
  EXPECT_LT(rows(), 40u) << "the rows in view, not 300";

  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    SectionRow* row = rowTitled(name);
    if (row == nullptr) continue; // below the view
    auto* title = row->findChild<veskar::kit::LineClampLabel*>("sectionRowTitle");
    ASSERT_NE(title, nullptr);
    const QImage shot = title->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Stays -1 when nothing is drawn, so an empty label fails the check below.
    int right = -1;
    const auto inked = veskar::testing::inkAgainstCorner(shot, 120);
    for (int x = 0; x < shot.width(); ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (inked(x, y)) right = std::max(right, x);
    // Ink must reach the last four columns: in a label 300 wide, a column from 296 to 299.
    EXPECT_GE(right, shot.width() - 4) << "the name stands at the start of the Arabic row";
    if (name == longLatin) {
      EXPECT_TRUE(title->isElided());
      // A Latin name reads left to right, so its end, and with it the mark, is at the right edge
      // even in an Arabic row. The width of "…" in the label's own font tells the helper what size
      // of mark to look for.
      EXPECT_EQ(
          veskar::testing::drawnShortMarkEnd(shot, title->fontMetrics().horizontalAdvance(QChar(0x2026))),
          Qt::RightEdge)
          << "the Latin name's own end";
    } else {
      EXPECT_FALSE(title->isElided());
      EXPECT_TRUE(veskar::testing::misreadNames(veskar::testing::drawnLines(title), {name}).isEmpty());
    }
  }

  auto* detail = window_->findChild<QScrollArea*>("correctDetail");
  ASSERT_NE(detail, nullptr);
  // Jumps straight to the end, so the rows between need not be made on the way.
  detail->verticalScrollBar()->setValue(detail->verticalScrollBar()->maximum());
  settle();
  SectionRow* last = rowTitled(QStringLiteral("طالب رقم 300"));
  ASSERT_NE(last, nullptr) << "the last row is made as the step scrolls to it";
  EXPECT_EQ(last->endText(), QStringLiteral("مفقودة"));
  // The looser bound leaves room for rows made before the scroll, but stays far below 300.
  EXPECT_LT(rows(), 80u);

  resizeWindow(1200, 800);
  page_->setGeometry(window_->rect());
  settle();
  EXPECT_LT(rows(), 80u) << "a resize makes no row it does not show";
}

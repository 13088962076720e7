#include "reports/results_export_service.h"
#include "reports/services/grades_sheet_pdf_service.h"
#include "reports/services/reports_results_export.h"
#include "store/app_directories.h"
#include "store/preferences_store.h"
#include "support/results_fixture.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar::reports {
namespace {

namespace fs = std::filesystem;
using correction::ResultsFilter;
using testing::results::fixture;

const DateTime kNow = DateTime::fromEpochMilliseconds(1'765'000'000'000);

// The text of every page, in compatibility form (shaped Arabic comes back as
// presentation forms) with the spaces and line ends dropped, as extraction spaces runs
// freely and a cell's wrapped lines come back as lines.
std::vector<QString> pageTexts(const QByteArray& pdf) {
  QBuffer buffer;
  buffer.setData(pdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  std::vector<QString> pages;
  for (int p = 0; p < document.pageCount(); ++p)
    pages.push_back(document.getAllText(p)
                        .text()
                        .normalized(QString::NormalizationForm_KC)
                        .remove(' ')
                        .remove('\n')
                        .remove('\r'));
  return pages;
}

// Extraction gives marks and brackets in an order of its own: both sides drop them.
QString gradesSheetPlain(QString text) {
  text.remove(' ');
  text.remove(QRegularExpression(QStringLiteral("[\\x{064B}-\\x{0652}()]")));
  return text;
}

bool gradesSheetHas(const QString& page, const QString& text) {
  const bool found = gradesSheetPlain(page).contains(gradesSheetPlain(text));
  if (!found && qEnvironmentVariableIsSet("VESKAR_DUMP_TEXT")) qWarning("%s", qPrintable(page));
  return found;
}

std::vector<model::ScannedPaper> manyPapers(int count) {
  const auto f = fixture();
  std::vector<model::ScannedPaper> papers;
  for (int i = 0; i < count; ++i) {
    auto p = f.papers[0];
    p.matchedStudent->name = "طالب " + std::to_string(i + 1);
    papers.push_back(p);
  }
  return papers;
}

// The heights in points of the table's rows on the first page, from the grid's lines
// along the inside of the table's left edge, drawn at two pixels a point.
std::vector<double> gradesSheetRowHeights(const QByteArray& pdf) {
  QBuffer buffer;
  buffer.setData(pdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  QImage page(1191, 1684, QImage::Format_RGB32);
  page.fill(Qt::white); // the rendering leaves the paper transparent
  QPainter(&page).drawImage(0, 0, document.render(0, page.size()));
  const int x = 2 * 32 + 6; // past the table's left edge, the 32-point margin
  std::vector<int> lines;
  for (int y = 0; y < page.height(); ++y) {
    if (qGray(page.pixel(x, y)) >= 215) continue; // the paper, the header's fill, the shading
    if (lines.empty() || y > lines.back() + 2) lines.push_back(y);
  }
  std::vector<double> heights;
  for (std::size_t i = 1; i < lines.size(); ++i)
    heights.push_back((lines[i] - lines[i - 1]) / 2.0);
  return heights;
}

QByteArray build(const std::vector<model::ScannedPaper>& papers, const ContextByStudent& contexts = {},
                 const CommitteeNames& committees = {}, std::optional<model::ExamCanvasConfig> config = {},
                 int* pages = nullptr, std::optional<QByteArray> logo = {}) {
  return GradesSheetPdfService::buildPdf(loadReportTheme(), committees, config ? *config : fixture().config,
                                         contexts, ResultsFilter::all, logo, papers, pages);
}

TEST(GradesSheet, RowsOfEveryKindOfPaper) {
  const auto f = fixture();
  const auto rows = buildGradeRows({{"ali", "لجنة ١"}}, f.config, f.contexts, ResultsFilter::all,
                                   inRosterOrder(f.papers, f.contexts));
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].name, "عمر سعيد"); // roster order: class A first
  EXPECT_EQ(rows[0].total, 0.0);
  EXPECT_EQ(rows[0].notes, "غاش");
  EXPECT_EQ(rows[2].committee, "لجنة ١");
  EXPECT_EQ(rows[2].classLine, "ب");
  const auto unscored =
      std::find_if(rows.begin(), rows.end(), [](const GradeRow& r) { return r.name == "منى علي"; });
  EXPECT_FALSE(unscored->total);
  EXPECT_FALSE(unscored->essaySubtotal);
  EXPECT_EQ(rows.back().name, "9999");

  store::StudentWithContext c;
  for (const char* name : {"المرحلة", "الأول", "أ"}) {
    model::OrgNode node;
    node.name = name;
    c.path.push_back(node);
  }
  EXPECT_EQ(classLineOf(c), "الأول · أ");
  const model::OrgNode top = c.path[0];
  c.path.insert(c.path.begin(), top);
  EXPECT_EQ(classLineOf(c), "الأول · أ");
  c.path.resize(1);
  EXPECT_EQ(classLineOf(c), "المرحلة");
  c.path.push_back(c.path[0]);
  c.path.back().name = "الأول";
  EXPECT_EQ(classLineOf(c), "الأول");
}

TEST(GradesSheet, ManyRowsRepeatTheHeaderAndCountThePages) {
  int pageCount = 0;
  const auto pages = pageTexts(build(manyPapers(60), {}, {}, {}, &pageCount));
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(static_cast<int>(pages.size()), pageCount);
  const QString n = arabicDigits(QString::number(pages.size()));
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EXPECT_TRUE(gradesSheetHas(pages[p], "اسم الطالب")) << p;
    EXPECT_TRUE(gradesSheetHas(pages[p], "ملاحظات")) << p;
    EXPECT_TRUE(gradesSheetHas(pages[p], "صفحة " + arabicDigits(QString::number(p + 1)) + " من " + n))
        << pages[p].toStdString();
  }
  EXPECT_TRUE(gradesSheetHas(pages.back(), "المدقق"));
  const auto one = pageTexts(build(manyPapers(3)));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(gradesSheetHas(one[0], "صفحة ١ من ١")) << one[0].toStdString();
}

TEST(GradesSheet, TheSignatureBlockIsNeverSplit) {
  // Around the row count that fills a page, the three roles always share one page.
  for (int count = 28; count <= 40; count += 2) {
    const auto pages = pageTexts(build(manyPapers(count)));
    int marker = -1, checker = -1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      if (gradesSheetHas(pages[p], "اسم المصحح")) marker = static_cast<int>(p);
      if (gradesSheetHas(pages[p], "اسم المدقق")) checker = static_cast<int>(p);
    }
    EXPECT_GE(marker, 0) << count;
    EXPECT_EQ(marker, checker) << count << " rows";
  }
}

TEST(GradesSheet, ColumnsFollowTheClassesCommitteesAndEssays) {
  const auto f = fixture();
  // One class only: no class column, the class in the subtitle.
  const std::vector<model::ScannedPaper> classB = {f.papers[0], f.papers[4]};
  auto page = pageTexts(build(classB, f.contexts)).at(0);
  EXPECT_TRUE(gradesSheetHas(page, "•ب")) << page.toStdString();
  EXPECT_FALSE(gradesSheetHas(page, "الفصل"));
  EXPECT_FALSE(gradesSheetHas(page, "اللجنة"));
  EXPECT_TRUE(gradesSheetHas(page, "٢٠ / الدرجة"));
  // Two classes: the leaf tier's column; a committee name brings the committee column.
  page = pageTexts(build(f.papers, f.contexts, {{"ali", "لجنة ٢"}})).at(0);
  EXPECT_TRUE(gradesSheetHas(page, "الفصل"));
  EXPECT_TRUE(gradesSheetHas(page, "اللجنة"));
  EXPECT_TRUE(gradesSheetHas(page, "الصف الأول"))
      << page.toStdString(); // the exam's class name in the subtitle
  // Essays anywhere: objective, essay and the total out of the maximum.
  auto withEssay = f.papers;
  model::SectionScore essay;
  essay.sectionId = "e1";
  essay.sectionType = "essay";
  essay.score = 4;
  withEssay[6].scoring->sectionScores.emplace("e1",
                                              std::move(essay)); // on the key paper, which is not listed
  page = pageTexts(build(withEssay)).at(0);
  EXPECT_TRUE(gradesSheetHas(page, "موضوعي"));
  EXPECT_TRUE(gradesSheetHas(page, "مقالي"));
  // "٢٠ / المجموع": extraction may put the number on either side of the slash.
  EXPECT_TRUE(gradesSheetHas(page, "المجموع"));
  EXPECT_TRUE(gradesSheetHas(page, "٢٠/") || gradesSheetHas(page, "/٢٠"));
  // A maximum of 0: the bare header.
  auto config = f.config;
  config.totalGrade = 0;
  auto unscored = std::vector<model::ScannedPaper>{f.papers[4]};
  page = pageTexts(build(unscored, {}, {}, config)).at(0);
  EXPECT_TRUE(gradesSheetHas(page, "الدرجة"));
  EXPECT_FALSE(gradesSheetHas(page, "/الدرجة"));
}

TEST(GradesSheet, VoidedAndUnscoredCells) {
  const auto f = fixture();
  auto numbered = f.papers[1]; // absent, scored 5
  numbered.matchedStudent->academicNumber = "S-44";
  numbered.detection.detectedBarcode.reset();
  const auto page = pageTexts(build({numbered, f.papers[4]})).at(0);
  EXPECT_TRUE(gradesSheetHas(page, "غائب"));
  EXPECT_TRUE(gradesSheetHas(page, "٠"));
  EXPECT_FALSE(gradesSheetHas(page, "44"));
  EXPECT_FALSE(gradesSheetHas(page, "٤٤"));
  EXPECT_FALSE(gradesSheetHas(page, "٥")); // the recorded 5 is never shown
}

TEST(GradesSheet, HeaderOnlyWithANameOrALogo) {
  const auto f = fixture();
  auto config = f.config;
  config.paperSettings.schoolName = "مدرسة النور";
  for (const auto& text : pageTexts(build(manyPapers(60), {}, {}, config)))
    EXPECT_TRUE(gradesSheetHas(text, "مدرسة النور"));
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  const QByteArray withLogo = build(manyPapers(60), {}, {}, f.config, nullptr, png);
  const QByteArray without = build(manyPapers(60));
  EXPECT_GT(withLogo.size(), without.size());
  for (const auto& text : pageTexts(without))
    EXPECT_FALSE(gradesSheetHas(text, "مدرسة"));
}

TEST(GradesSheet, EmptySelectionStillHasTheTableHeaderAndSignatures) {
  const auto f = fixture();
  const auto page = pageTexts(GradesSheetPdfService::buildPdf(loadReportTheme(), {}, f.config, {},
                                                              ResultsFilter::damaged, {}, {f.papers[0]}))
                        .at(0);
  EXPECT_TRUE(gradesSheetHas(page, "اسم الطالب"));
  EXPECT_TRUE(gradesSheetHas(page, "الفصل")); // no rows: no common class
  EXPECT_TRUE(gradesSheetHas(page, "اسم المراجع"));
}

TEST(GradesSheet, ExportNamesAndPlacesTheFile) {
  const auto f = fixture();
  testing::TempFolder tmp("veskar-grades");
  auto prefs = store::PreferencesStore::open(tmp / "support");
  store::AppDirectories dirs;
  dirs.initialize({tmp / "support", tmp / "Documents"}, *prefs);
  correction::CorrectionArgs args;
  args.config = f.config;
  args.databaseId = testing::results::kSchool;
  ReportSources sources;
  sources.directories = &dirs;
  sources.clock = [] { return kNow; };
  ReportsResultsExport exports(args, nullptr, sources);
  auto future = exports.exportGradesSheet(ResultsFilter::voided, f.papers);
  future.waitForFinished();
  const fs::path file = future.result();
  EXPECT_EQ(file, dirs.getReportsPath("مدرسة") /
                      fs::u8path("كشف درجات - غائب وغاش " + kNow.toFileNameStamp() + ".pdf"));
  QPdfDocument document;
  ASSERT_EQ(document.load(QString::fromStdString(file.string())), QPdfDocument::Error::None);
  EXPECT_NEAR(document.pagePointSize(0).width(), 595.28, 0.5);
  EXPECT_NEAR(document.pagePointSize(0).height(), 841.89, 0.5);

  // A missing font: an error and no file.
  sources.fonts.regular = tmp / "missing.ttf";
  auto failed = ReportsResultsExport(args, nullptr, sources).exportGradesSheet(ResultsFilter::all, f.papers);
  EXPECT_THROW(failed.waitForFinished(), ReportFontError);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(GradesSheet, AClassOfSeveralWordsWrapsWholeAndItsRowGrows) {
  // Stage, grade and class: the cells read "الصف الثالث المتوسط · فصل أ" and "… · فصل ب",
  // in a column narrowed by the committee column.
  auto f = fixture();
  const auto stage = testing::results::node("st", std::nullopt, 0, "المرحلة المتوسطة", 0);
  for (auto& [id, context] : f.contexts) {
    if (context.path.size() != 2) continue;
    context.path.front().name = "الصف الثالث المتوسط";
    context.path.back().name = "فصل " + context.path.back().name;
    context.path.insert(context.path.begin(), stage);
  }
  // Ali (class B), Sara (A), Omar (A), Mona (B).
  const std::vector<model::ScannedPaper> papers = {f.papers[0], f.papers[1], f.papers[2], f.papers[4]};
  const QByteArray pdf = build(papers, f.contexts, {{"ali", "لجنة ١"}});
  const ReportTheme theme = loadReportTheme();
  ASSERT_GT(textWidth(theme.font(9.5), "الصف الثالث المتوسط · فصل ب"), (kPageWidth - 64) * 2 / 11.8 - 10)
      << "the class is wider than its cell";
  const QString page = pageTexts(pdf).at(0);
  for (const char* name : {"الصف الثالث المتوسط · فصل أ", "الصف الثالث المتوسط · فصل ب"})
    EXPECT_TRUE(gradesSheetHas(page, name)) << "whole, not cut: " << page.toStdString();
  EXPECT_FALSE(page.contains(QChar(0x2026))) << page.toStdString();
  const auto heights = gradesSheetRowHeights(pdf);
  ASSERT_EQ(heights.size(), 5u) << "the header row and four rows";
  // Every row holds its class on two lines or more: far above the 19 points of one line.
  for (std::size_t row = 1; row < heights.size(); ++row) {
    EXPECT_GT(heights[row], 28) << "row " << row;
    EXPECT_NEAR(heights[row], heights[1], 1) << "row " << row;
  }
}

} // namespace
} // namespace veskar::reports

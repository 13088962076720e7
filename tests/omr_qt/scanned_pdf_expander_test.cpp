/*
 * Checks the expansion of scanned PDFs into JPEG pages by writing small PDFs into temporary
 * folders, expanding them, and looking at the files, progress calls, user messages and log lines
 * that result. Most tests call the blocking expandHere, so what it returns and what lies in the
 * folder can be compared straight after the call; expand is tested once, through its future and
 * the event loop. Page size, page names and message texts come from helpers that are also called
 * directly, without a PDF. One unreadable PDF among several must cost only its own pages, while an
 * output folder that cannot be made fails the whole call.
 */
#include "core/bidi.h"
#include "omr/pdf/scanned_page_job.h"
#include "omr/services/scanned_pdf_expander.h"
#include "support/damaged_pdfs.h"
#include "support/drawn_order.h"
#include "support/log_capture.h"
#include "support/long_file_names.h"
#include "support/wait.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stop_token>

using namespace veskar;
using namespace veskar::omr;
using veskar::testing::LogCapture;

namespace {

// At 150 dpi with no margins an A4 page is about 1240 by 1754 units, so the black square from 100
// to 400 has its centre at 250, 250, a point the tests look up again in the rendered image. The
// painter is declared after the writer and so ends first, which completes the file before the
// function returns.
void writePdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setResolution(150);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&writer);
  for (int i = 0; i < pages; ++i) {
    // The writer already stands on its first page when painting begins, so a new page is asked for
    // only between pages; without the check the PDF would open with a blank one.
    if (i > 0) writer.newPage();
    p.fillRect(QRect(100, 100, 300, 300), Qt::black);
    p.drawText(QPoint(600, 600), QString("page %1").arg(i + 1));
  }
}

} // namespace

TEST(ScannedPdfExpander, NoPdfsCreateNothing) {
  QTemporaryDir dir;
  // An empty list returns before the output folder is made, so a call with nothing to expand
  // leaves no trace on disk.
  EXPECT_TRUE(ScannedPdfExpander::expandHere({}, dir.filePath("out")).isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("out")));
}

TEST(ScannedPdfExpander, PagesAreNumberedAndProgressCountsAcrossPdfs) {
  QTemporaryDir dir;
  // Two folders are needed to hold two PDFs of the same name, which then compete for the same page
  // names in the single output folder.
  QDir().mkpath(dir.filePath("a"));
  QDir().mkpath(dir.filePath("b"));
  writePdf(dir.filePath("a/class3.pdf"), 3);
  writePdf(dir.filePath("b/class3.pdf"), 2);
  std::vector<std::pair<int, QString>> progress;
  const QStringList out = ScannedPdfExpander::expandHere(
      {dir.filePath("a/class3.pdf"), dir.filePath("b/class3.pdf")}, dir.filePath("scans"),
      [&](int n, const QString& name) { progress.emplace_back(n, name); });

  QStringList names;
  for (const auto& p : out)
    names << QFileInfo(p).fileName();
  // The second PDF of the same name keeps its own pages instead of replacing the first one's.
  EXPECT_EQ(names, QStringList({"class3_p0001.jpg", "class3_p0002.jpg", "class3_p0003.jpg",
                                "class3_2_p0001.jpg", "class3_2_p0002.jpg"}));
  ASSERT_EQ(progress.size(), 5u);
  // The count runs on over both PDFs: entry 3 is the first page of the second one and reports 3 +
  // 1 = 4, not 1 again.
  EXPECT_EQ(progress[0], std::make_pair(1, QString("class3.pdf")));
  EXPECT_EQ(progress[3].first, 4);

  const QImage first(out[0]);
  ASSERT_FALSE(first.isNull());
  // A4 is 595.28 by 841.89 points; at 170 dpi that gives 1405.5 by 1987.8 pixels, and the
  // tolerance of 2 leaves room for rounding.
  EXPECT_NEAR(first.width(), 1405, 2);
  EXPECT_NEAR(first.height(), 1988, 2);
  // The centre of the black square, 250 of 1240 across and 250 of 1754 down, lands near pixel 283,
  // 283. Below 60 rather than exactly 0 allows for the loss of JPEG compression.
  EXPECT_LT(qGray(first.pixel(first.width() * 250 / 1240, first.height() * 250 / 1754)), 60);
}

TEST(ScannedPdfExpander, ABadPdfIsSkippedAndTheNextStillExpands) {
  QTemporaryDir dir;
  QFile bad(dir.filePath("broken.pdf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is not a pdf");
  bad.close();
  writePdf(dir.filePath("good.pdf"), 1);
  // The capture starts before the call, so the single line expected below also proves that the
  // good PDF logs nothing.
  LogCapture log;
  const QStringList out = ScannedPdfExpander::expandHere(
      {dir.filePath("broken.pdf"), dir.filePath("good.pdf")}, dir.filePath("scans"));
  ASSERT_EQ(out.size(), 1);
  EXPECT_TRUE(out[0].endsWith("good_p0001.jpg"));
  ASSERT_EQ(log.lines.size(), 1u);
  // A prefix test: rfind with start 0 can match only at the beginning. The reason after the colon
  // is left open, since only the level, the wording and the path are fixed here.
  EXPECT_EQ(log.lines[0].rfind(
                "[warn] Failed to expand scanned PDF " + dir.filePath("broken.pdf").toStdString() + ": ", 0),
            0u);
}

TEST(ScannedPdfExpander, AStopWritesNoFurtherPageNorPdf) {
  // The program ending while a closed page's PDFs are still expanded.
  QTemporaryDir dir;
  writePdf(dir.filePath("a.pdf"), 3);
  writePdf(dir.filePath("b.pdf"), 1);
  std::stop_source ending;
  const QStringList out = ScannedPdfExpander::expandHere(
      {dir.filePath("a.pdf"), dir.filePath("b.pdf")}, dir.filePath("scans"),
      [&](int pages, const QString&) {
        // The stop is asked for from inside the progress call of page 2, while the first PDF still
        // has a page to go. It must hold back both page 3 of a.pdf and all of b.pdf.
        if (pages == 2) ending.request_stop();
      },
      {}, ScannedPdfExpander::kMaxPagesPerPdf, ending.get_token());
  // Pages finished before the stop are still returned and stay on disk; a stop is not a failure
  // and does not throw.
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(QDir(dir.filePath("scans")).entryList(QDir::Files), QStringList({"a_p0001.jpg", "a_p0002.jpg"}));
}

TEST(ScannedPdfExpander, AnUncreatableFolderFailsTheCall) {
  QTemporaryDir dir;
  writePdf(dir.filePath("good.pdf"), 1);
  // A plain file takes the place of the parent folder, so "plain/out" cannot be created whatever
  // rights the user running the test has.
  QFile file(dir.filePath("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_THROW(ScannedPdfExpander::expandHere({dir.filePath("good.pdf")}, dir.filePath("plain/out")),
               PdfExpansionError);
}

TEST(ScannedPdfExpander, ExpandRunsOffTheCallingThreadAndReportsProgressOnIt) {
  QTemporaryDir dir;
  writePdf(dir.filePath("s.pdf"), 2);
  // The context belongs to the test's thread and decides where progress is delivered. The callback
  // can therefore write to the plain variables above without a lock.
  QObject context;
  std::vector<int> counts;
  bool onCaller = true;
  auto future = ScannedPdfExpander::expand(
      {dir.filePath("s.pdf")}, dir.filePath("scans"),
      [&](int n, const QString&) {
        counts.push_back(n);
        // Once one call arrives on another thread the flag stays false, so a later correct call
        // cannot hide it.
        onCaller = onCaller && QThread::currentThread() == context.thread();
      },
      &context);
  // Both conditions are waited for, because a finished future does not by itself show that both
  // progress calls have been delivered.
  veskar::test::waitUntil([&] { return future.isFinished() && counts.size() == 2; });
  EXPECT_EQ(future.result().size(), 2);
  EXPECT_TRUE(onCaller);
}

// A page is rendered at the size it is kept: 170 dpi, its longer side at most 2000
// pixels, whatever size the page declares.
TEST(ScannedPdfExpander, PagesAreRenderedAtTheSizeTheyAreKept) {
  struct Case {
    const char* name;
    double width, height; // points
    // No value means that the page has no usable size and is not to be rendered.
    std::optional<PixelSize> size;
  };
  // Every ordered comparison with NaN is false, so a check such as width <= 0 alone would let it
  // through; infinity passes that check as well.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The limit shrinks both sides by one factor: 3000 by 2000 becomes 2000 by 1333. The hair-thin
  // page would shrink to 0.14 pixel and is lifted to 1, while 0.1 point is only 0.24 pixel at 170
  // dpi even before shrinking and gives no size. The absurd size keeps its 2:1 shape, which fails
  // if pixels are turned into integers before the limit is applied.
  const Case cases[] = {
      {"A4", 595.2756, 841.8898, PixelSize{1406, 1988}},
      {"3000 x 2000 pixels", 3000 * 72.0 / 170, 2000 * 72.0 / 170, PixelSize{2000, 1333}},
      {"tall strip", 100, 20000, PixelSize{10, 2000}},
      {"largest PDF page", 14400, 14400, PixelSize{2000, 2000}},
      {"absurd size", 1e300, 5e299, PixelSize{2000, 1000}},
      {"hair-thin", 14400, 1, PixelSize{2000, 1}},
      {"thinner than a pixel", 14400, 0.1, std::nullopt},
      {"no area", 0, 841, std::nullopt},
      {"negative", -595, 841, std::nullopt},
      {"not a number", nan, 841, std::nullopt},
      {"infinite", inf, 841, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scannedPageRenderSize(c.width, c.height, 170, 2000), c.size) << c.name;
}

TEST(ScannedPdfExpander, TheLargestPageAPdfAllowsBecomesOneKeptSizeImage) {
  QTemporaryDir dir;
  {
    // The inner block ends the painter and the writer, so the PDF is complete before it is
    // expanded.
    QPdfWriter writer(dir.filePath("huge.pdf"));
    // At 72 dpi one unit is one point, so the rectangle of 7200 covers exactly the left half of
    // the page of 14400.
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(14400, 14400), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    p.fillRect(QRect(0, 0, 7200, 14400), Qt::black);
  }
  const QStringList out = ScannedPdfExpander::expandHere({dir.filePath("huge.pdf")}, dir.filePath("scans"));
  ASSERT_EQ(out.size(), 1);
  const QImage page(out[0]);
  EXPECT_EQ(page.size(), QSize(2000, 2000));
  // 14400 points shrink to 2000 pixels, which puts the edge of the black half at 1000. Column 500
  // must be dark and column 1500 light, so the whole page was scaled and not cut off.
  EXPECT_LT(qGray(page.pixel(500, 1000)), 60);
  EXPECT_GT(qGray(page.pixel(1500, 1000)), 200);
}

// A PDF of more pages than one scanner batch holds is left out whole, and the user is
// told why; the PDFs beside it expand as usual.
TEST(ScannedPdfExpander, APdfOfTooManyPagesIsLeftOutAndTheUserIsTold) {
  QTemporaryDir dir;
  {
    // Tiny pages: quick to render, should the bound ever be missed.
    QPdfWriter writer(dir.filePath("scan.pdf"));
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(10, 10), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    // The first page exists without a call, so 1000 further ones make 1001, the smallest number
    // that must be refused.
    for (int i = 1; i <= ScannedPdfExpander::kMaxPagesPerPdf; ++i)
      writer.newPage();
  }
  writePdf(dir.filePath("two.pdf"), 2);
  writePdf(dir.filePath("three.pdf"), 3);
  QStringList told;
  const auto tell = [&](const QString& message) { told << message; };
  LogCapture log;
  EXPECT_TRUE(
      ScannedPdfExpander::expandHere({dir.filePath("scan.pdf")}, dir.filePath("a"), {}, tell).isEmpty());
  ASSERT_EQ(told.size(), 1);
  // The message carries invisible direction characters around the name; they are taken out so that
  // the wording can be compared with plain text.
  EXPECT_EQ(QString::fromStdString(withoutBidiControls(told[0].toStdString())),
            "لم يُقرأ الملف «scan.pdf»: فيه 1001 صفحة، والحد 1000 صفحة لملف PDF واحد. قسّمه إلى ملفات أصغر.");
  told.clear();
  // The last argument lowers the limit to 2. The PDF of 3 pages is refused and the one of exactly
  // 2 is accepted, so the limit itself is still allowed; the refused one comes first to show that
  // the loop goes on after it.
  const QStringList out = ScannedPdfExpander::expandHere({dir.filePath("three.pdf"), dir.filePath("two.pdf")},
                                                         dir.filePath("b"), {}, tell, 2);
  EXPECT_EQ(out.size(), 2);
  EXPECT_TRUE(out.value(0).endsWith("two_p0001.jpg"));
  EXPECT_EQ(told, QStringList{ScannedPdfExpander::tooManyPagesMessage("three.pdf", 3, 2)});
  // Only the two pages of two.pdf are there: the refusal comes before the first page of three.pdf
  // is written.
  EXPECT_EQ(QDir(dir.filePath("b")).entryList(QDir::Files).size(), 2);
}

// A PDF that gives no page (locked by a password, cut short by a copy, not a PDF at all)
// is told with its name and the reason, as one of too many pages is; the PDFs beside it
// expand as usual.
TEST(ScannedPdfExpander, APdfThatGivesNoPageIsToldWithTheReason) {
  QTemporaryDir dir;
  veskar::testing::writeLockedPdf(dir.filePath("locked.pdf"));
  veskar::testing::writeCutShortPdf(dir.filePath("cut.pdf"));
  QFile bad(dir.filePath("notes.pdf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is not a pdf");
  bad.close();
  writePdf(dir.filePath("good.pdf"), 2);
  QStringList told;
  LogCapture log;
  // The good PDF stands between the unreadable ones, so both going on after a failure and failing
  // after a success are covered. The messages are expected in the order of the input.
  const QStringList out = ScannedPdfExpander::expandHere(
      {dir.filePath("locked.pdf"), dir.filePath("cut.pdf"), dir.filePath("good.pdf"),
       dir.filePath("notes.pdf")},
      dir.filePath("scans"), {}, [&](const QString& message) { told << message; });
  EXPECT_EQ(out.size(), 2);
  ASSERT_EQ(told.size(), 3) << told.join("\n").toStdString();
  EXPECT_EQ(
      QString::fromStdString(withoutBidiControls(told[0].toStdString())),
      "لم يُقرأ الملف «locked.pdf»: هو محمي بكلمة مرور. احفظه من الماسح الضوئي دون كلمة مرور، ثم أضفه مرة "
      "أخرى.");
  // A PDF cut short and a file that was never a PDF are told with the same reason; only the
  // password has its own text here.
  EXPECT_EQ(told[1], ScannedPdfExpander::unreadMessage("cut.pdf", ScannedPdfExpander::Unread::damaged));
  EXPECT_EQ(told[2], ScannedPdfExpander::unreadMessage("notes.pdf", ScannedPdfExpander::Unread::damaged));
  EXPECT_EQ(QDir(dir.filePath("scans")).entryList(QDir::Files),
            QStringList({"good_p0001.jpg", "good_p0002.jpg"}));
}

// Each reason reads as one sentence about the file, named as it is written.
TEST(ScannedPdfExpander, EveryReasonNamesTheFile) {
  using Unread = ScannedPdfExpander::Unread;
  // The list is written by hand, so a new reason is tested only once it is added here.
  for (const Unread reason : {Unread::locked, Unread::lockedOtherwise, Unread::damaged, Unread::missing,
                              Unread::noPages, Unread::noPageImages}) {
    const QString message = ScannedPdfExpander::unreadMessage("20240305.pdf", reason);
    EXPECT_TRUE(message.startsWith(QStringLiteral("لم يُقرأ الملف «"))) << message.toStdString();
    const QString line = veskar::testing::drawnLine(message, QFont(), Qt::RightToLeft);
    // An empty list means that no name came out in the wrong order when the line was laid out from
    // right to left.
    EXPECT_EQ(veskar::testing::misreadNames({line}, {"20240305.pdf"}), QStringList()) << line.toStdString();
  }
  EXPECT_EQ(QString::fromStdString(
                withoutBidiControls(ScannedPdfExpander::partlyReadMessage("scan.pdf", 3, 10).toStdString())),
            "لم تُقرأ كل صفحات الملف «scan.pdf»: قُرئ منه 3 صفحات من أصل 10.");
}

// The pages of a PDF named near the file system's limit take names that fit, and two long
// names alike but at their ends keep their pages apart.
TEST(ScannedPdfExpander, PagesOfLongNamedPdfsFitAndStayApart) {
  // The ending "_p0001.jpg" takes 10 bytes, so a stem of 245 just reaches the limit of 255 and one
  // of 246 is the first that must be shortened.
  for (const std::size_t bytes : {std::size_t{200}, std::size_t{245}, std::size_t{246}, std::size_t{250}}) {
    const QString first = QString::fromStdString(veskar::testing::arabicFileName(bytes, "1"));
    const QString second = QString::fromStdString(veskar::testing::arabicFileName(bytes, "2"));
    const QString a = ScannedPdfExpander::pageFileName(ScannedPdfExpander::pageStem(first), 1);
    const QString b = ScannedPdfExpander::pageFileName(ScannedPdfExpander::pageStem(second), 1);
    // The limit counts UTF-8 bytes, not characters, and an Arabic letter takes two of them.
    EXPECT_LE(a.toUtf8().size(), 255) << bytes;
    // The two names differ only at the end, the very part that plain cutting would lose, and the
    // second PDF's pages would then take the first one's names.
    EXPECT_NE(a, b) << bytes;
  }
  QTemporaryDir dir;
  const QString name = QString::fromStdString(veskar::testing::arabicFileName(250, ".pdf"));
  writePdf(dir.filePath(name), 2);
  const QStringList out = ScannedPdfExpander::expandHere({dir.filePath(name)}, dir.filePath("scans"));
  ASSERT_EQ(out.size(), 2);
  for (const QString& page : out) {
    EXPECT_LE(QFileInfo(page).fileName().toUtf8().size(), 255);
    EXPECT_FALSE(QImage(page).isNull());
  }
}

// The refusal names the file as it is written, laid out in the right-to-left paragraph
// of a message: "20240305.pdf", not "pdf.20240305".
TEST(ScannedPdfExpander, TheRefusalNamesTheFileInItsOwnOrder) {
  // Digits, dots, hyphens and brackets take their direction from the text around them, so these
  // names are easily reordered inside an Arabic sentence.
  const QStringList names{"20240305.pdf", "05-03-2024_scan.pdf", "(Ali) Hassan..pdf"};
  for (const QString& name : names) {
    const QString line = veskar::testing::drawnLine(ScannedPdfExpander::tooManyPagesMessage(name, 1001),
                                                    QFont(), Qt::RightToLeft);
    EXPECT_EQ(veskar::testing::misreadNames({line}, {name}), QStringList()) << line.toStdString();
  }
}

TEST(ScannedPdfExpander, IsPdfLooksAtTheLastExtensionOnly) {
  EXPECT_TRUE(ScannedPdfExpander::isPdf("SCAN.PDF"));
  EXPECT_TRUE(ScannedPdfExpander::isPdf("/a/b/x.pdf"));
  EXPECT_FALSE(ScannedPdfExpander::isPdf("scan.pdf.bak"));
  // Without a dot "pdf" is the name itself and not an extension.
  EXPECT_FALSE(ScannedPdfExpander::isPdf("pdf"));
}

#include "screen_fixture.h"

#include "kit/ui/app_toast.h"
#include "kit/ui/line_clamp_label.h"
#include "omr/services/scanned_pdf_expander.h"
#include "review/ui/correction_flows.h"
#include "support/damaged_pdfs.h"
#include "support/held_job.h"
#include "support/log_capture.h"
#include "support/long_file_names.h"

#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <fstream>

namespace veskar::review::testing {
namespace {

namespace fs = std::filesystem;
using veskar::testing::DialogDriver;

QString scanFlowsToastText() {
  auto* toast = kit::AppToast::current();
  auto* message = toast ? toast->findChild<kit::LineClampLabel*>("appToastMessage") : nullptr;
  return message ? message->text() : QString();
}

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

void writePdf(const fs::path& path, int pages) {
  fs::create_directories(path.parent_path());
  QPdfWriter writer(QString::fromStdString(path.string()));
  writer.setResolution(30);
  QPainter painter(&writer);
  for (int i = 0; i < pages; ++i) {
    if (i > 0) writer.newPage();
    painter.drawText(20, 20, QString::number(i + 1));
  }
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every text the PDF page counter shows, in order. The counts reach the window as queued
// calls, an event each, so reading the counter before every event the application
// delivers sees each count, however fast the pages are written.
// The counter is known by the first event it receives itself (it is shown with its dialog).
class PageCounterTrail : public QObject {
public:
  PageCounterTrail() { qApp->installEventFilter(this); }
  ~PageCounterTrail() override { qApp->removeEventFilter(this); }
  QStringList texts;

protected:
  bool eventFilter(QObject* watched, QEvent*) override {
    if (!counter_ && watched->objectName() == QLatin1String("pdfPageCounter")) counter_ = watched;
    // Not a label any more while it is being destroyed.
    const auto* label = qobject_cast<const QLabel*>(counter_.data());
    if (label && (texts.isEmpty() || texts.back() != label->text())) texts << label->text();
    return false;
  }

private:
  QPointer<QObject> counter_;
};

class ScanFlows : public ScreenTest {
protected:
  fs::path scansDir() const { return scans_.path() / "scans"; }
  fs::path src(const std::string& relative) const { return sources_.path() / relative; }

  // Drops the paths on the idle body as the file manager does; what the drop starts
  // goes on once the event loop runs.
  void dropWithoutSettling(const std::vector<fs::path>& paths) {
    auto* area = screen_->findChild<QWidget*>("correctionDropArea");
    ASSERT_NE(area, nullptr);
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& p : paths)
      urls << QUrl::fromLocalFile(QString::fromStdString(p.string()));
    mime.setUrls(urls);
    // The drag enters, then drops, as the platform delivers them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(area)->event(&enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(area)->event(&event);
  }
  void drop(const std::vector<fs::path>& paths) {
    dropWithoutSettling(paths);
    DialogDriver::settle();
  }
  // Answers a preflight dialog with yes when one shows; waits for the scan to start.
  void waitForScan(size_t count) {
    auto driver = dialogs();
    cfake::waitUntil([&] { return fakes_.scanner->scans.size() >= count || driver.button("validationYes"); });
    if (driver.button("validationYes")) {
      ASSERT_TRUE(driver.click("validationYes"));
    }
    cfake::waitUntil([&] { return fakes_.scanner->scans.size() >= count; });
  }
  void deliverLast(std::vector<model::ScannedPaper> papers) {
    cfake::FakeScanner::deliver(*fakes_.scanner->scans.back(),
                                scanOf(std::move(papers), screen_->args().config));
    cfake::settle();
    flushDeletes();
  }

  veskar::testing::TempFolder sources_{"veskar-drop"};
};

TEST_F(ScanFlows, AFolderWinsOverLooseImagesAndOnlyItsDirectFilesAreCopied) {
  open(args());
  touch(src("batch/a.jpg"));
  touch(src("batch/b.PNG"));
  touch(src("batch/notes.txt"));
  touch(src("batch/inner/c.jpg"));
  touch(src("loose.jpg"));
  touch(src("second/z.jpg"));
  drop({src("loose.jpg"), src("batch"), src("second")});
  waitForScan(1);
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, scansDir().string());
  EXPECT_EQ(namesIn(scansDir()), (std::vector<std::string>{"a.jpg", "b.PNG"}));
  // Sources are only read.
  EXPECT_TRUE(fs::exists(src("batch/a.jpg")));
  EXPECT_TRUE(fs::exists(src("loose.jpg")));
}

TEST_F(ScanFlows, AFolderWithoutImagesIsScannedWhereItLies) {
  open(args());
  touch(src("empty/readme.txt"));
  drop({src("empty")});
  waitForScan(1);
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, src("empty").string());
  EXPECT_TRUE(namesIn(scansDir()).empty());
}

TEST_F(ScanFlows, SameNamesFromTwoFoldersAreBothKept) {
  open(args());
  touch(src("one/p1.jpg"));
  touch(src("two/p1.jpg"));
  drop({src("one/p1.jpg"), src("two/p1.jpg")});
  waitForScan(1);
  const auto names = namesIn(scansDir());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "p1.jpg");
  EXPECT_TRUE(names[1].rfind("p1_100000", 0) == 0 && names[1].size() == std::string("p1_1000002.jpg").size())
      << names[1];
}

TEST_F(ScanFlows, NothingUsableDroppedWarns) {
  open(args());
  touch(src("notes.txt"));
  drop({src("notes.txt")});
  EXPECT_EQ(scanFlowsToastText(),
            "أفلت مجلد الأوراق الممسوحة، أو صورًا بصيغة PNG/JPG، أو ملف PDF من الماسح الضوئي");
  EXPECT_TRUE(fakes_.scanner->scans.empty());
}

TEST_F(ScanFlows, WithoutAnActiveSchoolTheFilesFolderIsScannedInPlace) {
  open(args());
  fakes_.active.reset();
  touch(src("batch/a.jpg"));
  writePdf(src("batch/scan.pdf"), 1);
  drop({src("batch/a.jpg"), src("batch/scan.pdf")});
  waitForScan(1);
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, src("batch").string());
  EXPECT_TRUE(namesIn(scansDir()).empty());
}

TEST_F(ScanFlows, ScannerPdfsAreExpandedWithACounterAndSameNamesKeptApart) {
  open(args());
  writePdf(src("b/Scan.PDF"), 4);
  writePdf(src("a/scan.pdf"), 3);
  {
    // The dialog counts the pages written, one by one, up to 7.
    PageCounterTrail counts;
    drop({src("b/Scan.PDF"), src("a/scan.pdf")});
    waitForScan(1);
    ASSERT_EQ(counts.texts.size(), 8) << counts.texts.join(" / ").toStdString();
    EXPECT_EQ(counts.texts.front(), "0 صفحة");
    EXPECT_EQ(counts.texts.back(), "7 صفحات");
  }
  EXPECT_EQ(namesIn(scansDir()).size(), 7u);
  deliverLast({twoAnswers("p1.png", "100")});

  // The same PDF again: its pages take new names, nothing read before is overwritten.
  ASSERT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::results);
  handleDroppedPaths(*screen_, {src("a/scan.pdf")});
  waitForScan(2);
  EXPECT_EQ(namesIn(scansDir()).size(), 10u);
  EXPECT_EQ(fakes_.scanner->scans[1]->folder, scansDir().string());
}

// A password-protected and a cut-short PDF beside a good one: the teacher is told of both,
// by name and reason, and the good one's pages are read.
TEST_F(ScanFlows, PdfsThatGiveNoPageAreToldAndTheOthersAreRead) {
  open(args());
  fs::create_directories(src("batch"));
  veskar::testing::writeLockedPdf(QString::fromStdString(src("batch/locked.pdf").string()));
  veskar::testing::writeCutShortPdf(QString::fromStdString(src("batch/cut.pdf").string()));
  writePdf(src("batch/good.pdf"), 2);
  drop({src("batch/locked.pdf"), src("batch/good.pdf"), src("batch/cut.pdf")});
  auto driver = dialogs();
  cfake::waitUntil([&] { return driver.button("refusalOk") != nullptr; });
  EXPECT_EQ(driver.label("appDialogTitle"), "تنبيه");
  using omr::ScannedPdfExpander;
  EXPECT_EQ(driver.label("appDialogMessage"),
            ScannedPdfExpander::unreadMessage("cut.pdf", ScannedPdfExpander::Unread::damaged) + "\n" +
                ScannedPdfExpander::unreadMessage("locked.pdf", ScannedPdfExpander::Unread::locked));
  EXPECT_TRUE(fakes_.scanner->scans.empty()) << "the teacher reads it first";
  ASSERT_TRUE(driver.click("refusalOk"));
  waitForScan(1);
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, scansDir().string());
  EXPECT_EQ(namesIn(scansDir()), (std::vector<std::string>{"good_p0001.jpg", "good_p0002.jpg"}));
}

// The only file dropped gives no page: the teacher is told why, and nothing is scanned,
// so no empty screen speaks of another kind of PDF.
TEST_F(ScanFlows, APdfThatGivesNoPageAloneScansNothing) {
  open(args());
  veskar::testing::writeLockedPdf(QString::fromStdString(src("locked.pdf").string()));
  drop({src("locked.pdf")});
  auto driver = dialogs();
  cfake::waitUntil([&] { return driver.button("refusalOk") != nullptr; });
  EXPECT_EQ(driver.label("appDialogMessage"),
            omr::ScannedPdfExpander::unreadMessage("locked.pdf", omr::ScannedPdfExpander::Unread::locked));
  ASSERT_TRUE(driver.click("refusalOk"));
  DialogDriver::settle();
  EXPECT_TRUE(fakes_.scanner->scans.empty());
  EXPECT_EQ(screen_->bodyKind(), ExamCorrectionScreen::BodyKind::idle);
}

// A scanner PDF named with 123 Arabic letters and more (250 bytes): its pages land under
// names that fit, and the same PDF dropped again adds its pages under names of their own.
TEST_F(ScanFlows, ALongNamedScannerPdfIsExpandedEachTimeItIsDropped) {
  open(args());
  const fs::path pdf = src("batch/" + veskar::testing::arabicFileName(250, ".pdf"));
  writePdf(pdf, 2);
  drop({pdf});
  waitForScan(1);
  ASSERT_EQ(namesIn(scansDir()).size(), 2u);
  deliverLast({twoAnswers("p1.png", "100")});
  handleDroppedPaths(*screen_, {pdf});
  waitForScan(2);
  const auto names = namesIn(scansDir());
  EXPECT_EQ(names.size(), 4u);
  for (const auto& name : names)
    EXPECT_LE(name.size(), 255u) << name;
}

// Pictures the scan does not read are told of with their format: a folder of nothing but
// those is not scanned; beside pictures it reads, those are read.
TEST_F(ScanFlows, PicturesOfOtherFormatsAreToldOfByFormat) {
  open(args());
  for (const char* name : {"tiffs/a.tif", "tiffs/b.TIFF", "tiffs/c.bmp", "mixed/a.png", "mixed/b.tif"})
    touch(src(name));
  drop({src("tiffs")});
  auto driver = dialogs();
  cfake::waitUntil([&] { return driver.button("refusalOk") != nullptr; });
  EXPECT_EQ(
      driver.label("appDialogMessage"),
      "لم تُقرأ 3 صور بصيغة TIFF أو BMP: يقرأ البرنامج صور الأوراق بصيغة PNG أو JPEG، أو ملف PDF من الماسح "
      "الضوئي. احفظها بإحدى هذه الصيغ، ثم أضفها مرة أخرى.");
  ASSERT_TRUE(driver.click("refusalOk"));
  DialogDriver::settle();
  EXPECT_TRUE(fakes_.scanner->scans.empty());

  drop({src("mixed")});
  cfake::waitUntil([&] { return driver.button("refusalOk") != nullptr; });
  EXPECT_TRUE(driver.label("appDialogMessage").startsWith("لم تُقرأ صورة واحدة بصيغة TIFF: "));
  ASSERT_TRUE(driver.click("refusalOk"));
  waitForScan(1);
  EXPECT_EQ(namesIn(scansDir()), std::vector<std::string>{"a.png"});
}

TEST_F(ScanFlows, PreflightOnlyBeforeTheFirstScanAndDecliningScansNothing) {
  open(args(screenContent(false))); // no key: the layout check has something to say
  touch(src("batch/a.jpg"));
  auto driver = dialogs();
  drop({src("batch")});
  cfake::waitUntil([&] { return driver.count() > 0; });
  EXPECT_EQ(driver.label("validationLead"), "ملاحظات على تخطيط هذا المسح:");
  ASSERT_TRUE(driver.click("validationNo"));
  cfake::settle();
  EXPECT_TRUE(fakes_.scanner->scans.empty());

  drop({src("batch")});
  cfake::waitUntil([&] { return driver.count() > 0; });
  ASSERT_TRUE(driver.click("validationYes"));
  cfake::waitUntil([&] { return !fakes_.scanner->scans.empty(); });
  deliverLast({twoAnswers("p1.png", "100"), twoAnswers("p2.png", "200")});
  EXPECT_EQ(scanFlowsToastText(), "تم تصحيح ورقتين — لا شيء يحتاج مراجعة");

  // An addition: no preflight, the new papers announced.
  scanOrAppend(*screen_, scansDir().string());
  cfake::settle();
  EXPECT_EQ(driver.count(), 0);
  ASSERT_EQ(fakes_.scanner->scans.size(), 2u);
  deliverLast({});
  EXPECT_EQ(scanFlowsToastText(), "تم تصحيح 0 ورقة جديدة — لا شيء يحتاج مراجعة");
}

TEST_F(ScanFlows, PickingAsksFirstAndAnUnlistableFolderIsScannedInPlace) {
  veskar::testing::LogCapture log;
  open(args());
  pickedFolder_ = (sources_.path() / "missing").string();
  QTest::mouseClick(screen_->findChild<QPushButton*>("pickFolderButton"), Qt::LeftButton);
  auto driver = dialogs();
  ASSERT_TRUE(driver.clickText("إلغاء"));
  EXPECT_TRUE(fakes_.scanner->scans.empty());
  QTest::mouseClick(screen_->findChild<QPushButton*>("pickFolderButton"), Qt::LeftButton);
  ASSERT_TRUE(driver.clickText("اختيار المجلد"));
  waitForScan(1);
  EXPECT_EQ(fakes_.scanner->scans[0]->folder, *pickedFolder_);
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
    return l.rfind("[warn] Failed to list picked folder for ingest: ", 0) == 0;
  }));
}

TEST_F(ScanFlows, AnnouncementWithIssuesOpensTheReviewQueue) {
  open(args());
  int opened = 0;
  screen_->setReviewQueueOpener([&](ExamCorrectionScreen&) { ++opened; });
  scanPapers({twoAnswers("p1.png", "999"), twoAnswers("p2.png", "100")});
  announceScanOutcome(*screen_, std::nullopt);
  EXPECT_EQ(scanFlowsToastText(), "تم تصحيح ورقتين — 1 منها تحتاج مراجعة");
  auto* action = kit::AppToast::current()->findChild<QAbstractButton*>("appToastAction");
  ASSERT_NE(action, nullptr);
  action->click();
  EXPECT_EQ(opened, 1);
}

TEST_F(ScanFlows, ClosingThePageDuringTheExpansionLeavesNoDialog) {
  open(args());
  writePdf(src("a/scan.pdf"), 3);
  // The drop opens the dialog and starts the expansion, whose end reaches the page only
  // through the event loop: the page closes first, whatever the worker has done by then.
  dropWithoutSettling({src("a/scan.pdf")});
  ASSERT_EQ(dialogs().count(), 1);
  screen_->leave();
  flushDeletes();
  EXPECT_EQ(dialogs().count(), 0);
  // The pages are still written; nothing is scanned.
  cfake::waitUntil([&] { return namesIn(scansDir()).size() == 3u; });
  cfake::settle();
  EXPECT_TRUE(fakes_.scanner->scans.empty());
}

TEST_F(ScanFlows, TheWindowPaintsWhileScannedPdfsAreExpanded) {
  open(args());
  writePdf(src("a/scan.pdf"), 3);
  const veskar::testing::OneThreadSharedPool oneThread;
  // Expanded as a drop expands them, held once the first page is written.
  auto firstPage = std::make_shared<veskar::testing::JobLatch>();
  QFuture<QStringList> expanded = omr::ScannedPdfExpander::expand(
      {QString::fromStdString(src("a/scan.pdf").string())}, QString::fromStdString(scansDir().string()),
      [firstPage](int pages, const QString&) {
        if (pages == 1) firstPage->hold();
      });
  firstPage->waitUntilHeld();
  EXPECT_TRUE(veskar::testing::paintsWhileHeld(window(), *firstPage));
  firstPage->letGo();
  cfake::waitUntil([&] { return expanded.isFinished(); });
  EXPECT_EQ(expanded.result().size(), 3);
}

} // namespace
} // namespace veskar::review::testing

#include "kit/services/app_theme.h"
#include "kit/ui/app_bar.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_installer.h"
#include "reports/csv_table.h"
#include "reports/ui/file_preview_page.h"
#include "students/workbook/xlsx_file.h"
#include "support/drawn_order.h"
#include "support/glyph_direction.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace veskar::reports {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

QString qs(const fs::path& p) {
  return QString::fromStdString(p.string());
}

// The title of the message the page shows, or "".
QString messageOf(const QWidget& page) {
  const auto* title = page.findChild<QLabel*>("previewTitle");
  return title ? title->text() : QString();
}

TablePreview* waitForTable(FilePreviewPage& page) {
  auto* table = page.findChild<TablePreview*>();
  if (!table) return nullptr;
  veskar::test::waitUntil([&] { return !page.findChild<QWidget*>("previewLoading"); });
  return table;
}

TEST(FilePreview, PicturesMissingFilesAndUnknownKinds) {
  TempFolder tmp("veskar-preview");
  QImage picture(60, 40, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(qs(tmp / "SCAN.PNG"), "PNG"));
  FilePreviewPage image(qs(tmp / "SCAN.PNG"), "SCAN.PNG");
  auto* viewer = image.findChild<ImagePreview*>();
  ASSERT_NE(viewer, nullptr);
  viewer->setZoom(10);
  EXPECT_EQ(viewer->zoom(), 6);
  viewer->setZoom(0.1);
  EXPECT_EQ(viewer->zoom(), 0.5);

  testing::writeText(tmp / "broken.jpg", "not a picture");
  FilePreviewPage broken(qs(tmp / "broken.jpg"), "broken.jpg");
  veskar::test::waitUntil([&] { return !broken.findChild<ImagePreview*>()->loading(); });
  EXPECT_EQ(messageOf(broken), "تعذّر عرض الصورة");
  testing::writeText(tmp / "README", "text");
  EXPECT_EQ(messageOf(FilePreviewPage(qs(tmp / "README"), "README")), "لا يمكن معاينة هذا الملف");
  EXPECT_EQ(messageOf(FilePreviewPage(qs(tmp / "gone.png"), "gone.png")), "تعذّر العثور على الملف");
}

// The page title keeps the start side (right) for a Latin name as for an Arabic one, on
// one line cut at the line's end.
TEST(FilePreview, TitleStandsAtTheStartSideWhateverTheScript) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  TempFolder tmp("veskar-preview");
  testing::writeText(tmp / "list.csv", "a\n");
  const QString longName = QString("results ").repeated(40) + ".csv";
  for (const QString& name : {QString("results-2026.csv"), QString("نتائج الطلاب.csv"), longName}) {
    SCOPED_TRACE(name.toStdString());
    FilePreviewPage page(qs(tmp / "list.csv"), name);
    page.resize(1024, 700);
    page.show();
    auto* title = page.findChild<kit::LineClampLabel*>("previewPageTitle");
    ASSERT_NE(title, nullptr);
    // The program's top bar, its back arrow going back.
    ASSERT_NE(qobject_cast<kit::AppBar*>(title->parentWidget()), nullptr);
    QSignalSpy closed(&page, &FilePreviewPage::closed);
    QTest::mouseClick(page.findChild<QAbstractButton*>("previewBack"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    // The title on its own ground: the bar it stands in.
    const QImage seen = page.grab(QRect(title->mapTo(&page, QPoint()), title->size())).toImage();
    const QRgb paper = seen.pixel(0, 0);
    int left = seen.width(), right = -1;
    for (int y = 0; y < seen.height(); ++y)
      for (int x = 0; x < seen.width(); ++x)
        if (qGray(seen.pixel(x, y)) < qGray(paper) - 80) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0);
    EXPECT_GE(right, seen.width() - 6);
    EXPECT_EQ(title->shownLines().size(), 1);
    if (name == longName) {
      EXPECT_TRUE(title->isElided());
      // The cut drops whole letters: the line ends at most one letter short of the far side.
      EXPECT_LE(left, title->fontMetrics().averageCharWidth() + 2);
    } else {
      EXPECT_GT(left, seen.width() / 2);
    }
  }
}

TEST(FilePreview, PdfDocuments) {
  TempFolder tmp("veskar-preview");
  {
    QPdfWriter writer(qs(tmp / "two.pdf"));
    QPainter painter(&writer);
    painter.drawText(100, 100, "1");
    writer.newPage();
    painter.drawText(100, 100, "2");
  }
  FilePreviewPage page(qs(tmp / "two.pdf"), "two.pdf");
  auto* pdf = page.findChild<PdfFilePreview*>();
  ASSERT_NE(pdf, nullptr);
  veskar::test::waitUntil([&] { return !pdf->loading(); });
  EXPECT_EQ(pdf->pageCount(), 2);
  EXPECT_EQ(page.findChildren<QLabel*>("pdfPreviewPage").size(), 2);
  testing::writeText(tmp / "bad.pdf", "%PDF-1.4 nothing else");
  FilePreviewPage bad(qs(tmp / "bad.pdf"), "bad.pdf");
  veskar::test::waitUntil([&] { return !bad.findChild<PdfFilePreview*>()->loading(); });
  EXPECT_EQ(messageOf(bad), "تعذّر فتح ملف PDF");
  ASSERT_NE(bad.findChild<QLabel*>("previewSubtitle"), nullptr);
  EXPECT_FALSE(bad.findChild<QLabel*>("previewSubtitle")->text().isEmpty());
}

// A long document renders only the pages in view (and one past them), again after a
// scroll, and holds no more; a zoom renders them again at the new size.
TEST(FilePreview, PdfRendersOnlyWhatIsInView) {
  TempFolder tmp("veskar-preview");
  {
    QPdfWriter writer(qs(tmp / "long.pdf"));
    QPainter painter(&writer);
    for (int p = 0; p < 40; ++p) {
      if (p) writer.newPage();
      painter.drawText(100, 100, QString::number(p + 1));
    }
  }
  FilePreviewPage page(qs(tmp / "long.pdf"), "long.pdf");
  page.resize(800, 600);
  page.show();
  auto* pdf = page.findChild<PdfFilePreview*>();
  veskar::test::waitUntil([&] { return !pdf->loading() && pdf->renderedPages() >= 2; });
  ASSERT_EQ(pdf->pageCount(), 40);
  const auto pictured = [&] {
    std::vector<int> out;
    const auto pages = page.findChildren<QLabel*>("pdfPreviewPage");
    for (int p = 0; p < pages.size(); ++p)
      if (!pages[p]->pixmap().isNull()) out.push_back(p);
    return out;
  };
  EXPECT_EQ(pictured(), (std::vector<int>{0, 1}));
  pdf->verticalScrollBar()->setValue(pdf->verticalScrollBar()->maximum());
  veskar::test::waitUntil([&] { return pictured() == std::vector<int>{38, 39}; });
  EXPECT_EQ(pdf->renderedPages(), 2);

  const QSize before = page.findChildren<QLabel*>("pdfPreviewPage")[39]->size();
  pdf->setZoom(2);
  const QSize after = page.findChildren<QLabel*>("pdfPreviewPage")[39]->size();
  EXPECT_NEAR(after.width(), before.width() * 2, 2);
  EXPECT_NEAR(after.height(), before.height() * 2, 2);
  veskar::test::waitUntil([&] { return pdf->renderedPages() >= 1; });
  EXPECT_LE(pdf->renderedPages(), 3);
}

TEST(FilePreview, WorkbooksWithOneOrTwoSheets) {
  TempFolder tmp("veskar-preview");
  {
    students::workbook::XlsxFile file(tmp / "two.xlsx");
    lxw_worksheet* first = file.addSheet("الأولى");
    students::workbook::XlsxFile::writeTextRows(first, {{"الاسم", "", "الدرجة"}, {"علي", "x"}});
    students::workbook::XlsxFile::writeTextRows(file.addSheet("الثانية"), {{"a"}});
    file.commit();
  }
  students::workbook::writeTextWorkbook(tmp / "one.xlsx", "ورقة", {{"h1", "h2"}, {"1", "2"}});
  FilePreviewPage two(qs(tmp / "two.xlsx"), "two.xlsx");
  ASSERT_NE(waitForTable(two), nullptr);
  auto* selector = two.findChild<QComboBox*>("sheetSelector");
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(two.findChild<QLabel*>("sheetSelectorLabel")->text(), "الورقة: ");
  EXPECT_EQ(selector->count(), 2);
  EXPECT_EQ(selector->itemText(0), "الأولى");
  EXPECT_EQ(selector->itemText(1), "الثانية");
  auto* model = two.findChild<QTableView*>("dataGridTable")->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "الاسم");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "عمود 2");
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, 2).data().toString(), "");
  selector->setCurrentIndex(1);
  EXPECT_EQ(two.findChild<QTableView*>("dataGridTable")->model()->headerData(0, Qt::Horizontal).toString(),
            "a");

  FilePreviewPage one(qs(tmp / "one.xlsx"), "one.xlsx");
  ASSERT_NE(waitForTable(one), nullptr);
  EXPECT_EQ(one.findChild<QComboBox*>("sheetSelector"), nullptr);

  testing::writeText(tmp / "old.xls", std::string("\xD0\xCF\x11\xE0 binary workbook", 21));
  FilePreviewPage old(qs(tmp / "old.xls"), "old.xls");
  ASSERT_NE(waitForTable(old), nullptr);
  EXPECT_EQ(messageOf(old), "تعذّر قراءة ملف Excel");
}

// A grid with the keys is one stop: Tab and Shift+Tab leave it for the page's other
// controls, the back arrow and the sheet selector are reached, and Escape goes back.
TEST(FilePreview, TheKeysLeaveTheGridAndEscapeGoesBack) {
  TempFolder tmp("veskar-preview");
  {
    students::workbook::XlsxFile file(tmp / "two.xlsx");
    students::workbook::XlsxFile::writeTextRows(file.addSheet("الأولى"),
                                                {{"a", "b"}, {"1", "2"}, {"3", "4"}});
    students::workbook::XlsxFile::writeTextRows(file.addSheet("الثانية"), {{"c"}});
    file.commit();
  }
  QWidget window;
  window.resize(800, 600);
  auto* layout = new QVBoxLayout(&window);
  auto* page = new FilePreviewPage(qs(tmp / "two.xlsx"), "two.xlsx");
  layout->addWidget(page);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_NE(waitForTable(*page), nullptr);
  // The grid and selector on view (one the sheet's first showing made may still be going).
  const auto shown = [&]<typename T>(const char* name) -> T* {
    for (T* w : page->findChildren<T*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  };
  veskar::test::waitUntil([&] {
    return shown.operator()<QTableView>("dataGridTable") != nullptr &&
           shown.operator()<QComboBox>("sheetSelector") != nullptr;
  });
  auto* table = shown.operator()<QTableView>("dataGridTable");
  auto* selector = shown.operator()<QComboBox>("sheetSelector");
  auto* back = page->findChild<QWidget*>("previewBack");
  ASSERT_TRUE(table && selector && back);
  // The window's own control with the keys (the offscreen platform may take the active
  // window away under load).
  const auto keys = [&] { return window.focusWidget(); };
  table->setFocus(Qt::TabFocusReason);
  table->setCurrentIndex(table->model()->index(0, 0));
  QTest::keyClick(table, Qt::Key_Right);
  EXPECT_EQ(keys(), table) << "the arrows stay in the grid";
  // A whole cycle each way leaves the grid and comes round to it, through the page's
  // controls: never from one cell to the next.
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    SCOPED_TRACE(QTest::toString(key));
    table->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> reached;
    for (int i = 0; i < 10 && (reached.isEmpty() || keys() != table); ++i) {
      QTest::keyClick(keys(), key);
      reached.insert(keys());
    }
    EXPECT_EQ(keys(), table);
    EXPECT_TRUE(reached.contains(back));
    EXPECT_TRUE(reached.contains(selector));
  }
  QSignalSpy closed(page, &FilePreviewPage::closed);
  for (QWidget* holder : {static_cast<QWidget*>(table), static_cast<QWidget*>(selector), back}) {
    holder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(holder, Qt::Key_Escape);
  }
  EXPECT_EQ(closed.count(), 3);
}

// A table written lower down and to the side is shown from A1: its empty rows above it
// are rows, its header row is a row, and the columns are titled by their numbers.
TEST(FilePreview, WorkbookTableAwayFromTheCornerShowsFromTheFirstCell) {
  TempFolder tmp("veskar-preview");
  {
    students::workbook::XlsxFile file(tmp / "b3.xlsx");
    lxw_worksheet* sheet = file.addSheet("ورقة");
    const char* table[3][2] = {{"الاسم", "الدرجة"}, {"علي", "9"}, {"منى", "7"}};
    for (lxw_row_t r = 0; r < 3; ++r)
      for (lxw_col_t c = 0; c < 2; ++c)
        worksheet_write_string(sheet, r + 2, c + 1, table[r][c], nullptr);
    file.commit();
  }
  FilePreviewPage page(qs(tmp / "b3.xlsx"), "b3.xlsx");
  ASSERT_NE(waitForTable(page), nullptr);
  auto* model = page.findChild<QTableView*>("dataGridTable")->model();
  ASSERT_EQ(model->columnCount(), 3);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), QString("عمود %1").arg(c + 1));
  ASSERT_EQ(model->rowCount(), 4);
  const QStringList expected[4] = {{"", "", ""}, {"", "الاسم", "الدرجة"}, {"", "علي", "9"}, {"", "منى", "7"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(model->index(r, c).data().toString(), expected[r][c]) << r << "," << c;
}

// One cell at the sheet's last place does not ask for the whole rectangle: only the
// rows and columns that hold cells are shown, the far column titled by its number.
TEST(FilePreview, SparseWorkbooksShowTheCellsThatExist) {
  TempFolder tmp("veskar-preview");
  {
    students::workbook::XlsxFile file(tmp / "sparse.xlsx");
    lxw_worksheet* sheet = file.addSheet("ورقة");
    students::workbook::XlsxFile::writeTextRows(sheet, {{"الاسم", "الدرجة"}, {"علي", "9"}});
    worksheet_write_string(sheet, 1048575, 16383, "آخر", nullptr);
    file.commit();
  }
  const auto loaded = TablePreview::load(TablePreview::Kind::excel, qs(tmp / "sparse.xlsx"));
  ASSERT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
  ASSERT_EQ(loaded.sheets.size(), 1U);
  const auto& rows = loaded.sheets[0].rows;
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0], (QStringList{"الاسم", "الدرجة", "عمود 16384"}));
  EXPECT_EQ(rows[1], (QStringList{"علي", "9", ""}));
  EXPECT_EQ(rows[2], (QStringList{"", "", "آخر"}));
}

// Closing a preview while its file is read returns at once; the reading is let go.
TEST(FilePreview, ClosingWhileReadingDoesNotWait) {
  TempFolder tmp("veskar-preview");
  std::string csv;
  for (int i = 0; i < 200000; ++i)
    csv += "طالب " + std::to_string(i) + "," + std::to_string(i) + "\n";
  testing::writeText(tmp / "long.csv", csv);
  auto page = std::make_unique<FilePreviewPage>(qs(tmp / "long.csv"), "long.csv");
  auto* table = page->findChild<TablePreview*>();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->loading());
  page.reset();
  EXPECT_TRUE(kit::BackgroundJob::waitForDetached());
  QCoreApplication::processEvents(); // a late answer finds no preview and is dropped
}

TEST(FilePreview, CsvFiles) {
  EXPECT_EQ(parseCsv("a,\"b,\"\"c\"\"\"\r\nx\ry\n"),
            (std::vector<std::vector<std::string>>{{"a", "b,\"c\""}, {"x"}, {"y"}}));
  EXPECT_EQ(parseCsv("\xFF,1\n").at(0).at(0), "\xEF\xBF\xBD"); // replaced, not refused
  TempFolder tmp("veskar-preview");
  testing::writeText(tmp / "list.csv", "الاسم,الرقم,\r\nعلي,1,2,3,4\r\n");
  FilePreviewPage page(qs(tmp / "list.csv"), "list.csv");
  ASSERT_NE(waitForTable(page), nullptr);
  auto* model = page.findChild<QTableView*>("dataGridTable")->model();
  ASSERT_EQ(model->columnCount(), 5);
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "عمود 3");
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "عمود 4");
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), "عمود 5");
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, 4).data().toString(), "4");
  for (int c = 0; c < 5; ++c)
    EXPECT_FALSE(model->index(0, c).data().toString().contains('\r'));

  testing::writeText(tmp / "empty.csv", "");
  FilePreviewPage empty(qs(tmp / "empty.csv"), "empty.csv");
  ASSERT_NE(waitForTable(empty), nullptr);
  EXPECT_EQ(messageOf(empty), "الملف فارغ");
}

// A workbook or CSV file past the preview's limit says so, naming the limit; nothing is read.
TEST(FilePreview, TablesPastTheLimitNameIt) {
  TempFolder tmp("veskar-preview");
  for (const char* name : {"huge.csv", "huge.xlsx"}) {
    SCOPED_TRACE(name);
    testing::writeText(tmp / name, "a");
    fs::resize_file(tmp / name, kTablePreviewByteLimit + 1);
    FilePreviewPage huge(qs(tmp / name), name);
    ASSERT_NE(waitForTable(huge), nullptr);
    EXPECT_EQ(messageOf(huge), "حجم الملف أكبر من 50 ميغابايت، وهو أكبر حجم تعرضه المعاينة");
  }
}

// Where the point at `at` in the viewport lies in the document: the page under it and the
// share of that page's width and height it is at.
struct PdfSpot {
  int page = -1;
  double x = 0;
  double y = 0;
};
PdfSpot pdfSpotAt(const PdfFilePreview& pdf, QPoint at) {
  const auto pages = pdf.findChildren<QLabel*>("pdfPreviewPage");
  const QPoint p = pdf.widget()->mapFrom(pdf.viewport(), at);
  for (int i = 0; i < pages.size(); ++i) {
    const QRect g = pages[i]->geometry();
    if (p.y() >= g.top() && p.y() <= g.bottom())
      return {i, (p.x() - g.left()) / static_cast<double>(g.width()),
              (p.y() - g.top()) / static_cast<double>(g.height())};
  }
  return {};
}

// Zooming a long document in its middle keeps the page the person looks at: the point at
// the view's centre for Ctrl and +/-, the point under the mouse for Ctrl and the wheel,
// in and out, in both desktop windows.
TEST(FilePreview, PdfZoomKeepsThePointInPlace) {
  TempFolder tmp("veskar-preview");
  {
    QPdfWriter writer(qs(tmp / "long.pdf"));
    QPainter painter(&writer);
    QFont big = painter.font();
    big.setPixelSize(writer.height() / 8);
    painter.setFont(big);
    for (int p = 0; p < 120; ++p) {
      if (p) writer.newPage();
      painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter, QString::number(p + 1));
    }
  }
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(window.width());
    FilePreviewPage page(qs(tmp / "long.pdf"), "long.pdf");
    page.resize(window);
    page.show();
    auto* pdf = page.findChild<PdfFilePreview*>();
    veskar::test::waitUntil([&] { return !pdf->loading() && pdf->renderedPages() >= 1; });
    ASSERT_EQ(pdf->pageCount(), 120);
    // The middle of page 61 at the view's centre.
    const QLabel* middle = page.findChildren<QLabel*>("pdfPreviewPage")[60];
    pdf->verticalScrollBar()->setValue(middle->geometry().center().y() - pdf->viewport()->height() / 2);
    const QPoint centre = pdf->viewport()->rect().center();
    const PdfSpot start = pdfSpotAt(*pdf, centre);
    ASSERT_EQ(start.page, 60);
    const auto expectSameSpot = [&](QPoint at, const PdfSpot& was, const char* step) {
      QCoreApplication::processEvents(); // the scroll bars that came with the new size
      const PdfSpot now = pdfSpotAt(*pdf, at);
      EXPECT_EQ(now.page, was.page) << step;
      EXPECT_NEAR(now.y, was.y, 0.03) << step;
      EXPECT_NEAR(now.x, was.x, 0.03) << step;
    };

    pdf->setFocus();
    for (int step = 0; step < 3; ++step)
      QTest::keyClick(pdf, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(pdf->zoom(), 1.25 * 1.25 * 1.25, 1e-9);
    expectSameSpot(centre, start, "Ctrl and + three times");
    if (window.width() == 1200 && !qgetenv("VESKAR_SCREENS_DIR").isEmpty()) {
      veskar::test::waitUntil(
          [&] { return !page.findChildren<QLabel*>("pdfPreviewPage")[60]->pixmap().isNull(); });
      EXPECT_TRUE(page.grab().save(QString::fromLocal8Bit(qgetenv("VESKAR_SCREENS_DIR")) +
                                   "/file-preview-pdf-zoomed-middle.png"));
    }
    for (int step = 0; step < 5; ++step)
      QTest::keyClick(pdf, Qt::Key_Minus, Qt::ControlModifier);
    expectSameSpot(centre, start, "Ctrl and - five times");

    // The wheel over a point a quarter down and a third across the view, at zooms where
    // the page is wider than the view (a narrower one stays centred across).
    pdf->setZoom(2);
    expectSameSpot(centre, start, "zoom 2");
    QPoint mouse(pdf->viewport()->width() / 3, pdf->viewport()->height() / 4);
    while (pdfSpotAt(*pdf, mouse).page < 0) // not between two pages
      mouse.ry() += 4;
    const PdfSpot under = pdfSpotAt(*pdf, mouse);
    ASSERT_GE(under.page, 0);
    for (const int turn : {120, 120, 120, -120}) {
      QWheelEvent wheel(mouse, pdf->viewport()->mapToGlobal(mouse), {}, QPoint(0, turn), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(pdf->viewport(), &wheel);
      expectSameSpot(mouse, under, turn > 0 ? "wheel in" : "wheel out");
    }
    EXPECT_NEAR(pdf->zoom(), 2 * 1.25 * 1.25, 1e-9);
  }
  EXPECT_TRUE(kit::BackgroundJob::waitForDetached()); // the renderers of the closed pages
}

// A PDF larger than the whole preview limit of before opens: it is read from its file a
// part at a time. This one carries 60 MB that no page uses.
TEST(FilePreview, LargePdfOpensFromItsFile) {
  TempFolder tmp("veskar-preview");
  {
    std::ofstream out(tmp / "large.pdf", std::ios::binary);
    std::vector<std::streamoff> at;
    const auto object = [&](const std::string& body) {
      at.push_back(out.tellp());
      out << at.size() << " 0 obj\n" << body << "\nendobj\n";
    };
    out << "%PDF-1.4\n";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    const std::streamoff padding = 60ll << 20;
    at.push_back(out.tellp());
    out << "4 0 obj\n<< /Length " << padding << " >>\nstream\n";
    out.seekp(padding, std::ios::cur); // a hole in the file: no 60 MB written
    out << "\nendstream\nendobj\n";
    const std::streamoff xref = out.tellp();
    out << "xref\n0 5\n0000000000 65535 f \n";
    char line[32];
    for (auto offset : at) {
      std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
      out << line;
    }
    out << "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
  }
  ASSERT_GT(static_cast<qint64>(fs::file_size(tmp / "large.pdf")), qint64{50} << 20);
  FilePreviewPage page(qs(tmp / "large.pdf"), "large.pdf");
  page.resize(1024, 700);
  page.show();
  auto* pdf = page.findChild<PdfFilePreview*>();
  ASSERT_NE(pdf, nullptr);
  veskar::test::waitUntil([&] { return !pdf->loading(); });
  EXPECT_EQ(messageOf(page), "");
  EXPECT_EQ(pdf->pageCount(), 1);
  veskar::test::waitUntil([&] { return pdf->renderedPages() == 1; });
}

// The column titles lie on the theme's highest surface colour, the whole band with them.
TEST(FilePreview, GridHeaderOnTheHighestSurface) {
  TempFolder tmp("veskar-preview");
  testing::writeText(tmp / "list.csv", "الاسم,الرقم\nعلي,1\n");
  FilePreviewPage page(qs(tmp / "list.csv"), "list.csv");
  page.resize(1024, 700);
  page.show();
  ASSERT_NE(waitForTable(page), nullptr);
  auto* header = page.findChild<QTableView*>("dataGridTable")->horizontalHeader();
  veskar::test::waitUntil([&] { return header->isVisible(); }); // shown on the next turn of the loop
  const QImage seen = header->grab().toImage();
  const QColor wanted = kit::AppTheme::current().color(&kit::ColorScheme::surfaceContainerHighest);
  const int x = header->sectionViewportPosition(0) + 3;
  EXPECT_EQ(seen.pixelColor(x, 2).rgb(), wanted.rgb());
  EXPECT_EQ(seen.pixelColor(header->sectionViewportPosition(1) + 3, 2).rgb(), wanted.rgb());
  // Two columns of a 1024 page leave a band past the last one (at the left): one colour.
  ASSERT_GT(header->sectionViewportPosition(1), 20);
  EXPECT_EQ(seen.pixelColor(10, 2).rgb(), wanted.rgb()) << "the band past the last column";
}

// How much ink the titles of `header` lay down, darker pixels counting more.
long titleInk(QHeaderView* header) {
  const QImage seen = header->grab().toImage();
  const int paper = qGray(seen.pixel(header->sectionViewportPosition(0) + 3, 2));
  long ink = 0;
  for (int y = 0; y < seen.height() - 2; ++y)
    for (int x = 0; x < seen.width(); ++x)
      ink += std::max(0, paper - qGray(seen.pixel(x, y)));
  return ink;
}

// The column titles are bold, and the grid has no column of row numbers: its first
// column starts at the table's start edge, in the application's theme.
TEST(FilePreview, GridTitlesBoldWithoutRowNumbers) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  TempFolder tmp("veskar-preview");
  testing::writeText(tmp / "list.csv", "الاسم,الرقم\nعلي,1\nسارة,2\n");
  FilePreviewPage page(qs(tmp / "list.csv"), "list.csv");
  page.resize(1024, 700);
  page.show();
  ASSERT_NE(waitForTable(page), nullptr);
  auto* table = page.findChild<QTableView*>("dataGridTable");
  auto* header = table->horizontalHeader();
  veskar::test::waitUntil([&] { return header->isVisible(); });
  EXPECT_FALSE(table->verticalHeader()->isVisible());
  // Right to left: the first column ends at the viewport's right edge.
  EXPECT_EQ(table->columnViewportPosition(0) + table->columnWidth(0), table->viewport()->width());
  EXPECT_EQ(table->viewport()->geometry().right(), table->width() - 1 - table->frameWidth());

  const long shown = titleInk(header);
  header->setStyleSheet(header->styleSheet() + " QHeaderView::section { font-weight: normal; }");
  const long regular = titleInk(header);
  EXPECT_GT(shown, regular * 1.15) << "the titles are drawn bold";
}

// A Latin cell too long for its two lines reads left to right: the "…" that cuts it ends
// its second line at the right, where the rest of the text would follow.
TEST(FilePreview, ACutLatinCellEndsInItsEllipsisAtTheRight) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  TempFolder tmp("veskar-preview");
  testing::writeText(
      tmp / "list.csv",
      "الاسم,الرقم\nMathematics Final Examination Results for the Seventh Grade Section B,1\n");
  FilePreviewPage page(qs(tmp / "list.csv"), "list.csv");
  page.resize(1024, 700);
  page.show();
  ASSERT_NE(waitForTable(page), nullptr);
  auto* table = page.findChild<QTableView*>("dataGridTable");
  veskar::test::waitUntil([&] { return table->isVisible(); });
  const QRect cell = table->visualRect(table->model()->index(0, 0));
  const QRect secondLine(cell.left() + 2, cell.center().y() + 1, cell.width() - 4,
                         cell.bottom() - cell.center().y() - 2);
  const QImage shot = table->viewport()->grab(secondLine).toImage();
  EXPECT_EQ(veskar::testing::drawnShortMarkEnd(shot, table->fontMetrics().horizontalAdvance(QChar(0x2026))),
            Qt::RightEdge);
}

// A number too long for its cell keeps its first digits and loses its end, the "…" at its
// right ("1234567…", not "…890123" read as its start cut off), as the kit cuts it.
TEST(FilePreview, ACutNumberCellKeepsItsFirstDigits) {
  kit::installAppTheme(kit::AppTheme::lightTheme());
  TempFolder tmp("veskar-preview");
  testing::writeText(tmp / "numbers.csv",
                     "الرقم,الاسم\n"
                     "123456789012345678901234567890123456789012345678901234567890,سلمى\n");
  FilePreviewPage page(qs(tmp / "numbers.csv"), "numbers.csv");
  page.resize(1024, 700);
  page.show();
  ASSERT_NE(waitForTable(page), nullptr);
  auto* table = page.findChild<QTableView*>("dataGridTable");
  veskar::test::waitUntil([&] { return table->isVisible(); });
  const QRect cell = table->visualRect(table->model()->index(0, 0));
  std::vector<veskar::testing::DrawnRun> runs;
  for (const auto& run : veskar::testing::drawnRuns(table->viewport()))
    if (run.baseline > cell.top() && run.baseline < cell.bottom() && run.left >= cell.left() - 1 &&
        run.right <= cell.right() + 1)
      runs.push_back(run);
  const QStringList lines = veskar::testing::drawnLinesOf(runs);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith(QStringLiteral("1234"))) << lines.join(" | ").toStdString();
  EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.join(" | ").toStdString();
}

} // namespace
} // namespace veskar::reports

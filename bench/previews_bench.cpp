// The screens that open a user's large files: the student import's review of a
// workbook of 100,000 rows and the preview of a printed PDF of 300 pages. Each figure
// is the longest the UI thread goes without running its event loop (what a user feels
// as a freeze), the time until the content is shown and the process's memory.

#include "kit/ui/file_dialogs.h"
#include "reports/ui/file_preview_page.h"
#include "students/ui/student_import_dialog.h"
#include "students/workbook/xlsx_file.h"
#include "ui_gap_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace veskar;
using Clock = std::chrono::steady_clock;

using bench::UiGapMeter;

double previewsBenchRssMb() {
  return bench::residentMb();
}

double previewsBenchPeakMb() {
  return bench::peakResidentMb();
}

double previewsBenchMsSince(Clock::time_point begin) {
  return bench::msSince(begin);
}

fs::path previewsBenchFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "veskar-bench-previews-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

class BenchFileDialogs final : public kit::FileDialogs {
public:
  explicit BenchFileDialogs(QString file) : file_(std::move(file)) {}
  void pickFolder(QWidget*, const QString&, const QString&, Answer answer) override { answer(std::nullopt); }
  void pickFile(QWidget*, const QString&, const QString&, const QStringList&, Answer answer) override {
    answer(file_);
  }

private:
  QString file_;
};

// A class list of 100,000 students (the most the import takes) chosen in the import
// dialog: read and checked, then its review shown.
void BM_ImportReview100k(benchmark::State& state) {
  const fs::path file = previewsBenchFolder() / "students.xlsx";
  if (!fs::exists(file)) {
    std::vector<std::vector<std::string>> rows{{"الاسم", "رقم الطالب"}};
    rows.reserve(100'001);
    for (int i = 0; i < 99'999; ++i)
      rows.push_back({"طالب رقم " + std::to_string(i), std::to_string(1'000'000 + i % 99'000)});
    veskar::students::workbook::writeTextWorkbook(file, "الطلاب", rows);
  }
  BenchFileDialogs files(QString::fromStdString(file.string()));
  double gap = 0, shown = 0;
  int students = 0, errors = 0;
  for (auto _ : state) {
    QWidget window;
    window.resize(900, 700);
    window.show();
    students::StudentImportDialog::Params params;
    params.nodeId = "n1";
    params.nodeName = "أ";
    params.structure = model::OrgStructure::defaults();
    params.files = &files;
    auto* dialog = new students::StudentImportDialog(params, {}, &window);
    dialog->resize(600, 520);
    dialog->setVisible(true);
    const auto begin = Clock::now();
    dialog->selectFile();
    UiGapMeter meter;
    meter.runUntil([&] { return !dialog->busy(); });
    QApplication::processEvents();
    shown = previewsBenchMsSince(begin);
    gap = meter.longestMs;
    if (dialog->result()) {
      students = static_cast<int>(dialog->result()->students.size());
      errors = static_cast<int>(dialog->result()->errors.size());
    }
  }
  state.counters["rows_valid"] = students;
  state.counters["rows_rejected"] = errors;
  state.counters["shown_ms"] = shown;
  state.counters["longest_ui_gap_ms"] = gap;
  state.counters["rss_mb"] = previewsBenchRssMb();
  state.counters["peak_rss_mb"] = previewsBenchPeakMb();
}
BENCHMARK(BM_ImportReview100k)->Unit(benchmark::kMillisecond)->Iterations(1);

// A printed PDF of 300 A4 pages opened in the preview, then scrolled from the first page
// to the last in ten steps and zoomed twice.
void BM_PdfPreview300Pages(benchmark::State& state) {
  const fs::path file = previewsBenchFolder() / "print.pdf";
  if (!fs::exists(file)) {
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    for (int p = 0; p < 300; ++p) {
      if (p) writer.newPage();
      for (int line = 0; line < 40; ++line)
        painter.drawText(200, 200 + line * 80,
                         QStringLiteral("الصفحة %1 — السطر %2 ورقة إجابة").arg(p + 1).arg(line));
      painter.drawRect(150, 150, 2200, 3300);
    }
  }
  double opened = 0, firstPage = 0, gap = 0, peakHeld = 0;
  for (auto _ : state) {
    const double before = previewsBenchRssMb();
    QElapsedTimer construct;
    construct.start();
    auto page =
        std::make_unique<reports::FilePreviewPage>(QString::fromStdString(file.string()), "print.pdf");
    page->resize(1000, 800);
    page->show();
    const double constructMs = static_cast<double>(construct.nsecsElapsed()) / 1e6;
    auto* pdf = page->findChild<reports::PdfFilePreview*>();
    const auto begin = Clock::now();
    UiGapMeter meter;
    meter.longestMs = constructMs;
    meter.runUntil([&] { return !pdf->loading(); });
    opened = previewsBenchMsSince(begin) + constructMs;
    meter.runUntil([&] { return pdf->renderedPages() >= 1; });
    firstPage = previewsBenchMsSince(begin) + constructMs;
    // One step of the user's, then the time to see it, then the pictures held.
    const auto watch = [&](std::chrono::milliseconds span) {
      meter.runFor(span);
      peakHeld = std::max(peakHeld, previewsBenchRssMb() - before);
    };
    auto* bar = pdf->verticalScrollBar();
    for (int step = 1; step <= 10; ++step) {
      bar->setValue(bar->maximum() * step / 10);
      watch(std::chrono::milliseconds(300));
    }
    for (const double zoom : {2.0, 1.0}) {
      pdf->setZoom(zoom);
      watch(std::chrono::milliseconds(500));
    }
    gap = meter.longestMs;
    QElapsedTimer closing;
    closing.start();
    page.reset();
    state.counters["close_ms"] = static_cast<double>(closing.nsecsElapsed()) / 1e6;
  }
  state.counters["opened_ms"] = opened;
  state.counters["first_page_ms"] = firstPage;
  state.counters["longest_ui_gap_ms"] = gap;
  state.counters["held_growth_mb"] = peakHeld;
  state.counters["rss_mb"] = previewsBenchRssMb();
  state.counters["peak_rss_mb"] = previewsBenchPeakMb();
}
BENCHMARK(BM_PdfPreview300Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

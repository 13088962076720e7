// The scans a school's scanner makes, opened in the file preview at 1200 × 800: an A4
// page at 600 dpi in colour (JPEG, 4960 × 7016) and at 1,200 dpi in grey (PNG,
// 9921 × 14031). The figures are the longest the UI thread goes without running its
// event loop (a dropped frame past 16 ms), the time until the picture is shown and until
// it is sharp, and the memory the process adds.

#include "kit/services/background_job.h"
#include "reports/ui/file_preview_page.h"
#include "ui_gap_meter.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace veskar;

fs::path pictureBenchFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "veskar-bench-pictures-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

// A page of questions as the scanner gives it, written once per run.
fs::path pictureBenchScan(bool colour) {
  const fs::path file = pictureBenchFolder() / (colour ? "a4-600dpi.jpg" : "a4-1200dpi-grey.png");
  if (fs::exists(file)) return file;
  const int dpi = colour ? 600 : 1200;
  const QSize a4(qRound(8.27 * dpi), qRound(11.69 * dpi));
  QImage scan(a4, colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
  scan.fill(Qt::white);
  {
    QPainter painter(&scan);
    painter.fillRect(0, dpi / 2, a4.width(), dpi / 2, colour ? QColor(30, 60, 200) : QColor(90, 90, 90));
    QFont font = painter.font();
    font.setPixelSize(dpi / 7);
    painter.setFont(font);
    for (int line = 0; line < 45; ++line)
      painter.drawText(dpi / 2, dpi * 3 / 2 + line * dpi / 4,
                       QStringLiteral("السؤال %1: اختر الإجابة الصحيحة من بين الخيارات").arg(line + 1));
  }
  scan.save(QString::fromStdString(file.string()), colour ? "JPEG" : "PNG", colour ? 85 : 50);
  return file;
}

struct OpenedScan {
  std::unique_ptr<reports::FilePreviewPage> page;
  reports::ImagePreview* viewer = nullptr;
  double shownMs = 0;
  double sharpMs = 0;
  double longestGapMs = 0;
};

OpenedScan pictureBenchOpen(bool colour) {
  const fs::path file = pictureBenchScan(colour);
  OpenedScan out;
  const auto begin = bench::UiClock::now();
  out.page = std::make_unique<reports::FilePreviewPage>(QString::fromStdString(file.string()),
                                                        QString::fromStdString(file.filename().string()));
  out.page->resize(1200, 800);
  out.page->show();
  out.viewer = out.page->findChild<reports::ImagePreview*>();
  bench::UiGapMeter meter;
  meter.longestMs = bench::msSince(begin); // building and showing the page
  meter.runUntil([&] { return !out.viewer->loading(); });
  QApplication::processEvents(); // the frame is painted
  out.shownMs = bench::msSince(begin);
  meter.runUntil([&] { return out.viewer->sharp(); });
  out.sharpMs = bench::msSince(begin);
  out.longestGapMs = meter.longestMs;
  return out;
}

void pictureBenchFirstFrame(benchmark::State& state, bool colour) {
  pictureBenchScan(colour);
  OpenedScan last;
  double added = 0;
  for (auto _ : state) {
    const double before = bench::residentMb();
    last = pictureBenchOpen(colour);
    added = bench::residentMb() - before;
    last.page.reset();
    kit::BackgroundJob::waitForDetached();
  }
  state.counters["first_frame_ms"] = last.shownMs;
  state.counters["sharp_ms"] = last.sharpMs;
  state.counters["longest_ui_gap_ms"] = last.longestGapMs;
  state.counters["added_mb"] = added;
  state.counters["peak_rss_mb"] = bench::peakResidentMb();
}

void BM_PictureFirstFrame600DpiColourJpeg(benchmark::State& state) {
  pictureBenchFirstFrame(state, true);
}
BENCHMARK(BM_PictureFirstFrame600DpiColourJpeg)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureFirstFrame1200DpiGreyPng(benchmark::State& state) {
  pictureBenchFirstFrame(state, false);
}
BENCHMARK(BM_PictureFirstFrame1200DpiGreyPng)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the fit, one zoom step to 6 (the step and its paint on the UI thread, then the
// wait for the sharp tiles), then a pan frame of 120 pixels and a pan of 30 frames.
void pictureBenchZoomAndPan(benchmark::State& state, bool colour) {
  pictureBenchScan(colour);
  double zoomStep = 0, zoomSharp = 0, zoomGap = 0, zoomAdded = 0;
  double panFrame = 0, panSharp = 0, panGap = 0, panAdded = 0;
  for (auto _ : state) {
    OpenedScan scan = pictureBenchOpen(colour);
    const double before = bench::residentMb();
    QElapsedTimer timer;
    timer.start();
    scan.viewer->setZoom(6);
    scan.page->repaint();
    zoomStep = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    bench::UiGapMeter zoom;
    const auto zoomed = bench::UiClock::now();
    zoom.runUntil([&] { return scan.viewer->sharp(); });
    zoomSharp = bench::msSince(zoomed) + zoomStep;
    zoomGap = zoom.longestMs;
    zoomAdded = bench::residentMb() - before;

    const double beforePan = bench::residentMb();
    QScrollBar* bar = scan.viewer->verticalScrollBar();
    timer.restart();
    bar->setValue(bar->value() + 120);
    scan.page->repaint();
    panFrame = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    bench::UiGapMeter pan;
    const auto panned = bench::UiClock::now();
    pan.runUntil([&] { return scan.viewer->sharp(); });
    panSharp = bench::msSince(panned) + panFrame;
    // A steady drag: 30 frames of 40 pixels, each painted, the event loop run between.
    for (int frame = 0; frame < 30; ++frame) {
      timer.restart();
      bar->setValue(bar->value() + 40);
      scan.page->repaint();
      pan.longestMs = std::max(pan.longestMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
      pan.runFor(std::chrono::milliseconds(16));
    }
    pan.runUntil([&] { return scan.viewer->sharp(); });
    panGap = pan.longestMs;
    panAdded = bench::residentMb() - beforePan;
    scan.page.reset();
    kit::BackgroundJob::waitForDetached();
  }
  state.counters["zoom_step_ui_ms"] = zoomStep;
  state.counters["zoom_sharp_ms"] = zoomSharp;
  state.counters["zoom_longest_ui_gap_ms"] = zoomGap;
  state.counters["zoom_added_mb"] = zoomAdded;
  state.counters["pan_frame_ui_ms"] = panFrame;
  state.counters["pan_sharp_ms"] = panSharp;
  state.counters["pan_longest_ui_gap_ms"] = panGap;
  state.counters["pan_added_mb"] = panAdded;
  state.counters["peak_rss_mb"] = bench::peakResidentMb();
}

void BM_PictureZoom6AndPan600DpiColourJpeg(benchmark::State& state) {
  pictureBenchZoomAndPan(state, true);
}
BENCHMARK(BM_PictureZoom6AndPan600DpiColourJpeg)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureZoom6AndPan1200DpiGreyPng(benchmark::State& state) {
  pictureBenchZoomAndPan(state, false);
}
BENCHMARK(BM_PictureZoom6AndPan1200DpiGreyPng)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

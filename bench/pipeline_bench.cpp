// One scanned page through the whole pipeline, single-threaded: 170 dpi JPEG
// synthetic scans (a small turn, scanner noise) of a 40-question Arabic sheet,
// with the student QR code and without it (the page is then read a second time
// from its mirror image), and 300 dpi scans of its key sheet with a long code (two
// pixels a module on the scan, one on the straightened page: read on the scan's own
// pixels, with a slight blur). Counters give the median per page and per step, from
// the result's own metrics; "jpeg" is the straightened page's encoding, outside
// the metrics' total. OpenCV runs on the calling thread only.
#include "synthetic_scan.h"

#include "bench_support.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace veskar::model;
using namespace veskar::omr;
using veskar::bench::section;
using veskar::model::ExamCanvasConfig;
using veskar::model::SectionType;

constexpr int kPages = 8;

ExamCanvasConfig pipelineBenchExam() {
  ExamCanvasConfig c;
  c.examId = "bench";
  c.paperSettings.language = "ar";
  c.sections = {section("1", SectionType::mcq, "s1", 1, 30, 4, 2),
                section("2", SectionType::trueFalse, "s2", 1, 10, 2, 1)};
  return c;
}

enum class PageCode { student, none, longKey };

// Page n: question i of section 1 takes option (i + n) % 4, every true/false
// question its first option; a turn of up to 2 degrees and scanner noise.
std::vector<veskar::Bytes> benchPages(PageCode code) {
  const ExamCanvasConfig exam = pipelineBenchExam();
  ExamCanvasConfig longNamed = exam;
  longNamed.examName = std::string(560, 'x');
  const std::string keyText = veskar::sheet::KeyQrCodec::encodeKeyPayload(longNamed);
  std::vector<veskar::Bytes> pages;
  for (int n = 0; n < kPages; ++n) {
    omrdev::SheetFills fills;
    for (int i = 0; i < 30; ++i)
      fills["1-" + std::to_string(i)][(i + n) % 4] = omrdev::SheetFill{};
    for (int i = 0; i < 10; ++i)
      fills["2-" + std::to_string(i)][0] = omrdev::SheetFill{};
    const std::string text = code == PageCode::student   ? "9" + std::to_string(10000 + n)
                             : code == PageCode::longKey ? keyText
                                                         : "";
    const cv::Mat sheet = omrdev::drawSheet(exam, fills, 0, text, code == PageCode::longKey ? 300 : 170);
    omrdev::ScanDamage damage;
    damage.skew = -2.0 + 0.5 * n;
    damage.noise = 4;
    damage.seed = unsigned(n + 1);
    if (code == PageCode::longKey) damage.blur = 0.6;
    pages.push_back(omrdev::encodePage(omrdev::scanned(sheet, damage), 85));
  }
  return pages;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double ms(ProcessingMetrics::Duration d) {
  return double(d.count()) / 1000.0;
}

void runPages(benchmark::State& state, PageCode code) {
  // One page on one thread, as each scan worker reads its pages.
  const int threads = cv::getNumThreads();
  cv::setNumThreads(0);
  const std::vector<veskar::Bytes> pages = benchPages(code);
  const PaperTemplate paperTemplate = TemplateGenerator::generate(pipelineBenchExam());
  const PaperProcessor processor;
  std::vector<double> wall, total, pre, marks, perspective, barcode, bubbles, jpeg, passes;
  size_t next = 0;
  for (auto _ : state) {
    int passCount = 0;
    const auto start = std::chrono::steady_clock::now();
    const PaperProcessingResult r =
        processor.process(pages[next++ % pages.size()], paperTemplate, &passCount);
    const double page =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (r.status == ProcessingStatus::failed) state.SkipWithError("a page failed");
    if (code != PageCode::none && !r.detectedBarcode) state.SkipWithError("a code was not read");
    wall.push_back(page);
    total.push_back(ms(r.metrics.totalTime));
    pre.push_back(ms(r.metrics.preprocessingTime));
    marks.push_back(ms(r.metrics.registrationDetectionTime));
    perspective.push_back(ms(r.metrics.perspectiveCorrectionTime));
    barcode.push_back(ms(r.metrics.barcodeDetectionTime));
    bubbles.push_back(ms(r.metrics.bubbleDetectionTime));
    // With one pass the JPEG encoding is what the page costs beyond the pass's total.
    jpeg.push_back(passCount == 1 ? page - ms(r.metrics.totalTime) : 0);
    passes.push_back(passCount);
  }
  state.counters["page_ms"] = median(wall);
  state.counters["pass_total_ms"] = median(total);
  state.counters["preprocess_ms"] = median(pre);
  state.counters["marks_ms"] = median(marks);
  state.counters["warp_align_ms"] = median(perspective);
  state.counters["qr_ms"] = median(barcode);
  state.counters["bubbles_ms"] = median(bubbles);
  state.counters["jpeg_ms"] = median(jpeg);
  state.counters["passes"] = median(passes);
  cv::setNumThreads(threads);
}

void BM_PipelinePage170DpiWithQr(benchmark::State& state) {
  runPages(state, PageCode::student);
}
BENCHMARK(BM_PipelinePage170DpiWithQr)->Unit(benchmark::kMillisecond);

void BM_PipelinePage170DpiWithoutQr(benchmark::State& state) {
  runPages(state, PageCode::none);
}
BENCHMARK(BM_PipelinePage170DpiWithoutQr)->Unit(benchmark::kMillisecond);

void BM_PipelineKeySheet300DpiLongCode(benchmark::State& state) {
  runPages(state, PageCode::longKey);
}
BENCHMARK(BM_PipelineKeySheet300DpiLongCode)->Unit(benchmark::kMillisecond);

} // namespace

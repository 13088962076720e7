/*
 * Opens a correction screen in a test window while its services, pickers, clock and batch list
 * come from the fixture. Free functions build the exam content, papers, batches and scan results;
 * ScreenTest holds the state that the screen's hooks read back. A test sets up that state, calls
 * open, which waits until the batch list has arrived, and may then call scanPapers, which needs
 * the open screen. Deferred deletions are flushed on the way, so that checks don't find widgets
 * already on their way out.
 */
#pragma once

// A correction screen over faked controller services, in a themed window.

#include "correction_qt/controller_fakes.h"
#include "omr/layout/template_generator.h"
#include "review/ui/correction_top_bar.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/page_route.h"
#include "review_ui/review_fixture.h"
#include "support/dialog_driver.h"
#include "support/exam_sections.h"
#include "support/scanned_papers.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace veskar::review::testing {

namespace cfake = veskar::testing::controller;
using namespace veskar::testing::papers;

// The key gives s1-0 the choice index 0 and s1-1 the index 1. With withKey false it stays empty.
inline model::ExamCanvasConfig screenContent(bool withKey = true) {
  model::ExamCanvasConfig c;
  c.examId = "exam-1";
  c.examName = "علوم الصف الخامس";
  c.sections = {veskar::testing::numbered::section("s1", model::SectionType::mcq, 1, 2, 4)};
  if (withKey) c.answerKey = {{"s1-0", 0}, {"s1-1", 1}};
  c.scopeNodeId = "class-1";
  return c;
}

inline correction::ScanSession scanOf(std::vector<model::ScannedPaper> papers,
                                      const model::ExamCanvasConfig& config) {
  correction::ScanSession s;
  s.paperTemplate = omr::TemplateGenerator::generate(config);
  const auto byNumber = omr::TemplateGenerator::keyByQuestionNumber(config, true);
  // Without a key, answerKey and scoringConfig keep their default values, and rescoreAll still
  // runs with those.
  if (!byNumber.empty()) {
    s.answerKey = omr::TemplateGenerator::generateAnswerKey(config, byNumber);
    s.scoringConfig = omr::TemplateGenerator::generateScoringConfig(config);
  }
  s.papers = correction::rescoreAll({}, config.examId, s.answerKey, papers, s.scoringConfig);
  return s;
}

// A ready batch of `count` scanned page images in `folder`.
inline store::PrintBatch readyBatch(const std::string& folder, const std::string& label, int count,
                                    store::PrintBatchKind kind = store::PrintBatchKind::print) {
  store::PrintBatch batch;
  batch.dirPath = folder;
  batch.label = label;
  batch.kind = kind;
  // Numbers run from 1: a count of 2 gives page-1.png and page-2.png, and 0 gives a batch without
  // papers. Only paths are made here; no file is written.
  for (int i = 1; i <= count; ++i) {
    const std::string name = "page-" + std::to_string(i) + ".png";
    batch.papers.push_back({batch.dirPath / name, name, 1, {}});
  }
  return batch;
}

// A paper whose reading kept its straightened page (a plain white sheet).
inline model::ScannedPaper withPage(model::ScannedPaper paper) {
  QImage page(124, 175, QImage::Format_RGB32);
  page.fill(Qt::white);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "JPEG");
  // The bytes are copied out of the local buffer; copies of the paper then share this one block.
  paper.detection.processedImageBytes = std::make_shared<const Bytes>(jpeg.begin(), jpeg.end());
  return paper;
}

inline model::ScannedPaper twoAnswers(const std::string& file, const std::string& barcode) {
  return paper(file, barcode, {answer(1, {"أ"}), answer(2, {"ب"})});
}

// The hooks hold a pointer to this fixture, so the screen must be done with them before the
// fixture goes.
class ScreenTest : public ReviewTest {
protected:
  void SetUp() override {
    ReviewTest::SetUp();
    fakes_.scope->students = {student("S1", "علي", "100"), student("S2", "بدر", "200")};
    // A copy, so that both fakes start with the same two students; a test that changes one list
    // must change the other as well.
    fakes_.students->students = fakes_.scope->students;
  }
  void TearDown() override {
    // screen_ is null when no screen was opened or it is already deleted. Leaving comes before the
    // base teardown, while the fixture is still whole.
    if (screen_) screen_->leave();
    veskar::testing::DialogDriver::settle();
    ReviewTest::TearDown();
  }

  CorrectionScreenHooks hooks() {
    CorrectionScreenHooks h;
    h.makeController = [this](const correction::CorrectionArgs& args) {
      ++controllersMade_;
      return correction::createCorrectionController(fakes_.services(), args);
    };
    // Called off the interface thread, so batches_ must not change while a listing is running.
    h.listReadyBatches = [this](const correction::CorrectionArgs&) { return batches_; };
    // Read at the time of the call, so a test can set the answer after opening the screen; left
    // unset, it gives nullopt.
    h.pickFolder = [this](QWidget*, const std::optional<std::string>&) { return pickedFolder_; };
    h.pickImage = [this](QWidget*) { return pickedImage_; };
    h.activeSchool = [this] { return fakes_.active; };
    h.scansDir = [this](const store::DatabaseModel&, const model::Exam&) {
      std::filesystem::create_directories(scans_.path() / "scans");
      return scans_.path() / "scans";
    };
    h.reveal = [](const QString&) {};
    // Each reading is one higher than the last, starting at 1000001, so no two are equal.
    h.nowMicros = [this] { return ++micros_; };
    return h;
  }

  CorrectionScreenArgs args(model::ExamCanvasConfig config = screenContent()) {
    CorrectionScreenArgs a;
    // Must come before the next line, which moves config away.
    a.exam = model::Exam::fromConfig(config);
    a.config = std::move(config);
    a.databaseId = "school-1";
    return a;
  }

  ExamCorrectionScreen* open(CorrectionScreenArgs a) {
    screen_ = new ExamCorrectionScreen(std::move(a), hooks());
    pushFullPage(window(), screen_, [this] { ++closedCount_; });
    settle(window());
    waitForBatches();
    return screen_;
  }
  // The idle view lists the ready batches off the interface thread: waits for the list.
  void waitForBatches() {
    // Also ends when the screen is gone, since there is then no list to wait for.
    veskar::test::waitUntil([this] { return !screen_ || !screen_->listingReadyBatches(); });
    settle(window());
    flushDeletes();
  }

  // Runs a first scan of `folder` straight through the controller and delivers papers.
  void scanPapers(std::vector<model::ScannedPaper> papers, const std::string& folder = "/scans/batch") {
    auto future = screen_->controller()->scanFolder(folder);
    cfake::settle();
    // The settle above lets the request reach the fake scanner; back() on an empty list would be
    // undefined. The newest entry is the scan just started.
    auto& pending = *fakes_.scanner->scans.back();
    cfake::FakeScanner::deliver(pending, scanOf(std::move(papers), screen_->args().config));
    cfake::waitFor(future);
    settle(window());
    flushDeletes();
  }

  // Deletes what was left for deletion (left pages, replaced bodies).
  static void flushDeletes() {
    cfake::settle();
    // Ordinary event processing can leave deferred deletions waiting for an outer loop, so they
    // are sent by hand; the second settle handles what the deletions post in turn.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cfake::settle();
  }

  ActionButton* topAction(const QString& label) const { return screen_->topBar()->button(label); }
  QStringList topLabels() const {
    QStringList out;
    for (const auto& a : screen_->topBar()->actions())
      out << a.label;
    return out;
  }
  QStringList paperLabels() const {
    QStringList out;
    for (const auto& a : screen_->paperActions())
      out << a.label;
    return out;
  }
  veskar::testing::DialogDriver dialogs() const { return veskar::testing::DialogDriver(window()); }

  cfake::Fakes fakes_;
  veskar::testing::TempFolder scans_{"veskar-review-scans"};
  std::vector<store::PrintBatch> batches_;
  std::optional<std::string> pickedFolder_;
  std::optional<std::string> pickedImage_;
  std::int64_t micros_ = 1'000'000;
  int controllersMade_ = 0;
  int closedCount_ = 0;
  // Turns null by itself when the screen is deleted, which the null checks above rely on.
  QPointer<ExamCorrectionScreen> screen_;
};

} // namespace veskar::review::testing

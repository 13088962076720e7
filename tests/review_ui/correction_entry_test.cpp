/*
 * Runs CorrectionEntry::open against fake hooks and checks which steps it takes and in what order.
 * Each hook writes a word into one shared event list, so a test compares the whole path: read the
 * org nodes, ask for the scope, report the change, load the saved correction, push the screen.
 * Dialogs along the way are answered through DialogDriver. Since the saved record is decoded on a
 * worker, a test has to settle the flow before it looks at events, dialogs or pushed screens.
 */
#include "review/ui/correction_entry.h"

#include "core/services/worker_pool.h"

#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "review_fixture.h"
#include "support/dialog_driver.h"
#include "support/log_capture.h"

#include <QLabel>

namespace veskar::review::testing {
namespace {

using veskar::testing::DialogDriver;
using veskar::testing::LogCapture;

// The scope argument steers the flow: with a value the nodes are not even read, with nullopt the
// entry reads them and may ask.
model::Exam examWith(std::optional<std::string> scope) {
  model::ExamCanvasConfig config = model::ExamCanvasConfig::blank("ar");
  config.examId = "exam-1";
  config.examName = "رياضيات";
  config.className = "الخامس";
  config.scopeNodeId = std::move(scope);
  return model::Exam::fromConfig(config);
}

// The papers are default-constructed, because the dialogs need their number and not their content.
// Leave out expected for a record that does not know how many papers were due.
model::SavedScanSession saved(bool inProgress, int papers,
                              std::optional<std::int64_t> expected = std::nullopt) {
  model::SavedScanSession s;
  s.id = "exam-1";
  s.examId = "exam-1";
  s.databaseId = "school-1";
  s.label = "دفعة الصباح";
  s.sourceFolder = "/scans/morning";
  s.inProgress = inProgress;
  s.papers.resize(static_cast<size_t>(papers));
  s.expectedPaperCount = expected;
  s.updatedAt = DateTime::fromEpochMilliseconds(1'720'000'000'000);
  return s;
}

// Everything the entry does, recorded in order.
class EntryTest : public ReviewTest {
protected:
  // The hooks capture this and read the fixture's members when they run, so a test may change an
  // answer or a failure flag between two openings. Each hook records its event before it throws,
  // which keeps failed calls visible in the list.
  CorrectionEntryHooks hooks() {
    CorrectionEntryHooks h;
    h.loadOrgNodes = [this](const std::string&) {
      events.push_back("nodes");
      if (nodesFail) throw std::runtime_error("box org_nodes is not open");
      return nodes;
    };
    h.askScope = [this](QWidget*, const std::string&, const std::string& className,
                        const std::optional<std::string>&,
                        std::function<void(std::optional<std::string>)> done) {
      events.push_back("ask:" + className);
      // The answer comes back before askScope returns, so the flow must cope with a callback that
      // runs synchronously.
      done(scopeAnswer);
    };
    h.loadSaved = [this](const std::string& school, const std::string& exam) {
      events.push_back("load:" + exam + "@" + school);
      if (savedFails) throw std::runtime_error("bad record");
      // What is returned is a callable that yields the record later. It holds its own copy, so the
      // worker does not read the fixture's member while a test changes it.
      return [saved = savedRecord] { return store::ScanSessionRepositoryImpl::ExamRead{saved, {}}; };
    };
    h.deleteSaved = [this](const std::string&, const std::string& id) {
      events.push_back("delete:" + id);
      if (deleteFails) throw std::runtime_error("disk full");
    };
    h.pushScreen = [this](QWidget*, CorrectionScreenArgs args, std::function<void()> closed) {
      events.push_back("push");
      pushed.push_back(std::move(args));
      // Kept instead of called, so the test itself decides when the pushed screen closes.
      closePushed = std::move(closed);
    };
    return h;
  }

  void open(model::Exam exam) {
    CorrectionEntry::open(
        window(), exam.configOrDefault(), "school-1", exam,
        [this](const model::Exam& changed) {
          events.push_back("changed");
          changedExams.push_back(changed);
        },
        [this] { ++done; }, hooks());
    settleEntry();
  }
  // The saved correction is decoded on a worker: the flow goes on once it is back.
  static void settleEntry() {
    // Events and workers take turns: handling an event can start a job, and a finished job can
    // post another event. One pass of each could stop halfway through the flow.
    for (int round = 0; round < 4; ++round) {
      DialogDriver::settle();
      (void)waitForWorkers();
    }
    DialogDriver::settle();
  }

  // One default node is enough to make the tree non-empty, which is the condition for asking.
  std::vector<model::OrgNode> nodes{model::OrgNode{}};
  bool nodesFail = false;
  // Left at nullopt, this stands for a cancelled question.
  std::optional<std::string> scopeAnswer;
  std::optional<model::SavedScanSession> savedRecord;
  bool savedFails = false;
  bool deleteFails = false;
  std::vector<std::string> events;
  std::vector<model::Exam> changedExams;
  std::vector<CorrectionScreenArgs> pushed;
  std::function<void()> closePushed;
  int done = 0;
};

TEST_F(EntryTest, ScopeIsAskedOnlyWhenMissingAndNodesExist) {
  open(examWith("class-1"));
  EXPECT_EQ(events, (std::vector<std::string>{"load:exam-1@school-1", "push"}));

  events.clear();
  // With no nodes there is nothing to choose from: the tree is read, but no question follows.
  nodes.clear();
  open(examWith(std::nullopt));
  EXPECT_EQ(events, (std::vector<std::string>{"nodes", "load:exam-1@school-1", "push"}));

  // Cancelled: the screen still opens, nothing is reported changed.
  events.clear();
  nodes = {model::OrgNode{}};
  open(examWith(std::nullopt));
  EXPECT_EQ(events, (std::vector<std::string>{"nodes", "ask:الخامس", "load:exam-1@school-1", "push"}));
  EXPECT_TRUE(changedExams.empty());
  EXPECT_EQ(done, 0);
  // The done callback belongs to the closing of the pushed screen, not to its opening, so the
  // count goes from 0 to 1 here.
  closePushed();
  EXPECT_EQ(done, 1);
}

TEST_F(EntryTest, AChosenScopeIsReportedOnceBeforeTheLookup) {
  scopeAnswer = "class-7";
  open(examWith(std::nullopt));
  // The change has to be reported before the load, so that the caller knows the scope whatever the
  // lookup brings.
  EXPECT_EQ(events,
            (std::vector<std::string>{"nodes", "ask:الخامس", "changed", "load:exam-1@school-1", "push"}));
  ASSERT_EQ(changedExams.size(), 1u);
  EXPECT_EQ(changedExams[0].config->scopeNodeId, "class-7");
  ASSERT_EQ(pushed.size(), 1u);
  // The screen gets the scope twice, in its config and in the exam's own config, and the two must
  // agree.
  EXPECT_EQ(pushed[0].config.scopeNodeId, "class-7");
  EXPECT_EQ(pushed[0].exam.config->scopeNodeId, "class-7");
  EXPECT_FALSE(pushed[0].savedSession);
}

TEST_F(EntryTest, AnExamWithoutContentGetsABlankArabicOneWithItsScope) {
  model::Exam bare;
  bare.id = "exam-1";
  scopeAnswer = "class-7";
  // Both callbacks are empty although a scope is chosen, so the entry must check them before
  // calling. The bare exam has no config of its own; the blank one is passed beside it.
  CorrectionEntry::open(window(), model::ExamCanvasConfig::blank("ar"), "school-1", bare, {}, {}, hooks());
  settleEntry();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].config.paperSettings.language, "ar");
  EXPECT_EQ(pushed[0].config.scopeNodeId, "class-7");
}

TEST_F(EntryTest, FinishedSavedCorrectionOffersTheChooser) {
  savedRecord = saved(false, 12);
  DialogDriver driver(window());
  struct Case {
    const char* answer; // button, or "" for a click outside
    bool pushes;
    bool reopens;
  };
  // Dismissing opens nothing, reopening hands the saved session to the screen, and a new scan
  // opens the screen without it.
  for (const Case& c :
       {Case{"", false, false}, Case{"reopenSavedChoice", true, true}, Case{"newScanChoice", true, false}}) {
    pushed.clear();
    events.clear();
    open(examWith("class-1"));
    ASSERT_EQ(driver.count(), 1) << c.answer;
    EXPECT_TRUE(driver.text().contains("يوجد تصحيح محفوظ"));
    auto* reopen = driver.button("reopenSavedChoice");
    ASSERT_NE(reopen, nullptr);
    EXPECT_TRUE(reopen->findChild<kit::LineClampLabel*>("choiceSubtitle")
                    ->text()
                    .startsWith("دفعة الصباح — 12 ورقة، آخر تعديل "));
    EXPECT_EQ(reopen->findChild<kit::TagChip*>("suggestedTag")->label()->text(), "مُقترح");
    if (*c.answer) {
      ASSERT_TRUE(driver.click(c.answer));
    } else {
      driver.dismiss();
    }
    ASSERT_EQ(pushed.size(), c.pushes ? 1u : 0u) << c.answer;
    if (c.pushes) {
      EXPECT_EQ(pushed[0].savedSession != nullptr, c.reopens) << c.answer;
    }
    // Even a new scan leaves the finished record stored.
    EXPECT_EQ(std::count(events.begin(), events.end(), "delete:exam-1"), 0);
  }
}

TEST_F(EntryTest, InterruptedCorrectionAsksToRestoreOrRescan) {
  savedRecord = saved(true, 7, 30);
  // With an expected count both numbers appear, 7 of 30. Without one, the 7 papers stand alone and
  // the noun takes the plural that Arabic uses from 3 to 10.
  EXPECT_EQ(CorrectionEntry::interruptedCount(*savedRecord), "7 من 30 ورقة");
  EXPECT_EQ(CorrectionEntry::interruptedCount(saved(true, 7)), "7 أوراق");
  DialogDriver driver(window());
  struct Case {
    const char* answer;
    bool deletes;
    bool pushes;
  };
  // Later and dismissing both leave the record alone and open nothing; discarding is the one
  // answer that deletes.
  for (const Case& c : {Case{"resumeLater", false, false}, Case{"", false, false},
                        Case{"resumeKeep", false, true}, Case{"resumeDiscard", true, true}}) {
    pushed.clear();
    events.clear();
    open(examWith("class-1"));
    ASSERT_EQ(driver.count(), 1) << c.answer;
    EXPECT_TRUE(driver.label("resumeMessage").contains("(7 من 30 ورقة)"));
    if (*c.answer) {
      ASSERT_TRUE(driver.click(c.answer));
    } else {
      driver.dismiss();
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "delete:exam-1") == 1, c.deletes) << c.answer;
    ASSERT_EQ(pushed.size(), c.pushes ? 1u : 0u) << c.answer;
  }
  // Discarding: a fresh scan of the interrupted folder, where it lies.
  EXPECT_FALSE(pushed[0].savedSession);
  // pushed still holds the screen from the last case of the loop, resumeDiscard.
  EXPECT_EQ(pushed[0].sourceFolder, "/scans/morning");
  EXPECT_TRUE(pushed[0].autoScan);

  // A failing delete still opens the new scan.
  pushed.clear();
  // The flag stays set, so the folder cases below also run with a failing delete.
  deleteFails = true;
  open(examWith("class-1"));
  ASSERT_TRUE(driver.click("resumeDiscard"));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_TRUE(pushed[0].autoScan);

  // A record without its folder hands over no path: the screen asks for the folder.
  for (const char* folder : {"", "  "}) {
    pushed.clear();
    // Blanks count as no folder: both "" and two spaces must arrive as nullopt, not as a path.
    savedRecord->sourceFolder = folder;
    open(examWith("class-1"));
    ASSERT_TRUE(driver.click("resumeDiscard"));
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].sourceFolder, std::nullopt) << "'" << folder << "'";
    EXPECT_TRUE(pushed[0].autoScan);
  }
}

// The dialog gives its text 400 px where the window has room for them; a narrower window,
// down to the smallest the program allows, wraps the text and keeps the buttons inside.
TEST_F(EntryTest, TheInterruptedScanDialogShowsItsTextWholeInEveryWindow) {
  savedRecord = saved(true, 7, 30);
  DialogDriver driver(window());
  for (const QSize size :
       {QSize(1200, 800), QSize(1024, 700), QSize(560, 800), QSize(420, 700), QSize(400, 300)}) {
    SCOPED_TRACE(size.width());
    resizeWindow(size.width(), size.height());
    open(examWith("class-1"));
    ASSERT_EQ(driver.count(), 1);
    // Measured in mid-animation, the panel would not yet have its final geometry.
    driver.finishAnimations();
    const QStringList cut = driver.cutAcross();
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
    // Of the five sizes, 1200 and 1024 reach this check; the three narrower ones are tested for
    // cut text alone.
    if (size.width() >= 800) {
      EXPECT_EQ(driver.top()->panel()->findChild<QLabel*>("resumeMessage")->width(), 400);
    }
    driver.dismiss();
  }
}

TEST_F(EntryTest, ReadFailuresAreLoggedAndTheCorrectionGoesOn) {
  LogCapture log;
  nodesFail = true;
  savedFails = true;
  open(examWith(std::nullopt));
  // A failed node read counts as no tree, hence no question, and a failed load counts as no saved
  // correction.
  EXPECT_EQ(events, (std::vector<std::string>{"nodes", "load:exam-1@school-1", "push"}));
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_FALSE(pushed[0].savedSession);
  const auto has = [&](const std::string& line) {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
  };
  EXPECT_TRUE(has("[warn] CorrectionEntry: org tree unavailable, skipping the scope ask"));
  EXPECT_TRUE(
      has("[error] CorrectionEntry: failed to load the saved correction for exam=exam-1 db=school-1"));
}

TEST_F(EntryTest, ClosingTheCallerDuringAPromptPushesNothing) {
  savedRecord = saved(true, 3);
  DialogDriver driver(window());
  open(examWith("class-1"));
  ASSERT_EQ(driver.count(), 1);
  auto* route = driver.top();
  // Hiding the window stands for a caller that has gone while its prompt is still open.
  window()->hide();
  route->finish(std::any(CorrectionEntry::ResumeChoice::keepPartial));
  DialogDriver::settle();
  EXPECT_TRUE(pushed.empty());
  // The caller is still told that the flow has ended, though no screen was opened.
  EXPECT_EQ(done, 1);
}

} // namespace
} // namespace veskar::review::testing

// The exam folder page with the longest texts a school types: an exam of a 120-letter
// title for a class named with its section, whose correction misses a student of seven
// names, from the widest window schools have to the smallest, in both themes. Every text
// is whole, wrapped or cut with "…", and no step scrolls sideways.
#include "cut_by_the_rule.h"
#include "exam_folder_page_fixture.h"
#include "library_screens_check.h"
#include "support/longest_texts.h"

#include "kit/ui/line_clamp_label.h"
#include "kit/ui/page_route.h"
#include "kit/ui/theme_installer.h"

#include <QPushButton>
#include <QTest>

namespace fs = std::filesystem;
using namespace veskar::library;
using namespace veskar::library::testing;
using veskar::kit::AppTheme;
using veskar::kit::Brightness;
using veskar::kit::LineClampLabel;
namespace longest = veskar::testing::longest;

namespace {

class LongestTextsFolderScreens : public ExamFolderPageTest,
                                  public ::testing::WithParamInterface<Brightness> {
protected:
  void SetUp() override {
    ExamFolderPageTest::SetUp();
    installAppTheme(GetParam() == Brightness::dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
  }
  QString look() const { return GetParam() == Brightness::dark ? "-dark" : "-light"; }
};

veskar::model::Student longestStudent(const std::string& id, const std::string& name) {
  veskar::model::Student s;
  s.id = id;
  s.name = name;
  s.academicNumber = longest::kNumber;
  return s;
}

// The correct step of a correction that found one of two students: the other, of seven
// names, is missing. Wide, the step stands beside the steps; compact, it is a page of its
// own. Where the row is narrower than the name, the name is cut with "…" and shows whole
// as its tooltip; where it is wide enough, it is whole.
TEST_P(LongestTextsFolderScreens, TheCorrectStepCutsALongMissingName) {
  const veskar::model::Exam exam =
      sampleExam("e1", longest::kExam, longest::kSubject, longest::kClass, 20, true)
          .copyWith({.scopeNodeId = std::optional<std::optional<std::string>>("n1")});
  const fs::path scans = directories().getScansDirPath(exam);
  writeFolderFile(directories().getPrintDirPath(exam) / "أوراق_الطباعة.pdf");
  writeFolderFile(scans / "p1.png");
  saved_ = veskar::model::SavedScanSession{};
  saved_->id = "session-1";
  saved_->label = "تصحيح 2024-04-02 10:15";
  saved_->sourceFolder = scans.string();
  veskar::model::SavedScannedPaper found;
  found.filePath = (scans / "p1.png").string();
  found.fileName = "p1.png";
  found.matchedStudentId = "s1";
  found.scoring = veskar::model::ScoringResult{};
  saved_->papers = {found};
  roster_ = {longestStudent("s1", "سعد"), longestStudent("s2", longest::kStudent)};
  open(exam);

  for (const auto& size :
       {veskar::testing::ScreenSize{1366, 768, "1366x768"}, veskar::testing::kOpeningWindow,
        veskar::testing::kSmallestWindow, veskar::testing::kNarrowTallWindow, veskar::testing::kTinyWindow}) {
    SCOPED_TRACE(size.name);
    resizeWindow(size.width, size.height);
    page_->setGeometry(window_->rect());
    settle();
    QTest::mouseClick(window_->findChild<QPushButton*>("stepTile_3"), Qt::LeftButton);
    settle();
    auto* route = window_->findChild<veskar::kit::PageRoute*>();
    EXPECT_EQ(route != nullptr, size.width < 800) << "compact, the step is a page of its own";
    QWidget* detail =
        (route ? static_cast<QWidget*>(route) : window_.get())->findChild<QWidget*>("correctDetail");
    ASSERT_NE(detail, nullptr);
    LineClampLabel* name = nullptr;
    for (auto* title : detail->findChildren<LineClampLabel*>("sectionRowTitle"))
      if (title->text() == QString::fromUtf8(longest::kStudent)) name = title;
    ASSERT_NE(name, nullptr) << "the missing student's row";
    // Within the window's width; whole where its row has room, else cut with "…", whole
    // as its tooltip.
    const int at = name->mapTo(window_.get(), QPoint()).x();
    EXPECT_TRUE(at >= 0 && at + name->width() <= window_->width()) << "the name lies past the window's side";
    veskar::testing::expectCutByTheRule(name);
    if (size.width <= veskar::testing::kTinyWindow.width) {
      EXPECT_TRUE(name->isElided()) << "seven names are wider than the smallest window's row";
    }
    EXPECT_FALSE(libraryScreensCheck(window_.get(),
                                     QString("longest-exam-folder-correct-%1%2.png").arg(size.name, look()))
                     .isNull());
    if (route) {
      route->pop();
      settle();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, LongestTextsFolderScreens,
                         ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto& info) { return info.param == Brightness::dark ? "dark" : "light"; });

} // namespace

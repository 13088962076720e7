#include "designer_fixture.h"

#include "grades/answer_key_rules.h"
#include "grades/ui/answer_option_circle.h"
#include "grades/ui/answer_sheet.h"
#include "grades/ui/essay_key_grades_card.h"
#include "grades/ui/grade_fields.h"
#include "grades/ui/grades_header.h"
#include "grades/ui/grades_panel.h"
#include "grades/ui/grading_scale_dialog.h"
#include "grades/ui/section_header_row.h"
#include "kit/ui/app_dialog.h"

#include "support/exam_sections.h"
#include "support/tab_walk.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace veskar::grades;
using namespace veskar;
using namespace veskar::designer::testing;
using veskar::model::SectionType;
namespace numbered = veskar::testing::numbered;

namespace {

// A host as the designer and the correction screen's key editor are: it keeps what
// the panel sends, stores answer events in the key and hands the panel its new
// content.
struct PanelHost {
  model::ExamCanvasConfig config;
  std::vector<model::ExamCanvasConfig> deliveries;
  GradesPanel* panel = nullptr;

  void republish() {
    if (panel) panel->setConfig(config);
  }
  GradesPanelCallbacks callbacks() {
    return {[this](const model::ExamCanvasConfig& c) {
              deliveries.push_back(c);
              config = c;
              republish();
            },
            [this](const std::string& id, std::int64_t index, std::int64_t option) {
              const std::string key = answerKeyName(id, index);
              if (option < 0) {
                config.answerKey.erase(key);
              } else {
                config.answerKey[key] = option;
              }
              republish();
            },
            [this](const std::string& id, std::int64_t option) {
              for (const auto& section : config.sections) {
                if (section.id != id) continue;
                for (std::int64_t i = 0; i < section.count; ++i) {
                  if (option < 0) {
                    config.answerKey.erase(answerKeyName(id, i));
                  } else {
                    config.answerKey[answerKeyName(id, i)] = option;
                  }
                }
              }
              republish();
            }};
  }
};

model::ExamCanvasConfig sampleConfig() {
  auto config = model::ExamCanvasConfig::blank("ar");
  auto a = numbered::section("a", SectionType::mcq, 1, 10, 4);
  a.title = "الاختيار من متعدد";
  auto b = numbered::section("b", SectionType::trueFalse, 11, 4, 2);
  b.title = "صح أو خطأ";
  auto e = numbered::essay("e", 15, 1, 5, 2);
  e.title = "أجب";
  config.sections = {a, b, e};
  config.totalGrade = 20;
  config.sectionGrades = {{"a", 10}, {"b", 5}, {"ghost", 3}};
  config.answerKey = {{"a-0", 1}, {"a-1", 2}, {"a-2", 0}};
  return config;
}

class GradesPanelTest : public DesignerTest {
protected:
  // A panel closed with a waiting edit delivers it after the frame: the host must
  // still be there to take it.
  void TearDown() override {
    close();
    QApplication::processEvents();
    DesignerTest::TearDown();
  }
  void open(const model::ExamCanvasConfig& config, int width = 1000) {
    host_.config = config;
    resizeWindow(width, 760);
    layout_ = new QVBoxLayout(window_.get());
    layout_->setContentsMargins(0, 0, 0, 0);
    host_.panel = new GradesPanel(config, host_.callbacks(), window_.get(), clock_.factory());
    layout_->addWidget(host_.panel);
    QApplication::processEvents();
  }
  void close() {
    GradesPanel* panel = host_.panel;
    host_.panel = nullptr;
    delete panel;
  }
  GradesPanel* panel() const { return host_.panel; }
  GradeTextField* totalField() const { return find<GradeTextField>("totalGradeField"); }
  GradeTextField* sectionField(const QString& id) const {
    return find<GradeTextField>("sectionGradeField-" + id);
  }
  void typeKeys(QLineEdit* field, const QString& keys, bool replace = true) {
    field->setFocus();
    if (replace) field->selectAll();
    QTest::keyClicks(field, keys);
  }

  PanelHost host_;
  QVBoxLayout* layout_ = nullptr;
};

TEST_F(GradesPanelTest, TheTotalShowsAndDeliversAWholeNumber) {
  auto config = sampleConfig();
  config.totalGrade = 12.5;
  open(config);
  EXPECT_EQ(totalField()->text(), "13");
  QTest::mouseClick(find<QWidget>("distributeTotalButton"), Qt::LeftButton);
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].totalGrade, 13);
  close();

  config.totalGrade = 12.4;
  delete layout_;
  open(config);
  EXPECT_EQ(totalField()->text(), "12");
}

TEST_F(GradesPanelTest, ATwentyDigitTotalKeepsItsOwnNumberEverywhere) {
  open(sampleConfig());
  activate(); // the field's focus comes and goes as on screen
  typeKeys(totalField(), "12345678901234567890");
  QTest::keyClick(totalField(), Qt::Key_Return); // the field lets the focus go
  clock_.advance(300);
  // The nearest double, 12345678901234567168, is what the field, the stored total, the
  // warning and the distribution all use: never a number wrapped round 64 bits.
  const double typed = 12345678901234567890.0;
  EXPECT_EQ(totalField()->text(), "12345678901234567168");
  ASSERT_FALSE(host_.deliveries.empty());
  EXPECT_EQ(host_.deliveries.back().totalGrade, typed);
  // The sections stay far below such a total: the warning names the total as typed.
  ASSERT_TRUE(panel()->warning().has_value());
  EXPECT_TRUE(panel()->warning()->contains("(12345678901234567168")) << panel()->warning()->toStdString();
  EXPECT_FALSE(panel()->warning()->contains("9223372036854775808"));

  QTest::mouseClick(find<QWidget>("distributeTotalButton"), Qt::LeftButton);
  const auto& spread = host_.deliveries.back();
  EXPECT_EQ(spread.totalGrade, typed);
  EXPECT_GT(spread.sectionGrades.at("a"), 1e18);
  // Read back from the stored content, the total is the same.
  EXPECT_EQ(totalField()->text(), "12345678901234567168");
  close();
  delete layout_;
  open(spread);
  EXPECT_EQ(totalField()->text(), "12345678901234567168");
}

TEST_F(GradesPanelTest, KeystrokesReachTheHostOnce300MsAfterTheLast) {
  open(sampleConfig());
  totalField()->setFocus();
  totalField()->selectAll();
  QTest::keyClicks(totalField(), "1");
  clock_.advance(200);
  QTest::keyClicks(totalField(), "2");
  clock_.advance(200);
  QTest::keyClicks(totalField(), "5");
  clock_.advance(299);
  EXPECT_TRUE(host_.deliveries.empty());
  clock_.advance(1);
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].totalGrade, 125);
  EXPECT_EQ(clock_.pendingCount(), 0u);
}

TEST_F(GradesPanelTest, ClosingWithAWaitingEditDeliversItAfterTheFrame) {
  open(sampleConfig());
  typeKeys(sectionField("b"), "7");
  EXPECT_TRUE(panel()->hasPendingEdit());
  close();
  EXPECT_TRUE(host_.deliveries.empty());
  QApplication::processEvents();
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sectionGrades.at("b"), 7);
  // Marks the panel does not own are kept.
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sectionGrades.at("ghost"), 3);
  EXPECT_EQ(clock_.pendingCount(), 0u);
}

TEST_F(GradesPanelTest, TheWarningFollowsTheMarksToTheHundredth) {
  auto config = sampleConfig();
  config.sections.pop_back(); // no essay
  config.sectionGrades = {{"a", 15.05}, {"b", 5}};
  open(config);
  EXPECT_EQ(panel()->warning(),
            QStringLiteral("مجموع درجات الأقسام (20.05) أكبر من الدرجة الكلية للاختبار (20.00)."));
  EXPECT_FALSE(find<QWidget>("gradesWarningLine")->isHidden());
  typeKeys(sectionField("a"), "15.004");
  EXPECT_EQ(panel()->warning(), std::nullopt);
  EXPECT_TRUE(find<QWidget>("gradesWarningLine")->isHidden());
}

TEST_F(GradesPanelTest, AReserveAboveTheTotalDistributesNothingAndShowsTheBanner) {
  auto config = sampleConfig();
  config.sections[2].count = 2;
  config.sections[2].essayIntegerCount = 12;
  config.sections[2].essayConfig =
      nlohmann::ordered_json::parse(R"({"questions": {"1": {"integerCount": 13}}})");
  open(config);
  EXPECT_FALSE(find<EssayReserveBanner>("essayReserveBanner")->isHidden());
  QTest::mouseClick(find<QWidget>("distributeTotalButton"), Qt::LeftButton);
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sectionGrades.at("a"), 0);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].questionGrades.at("b").at(3), 0);
  EXPECT_EQ(panel()->warning(),
            QStringLiteral("مجموع درجات الأقسام (25.00) أكبر من الدرجة الكلية للاختبار (20.00)."));
}

TEST_F(GradesPanelTest, BadInputKeepsWhatWasThere) {
  open(sampleConfig());
  // Emptying the total keeps the total.
  totalField()->setFocus();
  totalField()->selectAll();
  QTest::keyClick(totalField(), Qt::Key_Delete);
  clock_.advance(300);
  EXPECT_TRUE(host_.deliveries.empty());
  QTest::mouseClick(find<QWidget>("distributeSection-a"), Qt::LeftButton);
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].totalGrade, 20);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sectionGrades.at("ghost"), 3);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].questionGrades.at("a").at(9), 1.0);
  close();

  // No sections: the header and the empty text.
  auto empty = model::ExamCanvasConfig::blank("ar");
  empty.sections.clear();
  delete layout_;
  open(empty);
  EXPECT_NE(find<QWidget>("gradesHeader"), nullptr);
  EXPECT_FALSE(find<QLabel>("gradesEmpty")->isHidden());
  EXPECT_EQ(find<QLabel>("gradesEmpty")->text(), QStringLiteral("لا توجد أسئلة"));
}

TEST_F(GradesPanelTest, ANewQuestionCountReloadsTheMarksAndKeepsTheFlushedEdit) {
  open(sampleConfig());
  typeKeys(sectionField("b"), "8");
  auto changed = host_.config;
  changed.sections[0].count = 12;
  changed.questionGrades = {{"a", {{11, 4.0}}}};
  host_.config = changed;
  panel()->setConfig(changed);
  EXPECT_FALSE(panel()->hasPendingEdit());
  EXPECT_DOUBLE_EQ(panel()->grades().questionGrades.at("a").at(11), 4.0);
  EXPECT_EQ(panel()->grades().questionGrades.at("a").size(), 12u);
  // The reload holds the edit that is being flushed.
  EXPECT_DOUBLE_EQ(panel()->grades().sectionGrades.at("b"), 8);
  EXPECT_EQ(sectionField("b")->text(), "8.00");
  QApplication::processEvents();
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sectionGrades.at("b"), 8);
  EXPECT_EQ(host_.deliveries[0].sections[0].count, 12);

  // A change of key or scale alone keeps the marks being edited.
  typeKeys(sectionField("a"), "9");
  auto keyOnly = host_.config;
  keyOnly.answerKey["a-5"] = 2;
  keyOnly.gradingScale = model::PercentageGradingScale{};
  keyOnly.sectionGrades["a"] = 1;
  panel()->setConfig(keyOnly);
  EXPECT_DOUBLE_EQ(panel()->grades().sectionGrades.at("a"), 9);
  EXPECT_TRUE(panel()->hasPendingEdit());
}

TEST_F(GradesPanelTest, AnEssayKeyMarkGoesAtOnceAndAScaleCarriesAWaitingEdit) {
  open(sampleConfig());
  typeKeys(sectionField("a"), "6");
  auto* card = find<EssayKeyGradesCard>("essayKeyCard-e");
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(card->rows().size(), 1u);
  KeyStrip* whole = card->rows()[0]->wholeStrip();
  QTest::mouseClick(whole, Qt::LeftButton, {}, whole->circleRect(2).center()); // 3
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sections[2].essayKeyGradeFor(0), 3.0);
  // Unmerged: the waiting edit is neither in it nor cancelled.
  EXPECT_DOUBLE_EQ(host_.deliveries[0].sectionGrades.at("a"), 10);
  EXPECT_TRUE(panel()->hasPendingEdit());

  QTest::mouseClick(find<QWidget>("gradingScaleButton"), Qt::LeftButton);
  settle(window_.get());
  auto* dialog = window_->findChild<GradingScaleDialog*>();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->findChild<QPushButton*>("scaleCustomChip"), Qt::LeftButton);
  QTest::mouseClick(window_->findChild<QPushButton*>("scaleSave"), Qt::LeftButton);
  settle(window_.get());
  ASSERT_EQ(host_.deliveries.size(), 2u);
  EXPECT_NE(host_.deliveries[1].gradingScale.letter(), nullptr);
  EXPECT_DOUBLE_EQ(host_.deliveries[1].sectionGrades.at("a"), 6);
  EXPECT_DOUBLE_EQ(host_.deliveries[1].sections[2].essayKeyGradeFor(0), 3.0);
  EXPECT_FALSE(panel()->hasPendingEdit());
  clock_.advance(1000);
  EXPECT_EQ(host_.deliveries.size(), 2u);
}

TEST_F(GradesPanelTest, TheWidthDecidesHowTheAnswerSheetOpens) {
  for (const int width : {599, 600, 900}) {
    open(sampleConfig(), width);
    EXPECT_EQ(panel()->tier(), GradesPanel::tierFor(width));
    QTest::mouseClick(find<QWidget>("sectionTitle-a"), Qt::LeftButton);
    settle(window_.get());
    if (width < 600) {
      EXPECT_EQ(panel()->tier(), GradesPanel::Tier::compact);
      ASSERT_NE(panel()->bottomSheet(), nullptr);
      EXPECT_FALSE(panel()->bottomSheet()->isInline());
      EXPECT_EQ(panel()->inlineSheet("a"), nullptr);
      window_->findChild<kit::AppDialogRoute*>()->dismiss();
      settle(window_.get());
    } else {
      ASSERT_NE(panel()->inlineSheet("a"), nullptr);
      EXPECT_TRUE(panel()->inlineSheet("a")->isVisible());
      EXPECT_GT(panel()->inlineSheet("a")->y() + panel()->inlineSheet("a")->parentWidget()->y(),
                find<QWidget>("sectionRow-a")->y());
      // Opening another closes the first; tapping the open one closes it.
      QTest::mouseClick(find<QWidget>("sectionTitle-b"), Qt::LeftButton);
      settle(window_.get());
      EXPECT_EQ(panel()->inlineSheet("a"), nullptr);
      ASSERT_NE(panel()->inlineSheet("b"), nullptr);
      EXPECT_EQ(panel()->expandedSection(), "b");
      QTest::mouseClick(find<QWidget>("sectionTitle-b"), Qt::LeftButton);
      settle(window_.get());
      EXPECT_EQ(panel()->expandedSection(), std::nullopt);
    }
    close();
    flush();
    delete layout_;
  }
}

TEST_F(GradesPanelTest, AKeyTapReachesTheHostAndTheRowCountFollows) {
  open(sampleConfig());
  QTest::mouseClick(find<QWidget>("sectionTitle-a"), Qt::LeftButton);
  settle(window_.get());
  AnswerSheet* sheet = panel()->inlineSheet("a");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(find<QLabel>("sectionCount-a")->text(), QStringLiteral("٣/١٠ إجابة"));
  OptionStrip* strip = sheet->strip(5);
  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->circleRect(3).center());
  EXPECT_EQ(host_.config.answerKey.at("a-5"), 3);
  EXPECT_EQ(find<QLabel>("sectionCount-a")->text(), QStringLiteral("٤/١٠ إجابة"));
  EXPECT_TRUE(host_.deliveries.empty()); // answers never travel as a content
  // A question mark goes through the debounce.
  GradeTextField* mark = sheet->markField(0)->field();
  typeKeys(mark, "2");
  EXPECT_TRUE(panel()->hasPendingEdit());
  EXPECT_EQ(totalField()->text(), "20");
  clock_.advance(300);
  ASSERT_EQ(host_.deliveries.size(), 1u);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].questionGrades.at("a").at(0), 2);
  EXPECT_DOUBLE_EQ(host_.deliveries[0].totalGrade, 20);
}

// The open section survives a reload that takes it away: its questions taken to none
// and given back, it shows open again, and the first tap on its title closes it.
TEST_F(GradesPanelTest, TheOpenSectionStaysOpenWhileItIsAwayAndBack) {
  open(sampleConfig());
  QTest::mouseClick(find<QWidget>("sectionTitle-a"), Qt::LeftButton);
  settle(window_.get());
  ASSERT_NE(panel()->inlineSheet("a"), nullptr);
  const auto setCount = [&](std::int64_t count) {
    host_.config.sections[0].count = count;
    host_.republish();
    settle(window_.get());
  };
  setCount(0);
  EXPECT_EQ(find<QWidget>("sectionRow-a"), nullptr);
  EXPECT_EQ(panel()->expandedSection(), "a");
  setCount(10);
  AnswerSheet* sheet = panel()->inlineSheet("a");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_GT(sheet->height(), 0);
  // Under its own row, holding the key as it stands.
  EXPECT_GT(sheet->mapTo(window_.get(), QPoint(0, 0)).y(),
            find<QWidget>("sectionRow-a")->mapTo(window_.get(), QPoint(0, 0)).y());
  EXPECT_EQ(sheet->strip(1)->selected(), 2);
  QTest::mouseClick(find<QWidget>("sectionTitle-a"), Qt::LeftButton);
  settle(window_.get());
  EXPECT_EQ(panel()->expandedSection(), std::nullopt);
  EXPECT_EQ(panel()->inlineSheet("a"), nullptr);
}

// A panel out of view (another tab of the designer shown) keeps the content it is given
// and lays its list out from it once it comes into view again; a mark typed before it
// went goes out merged onto that newest content.
TEST_F(GradesPanelTest, AHiddenPanelShowsTheNewestContentOnceShown) {
  open(sampleConfig());
  auto* card = find<EssayKeyGradesCard>("essayKeyCard-e");
  auto* row = find<SectionHeaderRow>("sectionRow-a");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->countText(), "٣/١٠ إجابة");
  ASSERT_EQ(card->rows().size(), 1u);
  EssayKeyRow* essay = card->rows()[0];
  EXPECT_EQ(essay->summaryText(), "المظلل ٥/٥");
  typeKeys(sectionField("b"), "7");
  host_.panel->hide();
  host_.config.sections[2] = withEssayKeyGrade(host_.config.sections[2], 0, 2);
  host_.config.answerKey["a-3"] = 1;
  host_.republish();
  EXPECT_EQ(essay->summaryText(), "المظلل ٥/٥");
  clock_.advance(300);
  ASSERT_FALSE(host_.deliveries.empty());
  EXPECT_EQ(host_.deliveries.back().answerKey.at("a-3"), 1);
  EXPECT_EQ(essayKeyQuestions(host_.deliveries.back().sections[2])[0].keyMark, 2);
  EXPECT_DOUBLE_EQ(host_.deliveries.back().sectionGrades.at("b"), 7);
  host_.panel->show();
  settle(window_.get());
  EXPECT_EQ(essay->summaryText(), "المظلل ٢/٥");
  EXPECT_EQ(row->countText(), "٤/١٠ إجابة");
}

TEST_F(GradesPanelTest, KeysOpenASectionAndChooseItsAnswersInReadingOrder) {
  open(sampleConfig());
  activate();
  // Tab reaches the section's title; Return opens its sheet under it.
  totalField()->setFocus();
  const QList<QWidget*> closed = veskar::testing::walkTab(panel());
  auto* title = find<QWidget>("sectionTitle-a");
  ASSERT_TRUE(closed.contains(title));
  title->setFocus(Qt::TabFocusReason);
  QTest::keyClick(title, Qt::Key_Return);
  settle(window_.get());
  AnswerSheet* sheet = panel()->inlineSheet("a");
  ASSERT_NE(sheet, nullptr);

  // From the title: its mark, the sheet's quick fill, then each question's circles and
  // mark, and only then the next section; nothing that only scrolls takes a stop.
  title->setFocus(Qt::TabFocusReason);
  const QList<QWidget*> stops = veskar::testing::walkTab(panel());
  QList<const QWidget*> runs;
  for (std::int64_t i = 0; i < sheet->rowCount(); ++i)
    runs << sheet->strip(i);
  // An essay's key strips take the keys as well: the arrows among the marks, Space chooses.
  for (const auto* strip : panel()->findChildren<veskar::grades::KeyStrip*>())
    runs << strip;
  // The essay card's rows are shown while they are near the view: the walk met them there
  // and left them as it came back to the top.
  panel()->findChild<QScrollArea*>("gradesListScroll")->ensureWidgetVisible(find<QWidget>("essayKeyCard-e"));
  settle(window_.get());
  EXPECT_EQ(veskar::testing::tabFaults(panel(), stops, runs), QStringList());
  ASSERT_GE(stops.size(), 7 + 2 * 10);
  EXPECT_EQ(stops[0], sectionField("a"));
  for (int j = 0; j < 4; ++j)
    EXPECT_EQ(stops[1 + j]->objectName(), QStringLiteral("quickFill-%1").arg(j));
  EXPECT_EQ(stops[5]->objectName(), "quickFillClear");
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(stops[6 + 2 * i], sheet->strip(i)) << i;
    EXPECT_EQ(stops[7 + 2 * i], sheet->markField(i)->field()) << i;
  }
  EXPECT_EQ(stops[26]->objectName(), "distributeSection-b");

  // On a question's circles the arrows move the way they point (the first circle is at
  // the right), and Space or Return chooses; the chosen circle again clears it.
  OptionStrip* strip = sheet->strip(4);
  strip->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(strip->current(), 0);
  QTest::keyClick(strip, Qt::Key_Left);
  QTest::keyClick(strip, Qt::Key_Left);
  QTest::keyClick(strip, Qt::Key_Right);
  EXPECT_EQ(strip->current(), 1);
  QTest::keyClick(strip, Qt::Key_Space);
  EXPECT_EQ(host_.config.answerKey.at("a-4"), 1);
  QTest::keyClick(strip, Qt::Key_End);
  QTest::keyClick(strip, Qt::Key_Return);
  EXPECT_EQ(host_.config.answerKey.at("a-4"), 3);
  EXPECT_EQ(find<QLabel>("sectionCount-a")->text(), QStringLiteral("٤/١٠ إجابة"));
  QTest::keyClick(strip, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(host_.config.answerKey.count("a-4"), 0u);
  EXPECT_TRUE(strip->hasFocus()); // the host's new content keeps the keys where they were
  QTest::keyClick(strip, Qt::Key_Home);
  EXPECT_EQ(strip->current(), 0);
  // A keyed question starts on its answer.
  sheet->strip(1)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(sheet->strip(1)->current(), 2);
}

} // namespace

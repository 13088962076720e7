// The question-type table, the tab strips and the questions tab, driven as a user would.
#include "page_fixture.h"

#include "designer/designer_edits.h"
#include "designer/page_fill.h"
#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/questions_setup_tab.h"
#include "sheet/bubble_layout.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;
using veskar::testing::numbered::section;

namespace {

class TableTest : public PageTest {
protected:
  void show(model::ExamCanvasConfig content, int width = 600) {
    config_ = std::make_shared<const model::ExamCanvasConfig>(std::move(content));
    tab_ = new QuestionsSetupTab(
        [this](const std::string& id, const model::ExamSection& s) {
          updates_.emplace_back(id, s);
          // The page's answer: the new working copy.
          config_ = std::make_shared<const model::ExamCanvasConfig>(designer::updateSection(*config_, id, s));
          tab_->setConfig(config_);
        },
        false);
    window_->layout()->addWidget(tab_);
    tab_->setConfig(config_);
    window_->resize(width + 40, 700);
    tab_->table()->setFixedWidth(width);
    QApplication::processEvents();
  }
  Stepper* stepper(const QString& name) { return tab_->findChild<Stepper*>(name); }
  void press(const QString& name, bool plus) {
    QToolButton* b = plus ? stepper(name)->plusButton() : stepper(name)->minusButton();
    ASSERT_TRUE(b->isEnabled()) << name.toStdString();
    b->click();
    QApplication::processEvents();
  }
  bool cellShowsDash(const QString& name) {
    return tab_->findChild<QStackedWidget*>(name)->currentIndex() == 0;
  }

  std::shared_ptr<const model::ExamCanvasConfig> config_;
  QuestionsSetupTab* tab_ = nullptr;
  std::vector<std::pair<std::string, model::ExamSection>> updates_;
};

TEST_F(TableTest, AMissingTypeShowsAnInactiveRowAndItsFirstPlusStoresIt) {
  for (const char* language : {"ar", "en"}) {
    SCOPED_TRACE(language);
    updates_.clear();
    model::ExamCanvasConfig c;
    c.paperSettings.language = language;
    c.sections = {section("tf", model::SectionType::trueFalse, 1, 0, 2, 2)};
    show(c);
    EXPECT_EQ(stepper("count-mcq")->valueLabel()->text(), "0");
    EXPECT_FALSE(tab_->findChild<QFrame*>("row-mcq")->property("active").toBool());
    EXPECT_TRUE(cellShowsDash("optionsCell-mcq"));
    EXPECT_TRUE(cellShowsDash("columnsCell-mcq"));
    EXPECT_FALSE(stepper("count-mcq")->minusButton()->isEnabled());
    press("count-mcq", true);
    ASSERT_EQ(updates_.size(), 1u);
    const model::ExamSection& s = updates_[0].second;
    EXPECT_EQ(updates_[0].first, "section-mcq");
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.options, 4);
    EXPECT_EQ(s.columns, 4);
    EXPECT_EQ(s.title, std::string(language) == "en" ? "Multiple Choice" : "اختياري");
    EXPECT_EQ(config_->sections.front().id, "section-mcq"); // placed before true/false
    EXPECT_FALSE(cellShowsDash("optionsCell-mcq"));
    delete tab_;
  }
}

TEST_F(TableTest, NewTrueFalseTakesTheTablesTwoColumns) {
  show(model::ExamCanvasConfig{});
  press("count-trueFalse", true);
  EXPECT_EQ(updates_.back().second.columns, 2);
  EXPECT_EQ(updates_.back().second.options, 2);
  press("count-matching", true);
  EXPECT_EQ(updates_.back().second.options, 4);
  EXPECT_EQ(updates_.back().second.columns, 2);
}

TEST_F(TableTest, CountersStopAtTheirBounds) {
  model::ExamCanvasConfig c;
  c.sections = {section("m", model::SectionType::mcq, 1, 32, 4, 4),
                section("t", model::SectionType::trueFalse, 33, 30, 2, 7),
                section("x", model::SectionType::matching, 63, 100, 11, 1)};
  show(c);
  EXPECT_FALSE(stepper("count-mcq")->plusButton()->isEnabled());
  EXPECT_FALSE(stepper("count-trueFalse")->plusButton()->isEnabled());
  EXPECT_FALSE(stepper("count-matching")->plusButton()->isEnabled());
  EXPECT_FALSE(stepper("options-mcq")->plusButton()->isEnabled());
  EXPECT_FALSE(stepper("columns-mcq")->plusButton()->isEnabled());
  EXPECT_FALSE(stepper("columns-trueFalse")->plusButton()->isEnabled());
  EXPECT_FALSE(stepper("options-matching")->plusButton()->isEnabled());
  EXPECT_TRUE(cellShowsDash("optionsCell-trueFalse"));
  EXPECT_TRUE(cellShowsDash("columnsCell-matching"));
  press("options-mcq", false);
  press("options-mcq", false);
  EXPECT_EQ(config_->sections[0].options, 2);
  EXPECT_FALSE(stepper("options-mcq")->minusButton()->isEnabled());
  for (int i = 0; i < 7; ++i)
    press("options-matching", false);
  EXPECT_EQ(config_->sections[2].options, 4);
  EXPECT_FALSE(stepper("options-matching")->minusButton()->isEnabled());
  for (int i = 0; i < 6; ++i)
    press("columns-trueFalse", false);
  EXPECT_FALSE(stepper("columns-trueFalse")->minusButton()->isEnabled());
  EXPECT_EQ(config_->sections[1].columns, 1);
}

TEST_F(TableTest, IncreasesThatDoNotFitAreRefused) {
  // Matching questions in one column until the page is exactly, then more than, full.
  model::ExamCanvasConfig c;
  c.sections = {section("x", model::SectionType::matching, 1, 1, 4, 1)};
  int fits = 1;
  for (int n = 2; n <= 100; ++n) {
    model::ExamCanvasConfig probe = c;
    probe.sections[0].count = n;
    if (sheet::BubbleLayout::usagePercent(probe) > 100.0 ||
        sheet::BubbleLayout::layoutFor(probe).pageCount() > 1)
      break;
    fits = n;
  }
  ASSERT_LT(fits, 100);
  c.sections[0].count = fits - 1;
  show(c);
  press("count-matching", true);
  EXPECT_EQ(config_->sections[0].count, fits);
  EXPECT_EQ(dialogs().count(), 0);
  press("count-matching", true);
  EXPECT_EQ(config_->sections[0].count, fits);
  EXPECT_EQ(dialogs().label("appDialogMessage"), "لا يمكن إضافة المزيد! الورقة ممتلئة");
  EXPECT_EQ(dialogs().label("appDialogTitle"), "لم يتم الحفظ");
  dialogs().click("refusalOk");
  // Lowering never asks; down to 0 keeps the section, inactive.
  for (int i = 0; i < fits; ++i)
    press("count-matching", false);
  EXPECT_EQ(dialogs().count(), 0);
  ASSERT_EQ(config_->sections.size(), 1u);
  EXPECT_EQ(config_->sections[0].count, 0);
  EXPECT_TRUE(cellShowsDash("optionsCell-matching"));
}

TEST_F(TableTest, OnlyTheFirstSectionOfATypeIsEdited) {
  model::ExamCanvasConfig c;
  c.sections = {section("m1", model::SectionType::mcq, 1, 5, 4, 4),
                section("m2", model::SectionType::mcq, 6, 5, 4, 4)};
  show(c);
  press("count-mcq", false);
  EXPECT_EQ(config_->sections[0].count, 4);
  EXPECT_EQ(config_->sections[1].count, 5);
}

TEST_F(TableTest, NarrowWidthsShrinkTheCounters) {
  show(model::ExamCanvasConfig{}, 420);
  EXPECT_EQ(stepper("count-mcq")->plusButton()->width(), 26);
  tab_->table()->setFixedWidth(419);
  QApplication::processEvents();
  EXPECT_TRUE(tab_->table()->isCompact());
  EXPECT_EQ(stepper("count-mcq")->plusButton()->width(), 24);
  tab_->table()->setFixedWidth(319);
  QApplication::processEvents();
  EXPECT_TRUE(tab_->table()->isVeryCompact());
  EXPECT_EQ(stepper("count-mcq")->plusButton()->width(), 22);
}

TEST_F(PageTest, TabStripsReportIdsWithTheHeaderAtTheRight) {
  for (bool compact : {true, false}) {
    SCOPED_TRACE(compact);
    auto* strip = new DesignerTabStrip(compact);
    window_->layout()->addWidget(strip);
    strip->setFixedWidth(400);
    QApplication::processEvents();
    std::vector<int> reported;
    QObject::connect(strip, &DesignerTabStrip::tabSelected, [&](int id) { reported.push_back(id); });
    EXPECT_EQ(strip->selectedId(), -1);
    for (const char* label : {"الترويسة", "الأسئلة", "المقالي", "المفتاح"}) {
      for (auto* b : strip->findChildren<QToolButton*>()) {
        if (b->text() == label) b->click();
      }
    }
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_FALSE(strip->button(0)->property("selected").toBool());
    const int headerX = strip->button(0)->x();
    for (int id : {1, 2, 3})
      EXPECT_GT(headerX, strip->button(id)->x());
    EXPECT_LT(strip->button(2)->x(), strip->button(3)->x());
    strip->setSelectedId(3);
    EXPECT_TRUE(strip->button(3)->property("selected").toBool());
    strip->button(3)->click();
    EXPECT_EQ(reported.back(), 3);
    delete strip;
  }
}

} // namespace

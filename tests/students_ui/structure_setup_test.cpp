// The school-structure wizard: its rules as plain functions and the three steps driven
// through their widgets.
#include "students_ui_fixture.h"
#include "support/drawn_text_runs.h"

#include "kit/ui/cross_fade.h"
#include "kit/ui/line_clamp_label.h"
#include "students/org_structure_rules.h"
#include "students/ui/org_structure_setup.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QVariantAnimation>

namespace veskar::students {
namespace {

using testing::settle;

using model::OrgStructure;
using model::OrgTemplate;

std::vector<std::string> singulars(const std::vector<model::OrgTier>& tiers) {
  std::vector<std::string> out;
  for (const auto& t : tiers)
    out.push_back(t.singular);
  return out;
}

TEST(StructureDraft, AddingAndRemovingKeepTheLeafLastWithinTwoToFive) {
  StructureDraft d = StructureDraft::of(OrgStructure::defaults());
  EXPECT_TRUE(d.addTier());
  EXPECT_EQ(singulars(d.tiers), (std::vector<std::string>{"مرحلة", "صف", "مستوى", "فصل"}));
  EXPECT_EQ(d.templateKind, OrgTemplate::custom);
  EXPECT_TRUE(d.addTier());
  EXPECT_FALSE(d.addTier()) << "five at most";
  EXPECT_EQ(d.tiers.size(), 5u);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(d.removeTier(0));
  EXPECT_FALSE(d.removeTier(0)) << "two at least";
  EXPECT_FALSE(d.removeTier(7));
}

TEST(StructureDraft, TemplatesWithDataKeepTheCount) {
  StructureDraft d = StructureDraft::of(OrgStructure::defaults());
  d.selectTemplate(OrgTemplate::university, true);
  EXPECT_EQ(singulars(d.tiers), (std::vector<std::string>{"كلية", "قسم", "مستوى"}));
  EXPECT_EQ(d.numberLabel, "الرقم الجامعي");
  d.selectTemplate(OrgTemplate::university, false);
  EXPECT_EQ(d.tiers.size(), 4u);
  StructureDraft five = StructureDraft::of(OrgStructure::defaults());
  five.addTier();
  five.addTier();
  five.selectTemplate(OrgTemplate::school, true);
  EXPECT_EQ(singulars(five.tiers), (std::vector<std::string>{"مرحلة", "صف", "فصل", "مستوى", "فصل"}));
}

TEST(StructureDraft, ConfirmFallsBackToStoredNamesAndTheAcademicLabel) {
  const StructureDraft d = StructureDraft::of(OrgStructure::defaults());
  const OrgStructure s = d.confirm({"", "  صف  ", "شعبة"}, "   ");
  EXPECT_EQ(s.tiers[0].singular, "مرحلة");
  EXPECT_EQ(s.tiers[0].plural, "المراحل");
  EXPECT_EQ(s.tiers[1].plural, "الصفوف") << "an unchanged name keeps its plural";
  EXPECT_EQ(s.tiers[2].singular, "شعبة");
  EXPECT_EQ(s.tiers[2].plural, "شعبة");
  EXPECT_EQ(s.studentNumberLabel, "الرقم الأكاديمي");
  EXPECT_EQ(s.templateKind, OrgTemplate::school);
}

class SetupTest : public testing::StudentsUiTest {
protected:
  OrgStructureSetup* open(bool hasData, int width = 900) {
    resizeWindow(width, 700);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    setup = new OrgStructureSetup(
        OrgStructure::defaults(), [this](const OrgStructure& s) { confirmed.push_back(s); }, hasData);
    layout->addWidget(setup);
    setup->show();
    settle(window_.get());
    return setup;
  }
  QStringList tierFields() const {
    QStringList out;
    for (int i = 0; i < 5; ++i)
      if (auto* f = find<QLineEdit>(QString("tierNameField%1").arg(i))) out << f->text();
    return out;
  }
  void press(const QString& name) {
    auto* b = find<QPushButton>(name);
    ASSERT_NE(b, nullptr) << name.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    settle(window_.get());
  }
  OrgStructureSetup* setup = nullptr;
  std::vector<OrgStructure> confirmed;
};

TEST_F(SetupTest, AddingATierMakesTheStructureCustomAndTheLimitsShowInTheButtons) {
  open(false);
  press("setupForward");
  EXPECT_EQ(setup->step(), OrgStructureSetup::SetupStep::tiers);
  press("tierAdd");
  EXPECT_EQ(tierFields(), (QStringList{"مرحلة", "صف", "مستوى", "فصل"}));
  setup->goTo(OrgStructureSetup::SetupStep::type);
  settle(window_.get());
  EXPECT_TRUE(find("templateTile_custom")->findChild<QRadioButton*>("templateMark")->isChecked());
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  press("tierAdd");
  EXPECT_EQ(find("tierAdd"), nullptr) << "five tiers";
  for (int i = 0; i < 3; ++i)
    press("tierRemove0");
  EXPECT_EQ(tierFields().size(), 2);
  EXPECT_FALSE(find<QPushButton>("tierRemove0")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("tierRemove1")->isEnabled());
}

// The template tiles take the keys: Tab reaches them, the arrows move between them, and
// Space or Enter chooses the one with the focus, which keeps it.
TEST_F(SetupTest, ATemplateIsChosenFromTheKeyboard) {
  open(false);
  activate();
  const auto focused = [] {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
  };
  find("templateTile_school")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(focused(), "templateTile_university");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  settle(window_.get());
  EXPECT_TRUE(find("templateTile_university")->findChild<QRadioButton*>("templateMark")->isChecked());
  EXPECT_EQ(focused(), "templateTile_university") << "the chosen tile keeps the keys";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle(window_.get());
  EXPECT_TRUE(find("templateTile_institute")->findChild<QRadioButton*>("templateMark")->isChecked());
  press("setupForward");
  EXPECT_EQ(tierFields(), (QStringList{"برنامج", "دفعة", "مجموعة"}));
}

// The body made anew for a step, a tier added or removed, or the narrow form: the keys go
// on with the same control, or the one that stands in its place.
TEST_F(SetupTest, TheKeysGoOnWithTheSameControlOfTheNewStep) {
  open(false);
  activate();
  const auto focused = [this] {
    QWidget* w = window_->focusWidget();
    return w ? w->objectName() : QString("none");
  };
  struct Press {
    const char* control;
    OrgStructureSetup::SetupStep step; // where it leads
    int tiers;
    const char* keys; // what has the keys after it
  };
  using Step = OrgStructureSetup::SetupStep;
  const std::vector<Press> presses = {
      {"setupForward", Step::tiers, 3, "setupForward"},  {"tierAdd", Step::tiers, 4, "tierAdd"},
      {"tierAdd", Step::tiers, 5, "tierNameField3"},     // the button goes at five: the new tier's name
      {"tierRemove4", Step::tiers, 4, "tierNameField3"}, // the last row went: the row above
      {"tierRemove1", Step::tiers, 3, "tierRemove1"},    // the next tier's button, in the same place
      {"tierRemove0", Step::tiers, 2, "tierNameField0"}, // disabled at two: its row's name
      {"setupForward", Step::number, 2, "setupSave"},    {"setupBack", Step::tiers, 2, "setupBack"},
      {"setupBack", Step::type, 2, "setupForward"}, // no way back from the first step
  };
  for (const Press& p : presses) {
    SCOPED_TRACE(p.control);
    auto* control = find(p.control);
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window_->focusWidget(), Qt::Key_Space);
    settle(window_.get());
    EXPECT_EQ(setup->step(), p.step);
    EXPECT_EQ(tierFields().size(), p.step == Step::tiers ? p.tiers : 0);
    EXPECT_EQ(focused(), p.keys);
  }
}

// The step strip takes the keys in both forms, as the import dialog's does: Tab stops on
// each step, Space or Return shows it, and the keys stay on the step that was chosen.
TEST_F(SetupTest, TheStepStripIsRunByTheKeys) {
  using Step = OrgStructureSetup::SetupStep;
  open(false);
  activate();
  for (const auto& [width, prefix] : {std::pair{900, "setupStep"}, std::pair{420, "setupStepBar"}}) {
    SCOPED_TRACE(prefix);
    resizeWindow(width, 700);
    settle(window_.get());
    for (int i = 0; i < 3; ++i) {
      auto* entry = find(QStringLiteral("%1%2").arg(prefix).arg(i));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << i;
    }
    const struct {
      int entry;
      Qt::Key key;
      Step shows;
    } presses[] = {
        {2, Qt::Key_Space, Step::number}, {0, Qt::Key_Return, Step::type}, {1, Qt::Key_Enter, Step::tiers}};
    for (const auto& press : presses) {
      const QString name = QStringLiteral("%1%2").arg(prefix).arg(press.entry);
      find(name)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(window_->focusWidget(), press.key);
      settle(window_.get());
      EXPECT_EQ(setup->step(), press.shows) << name.toStdString();
      ASSERT_NE(window_->focusWidget(), nullptr);
      EXPECT_EQ(window_->focusWidget()->objectName(), name);
    }
    testing::saveScreen(shot(), QStringLiteral("setup-strip-keys-%1.png").arg(width));
  }
}

// Typing a tier's name while the setup crosses its narrow width, either way: the letters
// go on into the same field, where the typing was.
TEST_F(SetupTest, TypingGoesOnAcrossTheNarrowWidth) {
  open(false);
  activate();
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  auto* field = find<QLineEdit>("tierNameField1");
  field->setFocus(Qt::TabFocusReason);
  field->setCursorPosition(1); // inside "صف"
  for (const int width : {420, 900, 519, 520}) {
    SCOPED_TRACE(width);
    testing::typeText(window_->focusWidget(), QStringLiteral("ـ"));
    resizeWindow(width, 700);
    settle(window_.get());
    ASSERT_NE(window_->focusWidget(), nullptr);
    EXPECT_EQ(window_->focusWidget()->objectName(), "tierNameField1");
  }
  EXPECT_EQ(find<QLineEdit>("tierNameField1")->text(), QStringLiteral("صــــف"));
}

TEST_F(SetupTest, TheNarrowFormNamesTheStepInItsCaption) {
  open(false, 420);
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  ASSERT_NE(find<QLabel>("setupStepCaption"), nullptr);
  EXPECT_EQ(find<QLabel>("setupStepCaption")->text(), "الخطوة 2 من 3 — المستويات");
}

TEST_F(SetupTest, WithDataTheCountIsLockedAndTemplatesOnlyRename) {
  open(true);
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  EXPECT_EQ(find<QLabel>("tierLockNotice")->text(),
            "لا يمكن إضافة أو حذف مستوى بعد إدخال بيانات — يمكنك تعديل الأسماء فقط.");
  EXPECT_EQ(find("tierAdd"), nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(find<QPushButton>(QString("tierRemove%1").arg(i))->isEnabled());
  setup->goTo(OrgStructureSetup::SetupStep::type);
  settle(window_.get());
  QTest::mouseClick(find("templateTile_university"), Qt::LeftButton);
  settle(window_.get());
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  EXPECT_EQ(tierFields(), (QStringList{"كلية", "قسم", "مستوى"}));
}

TEST_F(SetupTest, SavingEmitsOneStructurePerPressFromWhatWasTyped) {
  open(false);
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  find<QLineEdit>("tierNameField0")->clear();
  find<QLineEdit>("tierNameField2")->setText("شعبة");
  EXPECT_TRUE(setup->dirty());
  setup->goTo(OrgStructureSetup::SetupStep::number);
  settle(window_.get());
  find<QLineEdit>("numberLabelField")->clear();
  EXPECT_EQ(kit::withoutBidiControls(find<kit::LineClampLabel>("summaryLabel")->text()),
            "يُعرَّف الطالب بـ«الرقم الأكاديمي»");
  EXPECT_EQ(kit::withoutBidiControls(find<kit::LineClampLabel>("summaryLeaf")->text()),
            "الطلاب يُضافون داخل «شعبة»");
  press("setupSave");
  press("setupSave");
  ASSERT_EQ(confirmed.size(), 2u);
  EXPECT_EQ(confirmed[0].tiers[0].singular, "مرحلة");
  EXPECT_EQ(confirmed[0].tiers[0].plural, "المراحل");
  EXPECT_EQ(confirmed[0].tiers[2].singular, "شعبة");
  EXPECT_EQ(confirmed[0].tiers[2].plural, "شعبة");
  EXPECT_EQ(confirmed[0].studentNumberLabel, "الرقم الأكاديمي");
  // A template chosen after typing a label replaces it.
  find<QLineEdit>("numberLabelField")->setText("رقم القيد");
  setup->selectTemplate(OrgTemplate::institute);
  setup->goTo(OrgStructureSetup::SetupStep::number);
  settle(window_.get());
  press("setupSave");
  EXPECT_EQ(confirmed.back().studentNumberLabel, "الرقم التدريبي");
}

// A step change cross-fades: the old step is a picture over the new one, both drawn for
// the fade's time; half-way the old still shows through, at the end only the new is drawn.
// A tier name and a number label typed in Latin letters keep their final signs in the
// summary's Arabic lines; the Arabic words around them are drawn as before.
TEST_F(SetupTest, TheSummaryQuotesLatinNamesInTheirOwnOrder) {
  open(false);
  setup->goTo(OrgStructureSetup::SetupStep::tiers);
  settle(window_.get());
  find<QLineEdit>("tierNameField2")->setText("Smith, J.");
  setup->goTo(OrgStructureSetup::SetupStep::number);
  settle(window_.get());
  auto* field = find<QLineEdit>("numberLabelField");
  field->clear();
  testing::typeText(field, "ID No.");
  for (const auto& [line, name] :
       {std::pair{"summaryLeaf", "Smith, J."}, std::pair{"summaryLabel", "ID No."}}) {
    SCOPED_TRACE(line);
    auto* label = find<kit::LineClampLabel>(line);
    ASSERT_NE(label, nullptr);
    const auto runs = veskar::testing::drawnRuns(label);
    EXPECT_TRUE(veskar::testing::drawnInOrder(runs, name)) << veskar::testing::drawnTexts(runs);
    const QString words = QString(line) == "summaryLeaf" ? "الطلاب يُضافون داخل" : "يُعرَّف الطالب";
    EXPECT_TRUE(veskar::testing::drawnInOrder(runs, words)) << veskar::testing::drawnTexts(runs);
  }
}

TEST_F(SetupTest, AStepChangeCrossFadesTheOldStepIntoTheNew) {
  open(false);
  // The keys go to the new step as the fade starts: the pictures compared are drawn with
  // no control of the old step holding them (no focus ring).
  setup->setFocus();
  settle(window_.get());
  const QImage before = setup->grab().toImage();
  setup->goTo(OrgStructureSetup::SetupStep::number);
  auto* fade = setup->findChild<kit::CrossFade*>("setupStepFade");
  ASSERT_NE(fade, nullptr);
  QVariantAnimation* animation = fade->animation();
  EXPECT_EQ(animation->duration(), 220);
  animation->pause(); // its time is the test's alone
  QApplication::processEvents();
  const QRect area = fade->geometry();
  animation->setCurrentTime(0);
  EXPECT_EQ(fade->outgoingOpacity(), 1.0);
  const QImage start = setup->grab().toImage();
  animation->setCurrentTime(110);
  EXPECT_DOUBLE_EQ(fade->outgoingOpacity(), 0.5);
  const QImage middle = setup->grab().toImage();
  animation->setCurrentTime(220);
  settle(window_.get());
  EXPECT_EQ(setup->findChild<kit::CrossFade*>(), nullptr) << "the picture goes at the end";
  const QImage end = setup->grab().toImage();
  setup->goTo(OrgStructureSetup::SetupStep::number); // the same step again: drawn without a fade
  settle(window_.get());
  const QImage alone = setup->grab().toImage();
  ASSERT_EQ(end.size(), alone.size());
  const auto distance = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  };
  int differing = 0;
  int oldAtStart = 0;
  int blended = 0;
  int newAtEnd = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const int apart = distance(before.pixel(x, y), alone.pixel(x, y));
      if (apart < 150) continue; // where the two steps draw clearly different things
      ++differing;
      oldAtStart += distance(start.pixel(x, y), before.pixel(x, y)) < 24;
      blended += distance(middle.pixel(x, y), before.pixel(x, y)) > apart / 4 &&
                 distance(middle.pixel(x, y), alone.pixel(x, y)) > apart / 4;
      newAtEnd += end.pixel(x, y) == alone.pixel(x, y);
    }
  }
  ASSERT_GT(differing, 300) << "the two steps differ in their place";
  EXPECT_GT(oldAtStart, differing * 95 / 100) << "at the start the old step shows whole";
  EXPECT_GT(blended, differing * 9 / 10) << "half-way both steps show, neither whole";
  EXPECT_EQ(newAtEnd, differing) << "at the end only the new step";
}

TEST_F(SetupTest, AnUntouchedWizardIsCleanAndALabelAloneMakesItDirty) {
  open(false);
  EXPECT_FALSE(setup->dirty());
  setup->goTo(OrgStructureSetup::SetupStep::number);
  settle(window_.get());
  find<QLineEdit>("numberLabelField")->setText("رقم آخر");
  EXPECT_TRUE(setup->dirty());
}

} // namespace
} // namespace veskar::students

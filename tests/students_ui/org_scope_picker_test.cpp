/*
 * Runs the picker as a user would, in the fixture's window over its record store, and checks three
 * outputs: the text written to the shared controller, the node and tier reports, and the has-nodes
 * reports. Most tests prepare nodes or parameters, call make(), which returns once the load has
 * ended, and then choose through pick(). The picker reads its nodes through a loader when it is
 * made, so nodes must be saved before that. The callbacks append to vectors, so order and number
 * of reports are checked as well as values.
 */
#include "students_ui_fixture.h"

#include "kit/ui/bidi_text.h"
#include "kit/ui/elided_combo_box.h"
#include "kit/ui/org_scope_picker.h"
#include "store/school/org_node_repository.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace veskar::students {
namespace {

using kit::OrgScopePicker;
using kit::TextController;
using testing::fixtureId;

using Report = std::pair<std::optional<std::string>, std::optional<int>>;

class OrgScopePickerTest : public testing::StudentsUiTest {
protected:
  // Replaces the controller and both callbacks whatever the caller passed, but keeps a loader or
  // school id the caller did set; that is how a test swaps in a failing read or another school.
  // The window is the picker's parent and owns it. Waiting for isLoading() to turn false matters
  // because the tier choices are not ready while the read runs.
  OrgScopePicker* make(OrgScopePicker::Params params) {
    params.controller = &text;
    params.onChanged = [this](const std::optional<std::string>& id, const std::optional<int>& tier) {
      reports.emplace_back(id, tier);
    };
    params.onHasNodes = [this](bool has) { hasNodes.push_back(has); };
    if (!params.load) params.load = kit::orgScopeLoaderOf(*recordStore.service, structures);
    if (params.schoolId.empty()) params.schoolId = testing::kFixtureSchoolId;
    auto* picker = new OrgScopePicker(std::move(params), window_.get());
    picker->setGeometry(16, 16, window_->width() - 32, window_->height() - 32);
    picker->show();
    veskar::test::waitUntil([picker] { return !picker->isLoading(); });
    testing::settle(window_.get());
    return picker;
  }
  // Opens the tier's drop-down, moves to the entry named `name` and presses Enter.
  void pick(OrgScopePicker* picker, int tier, const QString& name) {
    // The ASSERT checks leave only this helper, not the test that called it, so after a failed
    // pick the test's later expectations fail too.
    QComboBox* combo = picker->tierChoice(tier);
    ASSERT_NE(combo, nullptr);
    const int target = combo->findText(name);
    ASSERT_GE(target, 0) << name.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    testing::settle(window_.get());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // This only moves the highlight in the open list; the Enter below makes the choice. Setting
    // the index on the combo box itself would skip the path a user's choice takes.
    list->setCurrentIndex(combo->model()->index(target, 0));
    QTest::keyClick(list, Qt::Key_Return);
    testing::settle(window_.get());
  }
  static QStringList entries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
      out << combo->itemText(i);
    return out;
  }
  // A null parent leaves parentId unset, which is how a top-tier node is stored. Call this before
  // make(), so that the picker's read finds the node.
  void addNode(const char* local, const char* parent, int tier, const char* name, int order = 9) {
    veskar::model::OrgNode node;
    node.id = fixtureId(local);
    if (parent) node.parentId = fixtureId(parent);
    node.tierIndex = tier;
    node.name = name;
    node.sortOrder = order;
    store::OrgNodeRepository(*recordStore.service).save(node);
  }

  // Starts non-empty so that a test can tell a controller the picker left alone from one it wrote
  // to or cleared.
  TextController text{"نص المضيف"};
  std::vector<Report> reports;
  std::vector<bool> hasNodes;
};

TEST_F(OrgScopePickerTest, ASchoolWithoutNodesGetsThePlainField) {
  OrgScopePicker::Params params;
  // No node is saved under this id, so the read succeeds with nothing in it. That is a different
  // road to the plain field than the throwing loader further down.
  params.schoolId = "5b0c1f2e-0000-4000-8000-000000000001";
  auto* picker = make(std::move(params));
  EXPECT_FALSE(picker->hasNodes());
  EXPECT_EQ(picker->tierChoice(0), nullptr);
  ASSERT_TRUE(picker->fallbackField()->isVisible());
  EXPECT_TRUE(picker->fallbackField()->isEnabled());
  EXPECT_EQ(find<QLabel>("orgScopeFallbackLabel")->text(), "الصف");
  EXPECT_EQ(picker->fallbackField()->text(), "نص المضيف");
  picker->fallbackField()->clear();
  testing::typeText(picker->fallbackField(), "الثالث ب");
  EXPECT_EQ(text.text(), "الثالث ب");
  // Free text names no node, so it reaches the host through the controller alone.
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(hasNodes, std::vector<bool>{false});
}

TEST_F(OrgScopePickerTest, EachPickClearsTheTiersBelowAndReportsTheDeepestNode) {
  auto* picker = make({});
  EXPECT_EQ(hasNodes, std::vector<bool>{true});
  EXPECT_FALSE(picker->fallbackField()->isVisible());
  EXPECT_EQ(find<QLabel>("orgScopeTierLabel1")->text(), "صف");
  EXPECT_EQ(entries(picker->tierChoice(0)), QStringList{"المرحلة الابتدائية"});
  EXPECT_FALSE(picker->tierChoice(1)->isEnabled());
  EXPECT_FALSE(picker->clearButton()->isVisible());
  EXPECT_EQ(picker->tierChoice(0)->width(), OrgScopePicker::kChoiceWidth);

  pick(picker, 0, "المرحلة الابتدائية");
  EXPECT_EQ(text.text(), "المرحلة الابتدائية");
  // The second choice is filled with the children of the picked stage; before that pick it was
  // disabled.
  EXPECT_EQ(entries(picker->tierChoice(1)), (QStringList{"الصف الأول", "الصف الثاني", "منازل"}));
  pick(picker, 1, "الصف الأول");
  pick(picker, 2, "ب");
  // The last of the three tiers is labelled with its parent's name before it, and the stage is
  // left out. A grade picked alone gives just its own name, as the next pick shows.
  EXPECT_EQ(text.text(), "الصف الأول - ب");
  EXPECT_TRUE(picker->clearButton()->isVisible());
  pick(picker, 1, "الصف الثاني");
  EXPECT_EQ(text.text(), "الصف الثاني");
  // Class "ب" belonged to the first grade, so it must not survive the change of grade. The choice
  // is emptied and refilled with the second grade's classes, here only "أ".
  EXPECT_EQ(picker->selectedAt(2), std::nullopt);
  EXPECT_EQ(picker->tierChoice(2)->currentIndex(), -1);
  EXPECT_EQ(entries(picker->tierChoice(2)), QStringList{"أ"});
  // Four picks give four reports. Dropping the class when the grade changes adds none of its own:
  // the last report already names grade2 at tier 1 as the deepest node.
  EXPECT_EQ(reports, (std::vector<Report>{{fixtureId("stage1"), 0},
                                          {fixtureId("grade1"), 1},
                                          {fixtureId("class1b"), 2},
                                          {fixtureId("grade2"), 1}}));

  reports.clear();
  QTest::mouseClick(picker->clearButton(), Qt::LeftButton);
  EXPECT_EQ(text.text(), "");
  // Clearing is one report with neither node nor tier, not one for each tier emptied.
  EXPECT_EQ(reports, (std::vector<Report>{{std::nullopt, std::nullopt}}));
  EXPECT_FALSE(picker->tierChoice(1)->isEnabled());
  EXPECT_EQ(picker->tierChoice(0)->count(), 1);
  EXPECT_FALSE(picker->clearButton()->isVisible());
}

TEST_F(OrgScopePickerTest, AGradeWithoutClassesLeavesTheClassChoiceDisabled) {
  // Saved without children, so picking it has nothing to offer at the class tier.
  addNode("grade3", "stage1", 1, "الصف الثالث");
  auto* picker = make({});
  pick(picker, 0, "المرحلة الابتدائية");
  pick(picker, 1, "الصف الثالث");
  EXPECT_FALSE(picker->tierChoice(2)->isEnabled());
  EXPECT_EQ(reports.back(), Report(fixtureId("grade3"), 1));
}

// The joined label depends on being the last tier, not on a fixed index. Tier 1 is the leaf here
// and gets its parent's name, while in the three-tier school a tier 1 node is labelled alone.
TEST_F(OrgScopePickerTest, ATwoTierSchoolLabelsALeafWithItsParent) {
  const std::string school = "7c1d2e3f-0000-4000-8000-0000000000aa";
  veskar::model::OrgStructure two = veskar::model::OrgStructure::defaults();
  two.templateKind = veskar::model::OrgTemplate::custom;
  two.tiers = {{"قسم", "الأقسام"}, {"شعبة", "الشعب"}};
  structures.save(school, two);
  // Both ids begin with the school's id; nothing else given here ties the nodes to that school.
  veskar::model::OrgNode top{school + "_d", std::nullopt, 0, "العلوم", 0};
  veskar::model::OrgNode leaf{school + "_s", school + "_d", 1, "الأولى", 0};
  store::OrgNodeRepository(*recordStore.service).save(top);
  store::OrgNodeRepository(*recordStore.service).save(leaf);
  OrgScopePicker::Params params;
  params.schoolId = school;
  auto* picker = make(std::move(params));
  pick(picker, 0, "العلوم");
  pick(picker, 1, "الأولى");
  EXPECT_EQ(text.text(), "العلوم - الأولى");
  EXPECT_EQ(reports.back(), Report(school + "_s", 1));
}

TEST_F(OrgScopePickerTest, TheInitialNodeIsShownWithItsChainAndNothingReported) {
  OrgScopePicker::Params params;
  // Only the deepest node is given. The picker has to find its parents, grade1 and stage1, to fill
  // the upper choices.
  params.initialNodeId = fixtureId("class1b");
  auto* picker = make(std::move(params));
  EXPECT_EQ(picker->tierChoice(0)->currentText(), "المرحلة الابتدائية");
  EXPECT_EQ(picker->tierChoice(1)->currentText(), "الصف الأول");
  EXPECT_EQ(picker->tierChoice(2)->currentText(), "ب");
  EXPECT_EQ(entries(picker->tierChoice(1)), (QStringList{"الصف الأول", "الصف الثاني", "منازل"}));
  EXPECT_EQ(entries(picker->tierChoice(2)), (QStringList{"أ", "ب"}));
  // Showing a stored choice is not a change: the host's text stays as it was and no report is
  // sent, so opening the picker cannot alter the host's data.
  EXPECT_EQ(text.text(), "نص المضيف");
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(picker->clearButton()->isVisible());
}

TEST_F(OrgScopePickerTest, ARequiredScopeCannotBeCleared) {
  OrgScopePicker::Params params;
  params.initialNodeId = fixtureId("grade2");
  // With a node selected the clear button would otherwise show, as in the test above, so its
  // absence here comes from this flag.
  params.required = true;
  auto* picker = make(std::move(params));
  EXPECT_EQ(picker->selectedAt(1), fixtureId("grade2"));
  EXPECT_FALSE(picker->clearButton()->isVisible());
  EXPECT_TRUE(find<QLabel>("orgScopeHint")->text().endsWith("ولا بد من اختيار نطاق."));
}

TEST_F(OrgScopePickerTest, AVanishedNodeSelectsNothingAndAFailedReadFallsBack) {
  OrgScopePicker::Params params;
  // An id that no stored node has. The school's tiers are still offered, with nothing selected at
  // any of the three.
  params.initialNodeId = fixtureId("deleted");
  auto* picker = make(std::move(params));
  EXPECT_TRUE(picker->hasNodes());
  for (int t = 0; t < 3; ++t)
    EXPECT_EQ(picker->selectedAt(t), std::nullopt);
  EXPECT_EQ(picker->tierChoice(0)->currentIndex(), -1);
  EXPECT_TRUE(find<QLabel>("orgScopeHint")->text().endsWith("ويمكنك تركه بدون تحديد."));
  delete picker;

  hasNodes.clear();
  OrgScopePicker::Params failing;
  // The exception must end the loading state as well, or make() would keep waiting. The host is
  // told there are no nodes and the plain field becomes usable.
  failing.load = [](const std::string&) -> kit::OrgScopeData { throw std::runtime_error("box closed"); };
  picker = make(std::move(failing));
  EXPECT_TRUE(picker->fallbackField()->isEnabled());
  EXPECT_TRUE(picker->fallbackField()->isVisible());
  EXPECT_EQ(hasNodes, std::vector<bool>{false});
  EXPECT_TRUE(reports.empty());
}

// Builds the picker by hand because make() would wait for the read to finish, and this test needs
// it still under way.
TEST_F(OrgScopePickerTest, APickerClosedBeforeItsReadReportsNothing) {
  OrgScopePicker::Params params;
  params.controller = &text;
  params.schoolId = testing::kFixtureSchoolId;
  params.onHasNodes = [this](bool has) { hasNodes.push_back(has); };
  params.load = kit::orgScopeLoaderOf(*recordStore.service, structures);
  auto* picker = new OrgScopePicker(std::move(params), window_.get());
  picker->show();
  EXPECT_TRUE(picker->fallbackField()->isVisible());
  EXPECT_FALSE(picker->fallbackField()->isEnabled()); // while loading
  delete picker;
  // Gives a late result time to arrive. It must not call back for the deleted picker, so hasNodes
  // stays empty.
  testing::settle(window_.get());
  EXPECT_TRUE(hasNodes.empty());
}

// A name is shown whole while it fits the closed field's own room, and cut with "…" within
// that room from the first pixel it does not: never clipped at the field's edge.
TEST_F(OrgScopePickerTest, ANameIsWholeOrCutWithAnEllipsisAtTheFieldsOwnRoom) {
  auto* first = make({});
  auto* probe = qobject_cast<kit::ElidedComboBox*>(first->tierChoice(0));
  ASSERT_NE(probe, nullptr);
  QStyleOptionComboBox option;
  option.initFrom(probe);
  option.rect = probe->rect();
  // The style knows how much of the combo box is left for text once the frame and arrow are taken
  // off, so the limit is asked of it rather than assumed.
  const int room = probe->style()
                       ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, probe)
                       .width();
  const QFontMetrics metrics = probe->fontMetrics();
  // The measurements are held by value and outlast this picker. A new one is needed anyway, since
  // the names are saved only after this one has read its nodes.
  delete first;
  // The prefixes of a long name whose widths come nearest the room from both sides.
  // Latin letters, a few pixels each, come nearer the room than Arabic words do.
  const QString whole = QStringLiteral("Upper Primary Stage for boys and girls in the eastern campus");
  QStringList names;
  for (int n = 1; n <= whole.size(); ++n) {
    const int w = metrics.horizontalAdvance(whole.left(n));
    // With a room of 100 px this keeps the prefixes from 92 to 108 px wide, where an error of a
    // few pixels would show.
    if (w >= room - 8 && w <= room + 8) names << whole.left(n);
  }
  ASSERT_GE(names.size(), 3) << "no name near " << room << " px: " << names.join('|').toStdString() << " "
                             << metrics.horizontalAdvance(whole);
  for (int i = 0; i < names.size(); ++i)
    addNode(("wide" + std::to_string(i)).c_str(), nullptr, 0, names[i].toUtf8().constData(), 20 + i);
  auto* picker = make({});
  auto* choice = qobject_cast<kit::ElidedComboBox*>(picker->tierChoice(0));
  for (const QString& name : names) {
    SCOPED_TRACE(metrics.horizontalAdvance(name));
    choice->setCurrentIndex(choice->findText(name));
    ASSERT_GE(choice->currentIndex(), 0);
    const QString shown = choice->shownText();
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    // With a room of 100 px, a name of 98 px must be whole, while one of 99 px already has to end
    // in an ellipsis. Bidi marks are stripped before comparing because they are not part of the
    // name.
    if (metrics.horizontalAdvance(name) <= room - 2) {
      EXPECT_EQ(kit::withoutBidiControls(shown), name) << "it fits";
    } else {
      const QString cut = kit::withoutBidiControls(shown); // a mark holds a Latin name's "…" at its end
      EXPECT_TRUE(cut.endsWith(QChar(0x2026)) || cut.endsWith("...")) << shown.toStdString();
    }
  }
}

} // namespace
} // namespace veskar::students

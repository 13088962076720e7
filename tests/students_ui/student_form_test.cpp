/*
 * Drives the student form dialog through its fields and buttons, with a real controller over the
 * fixture's store answering the duplicate-number question. open() shows the form and records what
 * it hands back: saves go into a vector and closings into a counter, so a test can tell a refused
 * save from an accepted one and a dismissal from both. The node palette and the colour picker are
 * tested here too, apart from the dialog.
 */
#include "students_ui_fixture.h"

#include "kit/ui/switch_button.h"
#include "model/school/org_structure.h"
#include "students/node_palette.h"
#include "students/services/students_controller.h"
#include "students/ui/student_color_picker.h"
#include "students/ui/student_form_dialog.h"
#include "students/ui/students_widgets.h"

#include <QLineEdit>

namespace veskar::students {
namespace {

using model::OrgStructure;
using model::OrgTemplate;
using model::Student;

// One call of the save callback. An absent number means the student has none, which is distinct
// from an empty string; the defaulted comparison lets whole lists be checked at once.
struct Saved {
  std::string name;
  std::optional<std::string> number;
  bool external;
  friend bool operator==(const Saved&, const Saved&) = default;
};

class StudentFormTest : public testing::StudentsUiTest {
protected:
  kit::AppDialogRoute* open(const std::optional<Student>& student = std::nullopt,
                            const OrgStructure& structure = OrgStructure::defaults()) {
    auto* route = StudentFormDialog::show(
        window_.get(),
        [this](const std::string& name, const std::optional<std::string>& number, bool external) {
          saved.push_back({name, number, external});
        },
        [this, student](const std::string& number) -> std::optional<std::string> {
          // When editing, the student's own id is left out of the search; otherwise saving st07
          // unchanged would find its own 20001 and be refused as a duplicate. A new student has no
          // id to leave out.
          const auto other = controller->existingWithAcademicNumber(
              number, student ? std::optional(student->id) : std::nullopt);
          return other ? std::optional(other->name) : std::nullopt;
        },
        structure, student, [this] { ++closed; });
    testing::settle(window_.get());
    return route;
  }
  // Looked up afresh on each call, so it gives null once the dialog has gone; the tests use that
  // to see whether the form closed.
  StudentFormDialog* form() const { return find<StudentFormDialog>("studentFormDialog"); }
  QLineEdit* nameField() const { return find<QLineEdit>("studentNameField"); }
  QLineEdit* numberField() const { return find<QLineEdit>("studentNumberField"); }
  // Searches the students of each node the controller holds. A wrong local id records a failure
  // and returns an empty student, so the test goes on instead of stopping here.
  Student student(const char* local) const {
    for (const auto& [id, node] : controller->nodes()) {
      for (const Student& s : controller->studentsOf(id))
        if (s.id == testing::fixtureId(local)) return s;
    }
    ADD_FAILURE() << "no student " << local;
    return {};
  }
  void SetUp() override {
    // The base set-up comes first because the controller is built on its record store. The window
    // is activated last, since the focus checks and key presses need an active window.
    StudentsUiTest::SetUp();
    StudentsControllerServices services;
    services.recordStore = recordStore.service.get();
    services.structures = &structures;
    controller = std::make_unique<StudentsController>(testing::kFixtureSchoolId, std::move(services));
    controller->initialize();
    activate();
  }

  std::unique_ptr<StudentsController> controller;
  std::vector<Saved> saved;
  int closed = 0;
};

TEST(NodePalette, EveryIndexHasAColour) {
  // The index wraps by its magnitude over eight colours: 8 gives 0 and -9 gives 9 mod 8 = 1, where
  // a floored remainder would give 7. The smallest 64-bit value has no positive counterpart, so
  // plain negation would overflow; its magnitude, 2^63, is a multiple of 8 and gives 0.
  EXPECT_EQ(colorForNodeIndex(-3), 0xFFEC4899u);
  EXPECT_EQ(colorForNodeIndex(8), 0xFF3B82F6u);
  EXPECT_EQ(colorForNodeIndex(7), 0xFF8D6E63u);
  EXPECT_EQ(colorForNodeIndex(-9), nodePalette[1]);
  EXPECT_EQ(colorForNodeIndex(std::numeric_limits<std::int64_t>::min()), nodePalette[0]);
}

TEST_F(StudentFormTest, AddingTypesNameAndNumberAndSavesWithEnter) {
  // The university structure shows that the number's label comes from the structure passed in
  // rather than being fixed text.
  open(std::nullopt, OrgStructure::defaultsFor(OrgTemplate::university));
  EXPECT_EQ(find<QLabel>("studentFormTitle")->text(), "إضافة طالب");
  EXPECT_EQ(find<QLabel>("studentNumberFieldLabel")->text(), "الرقم الجامعي");
  EXPECT_EQ(numberField()->placeholderText(), "اختياري");
  EXPECT_EQ(find<QPushButton>("studentFormSave")->text(), "إضافة");
  EXPECT_EQ(QApplication::focusWidget(), nameField());

  testing::typeText(nameField(), "  سلمى ناصر ");
  QTest::keyClick(nameField(), Qt::Key_Return); // moves on to the number
  EXPECT_EQ(QApplication::focusWidget(), numberField());
  testing::typeText(numberField(), " 5501 ");
  QTest::keyClick(numberField(), Qt::Key_Return);
  testing::settle(window_.get());
  // The spaces typed around both values are gone, and Enter in the last field was enough to save
  // and close.
  EXPECT_EQ(saved, (std::vector<Saved>{{"سلمى ناصر", "5501", false}}));
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(closed, 1);
}

TEST_F(StudentFormTest, ABlankNameIsRefusedWhateverTheNumber) {
  open();
  // A name of spaces counts as blank, with or without a number. The form stays open after each
  // refusal, which lets the loop refill the same fields.
  for (const char* number : {"", "777", "12345"}) {
    nameField()->setText("   ");
    numberField()->setText(number);
    QTest::mouseClick(find<QPushButton>("studentFormSave"), Qt::LeftButton);
    testing::settle(window_.get());
    EXPECT_EQ(toast(), "الرجاء إدخال اسم الطالب") << number;
    EXPECT_EQ(toastKind(), kit::ToastKind::warning);
    ASSERT_NE(form(), nullptr);
  }
  EXPECT_TRUE(saved.empty());
}

TEST_F(StudentFormTest, ANumberOfAnotherStudentIsADuplicateButTheOwnIsNot) {
  open();
  nameField()->setText("طالب جديد");
  // The spaces around the number must not hide the match with the stored 20001.
  numberField()->setText(" 20001 ");
  QTest::mouseClick(find<QPushButton>("studentFormSave"), Qt::LeftButton);
  testing::settle(window_.get());
  EXPECT_EQ(kit::withoutBidiControls(toast()), "رقم الطالب موجود مسبقًا: محمود سعيد");
  EXPECT_EQ(toastKind(), kit::ToastKind::error);
  ASSERT_NE(form(), nullptr);
  // Digits are compared as typed: "٢٠٠٠١" is another number.
  numberField()->setText("٢٠٠٠١");
  QTest::mouseClick(find<QPushButton>("studentFormSave"), Qt::LeftButton);
  testing::settle(window_.get());
  EXPECT_EQ(saved, (std::vector<Saved>{{"طالب جديد", "٢٠٠٠١", false}}));

  // Removes any earlier message, so that the empty toast expected below speaks for the edit form
  // alone.
  dismissToast();
  saved.clear();
  open(student("st07"));
  EXPECT_EQ(find<QLabel>("studentFormTitle")->text(), "تعديل طالب");
  EXPECT_EQ(find<QPushButton>("studentFormSave")->text(), "حفظ");
  EXPECT_EQ(nameField()->text(), "محمود سعيد");
  EXPECT_EQ(numberField()->text(), "20001");
  QTest::mouseClick(find<QPushButton>("studentFormSave"), Qt::LeftButton);
  testing::settle(window_.get());
  EXPECT_EQ(toast(), "");
  EXPECT_EQ(saved, (std::vector<Saved>{{"محمود سعيد", "20001", false}}));

  // Clearing the number saves none.
  saved.clear();
  open(student("st07"));
  numberField()->clear();
  QTest::mouseClick(find<QPushButton>("studentFormSave"), Qt::LeftButton);
  testing::settle(window_.get());
  // An emptied field is handed over as no number at all, not as an empty string.
  EXPECT_EQ(saved, (std::vector<Saved>{{"محمود سعيد", std::nullopt, false}}));
}

TEST_F(StudentFormTest, EscapeClosesACleanFormAtOnceAndAsksOnADirtyOne) {
  // This student is already marked external, so the switch starts on and must not count as a
  // change.
  open(student("st12"));
  EXPECT_TRUE(find<kit::SwitchButton>("studentExternalSwitch")->isChecked());
  escape();
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_EQ(closed, 1);

  // Only the home-study switch changed.
  open(student("st01"));
  QTest::mouseClick(find<kit::SwitchButton>("studentExternalSwitch"), Qt::LeftButton);
  EXPECT_TRUE(form()->dirty());
  escape();
  ASSERT_NE(confirmation(), nullptr);
  EXPECT_EQ(confirmationTitle(), "تغييرات غير محفوظة");
  answer(false); // "البقاء"
  ASSERT_NE(form(), nullptr);
  // A click outside asks too; leaving drops the change.
  QTest::mouseClick(topRoute(), Qt::LeftButton, {}, QPoint(3, 3));
  testing::settle(window_.get());
  ASSERT_NE(confirmation(), nullptr);
  answer(true);
  EXPECT_EQ(form(), nullptr);
  EXPECT_TRUE(saved.empty());

  // The form's own cancel asks as well; its close button too.
  open();
  testing::typeText(nameField(), "x");
  QTest::mouseClick(find<QPushButton>("studentFormCancel"), Qt::LeftButton);
  testing::settle(window_.get());
  EXPECT_NE(confirmation(), nullptr);
  answer(false);
  // Emptying the field brings back the starting value, so the form is clean again and its close
  // button asks nothing. Being dirty is a comparison with the start, not a memory of having typed.
  nameField()->clear();
  QTest::mouseClick(find<QPushButton>("studentFormTitleClose"), Qt::LeftButton);
  testing::settle(window_.get());
  EXPECT_EQ(confirmation(), nullptr);
  EXPECT_EQ(form(), nullptr);
}

TEST_F(StudentFormTest, ColourPickerReportsTapsAndMarksOnlyAPaletteIndex) {
  // Draws a picker that is never shown and compares pictures, so what is checked is the mark as
  // painted. An index outside 0 to 7 must look just like -1, with no circle marked.
  const auto render = [](std::int64_t selected) {
    StudentColorPicker picker(selected, {});
    picker.resize(picker.sizeHint());
    return picker.grab().toImage();
  };
  EXPECT_EQ(render(8), render(-1));
  EXPECT_EQ(render(100), render(-1));
  EXPECT_NE(render(7), render(-1));

  std::vector<int> taps;
  auto* picker = new StudentColorPicker(
      2, [&](int i) { taps.push_back(i); }, window_.get());
  picker->resize(picker->sizeHint());
  picker->show();
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->circleRect(5).center());
  QTest::mouseClick(picker, Qt::LeftButton, {}, picker->circleRect(0).center());
  EXPECT_EQ(taps, (std::vector<int>{5, 0}));
  EXPECT_EQ(picker->selectedIndex(), 2); // the host sets the selection

  // The keys too, with the row read from the right: Left is the next colour, and nothing
  // lies before the first.
  taps.clear();
  // Declared before it is made because the callback refers to it, and runs only once a key is
  // pressed.
  StudentColorPicker* keyed = nullptr;
  keyed = new StudentColorPicker(
      2,
      [&](int i) {
        taps.push_back(i);
        // Plays the host's part. The picker does not move its own selection, so without this each
        // key would start from 2 again.
        keyed->setSelectedIndex(i);
      },
      window_.get());
  keyed->setLayoutDirection(Qt::RightToLeft);
  for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_End, Qt::Key_Home, Qt::Key_Right})
    QTest::keyClick(keyed, key);
  // From 2, Left goes to 3, Right back to 2, End to 7 and Home to 0. The final Right has nowhere
  // to go and reports nothing, so five keys give four entries.
  EXPECT_EQ(taps, (std::vector<int>{3, 2, 7, 0}));
}

} // namespace
} // namespace veskar::students

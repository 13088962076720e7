/*
 * Drives the marks header, a section's heading row and the essay banner with key presses, clicks,
 * pastes and resizes, then checks the texts, signals and geometry that result. Most tests share
 * one window in which the header and the row are built on the same state object, and the sum
 * warning is a separate value written directly by the tests. An edit is usually typed into a field
 * and then ended by moving the focus to a spare line edit, because leaving is what puts a section
 * mark into its two-decimal form. The banner's wording is also tested as a plain function, without
 * a window.
 */
#include "designer_fixture.h"

#include "grades/grades_state.h"
#include "grades/ui/designer_look.h"
#include "grades/ui/grade_fields.h"
#include "grades/ui/grades_header.h"
#include "grades/ui/section_header_row.h"

#include "support/exam_sections.h"

#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace veskar::grades;
using namespace veskar;
using veskar::designer::testing::DesignerTest;
namespace numbered = veskar::testing::numbered;

namespace {

// The three widget pointers do not own anything: each widget is created with window_ as its
// parent.
class GradeControlsTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    state_.examTotal = 20;
    state_.totalController()->setText("20");
    state_.sectionGrades["s1"] = 6;
    auto* column = new QVBoxLayout(window_.get());
    header_ = new GradesHeader(&state_, &warning_, window_.get());
    column->addWidget(header_);
    // Ten questions, three of them keyed, on an Arabic paper: the count test starts from this 3 of
    // 10.
    SectionHeaderRow::Inputs inputs{numbered::section("s1", model::SectionType::mcq, 1, 10), 3, false, "ar"};
    inputs.section.title = "الاختيار من متعدد";
    row_ = new SectionHeaderRow(inputs, &state_, window_.get());
    column->addWidget(row_);
    other_ = new QLineEdit(window_.get());
    other_->setObjectName("elsewhere");
    column->addWidget(other_);
    column->addStretch(1);
    QApplication::processEvents();
    // A widget reports hasFocus() only in the active window, so the focus checks depend on this.
    activate();
  }
  GradeTextField* total() { return header_->totalField()->field(); }
  GradeTextField* section() { return row_->markField()->field(); }
  // The selection makes the first key replace the old text. With empty keys nothing is replaced:
  // the old text is left selected.
  void typeInto(QLineEdit* field, const QString& keys) {
    field->setFocus();
    QApplication::processEvents();
    field->selectAll();
    // Characters outside ASCII arrive as an input method would send them.
    for (const QChar c : keys) {
      if (c.unicode() < 128) {
        QTest::keyClicks(field, QString(c));
      } else {
        // In "2٫5" only the separator comes this way; the 2 before it has already replaced the
        // selection, so this adds at the caret.
        field->insert(QString(c));
      }
    }
  }
  void leave() {
    other_->setFocus();
    QApplication::processEvents();
  }

  GradesState state_;
  SumWarning warning_;
  GradesHeader* header_ = nullptr;
  SectionHeaderRow* row_ = nullptr;
  QLineEdit* other_ = nullptr;
};

TEST_F(GradeControlsTest, TheTotalFieldTakesWholeNumbersOnly) {
  QSignalSpy totals(header_, &GradesHeader::totalChanged);
  typeInto(total(), "7.,");
  EXPECT_EQ(total()->text(), "7");
  leave();
  EXPECT_EQ(total()->text(), "7");
  // One signal for four actions: the refused point and comma report nothing, and neither does
  // leaving.
  ASSERT_EQ(totals.count(), 1);
  EXPECT_DOUBLE_EQ(totals.at(0).at(0).toDouble(), 7.0);

  // Pasted text keeps only its digits.
  typeInto(total(), "");
  // The empty typing above only selects, so this is what empties the field. The check on the
  // signal reads the last one, however many the clearing and the paste raise.
  total()->clear();
  QApplication::clipboard()->setText("a1b2");
  total()->paste();
  EXPECT_EQ(total()->text(), "12");
  EXPECT_EQ(state_.totalController()->text(), "12");
  EXPECT_DOUBLE_EQ(totals.last().at(0).toDouble(), 12.0);

  // An emptied field reports nothing and stays empty.
  const int before = totals.count();
  total()->selectAll();
  QTest::keyClick(total(), Qt::Key_Delete);
  EXPECT_EQ(total()->text(), "");
  leave();
  EXPECT_EQ(total()->text(), "");
  // The count was taken after the paste, so neither the deletion nor leaving may add a signal.
  EXPECT_EQ(totals.count(), before);
}

TEST_F(GradeControlsTest, ASectionFieldReadsDecimalsAndShowsTwoOnLeaving) {
  QSignalSpy marks(row_, &SectionHeaderRow::sectionMarkChanged);
  typeInto(section(), "3");
  leave();
  EXPECT_EQ(section()->text(), "3.00");
  // Still one after leaving: rewriting "3" as "3.00" does not count as an edit. The mark is the
  // signal's second argument.
  ASSERT_EQ(marks.count(), 1);
  EXPECT_DOUBLE_EQ(marks.at(0).at(1).toDouble(), 3.0);

  for (const QString& text : {QString("2,5"), QString::fromUtf8("2٫5")}) {
    marks.clear();
    typeInto(section(), text);
    ASSERT_FALSE(marks.isEmpty()) << text.toStdString();
    // Signals may come while the text is half typed, so only the last is compared: "2,5" passes
    // through 2 first.
    EXPECT_DOUBLE_EQ(marks.last().at(1).toDouble(), 2.5);
    leave();
    EXPECT_EQ(section()->text(), "2.50");
  }

  // A text without a number, put in at once, changes nothing.
  marks.clear();
  section()->setFocus();
  section()->selectAll();
  // Keyed one by one, the leading 1 would be a readable mark on its own; inserted whole, the field
  // never holds a number.
  section()->insert("1/2");
  leave();
  EXPECT_TRUE(marks.isEmpty());
  EXPECT_EQ(section()->text(), "1/2");
  // Letters never enter.
  typeInto(section(), "4a");
  EXPECT_EQ(section()->text(), "4");
}

TEST_F(GradeControlsTest, ClickingIntoAFieldSelectsItsWholeText) {
  section()->setText("6.00");
  QTest::mouseClick(section(), Qt::LeftButton, {}, section()->rect().center());
  QApplication::processEvents();
  EXPECT_TRUE(section()->hasFocus());
  // The selection must outlast the click, which would otherwise just place the caret: the 8 typed
  // next then replaces "6.00" instead of landing inside it.
  EXPECT_EQ(section()->selectedText(), "6.00");
  QTest::keyClicks(section(), "8");
  EXPECT_EQ(section()->text(), "8");
  // Enter leaves the field.
  QTest::keyClick(section(), Qt::Key_Return);
  EXPECT_FALSE(section()->hasFocus());
  EXPECT_EQ(section()->text(), "8.00");
}

TEST_F(GradeControlsTest, AControllerTextReplacesTheFieldButAnEqualOneKeepsTheCaret) {
  section()->setFocus();
  section()->setCursorPosition(1);
  setControllerText(state_.madeSectionController("s1"), utf8(section()->text()));
  // Setting a line edit's text moves the caret to the end, so a caret still at 1 shows that the
  // equal text was not written again.
  EXPECT_EQ(section()->cursorPosition(), 1);
  setControllerText(state_.madeSectionController("s1"), "9.25");
  EXPECT_EQ(section()->text(), "9.25");
  // The end of "9.25", four characters in.
  EXPECT_EQ(section()->cursorPosition(), 4);
}

// A heading cut to its width fits it by the label's own measure at every width, also where
// the cut falls after a letter joined to the "…", and says in full what it cut.
TEST_F(GradeControlsTest, ACutHeadingFitsItsWidth) {
  const QString heading = QStringLiteral("الدرجة الكلية للاختبار");
  auto* label = new ElidedLabel(heading, window_.get());
  label->setFont(lookFont(15, QFont::Bold));
  label->show();
  const int whole = label->sizeHint().width();
  // The range runs past the full width, so both cut and uncut headings are met.
  for (int width = 30; width < whole + 10; ++width) {
    SCOPED_TRACE(width);
    label->resize(width, 30);
    // The base class's hint measures the text now shown, unlike the label's own hint used above
    // for the whole heading. One pixel of rounding is allowed.
    EXPECT_LE(label->QLabel::sizeHint().width(), width + 1);
    EXPECT_EQ(label->toolTip(), label->text().contains(QChar(0x2026)) ? heading : QString());
    EXPECT_TRUE(width < whole || label->toolTip().isEmpty());
  }
  delete label;
}

TEST_F(GradeControlsTest, TheWarningLineShowsTheTextItIsGiven) {
  auto* line = find<QWidget>("gradesWarningLine");
  auto* text = find<QLabel>("gradesWarningText");
  EXPECT_TRUE(line->isHidden());
  warning_.setValue(QStringLiteral("مجموع درجات الأقسام (20.05) أكبر من الدرجة الكلية للاختبار (20.00)."));
  EXPECT_FALSE(line->isHidden());
  // The label's text is read as HTML, so any markup around the sentence is dropped before
  // comparing.
  EXPECT_EQ(QTextDocumentFragment::fromHtml(text->text()).toPlainText(), warning_.value());
  warning_.setValue(std::nullopt);
  EXPECT_TRUE(line->isHidden());
}

TEST_F(GradeControlsTest, TheHeaderNarrowsBelow480) {
  resizeWindow(479, 700);
  EXPECT_LT(header_->width(), 480);
  EXPECT_TRUE(header_->isNarrow());
  EXPECT_EQ(header_->totalField()->width(), 84);
  resizeWindow(700, 700);
  EXPECT_FALSE(header_->isNarrow());
  EXPECT_EQ(header_->totalField()->width(), 96);
}

TEST_F(GradeControlsTest, TheButtonsReportTheirTaps) {
  QSignalSpy scale(header_, &GradesHeader::gradingScaleRequested);
  QSignalSpy total(header_, &GradesHeader::distributeRequested);
  // The local total hides the fixture's total() in this test; a different name here keeps
  // section() callable below.
  QSignalSpy sectionSpy(row_, &SectionHeaderRow::distributeRequested);
  QSignalSpy title(row_, &SectionHeaderRow::titleTapped);
  QTest::mouseClick(find<QWidget>("gradingScaleButton"), Qt::LeftButton);
  QTest::mouseClick(find<QWidget>("distributeTotalButton"), Qt::LeftButton);
  QTest::mouseClick(find<QWidget>("distributeSection-s1"), Qt::LeftButton);
  QTest::mouseClick(find<QWidget>("sectionTitle-s1"), Qt::LeftButton);
  EXPECT_EQ(scale.count(), 1);
  EXPECT_EQ(total.count(), 1);
  ASSERT_EQ(sectionSpy.count(), 1);
  // The variant holds the id as a std::string and is read back as that type.
  EXPECT_EQ(sectionSpy.at(0).at(0).value<std::string>(), "s1");
  EXPECT_EQ(title.count(), 1);
  EXPECT_EQ(section()->accessibleName(), QStringLiteral("درجة قسم الاختيار من متعدد"));
}

TEST_F(GradeControlsTest, TheSectionCountFollowsTheLanguage) {
  // Found once and read after each setInputs(), so the row must update this label in place, not
  // replace it.
  auto* count = find<QLabel>("sectionCount-s1");
  EXPECT_EQ(count->text(), QStringLiteral("٣/١٠ إجابة"));
  EXPECT_FALSE(row_->countComplete());
  auto inputs = row_->inputs();
  inputs.keyed = 10;
  row_->setInputs(inputs);
  EXPECT_EQ(count->text(), QStringLiteral("١٠/١٠ إجابة"));
  EXPECT_TRUE(row_->countComplete());
  EXPECT_EQ(count->palette().color(QPalette::WindowText), kit::wordsOf(Look::primary()))
      << "words: the shade";
  inputs.keyed = 3;
  inputs.language = "en";
  row_->setInputs(inputs);
  // The language changes the digits only; the word after them stays Arabic.
  EXPECT_EQ(count->text(), QStringLiteral("3/10 إجابة"));
}

// The columns of ink `label` draws, rendered alone on white, in `window`'s coordinates.
std::pair<int, int> gradeControlsInk(QWidget* label, QWidget* window) {
  QImage image(label->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Without the window background flag, the white fill stays behind the words and only they count
  // as ink.
  label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  // A label without ink leaves these crossed: 100 wide at x 10, it returns {110, 9}.
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 200) left = std::min(left, x), right = std::max(right, x);
  const int at = label->mapTo(window, QPoint()).x();
  return {at + left, at + right};
}

// The sum warning and the essay banner are Arabic sentences: on an English paper, whose
// panel stands left to right, as on an Arabic one, their words stand at the right and
// their icon beside them, not at the far end of the line; the panel's language may
// change while they show.
TEST_F(GradeControlsTest, AWarningsIconStandsBesideItsWordsOnEitherPaper) {
  auto* banner = new EssayReserveBanner(window_.get());
  window_->layout()->addWidget(banner);
  // Essay marks equal to the total are already enough to show the banner.
  banner->setValues(20, 20);
  warning_.setValue(QStringLiteral("مجموع درجات الأقسام (20.05) أكبر من الدرجة الكلية للاختبار (20.00)."));
  resizeWindow(900, 700);
  auto* warningText = find<QLabel>("gradesWarningText");
  auto* bannerText = banner->findChild<QLabel*>("essayReserveText");
  const auto iconBeside = [](QLabel* words) {
    for (QLabel* label : words->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
      if (label != words) return label;
    return static_cast<QLabel*>(nullptr);
  };
  ASSERT_TRUE(warningText && bannerText && iconBeside(warningText) && iconBeside(bannerText));
  QWidget* w = window_.get();
  // Left to right comes twice, so that the change back from right to left is covered as well.
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    window_->setLayoutDirection(direction);
    QApplication::processEvents();
    for (QLabel* words : {warningText, bannerText}) {
      SCOPED_TRACE(words->objectName().toStdString());
      QLabel* icon = iconBeside(words);
      const int iconLeft = icon->mapTo(w, QPoint()).x();
      // The ink is measured because a label can be wider than its words, and its edges would not
      // show where they stand.
      const auto [left, right] = gradeControlsInk(words, w);
      EXPECT_GT(iconLeft, right) << "the icon leads the Arabic words, at their right";
      EXPECT_LE(iconLeft - right, 16) << "beside them";
    }
  }
}

TEST(EssayReserveWarning, ShowsOnlyWhenTheEssaysTakeTheWholeTotal) {
  EXPECT_EQ(essayReserveWarning(20, 20),
            QStringLiteral("درجات الأسئلة المقالية (20.00) تساوي أو تتجاوز الدرجة الكلية للاختبار (20.00). "
                           "ارفع الدرجة الكلية أو قلّل درجات المقالي."));
  EXPECT_TRUE(essayReserveWarning(25, 20).has_value());
  // A total of zero gives no warning, though 20 exceeds it; the next line shows the same for
  // essays worth nothing.
  EXPECT_FALSE(essayReserveWarning(20, 0).has_value());
  EXPECT_FALSE(essayReserveWarning(0, 20).has_value());
  // The limit is the total itself: 19.5 of 20 still leaves something for the other sections.
  EXPECT_FALSE(essayReserveWarning(19.5, 20).has_value());
}

} // namespace

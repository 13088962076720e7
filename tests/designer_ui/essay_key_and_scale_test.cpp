#include "designer_fixture.h"

#include "grades/ui/answer_option_circle.h"
#include "grades/ui/designer_look.h"
#include "grades/ui/essay_key_grades_card.h"
#include "grades/ui/grading_scale_dialog.h"
#include "kit/ui/app_dialog.h"

#include "support/drawn_order.h"
#include "support/exam_sections.h"
#include "support/painted_colour.h"
#include "support/tab_walk.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

using namespace veskar::grades;
using namespace veskar;
using namespace veskar::designer::testing;
namespace numbered = veskar::testing::numbered;

namespace {

model::ExamSection essayWith(const std::string& questionJson, std::int64_t count = 1) {
  auto section = numbered::essay("e", 1, count, 0, 0);
  section.title = "أجب عما يلي";
  section.essayConfig = nlohmann::ordered_json::parse(R"({"questions": )" + questionJson + "}");
  return section;
}

QStringList labelsOf(KeyStrip* strip) {
  return strip->labels();
}

int selectedOf(KeyStrip* strip) {
  return strip->selected();
}

// A click on the middle of circle j, brought into view first.
void tapCircle(KeyStrip* strip, int j) {
  if (QScrollBar* bar = strip->scrollBar(); bar->isVisible())
    bar->setValue(j * AnswerOptionCircle::kSlotWidth);
  QTest::mouseClick(strip, Qt::LeftButton, {}, strip->circleRect(j).center());
}

class EssayKeyCardTest : public DesignerTest {
protected:
  EssayKeyGradesCard* open(const model::ExamSection& section, const std::string& language = "ar",
                           bool compact = false) {
    delete window_->layout();
    auto* column = new QVBoxLayout(window_.get());
    auto* card = new EssayKeyGradesCard(section, language, compact, window_.get());
    column->addWidget(card);
    column->addStretch(1);
    QApplication::processEvents();
    return card;
  }
};

TEST_F(EssayKeyCardTest, ShowsTheKeyMarkOnBothStripsAndReportsTaps) {
  EssayKeyGradesCard* card =
      open(essayWith(R"({"0": {"integerCount": 5, "decimalCount": 3, "keyGrade": 3.5}})"));
  ASSERT_EQ(card->rows().size(), 1u);
  EssayKeyRow* row = card->rows()[0];
  EXPECT_EQ(row->summaryText(), QStringLiteral("المظلل ٣.٥٠/٥"));
  EXPECT_EQ(labelsOf(row->wholeStrip()), QStringList({"٥", "٤", "٣", "٢", "١", "٠"}));
  EXPECT_EQ(selectedOf(row->wholeStrip()), 2);
  EXPECT_EQ(labelsOf(row->fractionStrip()), QStringList({"٥٠", "٣٣", "٢٥"}));
  EXPECT_EQ(selectedOf(row->fractionStrip()), 0);
  EXPECT_FALSE(row->fractionStrip()->isDimmed());
  EXPECT_EQ(row->wholeStrip()->layoutDirection(), Qt::LeftToRight);

  QSignalSpy marks(card, &EssayKeyGradesCard::keyGradeChanged);
  tapCircle(row->wholeStrip(), 1);
  tapCircle(row->wholeStrip(), 0);
  tapCircle(row->fractionStrip(), 0);
  tapCircle(row->fractionStrip(), 2);
  ASSERT_EQ(marks.count(), 4);
  const double expected[] = {4.5, 5.0, 3.0, 3.25};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(marks.at(i).at(0).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(marks.at(i).at(1).toDouble(), expected[i]);
  }
}

// The fraction circles stand 4 px below the whole-mark circles, dense and in the compact
// tier; a strip too long for the card scrolls under its circles, never over them.
TEST_F(EssayKeyCardTest, TheFractionStripStandsFourPixelsBelowTheWholeMarks) {
  // The drawn circle of a strip's first option, in the card (dense outside the compact tier).
  const auto circleOf = [](KeyStrip* strip, QWidget* card, bool compact) {
    const QRect slot = strip->circleRect(0);
    const int d = AnswerOptionCircle::diameter(!compact);
    return QRect(strip->mapTo(card, QPoint(slot.left(), slot.top() + (slot.height() - d) / 2)),
                 QSize(slot.width(), d));
  };
  struct Case {
    bool compact;
    int marks;
    int cardWidth;
    bool scrolls;
  };
  for (const Case k : {Case{false, 5, 700, false}, Case{true, 5, 700, false}, Case{false, 20, 420, true}}) {
    SCOPED_TRACE(::testing::Message() << k.compact << " " << k.marks);
    for (auto* old : window_->findChildren<EssayKeyGradesCard*>())
      delete old;
    window_->resize(k.cardWidth, 600);
    EssayKeyGradesCard* card =
        open(essayWith(QString(R"({"0": {"integerCount": %1, "decimalCount": 2, "keyGrade": 1}})")
                           .arg(k.marks)
                           .toStdString()),
             "ar", k.compact);
    settle(window_.get());
    EssayKeyRow* row = card->rows()[0];
    const QRect whole = circleOf(row->wholeStrip(), card, k.compact);
    const QRect fraction = circleOf(row->fractionStrip(), card, k.compact);
    QScrollBar* bar = row->wholeStrip()->scrollBar();
    const int barHeight = bar->isVisible() ? bar->height() : 0;
    EXPECT_EQ(barHeight > 0, k.scrolls);
    EXPECT_EQ(fraction.top() - whole.bottom() - 1, 4 + barHeight);
    // The bar stands under the circles, inside the strip.
    if (k.scrolls) {
      EXPECT_GT(bar->geometry().top(), row->wholeStrip()->circleRect(0).bottom());
      EXPECT_LE(bar->geometry().bottom(), row->wholeStrip()->height() - 1);
    }
  }
}

// The keys reach every key mark: Tab stops on each strip, the arrows move among its
// circles (bringing a scrolled one into view), Space taps; a dimmed strip takes no stop.
TEST_F(EssayKeyCardTest, TheKeysReachAndTapEveryMark) {
  window_->resize(420, 600);
  EssayKeyGradesCard* card =
      open(essayWith(R"({"0": {"integerCount": 20, "decimalCount": 2, "keyGrade": 3}})"), "ar", false);
  settle(window_.get());
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  EssayKeyRow* row = card->rows()[0];
  KeyStrip* whole = row->wholeStrip();
  QSignalSpy marks(card, &EssayKeyGradesCard::keyGradeChanged);
  whole->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(whole->hasFocus());
  EXPECT_EQ(whole->focusedCircle(), whole->selected()) << "the keys start on the chosen mark";
  for (int i = 0; i < 17; ++i)
    QTest::keyClick(whole, Qt::Key_Right);
  EXPECT_EQ(whole->focusedCircle(), 20);
  EXPECT_TRUE(QRect(whole->rect()).contains(whole->circleRect(20))) << "the last circle out of view";
  QTest::keyClick(whole, Qt::Key_Space);
  ASSERT_EQ(marks.count(), 1);
  EXPECT_DOUBLE_EQ(marks.at(0).at(1).toDouble(), 0.0); // the last whole circle is 0
  // Tab goes on to the fraction strip, which takes the keys while fractions are on.
  QTest::keyClick(whole, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), row->fractionStrip());
  row->fractionStrip()->setDimmed(true);
  EXPECT_EQ(row->fractionStrip()->focusPolicy(), Qt::NoFocus);
}

// Both kinds of strip take the keys alike: a Space held down taps its circle once, and
// the arrows go the way they point in the strip's direction (an answer's circles follow
// the reading direction; a key row reads left to right whatever the language).
TEST_F(EssayKeyCardTest, AHeldSpaceTapsOnceOnEitherStrip) {
  delete window_->layout();
  auto* column = new QVBoxLayout(window_.get());
  window_->setLayoutDirection(Qt::RightToLeft);
  auto* options = new OptionStrip({"أ", "ب", "ج"}, std::nullopt, window_.get());
  auto* marks = new KeyStrip(QStringLiteral("الدرجة"), window_.get());
  marks->setCircles({"٢", "١", "٠"}, -1, true);
  column->addWidget(options);
  column->addWidget(marks);
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  settle(window_.get());
  struct Case {
    CircleStrip* strip;
    int afterLeft; // the circle the keys are on after Home, then Left
  };
  for (const Case& k : {Case{options, 1}, Case{marks, 0}}) {
    QSignalSpy taps(k.strip, &CircleStrip::tapped);
    k.strip->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(k.strip->hasFocus());
    QTest::keyClick(k.strip, Qt::Key_Home);
    QTest::keyClick(k.strip, Qt::Key_Left);
    EXPECT_EQ(k.strip->current(), k.afterLeft) << k.strip->metaObject()->className();
    for (const bool repeated : {false, true, true, true}) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeated);
      QApplication::sendEvent(k.strip, &press);
    }
    QTest::keyRelease(k.strip, Qt::Key_Space);
    ASSERT_EQ(taps.count(), 1) << k.strip->metaObject()->className();
    EXPECT_EQ(taps.at(0).at(0).toInt(), k.afterLeft);
  }
}

TEST_F(EssayKeyCardTest, AtTheMaximumTheFractionStripIsDimmedAndInert) {
  EssayKeyGradesCard* card = open(essayWith(R"({"0": {"integerCount": 5, "decimalCount": 2}})"), "en");
  EssayKeyRow* row = card->rows()[0];
  EXPECT_EQ(row->summaryText(), QStringLiteral("المظلل 5/5"));
  EXPECT_TRUE(row->fractionStrip()->isDimmed());
  EXPECT_EQ(selectedOf(row->fractionStrip()), -1);
  // Drawn at 40 %: an unchosen circle of it is fainter than an unchosen whole mark.
  const auto ink = [](KeyStrip* strip, int circle) {
    const QImage seen = strip->grab(strip->circleRect(circle)).toImage();
    const QColor ground = seen.pixelColor(0, 0);
    int strongest = 0;
    for (int y = 0; y < seen.height(); ++y)
      for (int x = 0; x < seen.width(); ++x)
        strongest = std::max(strongest, veskar::testing::colourDistance(seen.pixelColor(x, y), ground));
    return strongest;
  };
  EXPECT_LT(ink(row->fractionStrip(), 0), ink(row->wholeStrip(), 1) * 6 / 10);
  QSignalSpy marks(card, &EssayKeyGradesCard::keyGradeChanged);
  tapCircle(row->fractionStrip(), 0);
  EXPECT_EQ(marks.count(), 0);
}

TEST_F(EssayKeyCardTest, FractionCellsDecideTheFractionStrip) {
  EssayKeyGradesCard* card = open(essayWith(
      R"({"0": {"integerCount": 3, "decimalCount": 0}, "1": {"integerCount": 3, "decimalCount": 7}})", 2));
  ASSERT_EQ(card->rows().size(), 2u);
  EXPECT_TRUE(card->rows()[0]->fractionStrip()->isHidden());
  EXPECT_EQ(labelsOf(card->rows()[1]->fractionStrip()), QStringList({"٧٥", "٦٦", "٥٠", "٣٣", "٢٥"}));
}

TEST_F(EssayKeyCardTest, QuestionsWithoutAMaximumAreLeftOut) {
  auto section = essayWith(R"({"0": {"integerCount": 0}, "1": {"integerCount": 2}})", 2);
  section.title = "";
  section.startNumber = 11;
  EssayKeyGradesCard* card = open(section);
  ASSERT_EQ(card->rows().size(), 1u);
  EXPECT_EQ(card->rows()[0]->question().label, "مقالي 12");
  EXPECT_FALSE(card->isHidden());

  card->setInputs(essayWith(R"({"0": {"integerCount": 0}})"), "ar", false);
  EXPECT_TRUE(card->rows().empty());
  EXPECT_TRUE(card->isHidden());
}

// A section of a hundred questions: the rows are made as they come into view in the list
// around the card, each as high as its words and strips need, and kept by their question
// while the card follows the section.
TEST_F(EssayKeyCardTest, RowsAreMadeAsTheyComeIntoViewAndKeptByTheirQuestion) {
  for (const int width : {700, 420}) { // the strips whole, and scrolling under their circles
    SCOPED_TRACE(width);
    for (auto* old : window_->findChildren<QScrollArea*>())
      delete old;
    window_->resize(width, 600);
    delete window_->layout();
    auto* column = new QVBoxLayout(window_.get());
    auto* scroll = new QScrollArea(window_.get());
    scroll->setWidgetResizable(true);
    column->addWidget(scroll);
    model::ExamSection section = numbered::essay("e", 1, 100, 20, 4);
    section.title = "أجب";
    auto* card = new EssayKeyGradesCard(section, "ar", false);
    scroll->setWidget(card);
    settle(window_.get());
    EXPECT_EQ(card->rowCount(), 100);
    const std::vector<EssayKeyRow*> first = card->rows();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 20u);
    for (EssayKeyRow* row : first)
      EXPECT_EQ(row->height(), row->sizeHint().height()) << row->question().label.c_str();

    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle(window_.get());
    EssayKeyRow* last = card->rows().back();
    EXPECT_EQ(last->question().label, "أجب 100");
    EXPECT_EQ(last->height(), last->sizeHint().height());
    EXPECT_TRUE(last->isVisible());

    // A new key mark and one question fewer: the rows made stay, following their question.
    EssayKeyRow* top = card->row(0);
    section = withEssayKeyGrade(section, 0, 7);
    section.count = 99;
    card->setInputs(section, "ar", false);
    settle(window_.get());
    EXPECT_EQ(card->rowCount(), 99);
    EXPECT_EQ(card->row(0), top);
    EXPECT_EQ(top->wholeStrip()->selected(), 13);
    EXPECT_EQ(card->rows().back()->question().label, "أجب 99");
  }
}

// A row's label is the section's title, as it reads alone, and the question's number after
// it in the row's own order: never inside a Latin-led title, on an Arabic paper and an
// English one alike.
TEST_F(EssayKeyCardTest, TheLabelReadsTheTitleAsAloneAndTheNumberAfterIt) {
  for (const std::string language : {"ar", "en"})
    for (const std::string title : {"Room (A) - قاعة", "قاعة A-5 (الطابق 2)", "Physics فيزياء (Adv.)"}) {
      SCOPED_TRACE(language + " " + title);
      auto section = essayWith(R"({"0": {"integerCount": 3}})");
      section.title = title;
      section.startNumber = 16;
      EssayKeyGradesCard* card = open(section, language);
      ASSERT_EQ(card->rows().size(), 1u);
      auto* label = card->rows()[0]->findChild<ElidedLabel*>();
      ASSERT_NE(label, nullptr);
      const QString alone = veskar::testing::seenAlone(QString::fromStdString(title));
      const QString expected =
          language == "ar" ? QStringLiteral("16 ") + alone : alone + QStringLiteral(" 16");
      EXPECT_EQ(veskar::testing::drawnLines(label).join(QLatin1Char('|')).trimmed(), expected);
    }
}

class GradingScaleDialogTest : public DesignerTest {
protected:
  GradingScaleDialog* open(const model::GradingScale& scale) {
    route_ = showGradingScaleDialog(window_.get(), scale, [this](std::optional<model::GradingScale> s) {
      results_.push_back(std::move(s));
    });
    settle(window_.get());
    return route_ ? route_->findChild<GradingScaleDialog*>() : nullptr;
  }
  template <typename T>
  T* in(GradingScaleDialog* dialog, const QString& name) {
    return dialog->findChild<T*>(name);
  }
  // In the dialog's content or among its buttons, which stand under it.
  void click(GradingScaleDialog* dialog, const QString& name) {
    auto* button = dialog->findChild<QAbstractButton*>(name);
    if (button == nullptr && route_) button = route_->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    settle(window_.get());
  }
  void type(GradingScaleDialog* dialog, const QString& name, const QString& text) {
    auto* field = in<QLineEdit>(dialog, name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    field->setFocus();
    field->selectAll();
    field->insert(text);
  }

  kit::AppDialogRoute* route_ = nullptr;
  std::vector<std::optional<model::GradingScale>> results_;
};

TEST_F(GradingScaleDialogTest, TheDefaultScaleOpensOnItsPreviewAndSavesArabic) {
  for (const model::GradingScale& scale :
       {model::GradingScale(), model::GradingScale(model::PercentageGradingScale{})}) {
    GradingScaleDialog* dialog = open(scale);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(in<QPushButton>(dialog, "scaleDefaultChip")->isChecked());
    EXPECT_FALSE(in<QPushButton>(dialog, "scaleCustomChip")->isChecked());
    EXPECT_FALSE(in<QWidget>(dialog, "scalePreview")->isHidden());
    const auto minimums = in<QWidget>(dialog, "scalePreview")->findChildren<QLabel*>("scalePreviewMinimum");
    ASSERT_EQ(minimums.size(), 5);
    EXPECT_EQ(minimums.first()->text(), QStringLiteral("90٪ فأعلى"));
    EXPECT_EQ(minimums.last()->text(), QStringLiteral("0٪ فأعلى"));
    click(dialog, "scaleSave");
    ASSERT_TRUE(results_.back().has_value());
    EXPECT_TRUE(results_.back()->is<model::ArabicGradingScale>());
  }
  // Choosing custom offers the default rows.
  GradingScaleDialog* dialog = open(model::GradingScale());
  click(dialog, "scaleCustomChip");
  EXPECT_TRUE(dialog->isCustom());
  EXPECT_EQ(dialog->rows(), defaultScaleRows());
  click(dialog, "scaleCancel");
  EXPECT_FALSE(results_.back().has_value());
}

// The dialog is as tall as the mode it shows: opened on the preview and turned to the
// five custom rows (and back), it follows, every row on view while the window has room.
// Only the dialog's own content scrolls, and only for what the window cannot hold: in a
// tall window nothing scrolls; at 1200 x 800 the rows and the buttons are on view (the
// rows with their labels need a little more than the window leaves a centred dialog, so
// the button under them scrolls in); a low window scrolls the rows, once.
TEST_F(GradingScaleDialogTest, TheDialogTakesTheHeightOfTheModeItShows) {
  const auto onView = [&](QWidget* w) {
    const QRect box(w->mapTo(route_, QPoint()), w->size());
    QRect seen = box;
    for (QWidget* up = w->parentWidget(); up != route_; up = up->parentWidget())
      seen &= QRect(up->mapTo(route_, QPoint()), up->size());
    return seen == box;
  };
  const auto scrolling = [&] {
    QStringList areas;
    for (auto* area : route_->findChildren<QAbstractScrollArea*>())
      if (area->verticalScrollBar()->isVisible()) areas << area->objectName();
    return areas;
  };
  const QStringList none;
  const QStringList dialogOnly{QStringLiteral("appDialogScroll")};
  struct Case {
    int height;
    bool rowsOnView;
    QStringList scrolls;
  };
  for (const Case& k : {Case{1000, true, none}, Case{800, true, dialogOnly}, Case{420, false, dialogOnly}}) {
    SCOPED_TRACE(k.height);
    resizeWindow(1200, k.height);
    GradingScaleDialog* dialog = open(model::GradingScale());
    ASSERT_NE(dialog, nullptr);
    const int previewHeight = route_->panel()->height();
    EXPECT_EQ(scrolling(), k.height == 420 ? dialogOnly : none);
    // Back and forth: the dialog follows each time, and no bar stays from the other mode.
    for (int turn = 0; turn < 2; ++turn) {
      click(dialog, "scaleCustomChip");
      const int customHeight = route_->panel()->height();
      EXPECT_EQ(customHeight, route_->targetGeometry().height());
      if (k.height > 420) {
        EXPECT_GT(customHeight, previewHeight);
      }
      if (k.rowsOnView) {
        for (int i = 0; i < 5; ++i) {
          auto* remove = in<QToolButton>(dialog, QStringLiteral("scaleRowRemove-%1").arg(i));
          ASSERT_NE(remove, nullptr) << i;
          EXPECT_TRUE(onView(remove)) << i;
        }
      }
      EXPECT_TRUE(onView(route_->findChild<QPushButton*>("scaleSave")));
      EXPECT_EQ(scrolling(), k.scrolls);
      click(dialog, "scaleDefaultChip");
      EXPECT_EQ(route_->panel()->height(), previewHeight);
      EXPECT_EQ(scrolling(), k.height == 420 ? dialogOnly : none);
    }
    click(dialog, "scaleCancel");
  }
}

TEST_F(GradingScaleDialogTest, CustomRowsComeBackFromTheHighestMinimumDown) {
  GradingScaleDialog* dialog = open(model::LetterGradingScale{{{"أ", 50}, {"ب", 90}, {"ج", 70}}});
  EXPECT_TRUE(in<QPushButton>(dialog, "scaleCustomChip")->isChecked());
  EXPECT_EQ(dialog->rows(), (std::vector<ScaleRowText>{{"أ", "50"}, {"ب", "90"}, {"ج", "70"}}));
  type(dialog, "scaleRowMin-1", "87.5");
  type(dialog, "scaleRowMin-2", "100");
  click(dialog, "scaleSave");
  ASSERT_TRUE(results_.back().has_value());
  const auto* letter = results_.back()->letter();
  ASSERT_NE(letter, nullptr);
  ASSERT_EQ(letter->thresholds.size(), 3u);
  EXPECT_EQ(letter->thresholds[0], (model::GradeThreshold{"ج", 100}));
  EXPECT_EQ(letter->thresholds[1], (model::GradeThreshold{"ب", 87.5}));
  EXPECT_EQ(letter->thresholds[2], (model::GradeThreshold{"أ", 50}));
}

TEST_F(GradingScaleDialogTest, BadRowsAreRefusedWithTheMessageUntilTheNextChange) {
  const QString message = QStringLiteral("يرجى إدخال اسم تقدير ونسبة صحيحة (0-100) لكل نطاق.");
  for (const QString& bad :
       {QString("100.5"), QString("-1"), QString("abc"), QString("nan"), QString("0x10")}) {
    GradingScaleDialog* dialog = open(model::LetterGradingScale{{{"أ", 50}}});
    type(dialog, "scaleRowMin-0", bad);
    click(dialog, "scaleSave");
    EXPECT_EQ(dialog->errorText(), message) << bad.toStdString();
    EXPECT_TRUE(results_.empty());
    // Typing keeps the message; a mode change clears it.
    type(dialog, "scaleRowMin-0", "5");
    EXPECT_EQ(dialog->errorText(), message);
    click(dialog, "scaleDefaultChip");
    EXPECT_EQ(dialog->errorText(), QString());
    route_->dismiss();
    settle(window_.get());
    flush();
    results_.clear();
  }
  GradingScaleDialog* dialog = open(model::LetterGradingScale{{{"أ", 50}}});
  type(dialog, "scaleRowName-0", "   ");
  click(dialog, "scaleSave");
  EXPECT_EQ(dialog->errorText(), message);
  click(dialog, "scaleAddRow");
  EXPECT_EQ(dialog->errorText(), QString());
  EXPECT_TRUE(results_.empty());
}

TEST_F(GradingScaleDialogTest, RowsStayBetweenOneAndTen) {
  GradingScaleDialog* dialog = open(model::LetterGradingScale{{{"أ", 50}}});
  EXPECT_FALSE(in<QToolButton>(dialog, "scaleRowRemove-0")->isEnabled());
  click(dialog, "scaleAddRow");
  EXPECT_EQ(dialog->rows().back(), (ScaleRowText{"", "0"}));
  EXPECT_TRUE(in<QToolButton>(dialog, "scaleRowRemove-0")->isEnabled());
  // A new row is refused until named.
  click(dialog, "scaleSave");
  EXPECT_FALSE(dialog->errorText().isEmpty());
  for (int i = 0; i < 8; ++i)
    click(dialog, "scaleAddRow");
  EXPECT_EQ(dialog->rows().size(), 10u);
  EXPECT_FALSE(in<QPushButton>(dialog, "scaleAddRow")->isEnabled());
  type(dialog, "scaleRowName-3", "ثالث");
  click(dialog, "scaleRowRemove-2");
  flush();
  EXPECT_EQ(dialog->rows().size(), 9u);
  EXPECT_EQ(dialog->rows()[2].name, "ثالث");
  EXPECT_TRUE(in<QPushButton>(dialog, "scaleAddRow")->isEnabled());
}

TEST_F(GradingScaleDialogTest, FilledRowsSayWhatTheirFieldsHoldAndAPlusSignIsRead) {
  GradingScaleDialog* dialog = open(model::LetterGradingScale{{{"أ", 90}, {"ب", 70}, {"ج", 0}}});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (const auto& [label, fieldName, text] :
         {std::tuple{QStringLiteral("scaleRowNameLabel-%1"), QStringLiteral("scaleRowName-%1"), "التقدير"},
          std::tuple{QStringLiteral("scaleRowMinLabel-%1"), QStringLiteral("scaleRowMin-%1"), "من (%)"}}) {
      auto* caption = in<QLabel>(dialog, label.arg(i));
      auto* field = in<QLineEdit>(dialog, fieldName.arg(i));
      ASSERT_NE(caption, nullptr);
      ASSERT_FALSE(field->text().isEmpty()); // filled
      EXPECT_TRUE(caption->isVisible());
      EXPECT_EQ(caption->text(), text);
      // Above its own field, over its width.
      const QRect c(caption->mapTo(dialog, QPoint(0, 0)), caption->size());
      const QRect f(field->mapTo(dialog, QPoint(0, 0)), field->size());
      EXPECT_LE(c.bottom(), f.top());
      EXPECT_GE(c.left(), f.left() - 1);
      EXPECT_LE(c.right(), f.right() + 1);
    }
  }
  EXPECT_EQ(in<QLabel>(dialog, "scaleRowMinLabel-0")->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

  // "+50" is 50; the bounds still hold with a sign.
  type(dialog, "scaleRowMin-1", "+50");
  click(dialog, "scaleSave");
  ASSERT_EQ(results_.size(), 1u);
  ASSERT_TRUE(results_[0].has_value());
  const auto* letter = results_[0]->letter();
  ASSERT_NE(letter, nullptr);
  ASSERT_EQ(letter->thresholds.size(), 3u);
  EXPECT_EQ(letter->thresholds[1], (model::GradeThreshold{"ب", 50}));

  dialog = open(model::LetterGradingScale{{{"أ", 90}}});
  type(dialog, "scaleRowMin-0", "+100.5");
  click(dialog, "scaleSave");
  EXPECT_EQ(dialog->errorText(), QStringLiteral("يرجى إدخال اسم تقدير ونسبة صحيحة (0-100) لكل نطاق."));
  EXPECT_EQ(results_.size(), 1u);
}

// Keys alone: Tab goes from the chips through the rows to "إضافة نطاق", then "إلغاء" and
// "حفظ"; a row added by keys is reached in its place; Shift+Tab goes back the same way;
// Space and Return run what they reach and Escape leaves with nothing.
TEST_F(GradingScaleDialogTest, TheKeysFollowTheRowsAsTheyStand) {
  GradingScaleDialog* dialog = open(model::LetterGradingScale{{{"أ", 90}, {"ب", 50}}});
  activate();
  const auto walk = [this](const QString& from, Qt::Key key = Qt::Key_Tab) {
    route_->findChild<QWidget*>(from)->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> stops = veskar::testing::walkTab(route_->panel(), key);
    QList<QWidget*> forward = stops; // the order is judged as it reads
    if (key == Qt::Key_Backtab) std::reverse(forward.begin(), forward.end());
    EXPECT_EQ(veskar::testing::tabFaults(route_->panel(), forward), QStringList());
    QStringList names;
    for (QWidget* w : stops)
      names << w->objectName();
    return names;
  };
  const auto row = [](int i) {
    return QStringList{QStringLiteral("scaleRowName-%1").arg(i), QStringLiteral("scaleRowMin-%1").arg(i),
                       QStringLiteral("scaleRowRemove-%1").arg(i)};
  };
  const QStringList chips{"scaleDefaultChip", "scaleCustomChip"};
  const QStringList end{"scaleAddRow", "scaleCancel", "scaleSave"};
  EXPECT_EQ(walk("scaleSave"), chips + row(0) + row(1) + end);

  auto* add = in<QPushButton>(dialog, "scaleAddRow");
  add->setFocus(Qt::TabFocusReason);
  QTest::keyClick(add, Qt::Key_Return);
  settle(window_.get());
  ASSERT_EQ(dialog->rows().size(), 3u);
  EXPECT_TRUE(add->hasFocus());
  EXPECT_EQ(walk("scaleSave"), chips + row(0) + row(1) + row(2) + end);
  QStringList back = chips + row(0) + row(1) + row(2) + end;
  std::reverse(back.begin(), back.end());
  back.push_back(back.takeFirst()); // the walk back starts from "حفظ" and comes round to it
  EXPECT_EQ(walk("scaleSave", Qt::Key_Backtab), back);

  // The default chip by Space: the preview has nothing to stop on.
  auto* chip = in<QPushButton>(dialog, "scaleDefaultChip");
  chip->setFocus(Qt::TabFocusReason);
  QTest::keyClick(chip, Qt::Key_Space);
  settle(window_.get());
  EXPECT_TRUE(chip->isChecked());
  EXPECT_EQ(walk("scaleSave"), chips + QStringList({"scaleCancel", "scaleSave"}));
  auto* save = route_->findChild<QPushButton*>("scaleSave");
  save->setFocus(Qt::TabFocusReason);
  QTest::keyClick(save, Qt::Key_Return);
  settle(window_.get());
  ASSERT_EQ(results_.size(), 1u);
  ASSERT_TRUE(results_.back().has_value());
  EXPECT_TRUE(results_.back()->is<model::ArabicGradingScale>());

  open(model::LetterGradingScale{{{"أ", 90}}});
  route_->findChild<QWidget*>("scaleRowName-0")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle(window_.get());
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_FALSE(results_.back().has_value());
}

} // namespace

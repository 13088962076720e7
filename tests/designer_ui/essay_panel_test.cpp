// The essay section panel driven by a host that stores what it reports, like the page.
#include "designer_fixture.h"

#include "correction/essay_question_ops.h"
#include "designer/essay_question_rules.h"
#include "designer/ui/essay_area_customizers.h"
#include "designer/ui/essay_configuration_panel.h"
#include "designer/ui/image_crop_screen.h"
#include "designer/ui/stepper.h"
#include "grades/ui/designer_look.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/line_clamp_label.h"

#include "support/dialog_driver.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QFuture>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace veskar;
using namespace veskar::designer;
using namespace veskar::designer::testing;
using model::EssayAnswerType;
using model::ExamSection;
using nlohmann::ordered_json;

namespace {

// Answers a pick at once, inside the call, with whatever `next` holds at that moment. An empty
// `next` would be passed on as it is. The parent widget and the number are ignored.
struct FakePicker : ImagePicker {
  std::optional<QString> next;
  void pickImage(QWidget*, std::optional<int>, std::function<void(std::optional<QString>)> done) override {
    done(next);
  }
};

// Runs the event loop until `ready` is true. It sleeps between events and has no time limit, so
// the condition has to come true through an event; one that depends on nothing in the loop would
// hang the test.
template <typename Ready>
void waitUntil(Ready ready) {
  while (!ready())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The text without its direction marks.
QString plain(QString text) {
  // U+2066 and U+2069 are the left-to-right isolate and its closing mark. `text` is a copy, so
  // removing them in place leaves the label's own string alone.
  return text.remove(QChar(0x2066)).remove(QChar(0x2069));
}

// An empty string means either that no toast is up or that the toast has no message label, so a
// comparison with real text fails in both cases without a crash.
QString toastText() {
  QFrame* toast = kit::AppToast::current();
  if (toast == nullptr) return {};
  auto* message = toast->findChild<kit::LineClampLabel*>("appToastMessage");
  return message ? message->text() : QString();
}

// Both section-wide grade counts start at 0, so a question has a maximum grade above 0 only once a
// test gives it one. Questions are counted from 0 here, while `startNumber` 1 makes question 0
// show as number 1.
ExamSection essaySection(std::int64_t count) {
  ExamSection s;
  s.id = "e1";
  s.type = model::SectionType::essay;
  s.title = "مقالي";
  s.startNumber = 1;
  s.count = count;
  s.essayConfig = ordered_json{{"integerCount", 0}, {"decimalCount", 0}};
  return s;
}

// The data cannot be decoded as an image, so the card shows its empty frame. A test that needs a
// visible picture replaces `imageData` afterwards.
model::StimulusImage picture(const std::string& id, std::int64_t from) {
  model::StimulusImage p;
  p.id = id;
  p.fromIndex = from;
  p.imageData = "not a picture";
  return p;
}

// Plays the page around the panel. `section_` is the single copy of the truth: a callback changes
// it through store(), which hands the result back to the panel, so a test can check both what was
// reported and what is shown. open() has to run before the helpers that use `panel_`.
class EssayPanelTest : public DesignerTest {
protected:
  void SetUp() override {
    DesignerTest::SetUp();
    picker_ = std::make_shared<FakePicker>();
    // A real picture file, because the crop screen has to load it before pickAndConfirm() can
    // confirm.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = QString::fromStdString((temp_ / "p.png").string());
    ASSERT_TRUE(image.save(path, "PNG"));
    picker_->next = path;
  }

  // The host: count changes within 0..100, insertions and removals move the
  // question maps like the page does.
  EssayConfigurationPanel* open(ExamSection section, std::string language = "ar") {
    // The section comes in by value, so a test may reopen the panel with `section_` itself. The
    // new panel then knows nothing but what the section holds.
    section_ = std::move(section);
    language_ = std::move(language);
    EssayConfigurationPanel::Callbacks callbacks;
    callbacks.onSectionChanged = [this](const std::string&, const ExamSection& s) { store(s); };
    callbacks.onCountChanged = [this](std::int64_t n) {
      // A count outside the range is dropped without a write, so `writes_` and the panel stay as
      // they were.
      if (n < 0 || n > 100) return;
      store(section_.copyWith({.count = n}));
    };
    callbacks.onInsertQuestion = [this](std::int64_t i) {
      if (section_.count >= 100) return;
      // The insertion works on a whole sheet, so the section is wrapped as the only one in
      // content() and taken out again as `sections[0]`. Pictures that start further on are moved
      // by the same call: one starting at 3 starts at 4 after an insertion at 3.
      store(correction::insertEssayQuestionAt(content(), section_.id, i).sections[0]);
    };
    callbacks.onRemoveQuestion = [this](std::int64_t i) {
      store(correction::removeEssayQuestionAt(content(), section_.id, i).sections[0]);
    };
    // Read when the panel asks, not when it is opened, so a test can fill the sheet halfway
    // through by clearing `fits_`.
    callbacks.fits = [this](const ExamSection&) { return fits_; };
    EssayConfigurationPanel::Services services;
    services.picker = picker_;
    services.compressor = [this](Bytes bytes) {
      // Each call leaves a mark that pickAndConfirm() waits for. The answer is a future that is
      // already finished, holding the value `compressResult_` has at the time of the call.
      compressed_.push_back(bytes.size());
      return QtFuture::makeReadyFuture(compressResult_);
    };
    // Deleting the old scroll area deletes the panel inside it and takes it out of the window's
    // layout, so a second open() leaves one panel there. On the first call the pointer is null,
    // and deleting null does nothing.
    delete scroll_;
    // A layout found on the window is taken to be the vertical one made here by an earlier open().
    // The cast does not check this.
    auto* column =
        window_->layout() ? static_cast<QVBoxLayout*>(window_->layout()) : new QVBoxLayout(window_.get());
    auto* scroll = scroll_ = new QScrollArea(window_.get());
    scroll->setWidgetResizable(true);
    panel_ = new EssayConfigurationPanel(section_, language_, callbacks, 100, services);
    // The scroll area takes ownership of the panel, which is why deleting the scroll area is
    // enough to replace both.
    scroll->setWidget(panel_);
    column->addWidget(scroll);
    QApplication::processEvents();
    return panel_;
  }
  void store(const ExamSection& s) {
    section_ = s;
    // Counted for every store, even one that changes nothing, so an unchanged counter proves that
    // the panel reported nothing the host accepted.
    ++writes_;
    panel_->setSection(section_, language_);
  }
  model::ExamCanvasConfig content() const {
    model::ExamCanvasConfig c;
    c.sections = {section_};
    return c;
  }
  ordered_json question(std::int64_t i) const { return readQuestion(section_, i); }
  // Clicks like a user and lets the effects finish before the test looks. The asserts end this
  // helper, not the calling test, so a disabled or absent button is reported and the test goes on
  // without the click.
  void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    QApplication::processEvents();
    settle(window_.get());
    flush();
  }
  // Null both when there is no such row and when the row is closed, since a closed row has no
  // editor. Code that uses the result directly, chip() included, needs the row open first.
  EssayQuestionContent* editor(std::int64_t i) {
    EssayQuestionRow* row = panel_->row(i);
    return row ? row->content() : nullptr;
  }
  QAbstractButton* chip(std::int64_t i, EssayAnswerType type) {
    return editor(i)->typeSelector()->chip(type);
  }
  // Picks a small picture and confirms the free crop.
  void pickAndConfirm() {
    auto* screen = window_->findChild<ImageCropScreen*>("imageCropScreen");
    ASSERT_NE(screen, nullptr);
    // The guard turns null if the screen is destroyed while loading. The wait then ends instead of
    // touching a dead screen, and the assert after it tells the two endings apart.
    QPointer<ImageCropScreen> guard(screen);
    waitUntil([&] { return !guard || guard->isLoaded(); });
    ASSERT_TRUE(guard);
    // Earlier picks in the same test have already left entries, so the wait looks for growth
    // rather than for a list that is not empty.
    const std::size_t before = compressed_.size();
    guard->confirmButton()->click();
    waitUntil([&] { return compressed_.size() > before; });
    // A new entry shows only that the compressor was called. Its result still has to travel
    // through the event loop to the panel, hence the extra rounds before anything is checked.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    flush();
  }

  ExamSection section_;
  std::string language_;
  EssayConfigurationPanel* panel_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  std::shared_ptr<FakePicker> picker_;
  // What the next compression yields. Its first member is what ends up as the picture's
  // `imageData`; an empty optional stands for a picture that cannot be used.
  std::optional<correction::CompressedStimulus> compressResult_ =
      correction::CompressedStimulus{"QUJD", 40, 20};
  // The byte count of each picture handed to the compressor. The tests use only how many entries
  // there are.
  std::vector<std::size_t> compressed_;
  bool fits_ = true;
  int writes_ = 0;
  veskar::testing::TempFolder temp_{"veskar-essay"};
};

TEST_F(EssayPanelTest, TheCountRowGrowsAndOpensTheNewQuestionAndStopsAtAHundred) {
  open(essaySection(0));
  EXPECT_FALSE(panel_->minusButton()->isEnabled());
  EXPECT_EQ(panel_->row(0), nullptr);
  click(panel_->plusButton());
  EXPECT_EQ(section_.count, 1);
  ASSERT_NE(panel_->row(0), nullptr);
  EXPECT_TRUE(panel_->row(0)->expanded());
  EXPECT_EQ(panel_->countLabel()->text(), "1");

  // At a hundred questions the count row's plus and the add-picture button stay in place but are
  // disabled, while the picture's own add button is not there at all, so it is looked up by name
  // and expected to be null.
  ExamSection full = essaySection(100);
  full.stimuli = {picture("a", 3)};
  open(full);
  EXPECT_FALSE(panel_->plusButton()->isEnabled());
  EXPECT_FALSE(panel_->addImageButton()->isEnabled());
  EXPECT_EQ(panel_->findChild<QPushButton*>("stimulus-add-question-a"), nullptr);
  EXPECT_TRUE(panel_->minusButton()->isEnabled());
}

// A count step or an insertion makes or drops only the rows of the questions that came
// or went: the others stay the same rows, an open question's editor with its text field
// and its focus included, in a picture's group as well as outside.
TEST_F(EssayPanelTest, ACountStepKeepsTheOtherQuestionsRows) {
  // The picture starts at question 20, so rows 20 to 29 are in its group and the rest stand
  // outside. Question 5 is open outside the group while the steps happen inside it.
  ExamSection s = essaySection(30);
  s.stimuli = {picture("a", 20)};
  open(s);
  click(panel_->row(5)->header());
  QPlainTextEdit* text = editor(5)->textField();
  text->setFocus();
  // The addresses are compared, not the contents: a rebuilt row would look the same but lose the
  // editor and its focus. The entry for row 29 is not compared again once that row is gone.
  std::vector<EssayQuestionRow*> before;
  for (std::int64_t i = 0; i < 30; ++i)
    before.push_back(panel_->row(i));

  click(panel_->minusButton());
  ASSERT_EQ(section_.count, 29);
  EXPECT_EQ(panel_->row(29), nullptr);
  for (std::int64_t i = 0; i < 29; ++i)
    EXPECT_EQ(panel_->row(i), before[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(editor(5)->textField(), text);
  EXPECT_TRUE(text->hasFocus());
  EXPECT_NE(panel_->findChild<QWidget*>("stimulus-group-a")->findChild<EssayQuestionRow*>("essay-row-28"),
            nullptr);

  // The linked question goes in after the last one of the group, at index 29. Object names use
  // that index, while the visible number is one higher, "30".
  click(panel_->findChild<QPushButton*>("stimulus-add-question-a"));
  ASSERT_EQ(section_.count, 30);
  for (std::int64_t i = 0; i < 29; ++i)
    EXPECT_EQ(panel_->row(i), before[static_cast<std::size_t>(i)]) << i;
  EXPECT_TRUE(panel_->row(29)->expanded());
  EXPECT_EQ(panel_->row(29)->findChild<QLabel*>("essayRowNumber")->text(), "30");
}

// Out of view, the panel keeps the section it is given and shows it once in view again.
TEST_F(EssayPanelTest, AHiddenPanelShowsTheNewestSectionOnceShown) {
  open(essaySection(3));
  scroll_->hide();
  ExamSection more = essaySection(5);
  (*more.essayConfig)["questions"] = {{"1", {{"answerType", "boxes"}}}};
  store(more);
  // The count label is already right while the panel is hidden. The rows are looked at only after
  // it is shown again.
  EXPECT_EQ(panel_->countLabel()->text(), "5");
  scroll_->show();
  settle(window_.get());
  ASSERT_NE(panel_->row(4), nullptr);
  EXPECT_EQ(panel_->row(1)->findChild<QLabel*>("essayRowType")->text(), "مربعات");
  // Growing from 3 to 5 opens the last new question, index 4, although the change arrived while
  // the panel was out of view.
  EXPECT_TRUE(panel_->row(4)->expanded());
}

TEST_F(EssayPanelTest, OneRowIsOpenAtATimeAndALinkedInsertionOpensItsQuestion) {
  ExamSection s = essaySection(4);
  // Picture a covers questions 1 and 2, picture b covers 3, and question 0 belongs to neither.
  s.stimuli = {picture("a", 1), picture("b", 3)};
  open(s);
  EXPECT_FALSE(panel_->expandedIndex().has_value());
  click(panel_->row(0)->header());
  click(panel_->row(2)->header());
  EXPECT_FALSE(panel_->row(0)->expanded());
  EXPECT_TRUE(panel_->row(2)->expanded());
  EXPECT_NE(editor(2), nullptr);
  EXPECT_EQ(editor(0), nullptr);
  // Only grouped rows offer a delete, and only while open.
  EXPECT_TRUE(panel_->row(2)->removeButton()->isVisibleTo(panel_->row(2)));
  click(panel_->row(0)->header());
  EXPECT_FALSE(panel_->row(0)->removeButton()->isVisibleTo(panel_->row(0)));

  auto* more = panel_->findChild<QPushButton*>("stimulus-add-question-a");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->text(), "سؤال مرتبط بـالشكل ١");
  // Picture a ends at question 2, so the new one goes in at index 3 and opens. Picture b started
  // there and has to move to 4, or the new question would fall into its group.
  click(more);
  EXPECT_EQ(section_.count, 5);
  EXPECT_EQ(panel_->expandedIndex(), 3);
  EXPECT_TRUE(panel_->row(3)->expanded());
  EXPECT_EQ(section_.stimuli[1].fromIndex, 4);
  EXPECT_NE(panel_->findChild<QWidget*>("stimulus-group-a")->findChild<EssayQuestionRow*>("essay-row-3"),
            nullptr);

  click(panel_->row(3)->removeButton());
  EXPECT_EQ(section_.count, 4);
  // Positional: the question that moved into its place is open.
  EXPECT_EQ(panel_->expandedIndex(), 3);
  EXPECT_TRUE(panel_->row(3)->expanded());
}

// Choosing a type writes that type's presets and leaves the other values alone. Here the line
// count goes from 8 to the preset 5 by way of boxes, while the gap of 48, the grade cells, the
// text and the hidden state survive both changes.
TEST_F(EssayPanelTest, TypeChangesRestorePresetsAndKeepTheRest) {
  ExamSection s = essaySection(2);
  (*s.essayConfig)["questions"] = {{"0",
                                    {{"answerType", "lines"},
                                     {"lineCount", 8},
                                     {"lineGapPx", 48},
                                     {"integerCount", 2},
                                     {"decimalCount", 1},
                                     {"questionText", "صف الدورة"},
                                     {"showQuestion", false}}}};
  open(s);
  click(panel_->row(0)->header());
  auto* lines = editor(0)->findChild<EssayLinesCustomizer*>();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->countRow()->value(), 8);
  EXPECT_EQ(lines->gapRow()->value(), 48);
  click(chip(0, EssayAnswerType::boxes));
  EXPECT_EQ(panel_->row(0)->findChild<QLabel*>("essayRowType")->text(), "مربعات");
  flush();
  ASSERT_NE(editor(0)->findChild<EssayBoxesCustomizer*>(), nullptr);
  EXPECT_EQ(editor(0)->findChild<EssayBoxesCustomizer*>()->rowsRow()->value(), 5);
  click(chip(0, EssayAnswerType::lines));
  const ordered_json q = question(0);
  EXPECT_EQ(q["lineCount"], 5);
  EXPECT_EQ(q["lineSpacing"], 15.0);
  EXPECT_EQ(q["lineGapPx"], 48);
  EXPECT_EQ(q["integerCount"], 2);
  EXPECT_EQ(q["decimalCount"], 1);
  EXPECT_EQ(q["questionText"], "صف الدورة");
  EXPECT_EQ(q["showQuestion"], false);

  // The current chip puts its presets back.
  click(editor(0)->findChild<EssayLinesCustomizer*>()->countRow()->stepper()->plusButton());
  EXPECT_EQ(question(0)["lineCount"], 6);
  click(chip(0, EssayAnswerType::lines));
  EXPECT_EQ(question(0)["lineCount"], 5);
}

TEST_F(EssayPanelTest, GradeCellsTextAndTheShowSwitchWriteTheirQuestionOnly) {
  open(essaySection(10));
  click(panel_->row(4)->header());
  Stepper* integer = editor(4)->gradesPanel()->integerStepper();
  for (int i = 0; i < 3; ++i)
    click(integer->plusButton());
  // The whole entry is compared, so this also shows that nothing besides the two grade counts was
  // written. Question 3, which was not touched, still reads as an empty object.
  EXPECT_EQ(question(4), (ordered_json{{"integerCount", 3}, {"decimalCount", 0}}));
  EXPECT_EQ(question(3), ordered_json::object());
  double reserve = 0;
  // Nine questions add 0 and question 4 adds 3. A grade written to the section rather than to the
  // question would raise the sum for the others too.
  for (std::int64_t i = 0; i < section_.count; ++i)
    reserve += section_.essayMaxGradeFor(i);
  EXPECT_EQ(reserve, 3.0);
  Stepper* decimal = editor(4)->gradesPanel()->decimalStepper();
  for (int i = 0; i < 4; ++i)
    click(decimal->plusButton());
  EXPECT_FALSE(decimal->plusButton()->isEnabled()); // fractions stop at 4

  QPlainTextEdit* text = editor(4)->textField();
  text->setFocus();
  QTest::keyClicks(text, "Q1");
  EXPECT_EQ(question(4)["questionText"], "Q1");
  EXPECT_EQ(editor(4)->textField(), text); // the field being typed in stays
  // Switching the question off hides the field but keeps its text, which is back unchanged after
  // the second click.
  click(editor(4)->showSwitch());
  EXPECT_EQ(question(4)["showQuestion"], false);
  EXPECT_FALSE(editor(4)->textField()->isVisibleTo(editor(4)));
  click(editor(4)->showSwitch());
  EXPECT_EQ(editor(4)->textField()->toPlainText(), "Q1");

  // A dropped question comes back as it was.
  click(chip(4, EssayAnswerType::points));
  // A fresh panel has no open row and no editors, so what it shows from here on comes from the
  // stored section alone.
  open(section_);
  // The count goes from 10 to 5, which leaves questions 0 to 4 with the edited one as the last.
  // Plus then adds question 5 and opens it, so row 4 has to be opened by hand.
  for (int i = 0; i < 5; ++i)
    click(panel_->minusButton());
  EXPECT_EQ(section_.count, 5);
  click(panel_->plusButton());
  EXPECT_EQ(panel_->expandedIndex(), 5);
  click(panel_->row(4)->header());
  EXPECT_EQ(editor(4)->typeSelector()->selected(), EssayAnswerType::points);
  EXPECT_EQ(editor(4)->textField()->toPlainText(), "Q1");
  EXPECT_EQ(editor(4)->gradesPanel()->integerStepper()->value(), 3);
}

TEST_F(EssayPanelTest, PicturesMoveOnlyToFreeQuestionsAndKeepTheCount) {
  ExamSection s = essaySection(10);
  s.stimuli = {picture("a", 0)};
  open(s);
  StimulusCard* card = panel_->card("a");
  ASSERT_NE(card, nullptr);
  // Captions count from 1 in Arabic digits: a picture from question 0 in a section of ten covers 1
  // to 10. One step down leaves question 0 on its own and the caption starts at 2.
  EXPECT_EQ(card->caption(), "الشكل ١ — الأسئلة ١–١٠");
  EXPECT_FALSE(card->showsPicture()); // undecodable data: the empty frame stands in
  EXPECT_FALSE(card->findChild<QToolButton*>("stimulus-up-a")->isEnabled());
  click(card->findChild<QToolButton*>("stimulus-down-a"));
  EXPECT_EQ(section_.stimuli[0].fromIndex, 1);
  EXPECT_EQ(panel_->card("a")->caption(), "الشكل ١ — الأسئلة ٢–١٠");

  ExamSection two = essaySection(4);
  // The two pictures start at neighbouring questions, so a cannot go down to 1 and b cannot go up
  // to 0 without sharing a start. Picture a covers question 0 alone, which gives its caption the
  // singular form.
  two.stimuli = {picture("a", 0), picture("b", 1)};
  open(two);
  EXPECT_FALSE(panel_->card("a")->findChild<QToolButton*>("stimulus-down-a")->isEnabled());
  EXPECT_FALSE(panel_->card("b")->findChild<QToolButton*>("stimulus-up-b")->isEnabled());
  EXPECT_EQ(panel_->card("a")->caption(), "الشكل ١ — السؤال ١");
  // Deleting a picture keeps its questions: the count stays 4 and question 0 is left without a
  // picture. Picture b keeps its range but becomes figure 1, because figures are numbered by their
  // order.
  click(panel_->card("a")->findChild<QToolButton*>("stimulus-delete-a"));
  EXPECT_EQ(section_.count, 4);
  ASSERT_EQ(section_.stimuli.size(), 1u);
  EXPECT_EQ(panel_->card("a"), nullptr);
  EXPECT_EQ(panel_->card("b")->caption(), "الشكل ١ — الأسئلة ٢–٤");
}

TEST_F(EssayPanelTest, AddingAPictureAddsAQuestionUnlessTheSheetIsFull) {
  open(essaySection(5));
  click(panel_->addImageButton());
  pickAndConfirm();
  EXPECT_EQ(section_.count, 6);
  ASSERT_EQ(section_.stimuli.size(), 1u);
  // The section had questions 0 to 4, so the picture brings a new question 5 and starts there. The
  // five earlier questions are not pulled into its group.
  EXPECT_EQ(section_.stimuli[0].fromIndex, 5);
  EXPECT_EQ(section_.stimuli[0].imageData, "QUJD");
  EXPECT_EQ(section_.stimuli[0].id.size(), 36u);
  EXPECT_EQ(panel_->expandedIndex(), 5);
  ASSERT_NE(panel_->findChild<QWidget*>(QStringLiteral("stimulus-group-") +
                                        QString::fromStdString(section_.stimuli[0].id)),
            nullptr);

  // Replacing keeps the id, the first question and the caption.
  const model::StimulusImage before = section_.stimuli[0];
  const QString caption = panel_->card(before.id)->caption();
  compressResult_ = correction::CompressedStimulus{"WFla", 50, 25};
  click(panel_->card(before.id)->findChild<QToolButton*>(QStringLiteral("stimulus-replace-") +
                                                         QString::fromStdString(before.id)));
  pickAndConfirm();
  EXPECT_EQ(section_.stimuli[0].id, before.id);
  EXPECT_EQ(section_.stimuli[0].fromIndex, 5);
  EXPECT_EQ(section_.stimuli[0].imageData, "WFla");
  EXPECT_EQ(panel_->card(before.id)->caption(), caption);

  // Picking, cropping and compressing still run, as pickAndConfirm() waits for them. The refusal
  // shows as an unchanged write counter and a dialog.
  fits_ = false;
  const int writes = writes_;
  click(panel_->addImageButton());
  pickAndConfirm();
  EXPECT_EQ(writes_, writes);
  EXPECT_EQ(section_.count, 6);
  veskar::testing::DialogDriver dialogs(window_.get());
  EXPECT_EQ(dialogs.label("appDialogMessage"), "لا يمكن إضافة المزيد! الورقة ممتلئة");
}

// When the compressor returns nothing, no question is added and no write is made. The user is told
// by a toast, not by the dialog used for a full sheet.
TEST_F(EssayPanelTest, AnUnusablePictureChangesNothing) {
  open(essaySection(2));
  compressResult_ = std::nullopt;
  const int writes = writes_;
  click(panel_->addImageButton());
  pickAndConfirm();
  EXPECT_EQ(writes_, writes);
  EXPECT_EQ(section_.count, 2);
  EXPECT_EQ(toastText(), "تعذّر استخدام هذه الصورة");
}

TEST_F(EssayPanelTest, EnglishChipsArabicRowsAndUnreadableEntries) {
  ExamSection s = essaySection(2);
  // Question 0 has a number where an object is expected. It is shown as if it had no entry: the
  // type comes from the section, the question is shown and the text is empty.
  s.essayAnswerType = "boxes";
  (*s.essayConfig)["questions"] = {{"0", 12}};
  // The paper's language changes the chips to English, while the type label in the row's header
  // stays Arabic.
  open(s, "en");
  click(panel_->row(0)->header());
  EXPECT_EQ(chip(0, EssayAnswerType::lines)->text(), "Lines");
  EXPECT_EQ(chip(0, EssayAnswerType::image)->text(), "Image");
  EXPECT_EQ(panel_->row(0)->findChild<QLabel*>("essayRowType")->text(), "مربعات");
  EXPECT_EQ(editor(0)->typeSelector()->selected(), EssayAnswerType::boxes);
  EXPECT_TRUE(editor(0)->showSwitch()->isChecked());
  EXPECT_TRUE(editor(0)->textField()->toPlainText().isEmpty());
  // A boxes question without rows of its own shows the sheet's 8.
  EXPECT_EQ(editor(0)->findChild<EssayBoxesCustomizer*>()->rowsRow()->value(), 8);
}

TEST_F(EssayPanelTest, AnswerAreaSteppersShowWhatPrintsAndStopAtTheirLimits) {
  ExamSection s = essaySection(3);
  (*s.essayConfig)["lineCount"] = 10;
  (*s.essayConfig)["questions"] = {{"1", {{"answerType", "lines"}, {"lineGapPx", 30}}},
                                   {"2", {{"answerType", "verticalNumber"}, {"verticalAnswerCount", 12}}}};
  open(s);
  click(panel_->row(0)->header());
  auto* lines = editor(0)->findChild<EssayLinesCustomizer*>();
  EXPECT_EQ(lines->countRow()->value(), 10); // the section-wide count that prints
  EXPECT_EQ(lines->gapRow()->value(), 36);
  // The gap moves in steps of 4 from the value shown, even though none was stored yet: 36 becomes
  // 40, then two steps back give 32. The first change also writes the type into the question's
  // entry.
  click(lines->gapRow()->stepper()->plusButton());
  EXPECT_EQ(question(0)["lineGapPx"], 40.0);
  // The customizer is looked up again for each click rather than kept, so the test does not depend
  // on it outliving the write before.
  click(editor(0)->findChild<EssayLinesCustomizer*>()->gapRow()->stepper()->minusButton());
  click(editor(0)->findChild<EssayLinesCustomizer*>()->gapRow()->stepper()->minusButton());
  EXPECT_EQ(question(0)["lineGapPx"], 32.0);
  EXPECT_EQ(question(0)["answerType"], "lines");

  click(panel_->row(1)->header());
  lines = editor(1)->findChild<EssayLinesCustomizer*>();
  EXPECT_EQ(lines->gapRow()->value(), 30);
  click(lines->gapRow()->stepper()->plusButton());
  EXPECT_EQ(question(1)["lineGapPx"], 34.0);
  for (int i = 0; i < 6; ++i) // 38 ... 58
    click(editor(1)->findChild<EssayLinesCustomizer*>()->gapRow()->stepper()->plusButton());
  EXPECT_EQ(question(1)["lineGapPx"], 58.0);
  // A full step from 58 would give 62. It is cut to the limit of 60, and plus is then disabled.
  click(editor(1)->findChild<EssayLinesCustomizer*>()->gapRow()->stepper()->plusButton());
  EXPECT_EQ(question(1)["lineGapPx"], 60.0);
  EXPECT_FALSE(editor(1)->findChild<EssayLinesCustomizer*>()->gapRow()->stepper()->plusButton()->isEnabled());

  click(panel_->row(2)->header());
  auto* numbers = editor(2)->findChild<EssayNumberCustomizer*>();
  ASSERT_NE(numbers, nullptr);
  // The stored 12 lies above the range of 2 to 8 and is shown as it is, not corrected. Plus is
  // disabled, and one minus goes straight to the limit 8 instead of 11.
  EXPECT_EQ(kit::withoutBidiControls(numbers->shownText()), "12");
  EXPECT_EQ(plain(numbers->rangeLabel()->text()), "2 - 8");
  EXPECT_EQ(numbers->tagText(), "عامودي");
  EXPECT_FALSE(numbers->plusButton()->isEnabled());
  click(numbers->minusButton());
  EXPECT_EQ(question(2)["verticalAnswerCount"], 8);
  // The other direction does not take over the 8: it shows 4 and has a range of its own, up to 10.
  click(chip(2, EssayAnswerType::horizontalNumber));
  numbers = editor(2)->findChild<EssayNumberCustomizer*>();
  EXPECT_EQ(kit::withoutBidiControls(numbers->shownText()), "4");
  EXPECT_EQ(plain(numbers->rangeLabel()->text()), "2 - 10");
  EXPECT_EQ(numbers->tagText(), "أفقي");
}

// What a row shows at a moment of its 200 ms change: the accent bar's width, the
// chevron's turn and the height of the editor's area.
struct RowLook {
  double bar;
  double chevron;
  int editor;
};

// Sets both of the row's animations to the same moment, so the look does not depend on how fast
// the machine is. Setting the time to the full length brings them to their end values.
RowLook rowLookAt(EssayQuestionRow* row, int ms) {
  for (QPropertyAnimation* animation : {row->expansionAnimation(), row->editorAnimation()})
    animation->setCurrentTime(ms);
  QApplication::processEvents(); // the list lays the area out again
  return {row->accentBarWidth(), row->chevronAngle(), row->editorArea()->height()};
}

// The accent colour's share of the pixels along the card's start edge, beside the header.
bool startEdgeIsAccent(EssayQuestionRow* row) {
  // Reads one pixel, two in from the right, which is the start edge in a right-to-left row and
  // lies within the 3 wide bar. The differences of the three colour channels are added up and have
  // to stay below 40.
  const QImage image = row->grab().toImage();
  const QColor pixel = image.pixelColor(image.width() - 2, row->header()->height() / 2);
  const QColor accent = grades::Look::primary();
  return std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
             std::abs(pixel.blue() - accent.blue()) <
         40;
}

TEST_F(EssayPanelTest, ARowOpensAndClosesOver200Milliseconds) {
  open(essaySection(2));
  EssayQuestionRow* row = panel_->row(0);
  // startEdgeIsAccent() looks at the right edge, which is the start edge only in this direction.
  ASSERT_EQ(row->layoutDirection(), Qt::RightToLeft);
  EXPECT_FALSE(startEdgeIsAccent(row));
  row->header()->click(); // left running: the test moves the time
  QApplication::processEvents();
  ASSERT_NE(row->content(), nullptr); // made at once, shown as the area grows

  const RowLook start = rowLookAt(row, 0);
  EXPECT_EQ(start.bar, 0.0);
  EXPECT_EQ(start.chevron, 0.0);
  EXPECT_EQ(start.editor, 0);
  const RowLook end = rowLookAt(row, EssayQuestionRow::kChangeMs);
  EXPECT_EQ(end.bar, 3.0);
  EXPECT_EQ(end.chevron, 180.0);
  EXPECT_GT(end.editor, 200); // the whole editor
  EXPECT_EQ(end.editor, row->content()->height());
  EXPECT_TRUE(startEdgeIsAccent(row));

  // Half way in time the bar and the chevron are half way, and the editor's area on
  // its ease-out cubic curve: shrinking fast at first, growing fast at first.
  row->header()->click();
  QApplication::processEvents();
  const RowLook closing = rowLookAt(row, 100);
  EXPECT_DOUBLE_EQ(closing.bar, 1.5);
  EXPECT_DOUBLE_EQ(closing.chevron, 90.0);
  // At half time an ease-out cubic has covered 1 - 0.5³ = 0.875 of the way, so closing leaves
  // 0.125 of the height: 50 of an editor 400 high. One pixel is allowed for rounding. Opening
  // reaches 0.875 at the same moment.
  EXPECT_NEAR(closing.editor, end.editor * 0.125, 1.0);
  EXPECT_NE(row->content(), nullptr); // still shown while it shrinks
  const RowLook closed = rowLookAt(row, EssayQuestionRow::kChangeMs);
  EXPECT_EQ(closed.bar, 0.0);
  EXPECT_EQ(closed.chevron, 0.0);
  EXPECT_EQ(closed.editor, 0);
  flush();
  EXPECT_EQ(row->content(), nullptr); // closed: the editor and its state are gone

  row->header()->click();
  QApplication::processEvents();
  const RowLook opening = rowLookAt(row, 100);
  EXPECT_DOUBLE_EQ(opening.bar, 1.5);
  EXPECT_DOUBLE_EQ(opening.chevron, 90.0);
  EXPECT_NEAR(opening.editor, end.editor * 0.875, 1.0);
}

TEST_F(EssayPanelTest, OnlyAnOpenRowOfAPictureGroupOffersItsDelete) {
  // Question 0 stands alone; questions 1 and 2 belong to the picture.
  ExamSection s = essaySection(3);
  s.stimuli = {picture("a", 1)};
  (*s.essayConfig)["questions"] = {
      {"0", {{"questionText", "أ"}}}, {"1", {{"questionText", "ب"}}}, {"2", {{"questionText", "ج"}}}};
  open(s);
  struct Case {
    std::int64_t index;
    bool open;
    bool offered;
  };
  // The cases run on one panel and build on each other. Opening a row closes the one before, so
  // row 1 is already closed in the third case and the header is clicked only when the state
  // differs. The last case leaves row 2 open for the delete that follows.
  for (const Case c : {Case{0, false, false}, Case{0, true, false}, Case{1, false, false},
                       Case{1, true, true}, Case{2, true, true}}) {
    SCOPED_TRACE(::testing::Message() << "question " << c.index << (c.open ? " open" : " closed"));
    if (panel_->row(c.index)->expanded() != c.open) click(panel_->row(c.index)->header());
    ASSERT_EQ(panel_->row(c.index)->expanded(), c.open);
    QToolButton* remove = panel_->row(c.index)->removeButton();
    EXPECT_EQ(remove->isVisible(), c.offered);
    if (c.offered) {
      EXPECT_EQ(remove->objectName(), QStringLiteral("essay-remove-%1").arg(c.index));
      EXPECT_EQ(remove->toolTip(), "حذف السؤال");
    }
  }

  // Question 2 is open: its delete takes it out of the section and of the picture.
  click(panel_->row(2)->removeButton());
  // The last question goes and the other two keep their texts. The picture starting at 1 now
  // covers that one question, so its caption changes to the singular.
  EXPECT_EQ(section_.count, 2);
  EXPECT_EQ(question(0)["questionText"], "أ");
  EXPECT_EQ(question(1)["questionText"], "ب");
  ASSERT_EQ(section_.stimuli.size(), 1u);
  EXPECT_EQ(panel_->card("a")->caption(), "الشكل ١ — السؤال ٢");
  EXPECT_EQ(panel_->row(2), nullptr);

  click(panel_->row(1)->header());
  click(panel_->row(1)->removeButton());
  EXPECT_EQ(section_.count, 1);
  EXPECT_EQ(question(0)["questionText"], "أ");
}

// How many of the button's pixels are drawn in `color`.
int pixelsOf(QWidget* button, const QColor& color) {
  const QImage image = button->grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
              std::abs(p.blue() - color.blue()) <
          30)
        ++n;
    }
  return n;
}

TEST_F(EssayPanelTest, GradeCellButtonsTakeTheAccentOnlyWhileTheyCanCount) {
  open(essaySection(1));
  click(panel_->row(0)->header());
  Stepper* integer = editor(0)->gradesPanel()->integerStepper();
  const QColor accent = grades::Look::primary();
  // At 0 only plus counts.
  EXPECT_FALSE(integer->minusButton()->isEnabled());
  EXPECT_GT(pixelsOf(integer->plusButton(), accent), 10);
  EXPECT_EQ(pixelsOf(integer->minusButton(), accent), 0);
  // Twenty steps reach the top of the range. The stepper is fetched anew for each click and once
  // more afterwards, before its buttons are compared.
  for (int i = 0; i < 20; ++i)
    click(editor(0)->gradesPanel()->integerStepper()->plusButton());
  integer = editor(0)->gradesPanel()->integerStepper();
  EXPECT_EQ(integer->value(), 20); // at the top only minus counts
  EXPECT_FALSE(integer->plusButton()->isEnabled());
  EXPECT_GT(pixelsOf(integer->minusButton(), accent), 10);
  EXPECT_EQ(pixelsOf(integer->plusButton(), accent), 0);
}

// The numbered list and the outlined picture, in the chips and in the row's header.
TEST_F(EssayPanelTest, AnswerTypesShowTheIconsTheyAreNamedBy) {
  open(essaySection(1));
  click(panel_->row(0)->header());
  // Both sides are drawn at 18 by 18, so the images can be compared pixel for pixel.
  const auto image = [](const QIcon& icon) { return icon.pixmap(18, 18).toImage(); };
  const auto glyph = [](const char* name, const QColor& colour) {
    return kit::icon(name, colour).pixmap(18, 18).toImage();
  };
  const struct {
    EssayAnswerType type;
    const char* icon;
  } cases[] = {{EssayAnswerType::verticalNumber, "format_list_numbered"},
               {EssayAnswerType::image, "crop_original"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.icon);
    // Neither type is the selected one when its turn comes, so its chip is muted first and takes
    // the accent after the click. The icon in the row's header follows the selection.
    EXPECT_EQ(image(chip(0, k.type)->icon()), glyph(k.icon, grades::Look::muted()));
    click(chip(0, k.type));
    EXPECT_EQ(image(chip(0, k.type)->icon()), glyph(k.icon, grades::Look::primary()));
    const QPixmap header = panel_->row(0)->findChild<QLabel*>("essayRowTypeIcon")->pixmap();
    EXPECT_EQ(header.toImage(), glyph(k.icon, grades::Look::primary()));
  }
}

// The question text shows two lines from the start and grows to a third; a fourth line
// scrolls.
TEST_F(EssayPanelTest, TheQuestionTextShowsTwoLinesGrowingToThree) {
  open(essaySection(1));
  click(panel_->row(0)->header());
  QPlainTextEdit* text = editor(0)->textField();
  text->setFocus();
  // A vertical scroll bar with a maximum of 0 has nothing to scroll, so every line is in view.
  const auto fits = [&] { return text->verticalScrollBar()->maximum() == 0; };
  // The height of the empty field is the measure for the rest: it has to hold for one line and for
  // two, and be exceeded by the third.
  const int empty = text->height();
  QTest::keyClicks(text, "line");
  settle(window_.get());
  EXPECT_EQ(text->height(), empty);
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "line");
  settle(window_.get());
  EXPECT_EQ(text->height(), empty); // two lines high from the start
  EXPECT_TRUE(fits());
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "line");
  settle(window_.get());
  const int three = text->height();
  EXPECT_GT(three, empty);
  EXPECT_TRUE(fits());
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "line");
  settle(window_.get());
  EXPECT_EQ(text->height(), three);
  EXPECT_FALSE(fits());
  // A long line wraps, and its wrapped lines count.
  text->clear();
  // 300 characters without a line break. The field reaches its three-line height only if it counts
  // the lines as displayed rather than the paragraphs.
  QTest::keyClicks(text, QString("word ").repeated(60));
  settle(window_.get());
  EXPECT_EQ(text->height(), three);
}

// A stimulus picture far wider than high stays inside the panel: the card shows it
// smaller rather than widen the panel past a narrow window.
TEST_F(EssayPanelTest, AWidePictureKeepsThePanelInsideTheWindow) {
  // Ten times as wide as high, so a card that kept its usual picture height would be far wider
  // than the 480 wide window.
  QImage wide(1000, 100, QImage::Format_RGB32);
  wide.fill(Qt::darkCyan);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(wide.save(&buffer, "JPEG"));
  ExamSection s = essaySection(2);
  s.stimuli = {picture("w", 0)};
  s.stimuli[0].imageData = jpeg.toBase64().toStdString();
  s.stimuli[0].width = 1000;
  s.stimuli[0].height = 100;
  window_->resize(480, 700); // the picture alone, 88 high, would be 880 wide
  open(s);
  settle(window_.get());
  StimulusCard* card = panel_->card("w");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->showsPicture());
  // The scroll area resizes the panel but not below its minimum width. A card that insisted on
  // more room would therefore show up as something to scroll sideways.
  EXPECT_EQ(scroll_->horizontalScrollBar()->maximum(), 0);
  EXPECT_LE(panel_->width(), scroll_->viewport()->width());
  // The card's right edge in the panel's coordinates. The panel could fit the window while the
  // card stuck out of it, so this is checked separately.
  EXPECT_LE(card->mapTo(panel_, QPoint(card->width(), 0)).x(), panel_->width());
}

// The editor's column keeps its stated gaps whatever is shown: 8 above the question
// text, 12 above "نوع الإجابة" with or without the text, 8 under it, and a type without
// settings (points) leaves nothing under its chips but the editor's inset.
TEST_F(EssayPanelTest, TheEditorsGapsHoldWithTheTextOffAndWithoutSettings) {
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(window.width());
    resizeWindow(window.width(), window.height());
    open(essaySection(2));
    click(panel_->row(0)->header());
    EssayQuestionContent* content = editor(0);
    ASSERT_NE(content, nullptr);
    QLabel* typeLabel = nullptr;
    for (auto* label : content->findChildren<QLabel*>())
      if (label->text() == QStringLiteral("نوع الإجابة")) typeLabel = label;
    ASSERT_NE(typeLabel, nullptr);
    const auto* showRow = content->findChild<QWidget*>("essayShowQuestionRow");
    // Positions are relative to each widget's parent, so the differences are meaningful only
    // between widgets with the same parent.
    const auto top = [](const QWidget* w) { return w->geometry().top(); };
    // QRect's bottom is the last row inside, not the one after it: a widget at 10 with a height of
    // 20 has bottom 29, and the next one can start at 30.
    const auto below = [](const QWidget* w) { return w->geometry().bottom() + 1; };

    EXPECT_EQ(top(content->textField()) - below(showRow), 8);
    EXPECT_EQ(top(typeLabel) - below(content->textField()), 12);
    EXPECT_EQ(top(content->typeSelector()) - below(typeLabel), 8);
    // With the text hidden, the 12 above the label is measured from the switch's row. The hidden
    // field must leave neither its height nor its own gap behind.
    click(content->showSwitch());
    settle(window_.get());
    ASSERT_FALSE(content->textField()->isVisible());
    EXPECT_EQ(top(typeLabel) - below(showRow), 12);

    click(chip(0, EssayAnswerType::points));
    settle(window_.get());
    EXPECT_EQ(content->typeControls(), nullptr);
    EXPECT_EQ(content->height() - below(content->typeSelector()), 10); // the inset below, 10 wide
    click(chip(0, EssayAnswerType::lines));
    settle(window_.get());
    ASSERT_NE(content->typeControls(), nullptr);
    EXPECT_EQ(content->height() - below(content->typeControls()), 10);
  }
}

// A row's type label and the count row's title stand beside their icons in a right-to-left
// panel and in a left-to-right one (an English paper's): the room left over goes after
// the text, not between the icon and an Arabic text that keeps its own side.
TEST_F(EssayPanelTest, LabelsStandBesideTheirIconsInEitherDirection) {
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700)}) {
    resizeWindow(window.width(), window.height());
    open(essaySection(2), "en");
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
      SCOPED_TRACE(::testing::Message()
                   << window.width() << (direction == Qt::LeftToRight ? " ltr" : " rtl"));
      // Set by hand, so both directions are measured on the same panel, whatever direction the
      // language gave it.
      panel_->setLayoutDirection(direction);
      settle(window_.get());
      const QImage shot = panel_->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The empty columns between the icon's box and the nearest ink of the text.
      const auto gap = [&](const QWidget* icon, const QWidget* text) {
        // Both boxes are mapped to the panel because the pixels come from a picture of the whole
        // panel.
        const QRect iconBox(icon->mapTo(panel_, QPoint(0, 0)), icon->size());
        const QRect textBox(text->mapTo(panel_, QPoint(0, 0)), text->size());
        // The middle of the label's top row is taken as the background, and ink is whatever
        // differs from it by more than 80 in grey. Faint edge pixels therefore do not count.
        const QRgb ground = shot.pixel(textBox.center().x(), textBox.top());
        int nearest = -1;
        for (int x = textBox.left(); x <= textBox.right(); ++x)
          for (int y = textBox.top(); y <= textBox.bottom(); ++y)
            if (qAbs(qGray(shot.pixel(x, y)) - qGray(ground)) > 80) {
              // Counts the empty columns between the two, on whichever side the text stands. Left
              // to right, an icon ending at 19 and ink at 28 give 8; right to left, an icon
              // starting at 100 and ink at 91 also give 8.
              const int d = direction == Qt::LeftToRight ? x - iconBox.right() - 1 : iconBox.left() - x - 1;
              if (nearest < 0 || d < nearest) nearest = d;
              break;
            }
        // Stays -1 when no ink is found, so an empty label fails the lower bound instead of
        // passing as a small gap.
        return nearest;
      };
      EssayQuestionRow* row = panel_->row(0);
      const int typeGap =
          gap(row->findChild<QLabel*>("essayRowTypeIcon"), row->findChild<QLabel*>("essayRowType"));
      EXPECT_GE(typeGap, 6);
      EXPECT_LE(typeGap, 12);
      const int titleGap =
          gap(panel_->findChild<QLabel*>("essayCountIcon"), panel_->findChild<QLabel*>("essayCountTitle"));
      EXPECT_GE(titleGap, 4);
      EXPECT_LE(titleGap, 10);
    }
  }
}

} // namespace

// What a field and a chip of the theme draw, read from the painting itself: a field's hint
// in the theme's hint colour, a chosen chip filled with the primary colour under words in
// the text colour, and a field nobody types in showing the start of a text longer than
// itself.
#include "kit/services/app_theme.h"
#include "kit/ui/theme_installer.h"
#include "support/drawn_order.h"
#include "support/recording_device.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace veskar::kit {
namespace {

// The pen of every run of text a widget paints, its children left out.
class PenRecordingEngine : public veskar::testing::NothingDrawnEngine {
public:
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen().color();
  }
  void drawTextItem(const QPointF&, const QTextItem& item) override {
    if (!item.text().trimmed().isEmpty()) pens.push_back(pen_);
  }
  std::vector<QColor> pens;

private:
  QColor pen_;
};

std::vector<QColor> textPens(QWidget* w) {
  PenRecordingEngine engine;
  veskar::testing::RecordingDevice device(w->size(), &engine);
  w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
  return engine.pens;
}

struct FieldPage {
  QFrame page;
  QVBoxLayout* column = new QVBoxLayout(&page);
  explicit FieldPage(int width = 420) {
    page.setObjectName("page");
    page.setAttribute(Qt::WA_StyledBackground);
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(width, 300);
  }
  template <typename W>
  W* add(W* w) {
    column->addWidget(w);
    return w;
  }
  void show() {
    page.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::processEvents();
  }
};

// Every field's hint is drawn in the hint colour the theme states for its brightness, not
// in a shade of its text colour.
TEST(FieldLook, HintsAreDrawnInTheThemesHintColour) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installAppTheme(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    const QColor hint(dark ? 0x4B5563 : 0x94A3B8);
    FieldPage p;
    auto* line = p.add(new QLineEdit);
    line->setPlaceholderText(QStringLiteral("اسم المستوى"));
    auto* box = p.add(new QPlainTextEdit);
    box->setPlaceholderText(QStringLiteral("ملاحظات المراقب"));
    p.show();
    for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(box->viewport())}) {
      const auto pens = textPens(field);
      ASSERT_FALSE(pens.empty()) << field->metaObject()->className();
      for (const QColor& pen : pens)
        EXPECT_EQ(pen.rgba(), hint.rgba()) << pen.name(QColor::HexArgb).toStdString();
    }
    // The text typed is in the text colour.
    line->setText(QStringLiteral("فصل"));
    const auto pens = textPens(line);
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.front().rgb(), AppTheme::current().color(&ColorScheme::onSurface).rgb());
  }
}

// A chosen chip is filled with the primary colour; its words are the text colour where it
// reads on that fill at 4.5:1 (the light theme's), else the dark text that does.
TEST(FieldLook, AChosenChipIsPrimaryUnderWordsThatRead) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    installAppTheme(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
    const ColorScheme& scheme = AppTheme::current().scheme();
    FieldPage p;
    auto* chip = p.add(new QPushButton(QStringLiteral("مخصص")));
    chip->setProperty("chip", true);
    chip->setCheckable(true);
    chip->setChecked(true);
    p.show();
    const QImage image = chip->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, 4 * image.devicePixelRatio()).rgb(), 0xFF3B82F6u)
        << "the chip's fill";
    const auto pens = textPens(chip);
    ASSERT_FALSE(pens.empty());
    const Argb words = dark ? kTextOnLightFill : scheme.onSurface;
    EXPECT_EQ(pens.front().rgb(), toQColor(words).rgb());
    EXPECT_GE(contrastRatio(pens.front().rgba(), 0xFF3B82F6u), 4.5);
    chip->setChecked(false);
    EXPECT_EQ(textPens(chip).front().rgb(), AppTheme::current().color(&ColorScheme::onSurface).rgb())
        << "an unchosen chip's words are the text colour";
  }
}

// Where the first word of a field's text stands as the field draws it, from the right:
// its run's right end (the start of an Arabic text) inside the field or past its side.
bool drawsItsStart(QLineEdit* field) {
  for (const auto& run : veskar::testing::drawnRuns(field))
    if (run.text.contains(QStringLiteral("اختبار"))) return run.right <= field->width();
  ADD_FAILURE() << "no first word drawn";
  return false;
}

// A field nobody types in shows the start of a text longer than itself, however the text
// came (set before it is shown, set while shown, a narrower window); taking the focus from
// the keys or the program puts the caret back at the end, where typing goes on; a field
// being typed in keeps its caret where it is.
TEST(FieldLook, AFieldNobodyTypesInShowsTheStartOfItsText) {
  installAppTheme(AppTheme::lightTheme());
  const QString longText =
      QStringLiteral("اختبار نهاية الفترة الثانية في مادة العلوم الطبيعية والكيمياء العامة");
  FieldPage p(260);
  auto* before = p.add(new QLineEdit(longText));
  auto* after = p.add(new QLineEdit);
  auto* other = p.add(new QPushButton(QStringLiteral("حفظ")));
  auto* fits = p.add(new QLineEdit(QStringLiteral("اختبار قصير")));
  other->setFocus(Qt::OtherFocusReason); // the window's focus is not on a field
  p.show();
  after->setText(longText);
  EXPECT_TRUE(drawsItsStart(before)) << "set before it was shown";
  EXPECT_TRUE(drawsItsStart(after)) << "set while shown";
  EXPECT_EQ(fits->cursorPosition(), fits->text().size()) << "a text that fits keeps Qt's caret";

  // Narrowed until the short text no longer fits, it shows its start too.
  p.page.resize(90, 300);
  QApplication::processEvents();
  EXPECT_TRUE(drawsItsStart(fits)) << "narrowed";
  p.page.resize(260, 300);
  QApplication::processEvents();

  // Focus from the program: typing goes on at the end.
  before->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(before, "x");
  EXPECT_TRUE(before->text().endsWith('x')) << before->text().toStdString();
  // Being typed in, a text set keeps the caret at its end.
  before->setText(longText);
  EXPECT_EQ(before->cursorPosition(), longText.size());
  EXPECT_FALSE(drawsItsStart(before));
  // Left, it keeps the place the person left it at; a new text shows its start again.
  other->setFocus(Qt::OtherFocusReason);
  before->setText(longText + QStringLiteral(" والاتزان"));
  EXPECT_TRUE(drawsItsStart(before));
  // Focus from the keys selects the whole text, the caret at its end.
  ASSERT_EQ(after->cursorPosition(), 0);
  QTest::keyClick(other, Qt::Key_Backtab);
  ASSERT_TRUE(after->hasFocus());
  EXPECT_EQ(after->cursorPosition(), after->text().size());
  EXPECT_EQ(after->selectedText(), after->text());
}

} // namespace
} // namespace veskar::kit

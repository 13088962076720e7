// Texts cut to their room: a name or a line cut at its end with "…" standing at the end
// of the run it cuts, in that run's own direction; a path read left to right and cut at
// its start.
#include "core/services/elided_text.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elided_combo_box.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/path_label.h"
#include "kit/ui/print_export/export_dialogs.h"
#include "support/dialog_driver.h"
#include "support/drawn_order.h"
#include "support/drawn_text_runs.h"
#include "support/glyph_direction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace veskar::kit {
namespace {

using veskar::testing::drawnLeftColumns;
using veskar::testing::drawnShortMarkEnd;

// A data folder under the teacher's documents, its last names Arabic.
const QString kPathLabelFolder = QString::fromUtf8(
    "/home/teacher/Documents/فيسكار/مدرسة النور/الامتحانات/امتحان الرياضيات النهائي/١_للطباعة");

// Whether `columns` rise from left to right, no two the same and none missing.
::testing::AssertionResult pathLabelReadsLeftToRight(const std::vector<int>& columns) {
  const bool found = std::none_of(columns.begin(), columns.end(), [](int c) { return c < 0; });
  if (found && std::is_sorted(columns.begin(), columns.end()) &&
      std::adjacent_find(columns.begin(), columns.end()) == columns.end())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn from the left at " << ::testing::PrintToString(columns);
}

// The export dialog's folder, too long for its line: the folders read from the left in
// the order of the path, the end kept and the start cut ("…/فيسكار/…/١_للطباعة"), not
// turned around with its start cut off at the right ("١_للطباعة/…/فيسكار/uments…").
TEST(PathLabel, TheExportDialogsFolderReadsFromTheLeftAndKeepsItsEnd) {
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(1024, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  showExportResult(&window, QStringLiteral("تم التصدير"), QStringLiteral("تم تصدير ٣٠ ورقة إلى "),
                   kPathLabelFolder, kPathLabelFolder, false, {});
  testing::DialogDriver::settle();
  auto* path = window.findChild<PathLabel*>("exportResultPath");
  ASSERT_NE(path, nullptr);
  ASSERT_TRUE(path->isVisible());
  EXPECT_TRUE(path->isCut()) << "the folder is longer than the dialog";
  EXPECT_EQ(path->toolTip(), kPathLabelFolder);
  EXPECT_EQ(path->property("fullPath").toString(), kPathLabelFolder);
  const QString shown = withoutBidiControls(path->text());
  EXPECT_TRUE(shown.startsWith(QStringLiteral("…"))) << shown.toStdString();
  EXPECT_TRUE(kPathLabelFolder.endsWith(shown.mid(1))) << shown.toStdString();
  EXPECT_TRUE(shown.mid(1).startsWith(QLatin1Char('/'))) << "the folders before the end are dropped whole";
  EXPECT_TRUE(shown.contains(QString::fromUtf8("/امتحان الرياضيات النهائي/١_للطباعة")));
  EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->contentsRect().width());
  // Tall enough for its line, whose Arabic names come from a taller face than the
  // monospace one of the Latin names.
  QTextLayout line(path->text(), path->font());
  line.beginLayout();
  const double lineHeight = line.createLine().height();
  line.endLayout();
  EXPECT_GE(path->contentsRect().height() + 0.5, lineHeight);
  EXPECT_EQ(path->layoutDirection(), Qt::LeftToRight);
  EXPECT_TRUE(pathLabelReadsLeftToRight(
      drawnLeftColumns(path->text(), path->font(), path->layoutDirection(),
                       {QStringLiteral("…"), QString::fromUtf8("الامتحانات"), QString::fromUtf8("امتحان"),
                        QString::fromUtf8("للطباعة")})));
  // It stands at the start of the right-to-left dialog: its right edge on the message's.
  auto* message = window.findChild<QLabel*>("exportResultMessage");
  ASSERT_NE(message, nullptr);
  EXPECT_NEAR(path->mapTo(&window, path->rect().topRight()).x(),
              message->mapTo(&window, message->rect().topRight()).x(), 2);
}

// Settings and the confirmations show a path whole over as many lines as it needs, in
// the same order; a path that fits is not cut.
TEST(PathLabel, AWrappedPathKeepsItsOrderAndAShortOneIsWhole) {
  PathLabel wrapped(kPathLabelFolder, PathLabel::Long::wrap);
  EXPECT_EQ(withoutBidiControls(wrapped.text()), kPathLabelFolder);
  EXPECT_TRUE(wrapped.wordWrap());
  EXPECT_TRUE(pathLabelReadsLeftToRight(
      drawnLeftColumns(wrapped.text(), wrapped.font(), wrapped.layoutDirection(),
                       {QStringLiteral("home"), QString::fromUtf8("فيسكار"), QString::fromUtf8("مدرسة النور"),
                        QString::fromUtf8("الامتحانات"), QString::fromUtf8("للطباعة")})));

  PathLabel shortOne(QStringLiteral("/tmp/a.pdf"), PathLabel::Long::cutAtStart);
  shortOne.resize(shortOne.sizeHint());
  EXPECT_FALSE(shortOne.isCut());
  EXPECT_EQ(withoutBidiControls(shortOne.text()), QStringLiteral("/tmp/a.pdf"));
  EXPECT_TRUE(shortOne.toolTip().isEmpty());
}

// A right-to-left window of `width` holding `label` alone; the label's picture.
QImage cutTextShot(QWidget* label, int width) {
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  label->setParent(&window);
  const int height = label->hasHeightForWidth() ? label->heightForWidth(width) : label->sizeHint().height();
  label->setGeometry(0, 0, width, height);
  window.resize(width, label->height());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return {};
  QImage shot(label->size(), QImage::Format_RGB32);
  shot.fill(Qt::white);
  label->render(&shot);
  label->setParent(nullptr);
  return shot;
}

int cutTextMarkWidth(const QWidget& label, QChar mark = QChar(0x2026)) {
  return label.fontMetrics().horizontalAdvance(mark);
}

// One line cut at its end: the "…" ends the run the cut falls in, at the right of a Latin
// name (whether its caller isolated it or not) and at the left of Arabic words, read back
// from the label's picture in a right-to-left window.
TEST(CutText, TheEllipsisEndsTheRunTheCutFallsIn) {
  const QString latin = QStringLiteral("Mathematics Final Examination Results.xlsx");
  const QString arabic = QString::fromUtf8("نتائج امتحان الرياضيات النهائي للصف الثالث");
  struct Case {
    const char* what;
    QString text;
    Qt::Edge end;
  };
  const Case cases[] = {
      {"a Latin name", latin, Qt::RightEdge},
      {"a Latin name in its isolate", mixedRun(latin), Qt::RightEdge},
      {"a Latin name in a first-strong isolate", autoRun(latin), Qt::RightEdge},
      {"Arabic words", arabic, Qt::LeftEdge},
      {"Arabic words after a Latin name", mixedRun(QStringLiteral("Excel")) + " " + arabic, Qt::LeftEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* label = new LineClampLabel(c.text, 1);
    const QImage shot = cutTextShot(label, 160);
    EXPECT_TRUE(label->isElided());
    const QString shown = withoutBidiControls(label->shownLines().value(0));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QString kept = shown.chopped(1).remove(QChar(0x200D)).trimmed(); // a joiner keeps a letter's form
    EXPECT_TRUE(withoutBidiControls(c.text).startsWith(kept)) << shown.toStdString();
    EXPECT_TRUE(openDirectionRuns(label->shownLines().value(0)).isEmpty()) << "the cut closes its isolates";
    EXPECT_EQ(drawnShortMarkEnd(shot, cutTextMarkWidth(*label)), c.end);
    delete label;
  }

  // Cut inside a Latin name that follows Arabic words: the "…" stands between the kept
  // letters and the Arabic word, at the right of the name.
  const QString mixed = QString::fromUtf8("التقرير ") + latin;
  const QFont font = QApplication::font();
  const QString cut =
      elideAtEnd(mixed, QFontMetrics(font), QFontMetrics(font).horizontalAdvance(mixed) / 2, Qt::RightToLeft);
  const std::vector<int> columns =
      drawnLeftColumns(cut, font, Qt::RightToLeft,
                       {QString::fromUtf8("التقرير"), QStringLiteral("Mathematics"), QString(QChar(0x2026))});
  ASSERT_EQ(columns.size(), 3u);
  EXPECT_LT(columns[1], columns[2]) << "the name before its ellipsis";
  EXPECT_LT(columns[2], columns[0]) << "the ellipsis before the Arabic word";
}

// A Latin name over two lines reads left to right on both: the hyphen where the first
// line breaks stands at its right end, and the cut second line ends in "…" at the right,
// whether the name came isolated or bare.
TEST(CutText, ALatinNameOverTwoLinesReadsInItsOwnDirectionOnBoth) {
  const QString name = QStringLiteral("results-final-term-2026-grade-seven-section-b.xlsx");
  for (const QString& text : {name, mixedRun(name)}) {
    auto* label = new LineClampLabel(text, 2);
    label->setAlignment(Qt::AlignHCenter);
    const QImage shot = cutTextShot(label, 120);
    const QStringList lines = label->shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(label->isElided());
    const int lineHeight = shot.height() / 2;
    const QImage second = shot.copy(0, lineHeight, shot.width(), lineHeight);
    EXPECT_EQ(drawnShortMarkEnd(second, cutTextMarkWidth(*label)), Qt::RightEdge);
    // The first line ends where it breaks, after a hyphen: that hyphen is its rightmost ink.
    const QString first = withoutBidiControls(lines.first());
    ASSERT_TRUE(first.endsWith(QLatin1Char('-'))) << first.toStdString();
    EXPECT_EQ(drawnShortMarkEnd(shot.copy(0, 0, shot.width(), lineHeight), cutTextMarkWidth(*label, '-')),
              Qt::RightEdge);
    delete label;
  }
}

// A name shown alone through elided, in a label, a button and a row a right-to-left
// painter draws, on a right-to-left window: a Latin name that fits reads in its own order ("Mr. Smith Jr."
// with its period after "Jr") on the start side, the right; an Arabic one is left byte
// for byte as it is; cut, a Latin name keeps its start and ends in "…".
TEST(CutText, ANameShownAloneReadsInItsOwnOrderOnTheStartSide) {
  using veskar::testing::drawnLines;
  using veskar::testing::drawnRuns;
  const QStringList latin = veskar::testing::latinNamesEndingInSigns();
  const QStringList names = latin + veskar::testing::arabicNamesBesideThem();
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(400, 120);
  auto* label = new QLabel(&window);
  label->setGeometry(0, 0, 400, 30);
  auto* button = new QPushButton(&window);
  button->setGeometry(0, 40, 400, 30);
  struct Row : QWidget {
    using QWidget::QWidget;
    QString name;
    int room = 400;
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setLayoutDirection(layoutDirection()); // as the rows of the lists paint
      p.drawText(QRect(0, 0, room, height()), Qt::AlignLeading | Qt::AlignVCenter,
                 elided(name, p.fontMetrics(), room, this));
    }
  };
  auto* row = new Row(&window);
  row->setGeometry(0, 80, 400, 30);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const bool isLatin = latin.contains(name);
    label->setText(elided(name, label->fontMetrics(), label->width(), label));
    button->setText(elided(name, button->fontMetrics(), button->width() - 24, button));
    row->name = name;
    row->room = 400;
    if (!isLatin) {
      EXPECT_EQ(label->text(), name) << "Arabic is left as it is";
    }
    for (QWidget* w : std::initializer_list<QWidget*>{label, button, row}) {
      const QStringList lines = drawnLines(w);
      EXPECT_EQ(veskar::testing::misreadNames(lines, names), QStringList()) << w->metaObject()->className();
      EXPECT_EQ(lines.join('\n'),
                veskar::testing::seenFromLeft(name, isLatin ? Qt::LeftToRight : Qt::RightToLeft))
          << w->metaObject()->className();
    }
    // The label keeps it on its start side.
    qreal right = 0;
    for (const auto& run : drawnRuns(label))
      right = std::max(right, run.right);
    EXPECT_GT(right, label->width() - 12) << "at the right";
    if (!isLatin) continue;
    // Cut: its start and then "…", at the right of what is kept.
    row->room = row->fontMetrics().horizontalAdvance(name) * 2 / 3;
    const QString shown = drawnLines(row).join('\n');
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
  }
}

// The open list of a drop-down in a right-to-left window draws each entry in its own
// direction, also under a style whose list lays its entries out in the list's direction
// (the Windows one): "Mr. Smith Jr." keeps its period at its end, the Arabic entry reads
// as before.
TEST(ElidedComboBox, TheOpenListDrawsEachEntryInItsOwnDirection) {
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_NE(windows, nullptr);
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(400, 300);
  auto* combo = new ElidedComboBox(&window);
  combo->setStyle(windows.get());
  combo->setGeometry(20, 20, 300, 32);
  const QStringList names = {QStringLiteral("Mr. Smith Jr."), QStringLiteral("(Ali) Hassan."),
                             QStringLiteral("أحمد علي")};
  combo->addItems(names);
  window.show();
  combo->showPopup();
  QApplication::processEvents();
  ASSERT_TRUE(combo->view()->isVisible());
  const auto runs = veskar::testing::drawnRuns(combo->view()->viewport());
  for (const QString& name : names)
    EXPECT_TRUE(veskar::testing::drawnInOrder(runs, name))
        << name.toStdString() << " in " << veskar::testing::drawnTexts(runs);
  EXPECT_EQ(combo->currentText(), names.front()) << "the entry itself is the name as typed";
  combo->hidePopup();
  combo->setStyle(nullptr);
}

// Wherever the cut falls, a cut path shows its "…" at the line's left edge: also when
// the first name it keeps is Arabic, and when its last name alone is longer than the line.
TEST(PathLabel, TheEllipsisOfACutPathStandsAtTheLinesLeftEdge) {
  const QString longLast = QString::fromUtf8("/home/teacher/كشف درجات الطلاب في امتحان الرياضيات النهائي");
  for (const QString& path : {kPathLabelFolder, longLast}) {
    SCOPED_TRACE(path.toStdString());
    auto* label = new PathLabel(path, PathLabel::Long::cutAtStart);
    const QImage shot = cutTextShot(label, 200);
    ASSERT_TRUE(label->isCut());
    EXPECT_EQ(drawnShortMarkEnd(shot, cutTextMarkWidth(*label)), Qt::LeftEdge);
    const QString shown = withoutBidiControls(label->text());
    EXPECT_TRUE(shown.startsWith(QChar(0x2026)) && path.endsWith(shown.mid(1))) << shown.toStdString();
    delete label;
  }
}

} // namespace
} // namespace veskar::kit

// Paths as the screens show them: read left to right, cut at their start.
#include "kit/ui/bidi_text.h"
#include "kit/ui/path_label.h"
#include "kit/ui/print_export/export_dialogs.h"
#include "support/dialog_driver.h"
#include "support/glyph_direction.h"

#include <QApplication>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar::kit {
namespace {

using veskar::testing::drawnLeftColumns;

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

} // namespace
} // namespace veskar::kit

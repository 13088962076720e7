// A user's text in the program's lines as Qt draws it: it reads there exactly as it reads
// alone (GNU FriBidi judges), a wrapped message holding it keeps every line inside its box,
// a number cut keeps its first digits with "…" at its right, and a one-line place shows a
// name typed with a line break on one line.
#include "core/services/elided_text.h"
#include "kit/services/pdf/cell_lines.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "kit/ui/theme_installer.h"
#include "kit/ui/typed_direction.h"
#include "support/drawn_order.h"
#include "support/generated_names.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace veskar::kit {
namespace {

using veskar::testing::drawnLine;
using veskar::testing::drawnLines;
using veskar::testing::seenAlone;

// Names generated from a seed, set into an Arabic sentence by userRun and laid out by Qt in
// a right-to-left paragraph, read back from the glyph runs Qt draws: each reads there as
// FriBidi reads it alone, in a paragraph of its own first letter's direction.
TEST(UserText, GeneratedNamesDrawnInASentenceReadAsTheyReadAlone) {
  std::mt19937 random(1532026);
  const QFont font = QApplication::font();
  int misread = 0;
  for (int n = 0; n < 250; ++n) {
    const QString name = QString::fromStdString(veskar::testing::generatedName(random));
    const QString drawn =
        drawnLine(QString::fromUtf8("سيتم حذف «") + userRun(name) + QString::fromUtf8("» نهائيًا."), font,
                  Qt::RightToLeft);
    const QString alone = seenAlone(name);
    if (!drawn.contains(alone) && ++misread <= 10)
      ADD_FAILURE() << "\"" << name.toStdString() << "\" reads alone as \"" << alone.toStdString()
                    << "\" but is drawn \"" << drawn.toStdString() << "\"";
  }
  EXPECT_EQ(misread, 0);
}

// Where the ink of the text a widget draws reaches, the spaces at the ends of its runs
// aside: the leftmost and rightmost column of letters.
struct UserTextInk : veskar::testing::NothingDrawnEngine {
  qreal left = 1e9;
  qreal right = -1e9;
  QString drawn;
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QString text = item.text();
    const bool rightToLeft = item.renderFlags() & QTextItem::RightToLeft;
    const QFontMetricsF metrics(item.font());
    qsizetype lead = 0, trail = 0;
    while (lead < text.size() && text[lead].isSpace())
      ++lead;
    while (trail < text.size() - lead && text[text.size() - 1 - trail].isSpace())
      ++trail;
    if (lead == text.size()) return;
    drawn += text;
    const qreal x = painter()->deviceTransform().map(at).x();
    const qreal leftSpaces = metrics.horizontalAdvance(rightToLeft ? text.right(trail) : text.left(lead));
    const qreal rightSpaces = metrics.horizontalAdvance(rightToLeft ? text.left(lead) : text.right(trail));
    left = std::min(left, x + leftSpaces);
    right = std::max(right, x + item.width() - rightSpaces);
  }
};

// The deletion confirm of a student whose name holds Latin words, at every width between a
// sheet's and a dialog's: wherever a line breaks inside the name, each line's letters stay
// inside the message's box (Qt draws the spaces a broken Latin stretch ends with inside the
// line and would push its first letter past the edge), and every letter is still drawn.
TEST(UserText, AWrappedMessageKeepsEveryLineInsideItsBox) {
  installAppTheme(AppTheme::lightTheme());
  const QStringList names{QStringLiteral("Prof. Sami Rashid Nour-Eddin, MSc."),
                          QString::fromUtf8("سلمى Brown-Lee (3) من الفصل الثاني"),
                          QStringLiteral("Term B: Lab practical of the second unit.")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString message = QString::fromUtf8("سيتم حذف الطالب «") + userRun(name) +
                            QString::fromUtf8("» نهائيًا مع جميع درجاته المسجلة في هذا العام.");
    ConfirmDialog dialog(QString::fromUtf8("حذف الطالب"), message, QString::fromUtf8("إلغاء"),
                         QString::fromUtf8("حذف"), true, {});
    dialog.setLayoutDirection(Qt::RightToLeft);
    auto* body = dialog.findChild<QLabel*>("confirmDialogMessage");
    ASSERT_NE(body, nullptr);
    int outside = 0;
    for (int width = 120; width <= 480; width += 3) {
      body->setFixedSize(width, body->heightForWidth(width));
      UserTextInk ink;
      veskar::testing::RecordingDevice device(body->size(), &ink);
      body->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
      if (ink.left < -0.5 || ink.right > width + 0.5) {
        if (++outside <= 5)
          ADD_FAILURE() << "at " << width << " px the letters reach " << ink.left << " … " << ink.right;
      }
      QString letters = withoutBidiControls(message);
      letters.remove(QLatin1Char(' '));
      QString drawn = withoutBidiControls(ink.drawn);
      drawn.remove(QLatin1Char(' '));
      drawn.remove(QChar::LineSeparator);
      EXPECT_EQ(drawn.size(), letters.size()) << "every letter drawn at " << width << " px";
    }
    EXPECT_EQ(outside, 0);
  }
}

// A number too long for its place keeps its first digits and loses its end, the "…" at its
// end, its right, in every one-line place of the kit and in a PDF cell: European and
// Arabic-Indic digits, a number with signs inside, alone or after Arabic words.
TEST(UserText, ANumberCutKeepsItsFirstDigitsWithTheEllipsisAtItsRight) {
  struct Case {
    const char* what;
    QString text;
    QString kept; // the start it keeps at half its width, as it reads from the left
  };
  const Case cases[] = {
      {"European digits", QStringLiteral("12345678901234567890"), QStringLiteral("1234")},
      {"Arabic-Indic digits", QString::fromUtf8("١٢٣٤٥٦٧٨٩٠١٢٣٤٥٦٧٨٩"), QString::fromUtf8("١٢٣٤")},
      {"a number with signs", QStringLiteral("2024-15/0001-99887766"), QStringLiteral("2024-15")},
  };
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int room = metrics.horizontalAdvance(c.text) / 2;
    // The cut rule itself, on a right-to-left line, alone and after Arabic words (where a
    // number with signs reads, as alone, in pieces from the right, and is left out).
    QStringList lines{c.text};
    if (!c.text.contains(QLatin1Char('-'))) lines << QString::fromUtf8("لجنة ") + c.text;
    for (const QString& line : lines) {
      const int lineRoom = metrics.horizontalAdvance(line) - metrics.horizontalAdvance(c.text) / 2;
      const QString shown =
          drawnLine(elideAtEnd(line, metrics, lineRoom, Qt::RightToLeft), font, Qt::RightToLeft);
      EXPECT_TRUE(shown.startsWith(c.kept + c.text.mid(c.kept.size(), 2))) << shown.toStdString();
      EXPECT_GT(shown.indexOf(QChar(0x2026)), shown.indexOf(c.kept))
          << "the … after the digits: " << shown.toStdString();
    }
    // The kit's one-line label, a chip and a figure.
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto* label = new LineClampLabel(c.text, 1, &window);
    label->setGeometry(0, 0, room, 30);
    auto* chip = new TagChip(c.text, std::nullopt, {}, &window);
    chip->setGeometry(0, 40, room, 30);
    auto* figure = new StatFigure(c.text, QString::fromUtf8("رقم اللجنة"), std::nullopt, &window);
    figure->setGeometry(0, 80, room, 60);
    for (QWidget* w : std::initializer_list<QWidget*>{label, chip->label(), figure->valueLabel()}) {
      const QString shown = drawnLines(w).value(0);
      EXPECT_TRUE(shown.startsWith(c.kept.left(2)))
          << w->metaObject()->className() << ": " << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(QChar(0x2026)))
          << w->metaObject()->className() << ": " << shown.toStdString();
    }
    // A PDF cell's cut long word.
    const QStringList cell = pdf::cellLines(c.text, font, nullptr, room, pdf::LongWord::cutAtEnd);
    ASSERT_EQ(cell.size(), 1);
    const QString printed = drawnLine(cell.first(), font, Qt::RightToLeft);
    EXPECT_TRUE(printed.startsWith(c.kept)) << printed.toStdString();
    EXPECT_TRUE(printed.endsWith(QChar(0x2026))) << printed.toStdString();
  }
}

// A name typed with a line break (a workbook cell of two lines) shows on one line wherever
// the kit shows a text on one line, the break a space, and is cut by the one rule.
TEST(UserText, ANameWithALineBreakShowsOnOneLine) {
  const QString name = QString::fromUtf8("هالة سمير\nHala Samir Darwish");
  const QString asOne = QString::fromUtf8("هالة سمير Hala Samir Darwish");
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto* label = new LineClampLabel(name, 1, &window);
  label->setGeometry(0, 0, 600, 30);
  EXPECT_EQ(drawnLines(label).size(), 1);
  EXPECT_EQ(withoutBidiControls(label->shownLines().value(0)), asOne);
  EXPECT_FALSE(label->isElided());
  for (const int room : {10000, metrics.horizontalAdvance(asOne) / 2}) {
    bool cut = false;
    const QString shown = elided(name, metrics, room, &window, &cut);
    EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << shown.toStdString();
    EXPECT_EQ(cut, room < 10000);
    const QString plain = withoutBidiControls(shown);
    if (cut) {
      EXPECT_TRUE(plain.endsWith(QChar(0x2026)) && asOne.startsWith(plain.chopped(1))) << plain.toStdString();
    } else {
      EXPECT_EQ(plain, asOne);
    }
  }
  label->setGeometry(0, 0, metrics.horizontalAdvance(asOne) / 2, 30);
  EXPECT_EQ(drawnLines(label).size(), 1);
  EXPECT_TRUE(label->isElided());
}

// A path or a name that does not fit in the rest of a wrapped line starts the next one, so
// that it is never broken in the sentence's order: a toast's path reads left to right line
// after line as a path label shows it, the sentence's words all before it; a roster's class
// cell breaks after "١." and keeps the class whole on the next line.
TEST(UserText, AUsersTextThatDoesNotFitInTheRestOfALineStartsTheNext) {
  const QFont font = QApplication::font();
  const QFontMetricsF metrics(font);
  const QString path = QString::fromUtf8("/home/teacher/Veskar/اللجان/مستندات اللجان 2024-05-01 10-20.pdf");
  const QString lead = QString::fromUtf8("تم التصدير (PDF) وتعذّر فتحه. تجده في: ");
  const QString message = lead + pathRun(path);
  const QString pathSeen = withoutBidiControls(seenAlone(pathRun(path))).remove(QLatin1Char(' '));
  for (int width = 260; width <= 560; width += 20) {
    SCOPED_TRACE(width);
    const QStringList lines = clampedLines(message, font, width, 6, Qt::RightToLeft);
    ASSERT_GE(lines.size(), 2);
    // The lines from the one the path starts on hold the path alone, read from the left.
    qsizetype first = -1;
    for (qsizetype k = 0; k < lines.size() && first < 0; ++k)
      if (withoutBidiControls(lines[k]).contains(QLatin1Char('/'))) first = k;
    ASSERT_GE(first, 1);
    QString read;
    for (qsizetype k = first; k < lines.size(); ++k)
      read += withoutBidiControls(drawnLine(lines[k], font, Qt::RightToLeft));
    EXPECT_EQ(read.remove(QLatin1Char(' ')), pathSeen);
    EXPECT_TRUE(withoutBidiControls(lines[first - 1]).trimmed().endsWith(QString::fromUtf8("في:")))
        << lines[first - 1].toStdString();
  }

  const QString cls = QString::fromUtf8("Grade 10 (علمي)");
  const QString cell = QString::fromUtf8("١. ") + userRun(cls);
  const double room = metrics.horizontalAdvance(cell) - 4;
  ASSERT_GT(room, metrics.horizontalAdvance(userRun(cls)));
  const QStringList cellLines = pdf::cellLines(cell, font, nullptr, room, pdf::LongWord::cutAtEnd);
  ASSERT_EQ(cellLines.size(), 2) << cellLines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(withoutBidiControls(cellLines[0]), QString::fromUtf8("١."));
  EXPECT_EQ(withoutBidiControls(drawnLine(cellLines[1], font, Qt::RightToLeft)), seenAlone(cls));
}

// A field of several lines reads in the direction of what is typed in it: a note typed
// Latin-first from the left, an Arabic one from the right; empty, its cursor at the start
// side of the field.
TEST(UserText, AFieldOfSeveralLinesReadsInTheDirectionTyped) {
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  window.resize(320, 120);
  auto* field = new QPlainTextEdit(&window);
  field->setGeometry(0, 0, 320, 120);
  followTypedDirection(field);
  window.show();
  const int middle = field->viewport()->width() / 2;
  struct Case {
    const char* note;
    bool fromLeft;
  };
  for (const Case c : {Case{"Grade 10 (علمي)", true}, Case{"قاعة A-5 (الطابق 2)", false},
                       Case{"Smith, J.\nسلمى", true}, Case{"", false}, Case{"(2024)", false}}) {
    const QString note = QString::fromUtf8(c.note);
    SCOPED_TRACE(c.note);
    field->setPlainText(note);
    QApplication::processEvents();
    if (!note.isEmpty()) {
      const QString first = note.section(QLatin1Char('\n'), 0, 0);
      EXPECT_TRUE(drawnLines(field->viewport()).contains(seenAlone(first)))
          << drawnLines(field->viewport()).join(QLatin1Char('|')).toStdString();
    }
    QTextCursor start = field->textCursor();
    start.movePosition(QTextCursor::Start);
    field->setTextCursor(start);
    EXPECT_EQ(field->cursorRect().center().x() < middle, c.fromLeft);
  }
}

} // namespace
} // namespace veskar::kit

#pragma once

// Reading text back in the order it is drawn. A widget (its children too) or a laid-out
// line is painted on a device that keeps, instead of pixels, every run of glyphs with
// where it stands; the runs of one line, read from the left, give the line as a reader
// sees it (a right-to-left run's letters turned around and its brackets mirrored). A
// name the school typed must show there as it is written: "Mr. Smith Jr." with its
// period after "Jr", an Arabic name right to left.

#include "support/bidi_oracle.h"
#include "support/recording_device.h"

#include <QFont>
#include <QGraphicsEffect>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace veskar::testing {

// Names typed in Latin letters that end in a sign, as real schools type them.
inline QStringList latinNamesEndingInSigns() {
  return {QStringLiteral("Mr. Smith Jr."), QStringLiteral("Smith, J."), QStringLiteral("B-12."),
          QStringLiteral("(Ali) Hassan."), QStringLiteral("Math 1."),   QStringLiteral("Grade 3."),
          QStringLiteral("20240305.pdf")};
}

// Arabic names beside them, one with brackets and one that ends in a sign.
inline QStringList arabicNamesBesideThem() {
  return {QString::fromUtf8("أحمد محمد"), QString::fromUtf8("الصف (أ)"), QString::fromUtf8("رياضيات.")};
}

// Names that mix Arabic with a Latin word, digits, signs or a bracket pair, one of each
// shape schools type: Arabic with a Latin word and a closing bracket, Arabic with digits
// and a bracket, a Latin code inside Arabic words, an Arabic file name with a copy number,
// a Latin-led name holding an Arabic word, a number of digits alone.
inline QStringList mixedNamesOfEveryShape() {
  return {QString::fromUtf8("سلمى Brown-Lee (3)"), QString::fromUtf8("فصل 11 (ج)"),
          QString::fromUtf8("قاعة 5C/1"),          QString::fromUtf8("صورة (3).png"),
          QString::fromUtf8("Omar عمر Said."),     QStringLiteral("98765432109876")};
}

// One run of glyphs as drawn: where it stands on the device, its letters in their logical
// order and whether it runs right to left.
struct DrawnRun {
  qreal left = 0;
  qreal right = 0;
  qreal baseline = 0;
  QString text;
  bool rightToLeft = false;
};

class DrawnRunsEngine : public NothingDrawnEngine {
public:
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    QString text = item.text();
    // The direction controls are drawn as runs of no width wherever the layout put them.
    text.removeIf([](QChar c) {
      const ushort u = c.unicode();
      return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    });
    if (text.isEmpty()) return;
    const QTransform toDevice = painter()->deviceTransform();
    const QPointF start = toDevice.map(at);
    const QPointF end = toDevice.map(at + QPointF(item.width(), 0));
    runs.push_back({std::min(start.x(), end.x()), std::max(start.x(), end.x()), start.y(), text,
                    (item.renderFlags() & QTextItem::RightToLeft) != 0});
  }

  std::vector<DrawnRun> runs;
};

// `text` as a reader sees it from the left when it runs in `direction`: a right-to-left
// text's letters turned around, its brackets and quotes mirrored; a combining mark stays
// after its letter.
inline QString seenFromLeft(const QString& text, Qt::LayoutDirection direction) {
  if (direction == Qt::LeftToRight) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype end = text.size(); end > 0;) {
    qsizetype start = end - 1;
    while (start > 0 && text[start].category() == QChar::Mark_NonSpacing)
      --start;
    out += text[start].mirroredChar();
    out += QStringView(text).mid(start + 1, end - start - 1);
    end = start;
  }
  return out;
}

// `text` as it reads alone, in a paragraph of the direction of its first letter, seen from
// the left: the bidirectional algorithm of GNU FriBidi, not Qt's (support/bidi_oracle.h).
inline QString seenAlone(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return QString::fromStdString(
      bidiUtf8(bidiSeenAlone(bidiCodePoints({utf8.constData(), std::size_t(utf8.size())}))));
}

// The lines the runs make, each read from the left: runs on one baseline, a gap wider
// than `gap` between two of them starting another line (another widget on the row).
inline QStringList drawnLinesOf(std::vector<DrawnRun> runs, qreal gap = 12) {
  std::map<long, std::vector<DrawnRun>> byBaseline;
  for (DrawnRun& r : runs)
    byBaseline[std::lround(r.baseline)].push_back(std::move(r));
  QStringList lines;
  for (auto& [baseline, row] : byBaseline) {
    std::sort(row.begin(), row.end(), [](const DrawnRun& a, const DrawnRun& b) { return a.left < b.left; });
    QString line;
    qreal reached = row.front().left;
    for (const DrawnRun& r : row) {
      if (r.left > reached + gap && !line.isEmpty()) {
        lines << line;
        line.clear();
      }
      line += seenFromLeft(r.text, r.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
      reached = std::max(reached, r.right);
    }
    lines << line;
  }
  return lines;
}

// The runs of glyphs `widget` and its children draw, in the widget's coordinates. A
// graphics effect (a toast's fade) would draw its widget as a picture: the effects are
// off while the runs are taken.
inline std::vector<DrawnRun> drawnRuns(QWidget* widget) {
  std::vector<QGraphicsEffect*> effects;
  QList<QWidget*> all = widget->findChildren<QWidget*>();
  all.prepend(widget);
  for (QWidget* w : all)
    if (QGraphicsEffect* effect = w->graphicsEffect(); effect && effect->isEnabled()) {
      effect->setEnabled(false);
      effects.push_back(effect);
    }
  DrawnRunsEngine engine;
  RecordingDevice device(widget->size(), &engine);
  widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  for (QGraphicsEffect* effect : effects)
    effect->setEnabled(true);
  return std::move(engine.runs);
}

// The lines `widget` and its children draw, each read from the left.
inline QStringList drawnLines(QWidget* widget) {
  return drawnLinesOf(drawnRuns(widget));
}

// `text` laid out in a paragraph of `direction`, wide enough for one line, read from
// the left.
inline QString drawnLine(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e5);
  layout.endLayout();
  DrawnRunsEngine engine;
  RecordingDevice device(QSize(100000, 200), &engine);
  {
    QPainter painter(&device);
    layout.draw(&painter, QPointF(0, 0));
  }
  return drawnLinesOf(std::move(engine.runs), 1e9).value(0);
}

// The names of `names` that a line of `lines` shows out of their own order: somewhere
// in the line stand exactly the name's letters and signs, but not in the order the name
// reads alone (seenAlone: a Latin name's period drawn at its left, a date before the file
// name it starts, an Arabic name read left to right, a bracket of "أحمد Smith (2)" turned
// and moved to the far end). A name cut to fit is not looked for.
inline QStringList misreadNames(const QStringList& lines, const QStringList& names) {
  QStringList out;
  // The letters and signs of a piece whatever their order, a bracket the same which way
  // it is turned.
  const auto sorted = [](QString s) {
    for (QChar& c : s)
      c = std::min(c, c.mirroredChar());
    std::sort(s.begin(), s.end());
    return s;
  };
  for (const QString& name : names) {
    const QString seen = seenAlone(name);
    const QString letters = sorted(seen);
    for (const QString& line : lines) {
      if (line.contains(seen)) continue;
      bool there = false;
      for (qsizetype at = 0; !there && at + seen.size() <= line.size(); ++at)
        there = sorted(line.mid(at, seen.size())) == letters;
      if (there) {
        out << QStringLiteral("%1 in \"%2\"").arg(name, line);
        break;
      }
    }
  }
  return out;
}

} // namespace veskar::testing

#include "names_order_rule.h"

#include "support/drawn_order.h"
#include "support/mixed_names.h"

#include <QSet>
#include <QWidget>

#include <algorithm>

namespace veskar::testing {

namespace {

// The names the screens are fed: Latin ones that end in a sign, Arabic ones beside them and
// names of every shape that mixes them (support/mixed_names.h).
const QStringList& namesOrderNames() {
  static const QStringList names = [] {
    QStringList out = latinNamesEndingInSigns() + arabicNamesBesideThem() + mixedNamesOfEveryShape();
    for (const char* name : kMixedNamesToRead)
      if (!out.contains(QString::fromUtf8(name))) out << QString::fromUtf8(name);
    return out;
  }();
  return names;
}

// A letter or sign whichever way it is turned: a bracket drawn mirrored is still there.
QChar namesOrderUnturned(QChar c) {
  return std::min(c, c.mirroredChar());
}

// Whether `line` holds every letter and sign of some name: only such a line can show one,
// in order or not. Most lines of a screen hold none, and are not read further.
bool namesOrderMayHoldOne(const QString& line) {
  static const std::vector<QSet<QChar>> letters = [] {
    std::vector<QSet<QChar>> out;
    for (const QString& name : namesOrderNames()) {
      QSet<QChar> set;
      for (const QChar c : name)
        set.insert(namesOrderUnturned(c));
      out.push_back(std::move(set));
    }
    return out;
  }();
  QSet<QChar> held;
  for (const QChar c : line)
    held.insert(namesOrderUnturned(c));
  return std::any_of(letters.begin(), letters.end(),
                     [&](const QSet<QChar>& set) { return held.contains(set); });
}

} // namespace

// A name the school typed reads wherever a line of the program's words holds it exactly as
// it reads alone, judged by GNU FriBidi (support/bidi_oracle.h) and not by a list of
// readings: "Mr. Smith Jr." with its period after "Jr", "20240305.pdf" with its date first,
// an Arabic name from the right, "سلمى Brown-Lee (3)" with its bracket pair whole. The
// window is drawn once and each line it draws is read from the left (a name cut with "…"
// is not looked for).
QStringList namesOrderFaults(QWidget* window) {
  QStringList lines = drawnLines(window);
  lines.removeIf([](const QString& line) { return !namesOrderMayHoldOne(line); });
  if (lines.isEmpty()) return {};
  QStringList out;
  for (const QString& misread : misreadNames(lines, namesOrderNames()))
    out << QString("draws a name out of its own order: %1").arg(misread);
  return out;
}

} // namespace veskar::testing

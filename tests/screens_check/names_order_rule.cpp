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

// Whether `line` holds every letter and sign of some name: only such a line can show one,
// in order or not. Most lines of a screen hold none, and are not read further.
bool namesOrderMayHoldOne(const QString& line) {
  static const std::vector<QSet<QChar>> letters = [] {
    std::vector<QSet<QChar>> out;
    for (const QString& name : namesOrderNames())
      out.emplace_back(name.begin(), name.end());
    return out;
  }();
  return std::any_of(letters.begin(), letters.end(), [&](const QSet<QChar>& set) {
    return std::all_of(set.begin(), set.end(), [&](QChar c) { return line.contains(c); });
  });
}

} // namespace

// A name the school typed reads in its own order wherever a line of the program's words
// holds it: "Mr. Smith Jr." with its period after "Jr", "20240305.pdf" with its date
// first, an Arabic name from the right. The window is drawn once and each line it draws
// is read from the left (a name cut with "…" is not looked for).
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

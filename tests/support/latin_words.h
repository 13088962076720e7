#pragma once

// Reading a message for words of another language: every text a teacher reads is Arabic,
// and Latin letters may only spell what has no Arabic form of its own.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace veskar::testing {

// The English (or other Latin-script) words of `text` that are not one of:
// - a path (a word holding "/" or "\"), a file name ("answer_key.pdf", "veskar.exe");
// - a number or a code (a word holding a digit: "S-12", "v1.2", "A4", "2024-01-05");
// - a format name or an abbreviation written in capitals (PDF, CSV, QR, PNG, HTTP);
// - a single letter (an answer option: "A", "b");
// - a product name that has no Arabic form (Excel, Word, Windows, Veskar);
// - a name: a word written with a capital first letter (a student's, exam's or school's
//   own name), unless it stands beside a lower-case Latin word in the same message.
// What is left, a lower-case word and the capitalised words of its sentence, is a
// message in another language: "Cannot write …: Permission denied" gives "Cannot",
// "write", "Permission", "denied".
inline QStringList latinWordsIn(const QString& text) {
  // Direction marks and isolates are not part of any word ("الخامس.⁦xlsx⁩" is one name).
  static const QRegularExpression controls(
      QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
  static const QRegularExpression space(QStringLiteral("\\s+"));
  static const QRegularExpression fileName(QStringLiteral("^[^\\s]+\\.[A-Za-z][A-Za-z0-9]{0,4}$"));
  static const QString edges = QStringLiteral("()[]{}«»\"'“”‘’:;,.،؛!؟?…–—-*");
  static const QStringList products = {QStringLiteral("Excel"), QStringLiteral("Word"),
                                       QStringLiteral("Windows"), QStringLiteral("Veskar")};
  QStringList named;
  QStringList lower;
  for (QString word : QString(text).remove(controls).split(space, Qt::SkipEmptyParts)) {
    if (word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\'))) continue;
    while (!word.isEmpty() && edges.contains(word.front()))
      word.remove(0, 1);
    if (fileName.match(word).hasMatch()) continue;
    while (!word.isEmpty() && edges.contains(word.back()))
      word.chop(1);
    const bool latin =
        std::any_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); });
    if (!latin || word.size() < 2) continue;
    if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) continue;
    if (word.toUpper() == word || products.contains(word)) continue;
    (word.front().isLower() ? lower : named) << word;
  }
  if (lower.isEmpty()) return {};
  return named + lower;
}

} // namespace veskar::testing

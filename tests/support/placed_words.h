#pragma once

// Reading a PDF's words as they stand on the page (pdftotext -bbox): each word with its
// box in points, and the words of one line in the order a reader meets them from the
// left. A Latin name drawn in its own order reads "Mr. Smith Jr." from the left; drawn as
// part of a right-to-left line it comes back as ".Mr. Smith Jr" (a word that starts with
// the sign of its end).
// Shared by the document tests; the names a school types in Latin letters that end in a
// sign are `latinNames`, and an Arabic one that must come back unchanged is `arabicName`.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace veskar::testing {

inline const QStringList latinNames = {QStringLiteral("Mr. Smith Jr."), QStringLiteral("Smith, J."),
                                       QStringLiteral("(Ali) Hassan."), QStringLiteral("B-12."),
                                       QStringLiteral("Math 1."),       QStringLiteral("Grade 3.")};
inline const QString arabicName = QStringLiteral("محمد عبد الله");

struct PlacedWord {
  QString text;
  QRectF box;
};

class PlacedWords {
public:
  explicit PlacedWords(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(pdf);
    file.close();
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    run.waitForFinished(30000);
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
      const auto m = it.next();
      if (m.captured(0).startsWith(QStringLiteral("<page"))) {
        pages_.emplace_back();
        continue;
      }
      if (pages_.empty()) pages_.emplace_back();
      QString text = m.captured(5)
                         .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                         .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                         .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                         .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                         .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      // Shaped Arabic comes back as presentation forms: folded to its letters ("…" kept).
      QStringList parts = text.split(QChar(0x2026));
      for (QString& part : parts)
        part = part.normalized(QString::NormalizationForm_KC);
      text = parts.join(QChar(0x2026));
      const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
      pages_.back().push_back({text, box});
    }
    QProcess plain;
    plain.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    plain.waitForFinished(30000);
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    for (const QString& page : QString::fromUtf8(plain.readAllStandardOutput()).split(QChar('\f')))
      texts_ << page.normalized(QString::NormalizationForm_KC).remove(marks);
  }

  int pages() const { return static_cast<int>(pages_.size()); }
  // The text of a page in reading order as pdftotext gives it, Arabic folded to its
  // letters, without direction marks.
  QString text(int page) const { return texts_.value(page); }
  const std::vector<PlacedWord>& words(int page) const { return pages_.at(static_cast<std::size_t>(page)); }

  // The first word of the page equal to `word` (an empty box when there is none).
  QRectF find(int page, const QString& word) const {
    for (const PlacedWord& w : words(page))
      if (w.text == word) return w.box;
    return {};
  }

  // The words whose middle lies inside `area`, from the left, joined by spaces.
  QString readIn(int page, const QRectF& area) const {
    std::vector<PlacedWord> in;
    for (const PlacedWord& w : words(page))
      if (area.contains(w.box.center())) in.push_back(w);
    std::sort(in.begin(), in.end(),
              [](const PlacedWord& a, const PlacedWord& b) { return a.box.left() < b.box.left(); });
    QStringList texts;
    for (const PlacedWord& w : in)
      texts << w.text;
    return texts.join(QLatin1Char(' '));
  }

  // The line that holds the word `anchor` (its first occurrence), read from the left:
  // every word whose middle lies at the height of the anchor's box, between `left` and
  // `right`. Empty when the page lacks the word.
  QString lineWith(int page, const QString& anchor, double left = 0, double right = 1e6) const {
    const QRectF at = find(page, anchor);
    if (at.isEmpty()) return {};
    return readIn(page, QRectF(left, at.top(), right - left, at.height()));
  }

  // Words of the page that start with a sign that belongs at the end of a Latin word: a
  // full stop or a comma drawn before the name it ends, or a closing bracket.
  QStringList signsAtTheStart(int page) const {
    static const QRegularExpression latinWord(QStringLiteral("^[.,)][A-Za-z(]"));
    QStringList out;
    for (const PlacedWord& w : words(page))
      if (latinWord.match(w.text).hasMatch()) out << w.text;
    return out;
  }

private:
  std::vector<std::vector<PlacedWord>> pages_;
  QStringList texts_;
};

} // namespace veskar::testing

#include "core/services/elided_text.h"

#include "core/blanks.h"
#include "core/services/blank_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <vector>

namespace veskar {
namespace {

constexpr char16_t kElidedTextPdf = 0x202C;
constexpr char16_t kElidedTextPdi = 0x2069;

enum class Strong { none, ltr, rtl };

char32_t elidedTextCodePointAt(QStringView text, qsizetype i, qsizetype& length) {
  const QChar c = text[i];
  if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    length = 2;
    return QChar::surrogateToUcs4(c, text[i + 1]);
  }
  length = 1;
  return c.unicode();
}

Strong strongOf(char32_t c) {
  switch (QChar::direction(c)) {
  case QChar::DirL:
    return Strong::ltr;
  case QChar::DirR:
  case QChar::DirAL:
    return Strong::rtl;
  default:
    return Strong::none;
  }
}

bool opensIsolate(char32_t c) {
  const QChar::Direction d = QChar::direction(c);
  return d == QChar::DirLRI || d == QChar::DirRLI || d == QChar::DirFSI;
}

bool opensEmbedding(char32_t c) {
  const QChar::Direction d = QChar::direction(c);
  return d == QChar::DirLRE || d == QChar::DirRLE || d == QChar::DirLRO || d == QChar::DirRLO;
}

// One run of a text that is open at some point of it: the paragraph itself (opener 0), an
// isolate or an embedding, with the last strong letter seen at its own level.
struct ElidedTextRun {
  qsizetype at = -1; // index of its opening control
  char32_t opener = 0;
  Strong last = Strong::none;
};

// The runs open at the end of `text`, the paragraph first.
std::vector<ElidedTextRun> openRunsOf(QStringView text) {
  std::vector<ElidedTextRun> runs(1);
  for (qsizetype i = 0, n = 1; i < text.size(); i += n) {
    const char32_t c = elidedTextCodePointAt(text, i, n);
    const QChar::Direction d = QChar::direction(c);
    if (opensIsolate(c) || opensEmbedding(c)) {
      runs.push_back({i, c, Strong::none});
    } else if (d == QChar::DirPDF) {
      if (runs.size() > 1 && opensEmbedding(runs.back().opener)) {
        // An embedding does not keep its letters from the text around it.
        const Strong inner = runs.back().last;
        runs.pop_back();
        if (inner != Strong::none) runs.back().last = inner;
      }
    } else if (d == QChar::DirPDI) {
      // Closes the innermost isolate and the embeddings opened inside it.
      for (std::size_t k = runs.size() - 1; k > 0; --k)
        if (opensIsolate(runs[k].opener)) {
          runs.resize(k);
          break;
        }
    } else if (runs.back().opener == 0x202D) {
      runs.back().last = Strong::ltr; // inside an override every letter takes its direction
    } else if (runs.back().opener == 0x202E) {
      runs.back().last = Strong::rtl;
    } else if (const Strong s = strongOf(c); s != Strong::none) {
      runs.back().last = s;
    }
  }
  return runs;
}

// The first strong letter of the isolate opened at `at`, its inner isolates aside.
Strong firstStrongOfIsolate(QStringView text, qsizetype at) {
  int depth = 0;
  qsizetype n = 1;
  for (qsizetype i = at + 1; i < text.size(); i += n) {
    const char32_t c = elidedTextCodePointAt(text, i, n);
    if (opensIsolate(c)) {
      ++depth;
    } else if (QChar::direction(c) == QChar::DirPDI) {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0) {
      if (const Strong s = strongOf(c); s != Strong::none) return s;
    }
  }
  return Strong::none;
}

// The direction of a run: its opener's, the first letter's for a first-strong isolate
// (left to right without one), the paragraph's for the paragraph.
Strong directionOf(const ElidedTextRun& run, QStringView whole, Qt::LayoutDirection paragraph) {
  switch (run.opener) {
  case 0:
    return paragraph == Qt::RightToLeft ? Strong::rtl : Strong::ltr;
  case 0x202A: // LRE
  case 0x202D: // LRO
  case 0x2066: // LRI
    return Strong::ltr;
  case 0x2068: { // FSI
    const Strong first = firstStrongOfIsolate(whole, run.at);
    return first == Strong::none ? Strong::ltr : first;
  }
  default:
    return Strong::rtl;
  }
}

// Whether the letter at `pos` (past its marks) joins the one before it.
bool elidedTextNextJoins(QStringView text, qsizetype pos) {
  while (pos < text.size() && text[pos].category() == QChar::Mark_NonSpacing)
    ++pos;
  if (pos >= text.size()) return false;
  const QChar::JoiningType joining = text[pos].joiningType();
  return joining != QChar::Joining_None && joining != QChar::Joining_Transparent;
}

bool elidedTextIsDigit(QChar c) {
  const QChar::Direction d = c.direction();
  return d == QChar::DirEN || d == QChar::DirAN;
}

// Where the number that the cut at `pos` falls in starts, or -1 when the cut falls in no
// number: the digits before the cut and the signs that join them into one number (the
// "-" and "/" of "2024-15" or "7/2"; only the ones that join Arabic-Indic digits, or digits
// after an Arabic letter, which read as Arabic-Indic ones: "/" ":" "." ","), a sign just
// before the cut counting when a digit follows it in the whole text.
qsizetype elidedTextNumberStart(QStringView text, qsizetype pos) {
  if (pos <= 0) return -1;
  // The kind the digits read as: after an Arabic letter even European digits read as
  // Arabic-Indic ones, and then fewer signs join them.
  const auto arabicKind = [&](qsizetype at) {
    for (qsizetype i = at - 1; i >= 0; --i) {
      const QChar::Direction d = text[i].direction();
      if (d == QChar::DirAL || d == QChar::DirAN) return true;
      if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirLRI || d == QChar::DirRLI ||
          d == QChar::DirFSI || d == QChar::DirPDI)
        return false;
    }
    return false;
  };
  const auto joins = [&](qsizetype at) { // the sign at `at`, between two digits
    if (at <= 0 || at + 1 >= text.size()) return false;
    if (!elidedTextIsDigit(text[at - 1]) || !elidedTextIsDigit(text[at + 1])) return false;
    const QChar::Direction d = text[at].direction();
    if (d == QChar::DirCS) return true;
    return (d == QChar::DirES || d == QChar::DirET) && !arabicKind(at);
  };
  qsizetype start = pos;
  while (start > 0 && (elidedTextIsDigit(text[start - 1]) || joins(start - 1)))
    --start;
  if (start == pos) return -1;
  while (start < pos && !elidedTextIsDigit(text[start]))
    ++start;
  return start < pos ? start : -1;
}

// The first `pos` units of `text` ended by "…" placed and closed as elideAtEnd says.
QString elidedTextCutAt(const QString& text, qsizetype pos, Qt::LayoutDirection paragraph) {
  const QStringView kept = QStringView(text).left(pos);
  const std::vector<ElidedTextRun> runs = openRunsOf(kept);
  QString out;
  const char32_t opener = runs.back().opener;
  const qsizetype number = opener == 0x202D || opener == 0x202E ? -1 : elidedTextNumberStart(text, pos);
  if (number >= 0) {
    // A number keeps its first digits and reads left to right: the "…" stands at its right,
    // the two kept together whatever the run around them.
    out = kept.left(number).toString();
    out += QChar(0x2066);
    out += kept.mid(number);
    out += QChar(0x2026);
    out += QChar(kElidedTextPdi);
  } else {
    const Strong around = directionOf(runs.back(), text, paragraph);
    const Strong cut = runs.back().last == Strong::none ? around : runs.back().last;
    out = kept.toString();
    if (elidedTextNextJoins(text, pos)) out += QChar(0x200D); // the last letter keeps its joined form
    out += QChar(0x2026);
    // A mark of the cut run's direction after the "…" holds it to that run: otherwise it
    // would take the direction of the run around it and stand at the run's other end.
    if (cut != around) out += QChar(cut == Strong::ltr ? 0x200E : 0x200F);
  }
  for (std::size_t k = runs.size() - 1; k > 0; --k)
    out += QChar(opensIsolate(runs[k].opener) ? kElidedTextPdi : kElidedTextPdf);
  return out;
}

} // namespace

Qt::LayoutDirection readingDirection(QStringView text, Qt::LayoutDirection around) {
  const Strong same = around == Qt::RightToLeft ? Strong::rtl : Strong::ltr;
  bool other = false;
  for (qsizetype i = 0, n = 1; i < text.size(); i += n) {
    const Strong s = strongOf(elidedTextCodePointAt(text, i, n));
    if (s == same) return around;
    other = other || s != Strong::none;
  }
  if (!other) return around;
  return around == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
}

Qt::LayoutDirection firstStrongDirection(QStringView text, Qt::LayoutDirection none) {
  int depth = 0;
  for (qsizetype i = 0, n = 1; i < text.size(); i += n) {
    const char32_t c = elidedTextCodePointAt(text, i, n);
    if (opensIsolate(c)) {
      ++depth;
    } else if (QChar::direction(c) == QChar::DirPDI) {
      depth = std::max(0, depth - 1);
    } else if (depth == 0) {
      if (const Strong s = strongOf(c); s != Strong::none)
        return s == Strong::ltr ? Qt::LeftToRight : Qt::RightToLeft;
    }
  }
  return none;
}

qsizetype lineEndBeforeOpenIsolate(QStringView text, qsizetype start, qsizetype end) {
  int depth = 0;
  qsizetype outer = -1; // the outermost isolate opened on the line after something drawn and still open
  int outerDepth = 0;   // the depth inside it
  bool words = false;   // something drawn before this point of the line
  bool inside = false;  // something of the isolate `outer` drawn on the line
  for (qsizetype i = start, n = 1; i < end && i < text.size(); i += n) {
    const char32_t c = elidedTextCodePointAt(text, i, n);
    if (opensIsolate(c)) {
      ++depth;
      if (outer < 0 && words) {
        outer = i;
        outerDepth = depth;
        inside = false;
      }
    } else if (QChar::direction(c) == QChar::DirPDI) {
      if (depth > 0) {
        if (outer >= 0 && depth == outerDepth) outer = -1;
        --depth;
      }
    } else if (!isBlank(c) && QChar::direction(c) != QChar::DirBN && c != 0x200E && c != 0x200F) {
      words = true;
      inside = outer >= 0;
    }
  }
  // An isolate that only opens at the line's end is not broken by it.
  if (outer <= start || !inside) return end;
  // What is set against it with no space ("«", "(", a quote '"', the article "ال") goes with
  // it: the line ends before that, or stays as it is when nothing else stands before it.
  qsizetype before = outer;
  while (before > start && !isBlank(text[before - 1].unicode()) &&
         !opensIsolate(text[before - 1].unicode()) && text[before - 1].direction() != QChar::DirPDI)
    --before;
  return before > start ? before : end;
}

void endLineAt(QTextLine& line, qsizetype end, qreal width) {
  const qsizetype want = end - line.textStart();
  if (want <= 0 || want >= line.textLength()) return;
  // setNumColumns counts glyphs, which a ligature ("لا") makes fewer than the characters,
  // and ends the line at a place a break may stand: the count is moved until the line holds
  // the characters up to `end`. Where no break may stand there, the line is left as the
  // width lays it out.
  int columns = static_cast<int>(want);
  line.setNumColumns(columns);
  for (int more = 0; line.textLength() < want && more < 64; ++more)
    line.setNumColumns(++columns);
  while (line.textLength() > want && columns > 1)
    line.setNumColumns(--columns);
  if (line.textLength() != want) line.setLineWidth(width);
}

QString oneLine(const QString& text) {
  const auto breaks = [](QChar c) {
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == '\v' || u == '\f' || u == 0x0085 || u == 0x2028 || u == 0x2029;
  };
  if (std::none_of(text.begin(), text.end(), breaks)) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!breaks(text[i])) {
      out += text[i];
    } else if (!(text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))) {
      out += QLatin1Char(' ');
    }
  }
  return out;
}

QString openDirectionRuns(QStringView text) {
  return openDirectionRuns(text, text.size());
}

QString openDirectionRuns(QStringView text, qsizetype at) {
  QString out;
  const std::vector<ElidedTextRun> runs = openRunsOf(text.left(at));
  for (std::size_t k = 1; k < runs.size(); ++k) {
    char32_t opener = runs[k].opener;
    // A first-strong isolate takes its direction from its first letter, which may stand
    // before `at`: the piece after it keeps that direction.
    if (opener == 0x2068) opener = firstStrongOfIsolate(text, runs[k].at) == Strong::rtl ? 0x2067 : 0x2066;
    out += QChar(static_cast<char16_t>(opener));
  }
  return out;
}

namespace {

// elideAtEnd with `advance` giving the width of a text.
template <typename Advance>
QString elidedTextThrough(const QString& whole, Advance&& advance, qreal width,
                          Qt::LayoutDirection paragraph) {
  const QString text = oneLine(whole);
  if (advance(text) <= width) return text;
  if (advance(QString(QChar(0x2026))) > width) return {};
  std::vector<qsizetype> ends{0};
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype b = graphemes.toNextBoundary(); b > 0; b = graphemes.toNextBoundary())
    ends.push_back(b);
  // The most graphemes that fit with the "…": a binary search over how many.
  std::size_t low = 0, high = ends.size() - 1;
  while (low < high) {
    const std::size_t mid = (low + high + 1) / 2;
    if (advance(elidedTextCutAt(text, ends[mid], paragraph)) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  return elidedTextCutAt(text, ends[low], paragraph);
}

} // namespace

QString elideAtEnd(const QString& text, const QFontMetricsF& metrics, qreal width,
                   Qt::LayoutDirection paragraph) {
  return elidedTextThrough(
      text, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, width, paragraph);
}

QString elideAtEnd(const QString& text, const QFontMetrics& metrics, int width,
                   Qt::LayoutDirection paragraph) {
  return elidedTextThrough(
      text, [&metrics](const QString& s) { return qreal(metrics.horizontalAdvance(s)); }, width, paragraph);
}

QStringList clampedLines(const QString& whole, const QFont& font, int width, int maxLines,
                         Qt::LayoutDirection direction, bool* cut) {
  if (cut) *cut = false;
  QStringList out;
  if (whole.isEmpty() || width <= 0) return out;
  maxLines = std::max(1, maxLines);
  // The lines are the place's own: a line break typed into the text reads as a space.
  const QString text = oneLine(whole);
  if (maxLines == 1) {
    // One line holds the whole text, cut to fit: no line to break, no layout to make.
    const QString rest = text.simplified();
    const QString shown = elideAtEnd(rest, QFontMetrics(font), width, direction);
    if (cut) *cut = shown != rest;
    return {shown};
  }
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(direction);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (out.size() < maxLines - 1) {
      const qsizetype end = line.textStart() + line.textLength();
      endLineAt(line, lineEndBeforeOpenIsolate(text, line.textStart(), end), width);
    }
    // Each line is drawn on its own: it starts with the isolates the lines before it left
    // open, so that a name broken over two lines reads in its own direction on both.
    const QString carried = openDirectionRuns(text, line.textStart());
    if (out.size() == maxLines - 1) {
      // The last allowed line holds everything that is left, cut to fit.
      const QString rest = carried + text.mid(line.textStart()).simplified();
      const QString shown = elideAtEnd(rest, QFontMetrics(font), width, direction);
      if (cut) *cut = shown != rest;
      out << shown;
      break;
    }
    out << carried + trimBlanks(QStringView(text).mid(line.textStart(), line.textLength()));
  }
  layout.endLayout();
  return out;
}

} // namespace veskar

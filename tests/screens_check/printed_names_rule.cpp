#include "printed_names_rule.h"

#include "support/drawn_order.h"

#include "sheet/services/omr_paper_widget.h"

#include <QPainter>

#include <cmath>
#include <map>

namespace veskar::testing {

namespace {

// An engine that keeps, besides the runs, the turn of the line each run stands on: a
// section's title reads from the bottom up, and its runs are read on their own line.
class TurnedRunsEngine : public DrawnRunsEngine {
public:
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const std::size_t before = runs.size();
    DrawnRunsEngine::drawTextItem(at, item);
    if (runs.size() == before) return;
    const QTransform toDevice = painter()->deviceTransform();
    const QPointF start = toDevice.map(at);
    const QPointF end = toDevice.map(at + QPointF(std::max(1.0, item.width()), 0));
    const long turn = std::lround(std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / M_PI);
    // In the line's own frame: turned back, its runs stand on one baseline from the left.
    QTransform back;
    back.rotate(-double(turn));
    const QPointF a = back.map(start);
    const QPointF b = back.map(end);
    DrawnRun& run = runs.back();
    run.left = std::min(a.x(), b.x());
    run.right = std::max(a.x(), b.x());
    run.baseline = a.y();
    turns.push_back(turn);
  }
  std::vector<long> turns;
};

// The lines page `page` of the sheet of `content` draws, each read from the left in its own
// frame (a turned title from its bottom).
QStringList printedLines(const model::ExamCanvasConfig& content, int page) {
  TurnedRunsEngine engine;
  RecordingDevice device(sheet::OmrPaperWidget::kSize, &engine);
  {
    QPainter painter(&device);
    sheet::OmrPaperWidget(content, page).paint(painter);
  }
  std::map<long, std::vector<DrawnRun>> byTurn;
  for (std::size_t k = 0; k < engine.runs.size(); ++k)
    byTurn[engine.turns[k]].push_back(engine.runs[k]);
  QStringList lines;
  for (auto& [turn, runs] : byTurn)
    lines += drawnLinesOf(std::move(runs));
  return lines;
}

// The line [from, to) of `text` laid out alone in a paragraph of its first letter's
// direction and broken there, seen from the left: its levels are those of the whole
// paragraph (a sign between two Latin words stays with them), its order that of the line.
QString printedSeenLine(const std::u32string& text, std::size_t from, std::size_t to) {
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()))
    return {};
  std::vector<FriBidiStrIndex> map(text.size());
  for (FriBidiStrIndex i = 0; i < n; ++i)
    map[static_cast<std::size_t>(i)] = i;
  std::vector<FriBidiLevel> reordered = levels;
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), static_cast<FriBidiStrIndex>(to - from),
                            static_cast<FriBidiStrIndex>(from), direction, reordered.data(), nullptr,
                            map.data()))
    return {};
  std::u32string out;
  for (std::size_t k = from; k < to; ++k) {
    const auto at = static_cast<std::size_t>(map[k]);
    char32_t c = text[at];
    if (isBidiControl(c) || c == U' ') continue;
    FriBidiChar mirrored = 0;
    if ((levels[at] & 1) && fribidi_get_mirror_char(c, &mirrored)) c = mirrored;
    out += c;
  }
  return QString::fromStdString(bidiUtf8(out));
}

// Whether a box that wraps `text` (a long course) shows it as it reads alone wrapped at the
// same place: each of its two lines as that line of the text alone (spaces aside).
bool printedWrappedAsAlone(QStringList lines, const QString& text) {
  for (QString& line : lines)
    line.remove(QLatin1Char(' '));
  const QByteArray utf8 = text.toUtf8();
  const std::u32string points = bidiCodePoints({utf8.constData(), std::size_t(utf8.size())});
  for (std::size_t cut = 1; cut < points.size(); ++cut) {
    const QString first = printedSeenLine(points, 0, cut);
    const QString rest = printedSeenLine(points, cut, points.size());
    if (first.isEmpty() || rest.isEmpty()) continue;
    for (qsizetype k = 0; k + 1 < lines.size(); ++k)
      if (lines[k].contains(first) && lines[k + 1].contains(rest)) return true;
  }
  return false;
}

} // namespace

// Each user's text the sheet prints reads there exactly as it reads alone in a line of its
// own direction (that of its first letter), judged by GNU FriBidi (support/bidi_oracle.h):
// whether it stands alone in its box (a title, a name) or inside a line of the program's
// words ("المادة / …", "لجنة …"), on one line or wrapped over two where its box wraps it. A
// class the program joined from its tiers (" · ") is read tier by tier.
QStringList printedNamesFaults(const model::ExamCanvasConfig& content, int page) {
  QStringList texts;
  const auto add = [&texts](const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (!t.isEmpty() && !texts.contains(t)) texts << t;
  };
  add(content.examName);
  add(content.paperSettings.schoolName.value_or(""));
  add(content.studentName.value_or(""));
  add(content.courseName);
  add(content.committeeNumber.value_or(""));
  for (const QString& tier : QString::fromStdString(content.className).split(QStringLiteral(" · ")))
    add(tier.toStdString());
  for (const model::ExamSection& section : content.sections) {
    add(section.title);
    for (std::int64_t i = 0; i < section.count; ++i)
      if (section.type == model::SectionType::essay)
        add(model::ExamSection::essayConfigValue(section.essayConfig, i, "questionText", std::string()));
  }
  const QStringList lines = printedLines(content, page);
  QStringList faults;
  for (const QString& text : texts) {
    const QString alone = seenAlone(text);
    if (std::none_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(alone); }) &&
        !printedWrappedAsAlone(lines, text))
      faults << QStringLiteral("\"%1\" alone reads \"%2\"; the sheet prints: %3")
                    .arg(text, alone, lines.join(QStringLiteral(" | ")));
  }
  return faults;
}

} // namespace veskar::testing

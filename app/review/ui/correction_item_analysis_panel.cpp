/*
 * Works out how each question of a session performed and shows one painted card per question. The
 * panel hands papers and key to a memoized builder, and render turns the resulting analyses into a
 * lazy list. For each analysis a QuestionCardFace holds the finished texts, a QuestionCardShape
 * adds the row measures, and a QuestionCard is made from that shape when the list asks for it.
 * Heights and painting both go through the shape's rowRect, so what the list reserves is what the
 * card fills. A click on a card's chip travels back through the panel's current callback.
 */
#include "review/ui/correction_item_analysis_panel.h"

#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/lazy_grid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::review {
namespace {

using correction::DiscriminationRating;
using correction::QuestionHealth;

const correction::SessionAnalytics& analytics() {
  // Built on the first call and then shared by every panel; it is const, so no panel can change it
  // for another.
  static const correction::SessionAnalytics shared;
  return shared;
}

Argb healthColor(QuestionHealth health) {
  switch (health) {
  case QuestionHealth::green:
    return colors::green;
  case QuestionHealth::orange:
    return colors::orange;
  case QuestionHealth::red:
    return colors::red;
  }
  // Reached only by a value outside the enumerators; it keeps the function from ending without a
  // result.
  return colors::green;
}

QString percentText(double share) {
  // Kept left to right so a minus sign stays before the digits.
  return QChar(0x2066) + QString::number(std::lround(share * 100)) + QLatin1Char('%') + QChar(0x2069);
}

QString groupText(int correct, int size) {
  return QString::number(correct) + QLatin1Char('/') + QString::number(size);
}

// Card padding and the gap between rows, in pixels. Row boxes, the group row's layout and the card
// height are all built on them, so a change here moves painting and height together.
constexpr int kPadX = 10;
constexpr int kPadY = 8;
constexpr int kRowGap = 8;

int lineOf(const QFont& font) {
  return QFontMetrics(font).lineSpacing();
}

// Width to reserve for a text, with one pixel to spare over the measured advance.
int advanceOf(const QFont& font, const QString& text) {
  return QFontMetrics(font).horizontalAdvance(text) + 1;
}

// Boxes of one row handed out from its start edge (right in a right-to-left card) and
// from its end edge, each as tall as the row.
class Lane {
public:
  Lane(QRect row, bool rtl) : row_(row), rtl_(rtl) {}
  // The width is not checked against what is left, so a row that is too narrow yields boxes that
  // overlap or leave it. Callers that must stay inside cap the width with room().
  QRect fromStart(int width) {
    const QRect box = at(start_, width);
    start_ += width;
    return box;
  }
  QRect fromEnd(int width) {
    const QRect box = at(row_.width() - end_ - width, width);
    end_ += width;
    return box;
  }
  void skip(int gap) { start_ += gap; }
  void skipEnd(int gap) { end_ += gap; }
  // Space between what both edges have taken, gaps included; never negative, even when the boxes
  // have overrun the row.
  int room() const { return std::max(0, row_.width() - start_ - end_); }

private:
  // `offset` counted from the start edge.
  QRect at(int offset, int width) const {
    // QRect::right() is the last pixel inside, hence the + 1. In a row with left 10 and width 100,
    // the first 14 from the start cover x 96 to 109 right to left, and 10 to 23 left to right.
    const int x = rtl_ ? row_.right() + 1 - offset - width : row_.left() + offset;
    return {x, row_.top(), width, row_.height()};
  }
  QRect row_;
  bool rtl_;
  int start_ = 0;
  int end_ = 0;
};

// `size` square centred on `box` vertically.
QRectF square(const QRect& box, int size) {
  return {static_cast<qreal>(box.left() + (box.width() - size) / 2),
          static_cast<qreal>(box.top() + (box.height() - size) / 2), static_cast<qreal>(size),
          static_cast<qreal>(size)};
}

void drawItemAnalysisIcon(QPainter& p, kit::IconName name, const QColor& color, const QRect& box, int size) {
  kit::icon(name.view(), color).paint(&p, square(box, size).toRect());
}

// The text is centred in its box, so a caller that wants it at an edge passes a box cut to the
// text's own advance.
void drawText(QPainter& p, const QRect& box, const QFont& font, const QColor& color, const QString& text) {
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

// The card's ground, on which its stars, arrows and warning symbols take their colours.
QColor itemAnalysisGround() {
  return Tone::surfaceHighest();
}

// Expects the names starName gives out; any other string is drawn as the outline star, so the two
// functions must change together.
void drawItemAnalysisStar(QPainter& p, const QString& star, const QRect& box, int size) {
  if (star == QLatin1String("starFull"))
    drawItemAnalysisIcon(p, "star", Tone::mark(colors::green, itemAnalysisGround()), box, size);
  else if (star == QLatin1String("starHalf"))
    drawItemAnalysisIcon(p, "star_half", Tone::mark(colors::amber, itemAnalysisGround()), box, size);
  else
    drawItemAnalysisIcon(p, "star_border", Tone::mark(colors::orange, itemAnalysisGround()), box, size);
}

QString starName(DiscriminationRating rating) {
  switch (rating) {
  case DiscriminationRating::full:
    return QStringLiteral("starFull");
  case DiscriminationRating::half:
    return QStringLiteral("starHalf");
  case DiscriminationRating::empty:
    break;
  }
  return QStringLiteral("starOutline");
}

// The chip that makes the popular wrong answer the key: a key symbol and a short label
// on a light blue pill, painted without a style sheet.
class MakeKeyChip : public QPushButton {
public:
  MakeKeyChip(const QFont& font, QWidget* parent) : QPushButton(QStringLiteral("اجعله المفتاح"), parent) {
    setObjectName("makeKeyChip");
    setCursor(Qt::PointingHandCursor);
    setFont(font);
    applyInk();
  }
  QSize sizeHint() const override {
    const QFontMetrics fm(font());
    // The same parts paintEvent lays out: padding 8, symbol 12, gap 4, the words with a spare
    // pixel, padding 8. Words 70 wide make a chip 103 wide. The card reserves this width in its
    // warning row.
    return {8 + 12 + 4 + fm.horizontalAdvance(text()) + 1 + 8, std::max(12, fm.height()) + 4};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = withOpacity(qc(colors::blue), isDown() ? 0.26 : 0.14);
    // The pill is translucent, so the colour actually seen is the fill laid over the card's
    // ground; the symbol and the focus ring are toned against that.
    const QColor ground = qc(kit::over(fill.rgba(), Tone::surfaceHighest().rgba()));
    p.setPen(hasFocus() ? QPen(Tone::mark(colors::blue700, ground), 1.0) : QPen(Qt::NoPen));
    p.setBrush(fill);
    // The half-pixel inset puts the one-pixel focus outline on pixel centres and inside the
    // widget, where it is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    Lane lane(rect().adjusted(8, 0, -8, 0), isRightToLeft());
    drawItemAnalysisIcon(p, "vpn_key", Tone::mark(colors::blue700, ground), lane.fromStart(12), 12);
    lane.skip(4);
    drawText(p, lane.fromStart(lane.room()), font(), ink(), text());
  }

  void changeEvent(QEvent* event) override {
    QPushButton::changeEvent(event);
    // Answers the application's palette change rather than the widget's own, since the style sheet
    // set in applyInk can itself change the widget's palette.
    if (event->type() == QEvent::ApplicationPaletteChange) applyInk();
  }

private:
  // The words' blue, in the shade that reads on the light blue pill of either theme.
  static QColor ink() { return Tone::of(colors::blue700); }
  // The application's button rule would give the chip the filled button's text colour;
  // its own rule keeps the text colour it paints, so that the palette tells the truth.
  void applyInk() {
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                      .arg(ink().name()));
  }
};

} // namespace

// Across and high alike. The head row in QuestionCardMetrics has 18 as its least height so that
// the dot fits; keep the two in step.
constexpr int kHealthDot = 18;

// Fonts and row heights that do not depend on a card's data, so one set can serve a whole list.
// Members are initialised in the order declared: the heights read the fonts and earlier heights,
// and so must stay below them.
struct QuestionCardMetrics {
  QFont title = panelFont(14, QFont::Bold);
  QFont key = panelFont(12, QFont::Bold);
  QFont caption = panelFont(11);
  QFont figure = panelFont(14, QFont::Bold);
  QFont group = panelFont(12, QFont::DemiBold);
  QFont alertNote = panelFont(11, QFont::DemiBold);
  QFont mutedNote = panelFont(10);
  QFont distractor = panelFont(11, QFont::DemiBold);
  QFont chip = panelFont(11, QFont::Bold);
  QFont alertMark = panelFont(13, QFont::Black);
  // With a key line of 15 the chip is 4 + 15 = 19 high; beside a title line of 17 the head row is
  // then max(18, 17, 19) = 19.
  int keyChipHeight = 4 + std::max(14, lineOf(key));
  int head = std::max({18, lineOf(title), keyChipHeight});
  int captionLine = lineOf(caption);
  int figureLine = std::max(16, lineOf(figure));
  // Caption, a gap of 2 and the figure below it: lines of 14 and 18 give 34. The painter splits
  // the row at the same offsets.
  int figures = captionLine + 2 + figureLine;
  int groups = std::max({14, lineOf(group), lineOf(alertNote), lineOf(mutedNote)});
  // The last term is the height of MakeKeyChip, worked out by the formula of its sizeHint, so that
  // the row is tall enough before any chip exists.
  int warning = std::max({14, lineOf(distractor), std::max(12, QFontMetrics(chip).height()) + 4});
};

// Turns an analysis into the texts and flags the card shows, so that painting formats no numbers.
// Without a key answer keyText stays empty, and the painter then leaves out the key chip.
QuestionCardFace QuestionCardFace::of(const QuestionAnalysis& a) {
  QuestionCardFace face;
  face.question = a.questionNumber;
  face.health = a.health();
  face.alert = face.health == QuestionHealth::red;
  face.title = QStringLiteral("س ") + QString::number(a.questionNumber);
  if (a.keyAnswer) face.keyText = u8q(*a.keyAnswer);
  face.difficulty = percentText(a.difficulty);
  face.discrimination = percentText(a.discrimination);
  face.star = starName(a.rating());
  face.upperGroup = groupText(a.upperCorrect, a.upperGroupSize);
  face.lowerGroup = groupText(a.lowerCorrect, a.lowerGroupSize);
  // Strictly fewer: 2 correct above and 4 below sets the flag, 3 and 3 does not. The flag picks
  // the note's words, its font and colour, and whether the error symbol stands beside it.
  face.weakerAhead = a.upperCorrect < a.lowerCorrect;
  face.groupNote =
      face.weakerAhead ? QStringLiteral("الفئة الأضعف تفوقت") : QStringLiteral("فوق/تحت (يختاران المفتاح)");
  // A wrong answer drew more students than the key while the question still discriminates.
  face.warning = a.distractorBeatsKey && a.discrimination >= 0;
  // Without a common wrong answer makeKeyAnswer stays unset: the card then has the warning row but
  // no chip to click.
  if (face.warning) {
    const QString answer = a.commonWrongAnswer ? u8q(*a.commonWrongAnswer) : QString();
    face.distractorText = QStringLiteral("مُشتِّت قوي: أكثر الطلاب اختاروا ") + '"' + answer + '"';
    face.makeKeyAnswer = a.commonWrongAnswer;
  }
  return face;
}

// A list passes one shared set of metrics to all its shapes; a shape given none makes its own.
QuestionCardShape::QuestionCardShape(const QuestionAnalysis& a,
                                     std::shared_ptr<const QuestionCardMetrics> metrics)
    : face_(QuestionCardFace::of(a)),
      metrics_(metrics ? std::move(metrics) : std::make_shared<const QuestionCardMetrics>()) {}

QuestionCard::QuestionCard(const QuestionAnalysis& a, MakeKeyFn makeKey, QWidget* parent)
    : QuestionCard(std::make_shared<const QuestionCardShape>(a), std::move(makeKey), parent) {}

QuestionCard::QuestionCard(std::shared_ptr<const QuestionCardShape> shape, MakeKeyFn makeKey, QWidget* parent)
    : RoundedPanel(&Tone::surfaceHighest, {}, 12, parent), shape_(std::move(shape)) {
  // face() reads from shape_, which the initialiser list has already filled.
  const QuestionCardFace& f = face();
  setObjectName("questionCard");
  // A card of the theme in colours of its own.
  kit::setThemeCard(this, 12, kit::CardColours::own);
  const Argb health = healthColor(f.health);
  setBorder([health] { return withOpacity(qc(health), 0.35); });
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAccessibleName(f.title);
  // The card paints its words itself, with no child labels, so a screen reader learns them only
  // from the name and this description.
  setAccessibleDescription(QStringList{
      QStringLiteral("نسبة الصعوبة ") + f.difficulty, QStringLiteral("معامل التمييز ") + f.discrimination,
      f.upperGroup + QLatin1Char(' ') + f.lowerGroup, f.groupNote, f.distractorText}
                               .join(QStringLiteral("، ")));
  if (f.makeKeyAnswer) {
    auto* chip = new MakeKeyChip(shape_->metrics().chip, this);
    const QString answer = u8q(*f.makeKeyAnswer);
    chip->setToolTip(QStringLiteral("اجعل ") + '"' + answer + '"' +
                     QStringLiteral(" هو الإجابة الصحيحة وأعِد تصحيح كل الأوراق فورًا"));
    // The handler keeps its own copies of the number and the answer, so it does not depend on the
    // face when the click comes. An empty callback makes the click do nothing.
    const std::int64_t q = f.question;
    const std::string wrong = *f.makeKeyAnswer;
    connect(chip, &QPushButton::clicked, this, [makeKey = std::move(makeKey), q, wrong] {
      if (makeKey) makeKey(q, wrong);
    });
    chip_ = chip;
  }
}

QuestionCard::~QuestionCard() = default;

namespace {

// `text` in lines no wider than `width`, broken at spaces; a word wider than the whole
// width stays whole on its own line (the painter elides it there).
QStringList wrapAtSpaces(const QFont& font, const QString& text, int width) {
  const QFontMetrics fm(font);
  QStringList lines;
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    // The first word of a line is taken whatever its width, so an empty line is never stored.
    if (line.isEmpty() || fm.horizontalAdvance(longer) + 1 <= width) {
      line = longer;
    } else {
      lines << line;
      line = word;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

} // namespace

// Lays out both group figures and the note for one card width and direction, and keeps the last
// result, since heights, row positions and painting all ask for it. The boxes count from y 0; the
// painter moves them to the row's real top.
QuestionCardGroupRow QuestionCardShape::groupRow(int cardWidth, bool rtl) const {
  if (groupRow_.width == cardWidth && groupRow_.rtl == rtl) return groupRow_.row;
  const QuestionCardMetrics& m = *metrics_;
  const QRect row(kPadX, 0, std::max(0, cardWidth - 2 * kPadX), m.groups);
  Lane lane(row, rtl);
  QuestionCardGroupRow& g = groupRow_.row;
  groupRow_.width = cardWidth;
  groupRow_.rtl = rtl;
  g = QuestionCardGroupRow{};
  const QRect upArrow = lane.fromStart(14);
  lane.skip(4);
  const QFont& font = face_.weakerAhead ? m.alertNote : m.mutedNote;
  // Negative means not measured yet. The texts and the note's font never change for a shape, so
  // one measurement serves all widths.
  if (upperAdvance_ < 0) {
    upperAdvance_ = advanceOf(m.group, face_.upperGroup);
    lowerAdvance_ = advanceOf(m.group, face_.lowerGroup);
    noteAdvance_ = advanceOf(font, face_.groupNote);
  }
  g.upper = upArrow.united(lane.fromStart(upperAdvance_));
  lane.skip(16);
  const QRect downArrow = lane.fromStart(14);
  lane.skip(4);
  g.lower = downArrow.united(lane.fromStart(lowerAdvance_));
  lane.skip(8);
  // The alert note keeps room for its symbol beside it.
  const int room = std::max(0, lane.room() - (face_.weakerAhead ? 18 : 0));
  const int natural = noteAdvance_;
  if (natural <= room) {
    g.noteLines = {face_.groupNote};
    g.note = lane.fromEnd(natural);
  } else {
    g.noteLines = wrapAtSpaces(font, face_.groupNote, room);
    // A wrapped note takes all the room there is, and its lines are centred in that width.
    g.note = lane.fromEnd(room);
  }
  // The note may make the row taller but never shorter than the figures need: two lines of 14 give
  // 28 where a single line keeps m.groups.
  g.note.setHeight(std::max(m.groups, static_cast<int>(g.noteLines.size()) * lineOf(font)));
  return g;
}

int QuestionCardShape::rowHeight(int row, int width) const {
  switch (row) {
  case 0:
    return metrics_->head;
  case 1:
    return metrics_->figures;
  case 2:
    // The note has as many lines in either direction.
    return groupRow(width, groupRow_.rtl).note.height();
  default:
    return metrics_->warning;
  }
}

// Adds up the rows above. With a head of 19 and figures of 34, row 2 starts at 8 + 19 + 8 + 34 + 8
// = 77. The width matters to the height because the group note may wrap.
QRect QuestionCardShape::rowRect(int row, int width) const {
  int y = kPadY;
  for (int i = 0; i < row; ++i)
    y += rowHeight(i, width) + kRowGap;
  return {kPadX, y, std::max(0, width - 2 * kPadX), rowHeight(row, width)};
}

int QuestionCardShape::heightForWidth(int width) const {
  const int rows = face_.warning ? 4 : 3;
  // bottom() is the last pixel inside the row, hence the + 1. A group row of 18 starting at 77
  // ends at 94, so a card without a warning is 94 + 1 + 8 = 103 high.
  return rowRect(rows - 1, width).bottom() + 1 + kPadY;
}

int QuestionCard::heightForWidth(int width) const {
  return shape_->heightForWidth(width);
}

QSize QuestionCard::sizeHint() const {
  // The height belongs to the card's present width; 240 stands in while the width is zero.
  return {240, heightForWidth(width() > 0 ? width() : 240)};
}

QSize QuestionCard::minimumSizeHint() const {
  return {160, sizeHint().height()};
}

void QuestionCard::resizeEvent(QResizeEvent* event) {
  RoundedPanel::resizeEvent(event);
  // Only a new width asks the layout again. A change of height alone is usually the layout's
  // answer to that request and needs no further round.
  if (event->oldSize().width() != width()) updateGeometry(); // the group note may wrap anew
  if (!chip_) return;
  // A chip exists only when the face has a warning, so row 3 is there for it. It is placed at the
  // row's end, the side the painter leaves free.
  Lane lane(shape_->rowRect(3, width()), isRightToLeft());
  const QSize chip = chip_->sizeHint();
  const QRect box = lane.fromEnd(chip.width());
  chip_->setGeometry(box.left(), box.top() + (box.height() - chip.height()) / 2, chip.width(), chip.height());
}

// Paints the rows top to bottom in the boxes of rowRect, mirrored by Lane in a right-to-left card.
// Nothing here may need more height than the shape's heightForWidth has counted.
void QuestionCard::paintEvent(QPaintEvent* event) {
  RoundedPanel::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool rtl = isRightToLeft();
  const QuestionCardMetrics& m = shape_->metrics();
  const QuestionCardFace& f = face();
  const QColor text = Tone::text();
  const QColor muted = Tone::muted();

  // Health, number and key.
  {
    Lane lane(shape_->rowRect(0, width()), rtl);
    const QColor health = qc(healthColor(f.health));
    // The health dot, 18 across; a red one carries a white, heavy "!" drawn over it (in
    // both themes: it is part of the dot, not a hole showing the card).
    const QRectF dot = square(lane.fromStart(kHealthDot), kHealthDot);
    p.setPen(Qt::NoPen);
    p.setBrush(health);
    p.drawEllipse(dot);
    if (f.alert) drawText(p, dot.toRect(), m.alertMark, Qt::white, QStringLiteral("!"));
    lane.skip(6);
    drawText(p, lane.fromStart(std::min(lane.room(), advanceOf(m.title, f.title))), m.title, text, f.title);
    if (!f.keyText.isEmpty()) {
      const int textWidth = advanceOf(m.key, f.keyText);
      // Padding 6, symbol 14, gap 4, the text, padding 6: a text 20 wide takes 50. The inner lane
      // below repeats these numbers.
      const QRect slot = lane.fromEnd(6 + 14 + 4 + textWidth + 6);
      const QRect chip(slot.left(), slot.top() + (slot.height() - m.keyChipHeight) / 2, slot.width(),
                       m.keyChipHeight);
      p.setPen(Qt::NoPen);
      p.setBrush(withOpacity(qc(colors::blue), 0.12));
      p.drawRoundedRect(QRectF(chip), 8, 8);
      Lane inside(chip.adjusted(6, 0, -6, 0), rtl);
      // The opaque colour of the pale chip over the card, against which the key symbol's shade is
      // chosen.
      const QColor chipGround =
          qc(kit::over(withOpacity(qc(colors::blue), 0.12).rgba(), itemAnalysisGround().rgba()));
      drawItemAnalysisIcon(p, "vpn_key", Tone::mark(colors::blue, chipGround), inside.fromStart(14), 14);
      inside.skip(4);
      drawText(p, inside.fromStart(textWidth), m.key, Tone::of(colors::blue), f.keyText);
    }
  }

  // Difficulty and discrimination, two equal halves: a caption above a bold figure.
  {
    const QRect row = shape_->rowRect(1, width());
    // Two halves and a gap of 6: a row of 240 gives 117 each. An odd pixel is left over at the
    // row's end.
    const int half = (row.width() - 6) / 2;
    Lane halves(row, rtl);
    const auto figure = [&](const QRect& box, const QString& caption, const QString& value,
                            const QString& star) {
      Lane top(QRect(box.left(), box.top(), box.width(), m.captionLine), rtl);
      drawText(p, top.fromStart(std::min(top.room(), advanceOf(m.caption, caption))), m.caption, muted,
               caption);
      Lane bottom(QRect(box.left(), box.top() + m.captionLine + 2, box.width(), m.figureLine), rtl);
      // An empty star name means a figure without a star, as for the difficulty.
      if (!star.isEmpty()) {
        drawItemAnalysisStar(p, star, bottom.fromStart(16), 16);
        bottom.skip(4);
      }
      drawText(p, bottom.fromStart(std::min(bottom.room(), advanceOf(m.figure, value))), m.figure, text,
               value);
    };
    figure(halves.fromStart(half), QStringLiteral("نسبة الصعوبة"), f.difficulty, {});
    halves.skip(6);
    figure(halves.fromStart(half), QStringLiteral("معامل التمييز"), f.discrimination, f.star);
  }

  // Upper and lower groups, and what they say.
  {
    const QRect row = shape_->rowRect(2, width());
    const GroupRow g = groupRow(width());
    const auto figureBox = [&](const QRect& box) {
      // Only the height of one line, so the arrows and figures stay level with the note's first
      // line when it wraps and the row grows.
      return QRect(box.left(), row.top(), box.width(), m.groups);
    };
    Lane upper(figureBox(g.upper), rtl);
    drawItemAnalysisIcon(p, "arrow_upward", Tone::mark(colors::green700, itemAnalysisGround()),
                         upper.fromStart(14), 14);
    upper.skip(4);
    drawText(p, upper.fromStart(upper.room()), m.group, text, f.upperGroup);
    Lane lower(figureBox(g.lower), rtl);
    drawItemAnalysisIcon(p, "arrow_downward", Tone::mark(colors::red700, itemAnalysisGround()),
                         lower.fromStart(14), 14);
    lower.skip(4);
    drawText(p, lower.fromStart(lower.room()), m.group, text, f.lowerGroup);
    const QFont& font = f.weakerAhead ? m.alertNote : m.mutedNote;
    const QColor ink = f.weakerAhead ? Tone::of(colors::red700) : muted;
    const QRect note(g.note.left(), row.top(), g.note.width(), row.height());
    // A single line gets the whole row height and so is centred against the figures; several lines
    // are stacked at the font's line spacing, as groupRow counted them.
    const int line = g.noteLines.size() > 1 ? lineOf(font) : note.height();
    for (int i = 0; i < g.noteLines.size(); ++i) {
      const QRect box(note.left(), note.top() + i * line, note.width(), line);
      // Wrapping leaves a word wider than the box whole, so this is where it is cut.
      drawText(p, box, font, ink, kit::elided(g.noteLines[i], QFontMetrics(font), box.width(), this));
    }
    if (f.weakerAhead) {
      // The symbol just before the note, beside its first line.
      const int noteFromEnd = rtl ? note.left() - row.left() : row.right() - note.right();
      Lane mark(QRect(row.left(), row.top(), row.width(), line), rtl);
      // Skips the note and a gap of 4 from the end, which lands the symbol in the 18 that groupRow
      // kept free: after a note of 102 it takes the last 14 of the 120.
      mark.skipEnd(noteFromEnd + note.width() + 4);
      drawItemAnalysisIcon(p, "error", Tone::mark(colors::red700, itemAnalysisGround()), mark.fromEnd(14),
                           14);
    }
  }

  // The strong-distractor warning; its chip is a child button at the row's end.
  if (f.warning) {
    Lane lane(shape_->rowRect(3, width()), rtl);
    const QColor orange = Tone::of(colors::orange800);
    drawItemAnalysisIcon(p, "warning_amber", Tone::mark(colors::orange800, itemAnalysisGround()),
                         lane.fromStart(14), 14);
    lane.skip(4);
    // Keeps the chip's place and a gap of 4 clear, so that the text is cut before it runs under
    // the button.
    if (chip_) lane.skipEnd(chip_->sizeHint().width() + 4);
    const QRect box = lane.fromStart(lane.room());
    const QString shown = kit::elided(f.distractorText, QFontMetrics(m.distractor), box.width(), this);
    p.setFont(m.distractor);
    p.setPen(orange);
    // Aligned to the leading edge, not centred as in drawText, because this box is all the room
    // left and the text may be much shorter.
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeading, shown);
  }
}

CorrectionItemAnalysisPanel::CorrectionItemAnalysisPanel(SharedPapers papers, SharedAnswerKey answerKey,
                                                         MakeKeyFn onMakeKey, QWidget* parent)
    : QWidget(parent), onMakeKey_(std::move(onMakeKey)) {
  setObjectName("itemAnalysisPanel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget(this);
  auto* holder = new QVBoxLayout(content_);
  holder->setContentsMargins(0, 0, 0, 0);
  // The figures are worked out now and the view built once its holder stands in the
  // panel: a view moved into another parent is styled again, whole.
  memo_ = new MemoizedBuilder<QuestionAnalyses>({MemoDep::identity(papers), MemoDep::identity(answerKey)},
                                                computeOf(papers, answerKey), {}, this);
  memo_->contentLayout()->addWidget(content_);
  outer->addWidget(memo_);
  // The builder got an empty callback above, so the first view comes from this call; render needs
  // content_ to stand in its layout by then.
  render(memo_->value());
}

void CorrectionItemAnalysisPanel::setInputs(SharedPapers papers, SharedAnswerKey answerKey,
                                            MakeKeyFn onMakeKey) {
  // The callback is not among the values the builder compares. Cards reach it through this member,
  // so a new one takes effect without new cards.
  onMakeKey_ = std::move(onMakeKey);
  memo_->setInputs({MemoDep::identity(papers), MemoDep::identity(answerKey)}, computeOf(papers, answerKey),
                   [this](const auto& value) { render(value); });
}

MemoizedBuilder<QuestionAnalyses>::Compute CorrectionItemAnalysisPanel::computeOf(SharedPapers papers,
                                                                                  SharedAnswerKey key) {
  // The closure holds its own shared pointers, so papers and key stay alive until it has run. No
  // papers gives an empty result, which render shows as a message; no key gives empty key texts.
  return [this, papers = std::move(papers), key = std::move(key)] {
    ++computeCount_;
    if (!papers) return QuestionAnalyses{};
    const auto keyTexts = key ? correction::keyAnswerTextsOf(*key) : correction::KeyAnswerTexts{};
    return analytics().analyzeItems(correction::scoresOf(*papers), keyTexts);
  };
}

// Lists only the cards the grid holds at the moment, and none while the empty message is shown.
// The cast holds because the grid's maker creates nothing but QuestionCard.
QList<QuestionCard*> CorrectionItemAnalysisPanel::cards() const {
  QList<QuestionCard*> out;
  if (grid_)
    for (QWidget* view : grid_->views())
      out << static_cast<QuestionCard*>(view);
  return out;
}

void CorrectionItemAnalysisPanel::render(const MemoizedBuilder<QuestionAnalyses>::Value& value) {
  // Compares the address, not the contents: the same result again keeps the cards and the scroll
  // position.
  if (value.get() == rendered_) return;
  rendered_ = value.get();
  // The old view goes first, and its grid with it, because that grid's callbacks index shapes_,
  // which is refilled below.
  delete body_;
  grid_ = nullptr;
  if (value->empty()) {
    auto* empty = new ToneText(QStringLiteral("لا توجد بيانات كافية لتحليل الفقرات"), &Tone::muted, 13,
                               QFont::Normal, 2, content_);
    empty->setObjectName("itemAnalysisEmpty");
    empty->setAlignment(Qt::AlignCenter);
    body_ = empty;
    content_->layout()->addWidget(body_);
    return;
  }
  auto* scroll = new QScrollArea(content_);
  scroll->setObjectName("itemAnalysisScroll");
  // At the size it will have: the list inside is measured at its own width first.
  scroll->setGeometry(content_->rect());
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(reviewScrollStyle());
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(10, 10, 10, 10);
  scroll->setWidget(list);
  // Each card is worked out once (its face and the measures of its rows), and made as it
  // comes into view: the list knows every card's height before it makes the card.
  const auto metrics = std::make_shared<const QuestionCardMetrics>();
  shapes_.clear();
  shapes_.reserve(value->size());
  std::vector<std::string> keys;
  keys.reserve(value->size());
  for (const auto& analysis : *value) {
    shapes_.push_back(std::make_shared<const QuestionCardShape>(analysis, metrics));
    // The key is the card's position as text, "0", "1" and so on, since size() is read before the
    // push.
    keys.push_back(std::to_string(keys.size()));
  }
  // Cards call the newest callback the panel was given.
  const MakeKeyFn relay = [this](std::int64_t q, const std::string& answer) {
    if (onMakeKey_) onMakeKey_(q, answer);
  };
  grid_ = new kit::LazyGrid(
      [this, relay](int index) {
        // grid_ is read when a card is made, not here, where it is still null; the new card
        // becomes the grid's child.
        return new QuestionCard(shapes_[static_cast<std::size_t>(index)], relay, grid_);
      },
      list);
  grid_->setObjectName("itemAnalysisCards");
  // The height comes from the shape alone, so the list can be measured and scrolled without a card
  // being made.
  grid_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 8}, [this](int index, int width) {
    return shapes_[static_cast<std::size_t>(index)]->heightForWidth(width);
  });
  grid_->setKeys(std::move(keys));
  column->addWidget(grid_);
  // Takes up spare height, so that a few cards stay together at the top.
  column->addStretch(1);
  body_ = scroll;
  content_->layout()->addWidget(body_);
  // In sight, the cards in view are there at once, not at the next turn of the event loop.
  if (content_->isVisible()) {
    body_->show();
    content_->layout()->activate();
  }
}

void CorrectionItemAnalysisPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Tone::surface());
}

} // namespace veskar::review

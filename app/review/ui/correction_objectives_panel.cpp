#include "review/ui/correction_objectives_panel.h"

#include "core/text.h"
#include "correction/session_analytics.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elevation.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/icon_view.h"
#include "kit/ui/lazy_grid.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace veskar::review {
namespace {

using correction::ObjectiveMastery;

// The objective cards, one a row 8 apart, each taken to be 80 high until they are seen.
constexpr kit::LazyGrid::Shape kCardRows{
    .maxTileWidth = 0, .tileHeight = 0, .spacing = 8, .unseenHeight = 80};

const correction::ObjectiveAnalytics& correctionObjectivesPanelAnalytics() {
  static const correction::ObjectiveAnalytics shared;
  return shared;
}

ToneText* text(const QString& value, ToneText::ToneFn tone, int px, QFont::Weight weight, QWidget* parent,
               const char* name, int lines = 1) {
  auto* t = new ToneText(value, std::move(tone), px, weight, lines, parent);
  t->setObjectName(name);
  return t;
}

QString rangeText(const ObjectiveResult& r) {
  return QString::number(r.firstQuestion()) + QChar(0x2013) + QString::number(r.lastQuestion());
}

// A 6 px rounded bar filled to `fill` (0..1) in the tier colour.
class MasteryBar : public QWidget {
public:
  explicit MasteryBar(QWidget* parent) : QWidget(parent) { setFixedHeight(6); }
  void setMastery(double fill, ObjectiveMastery tier) {
    fill_ = fill;
    tier_ = tier;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Tone::surfaceHighest());
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    const double w = width() * std::clamp(fill_, 0.0, 1.0);
    if (w <= 0) return;
    p.setBrush(masteryColor(tier_));
    // Filled from the start of the reading direction (the right edge).
    p.drawRoundedRect(QRectF(width() - w, 0, w, height()), 3, 3);
  }

private:
  double fill_ = 0.0;
  ObjectiveMastery tier_ = ObjectiveMastery::weak;
};

// A 10 px dot in a tier's colour, painted at each paint so that it follows the theme.
class LegendDot : public QWidget {
public:
  LegendDot(ObjectiveMastery tier, QWidget* parent) : QWidget(parent), tier_(tier) {
    setObjectName("legendDot");
    setFixedSize(10, 10);
  }
  ObjectiveMastery tier() const { return tier_; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(masteryColor(tier_));
    p.drawEllipse(QRectF(rect()));
  }

private:
  ObjectiveMastery tier_;
};

QWidget* legend(QWidget* parent) {
  auto* box = new RoundedPanel([] { return withOpacity(Tone::muted(), 0.08); }, {}, 10, parent);
  box->setObjectName("objectivesLegend");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(10, 8, 10, 8);
  column->setSpacing(6);
  column->addWidget(text(QStringLiteral("دليل الألوان — نسبة إتقان الطلاب لكل هدف"), &Tone::muted, 11,
                         QFont::Bold, box, "legendTitle", kit::LineClampLabel::kAllLines));
  // A wrapping row: an entry that does not fit beside the others starts a new line, whole.
  auto* entries = new QWidget(box);
  entries->setObjectName("legendEntries");
  auto* flow = new kit::FlowLayout(entries, 12, 4);
  const std::pair<ObjectiveMastery, const char*> tiers[] = {{ObjectiveMastery::mastered, "متقَن (٧٥٪ فأكثر)"},
                                                            {ObjectiveMastery::acceptable, "مقبول (٦٠–٧٤٪)"},
                                                            {ObjectiveMastery::weak, "ضعيف (أقل من ٦٠٪)"}};
  for (const auto& [tier, label] : tiers) {
    auto* entry = new QWidget(entries);
    entry->setObjectName("legendItem");
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new LegendDot(tier, entry), 0, Qt::AlignVCenter);
    line->addWidget(text(u8q(label), &Tone::text, 11, QFont::Normal, entry, "legendEntry"));
    flow->addWidget(entry);
  }
  column->addWidget(entries);
  return box;
}

QWidget* remedialPlan(const ObjectiveResults& weak, QWidget* parent) {
  if (weak.empty()) {
    auto* note = new RoundedPanel([] { return withOpacity(qc(colors::green), 0.12); }, {}, 10, parent);
    note->setObjectName("remedialPlanClear");
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(10, 8, 10, 8);
    column->addWidget(text(
        QStringLiteral("لا توجد أهداف ضعيفة — جميع الأهداف عند مستوى مقبول فأعلى."),
        [] { return Tone::of(colors::green700); }, 12, QFont::DemiBold, note, "remedialText",
        kit::LineClampLabel::kAllLines));
    return note;
  }
  // The theme has no error container: the error colour at 40 % under the ordinary text.
  const auto container = [] { return withOpacity(Tone::error(), 0.4); };
  const auto onContainer = [] { return Tone::text(); };
  auto* box = new RoundedPanel(container, {}, 10, parent);
  box->setObjectName("remedialPlan");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(10, 8, 10, 8);
  column->setSpacing(6);
  auto* head = new QWidget(box);
  auto* headLine = new QHBoxLayout(head);
  headLine->setContentsMargins(0, 0, 0, 0);
  headLine->setSpacing(6);
  headLine->addWidget(new kit::IconView("healing", onContainer(), 18, "healing", head));
  headLine->addWidget(
      text(QStringLiteral("خطة علاجية مقترحة"), onContainer, 13, QFont::Bold, head, "remedialTitle"));
  headLine->addStretch(1);
  column->addWidget(head);
  auto lines = std::make_shared<QStringList>();
  std::vector<std::string> keys;
  for (const auto& r : weak) {
    *lines << QStringLiteral("• خطة علاجية مقترحة: إعادة تدريس «") + kit::userRun(u8q(r.objective.name)) +
                  QStringLiteral("» (الأسئلة ") + rangeText(r) + QStringLiteral(") ونسبة الإتقان الحالية ") +
                  QString::number(roundHalfAway(r.mastery * 100)) + QStringLiteral("٪.");
    keys.push_back(std::to_string(keys.size()));
  }
  // A weak class has a line for most objectives: each is made as it comes into view, and
  // measured before on a line never shown.
  const auto line = [lines, onContainer](int index, QWidget* parent) {
    return text(lines->at(index), onContainer, 12, QFont::Normal, parent, "remedialLine",
                kit::LineClampLabel::kAllLines);
  };
  // Each line is made in the list that holds it.
  auto holder = std::make_shared<QWidget*>(nullptr);
  auto* rows = new kit::LazyGrid([line, holder](int index) { return line(index, *holder); }, box);
  *holder = rows;
  rows->setObjectName("remedialLines");
  std::shared_ptr<ToneText> measure(line(0, nullptr));
  rows->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = 6, .unseenHeight = 32},
                 [lines, measure](int index, int width) {
                   measure->setText(lines->at(index));
                   return measure->heightForWidth(width);
                 });
  rows->setKeys(std::move(keys));
  column->addWidget(rows);
  return box;
}

} // namespace

QColor masteryColor(ObjectiveMastery tier) {
  switch (tier) {
  case ObjectiveMastery::mastered:
    return qc(colors::green);
  case ObjectiveMastery::acceptable:
    return qc(colors::orange);
  case ObjectiveMastery::weak:
    break;
  }
  return Tone::error();
}

QColor masteryTextColor(ObjectiveMastery tier) {
  switch (tier) {
  case ObjectiveMastery::mastered:
    return Tone::of(colors::green);
  case ObjectiveMastery::acceptable:
    return Tone::of(colors::orange);
  case ObjectiveMastery::weak:
    break;
  }
  return kit::wordsOf(Tone::error());
}

ObjectiveCard::ObjectiveCard(const ObjectiveResult& r, QWidget* parent)
    : RoundedPanel([] { return withOpacity(Tone::muted(), 0.06); }, &Tone::border, 12, parent) {
  setObjectName("objectiveCard");
  // A card of the theme on a faint tint of its own, with the tier stripe.
  kit::setThemeCard(this, 12, kit::CardColours::own);
  auto* column = new QVBoxLayout(this);
  // Room on the right edge for the tier stripe.
  column->setContentsMargins(10, 8, 14, 8);
  column->setSpacing(6);

  head_ = new QWidget(this);
  auto* headLine = new QHBoxLayout(head_);
  headLine->setContentsMargins(0, 0, 0, 0);
  name_ = text({}, &Tone::text, 13, QFont::Bold, head_, "objectiveName", kit::LineClampLabel::kAllLines);
  headLine->addWidget(name_, 1);
  percent_ = text({}, {}, 18, QFont::Bold, head_, "objectivePercent");
  headLine->addWidget(percent_);
  column->addWidget(head_);

  bar_ = new MasteryBar(this);
  bar_->setObjectName("objectiveBar");
  column->addWidget(bar_);

  detail_ =
      text({}, &Tone::muted, 11, QFont::Normal, this, "objectiveDetail", kit::LineClampLabel::kAllLines);
  column->addWidget(detail_);
  setResult(r);
}

void ObjectiveCard::setResult(const ObjectiveResult& r) {
  tier_ = r.tier();
  fill_ = r.answerCount < 1 ? 0.0 : std::clamp(r.mastery, 0.0, 1.0);
  name_->setText(r.objective.name.empty() ? QStringLiteral("(بدون اسم)") : u8q(r.objective.name));
  percent_->setText(r.answerCount < 1 ? QString(QChar(0x2014))
                                      : QString::number(r.masteryPercent()) + QChar(0x066A));
  percent_->setTone([tier = tier_] { return masteryTextColor(tier); });
  static_cast<MasteryBar*>(bar_)->setMastery(fill_, tier_);
  QString detail = QStringLiteral("الأسئلة ") + rangeText(r) + QStringLiteral(" • ") + u8q(r.tierLabel());
  if (r.answerCount >= 1)
    detail += QStringLiteral(" • ") + QString::number(r.correctCount) + '/' + QString::number(r.answerCount) +
              QStringLiteral(" إجابة صحيحة");
  detail_->setText(detail);
  // A card never shown does not hear its texts change: its layouts forget their measures.
  head_->updateGeometry();
  head_->layout()->invalidate();
  layout()->invalidate();
  update();
}

void ObjectiveCard::paintEvent(QPaintEvent* event) {
  RoundedPanel::paintEvent(event);
  // The tier stripe along the right edge, inside the card's rounded outline.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), 12, 12);
  p.setClipPath(outline);
  p.fillRect(QRectF(width() - 4, 0, 4, height()), masteryColor(tier_));
}

CorrectionObjectivesPanel::CorrectionObjectivesPanel(SharedPapers papers, SharedObjectives objectives,
                                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName("objectivesPanel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  content_ = new QWidget(this);
  auto* holder = new QVBoxLayout(content_);
  holder->setContentsMargins(0, 0, 0, 0);
  papers_ = papers;
  objectives_ = objectives;
  // The figures are worked out now and the view built once its holder stands in the
  // panel: a view moved into another parent is styled again, whole.
  memo_ = new MemoizedBuilder<ObjectiveResults>({MemoDep::identity(papers), MemoDep::identity(objectives)},
                                                computeOf(papers, objectives), {}, this);
  memo_->contentLayout()->addWidget(content_);
  outer->addWidget(memo_);
  render(memo_->value());
}

CorrectionObjectivesPanel::~CorrectionObjectivesPanel() = default;

void CorrectionObjectivesPanel::setInputs(SharedPapers papers, SharedObjectives objectives) {
  papers_ = papers;
  objectives_ = objectives;
  memo_->setInputs({MemoDep::identity(papers), MemoDep::identity(objectives)}, computeOf(papers, objectives),
                   [this](const auto& value) { render(value); });
}

MemoizedBuilder<ObjectiveResults>::Compute CorrectionObjectivesPanel::computeOf(SharedPapers papers,
                                                                                SharedObjectives objectives) {
  return [this, papers = std::move(papers), objectives = std::move(objectives)] {
    ++computeCount_;
    if (!papers || !objectives) return ObjectiveResults{};
    return correctionObjectivesPanelAnalytics().analyze(correction::scoresOf(*papers), *objectives);
  };
}

void CorrectionObjectivesPanel::render(const MemoizedBuilder<ObjectiveResults>::Value& value) {
  if (value.get() == rendered_) return;
  rendered_ = value.get();
  delete body_;
  grid_ = nullptr;
  const bool noObjectives = !objectives_ || objectives_->empty();
  const bool noScores = !papers_ || correction::scoresOf(*papers_).empty();
  if (noObjectives || noScores) {
    const QString message = noObjectives
                                ? QStringLiteral("لم تُعرَّف أهداف تعليمية لهذا الامتحان.\nأضِفها من مصمم "
                                                 "الورقة عبر «الأهداف التعليمية».")
                                : QStringLiteral("لا توجد أوراق مُصححة بعد لعرض تحليل الأهداف.");
    auto* empty = new QWidget(content_);
    empty->setObjectName("objectivesEmpty");
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    for (const QString& line : message.split('\n')) {
      auto* t = text(line, &Tone::muted, 13, QFont::Normal, empty, "objectivesEmptyLine", 3);
      t->setAlignment(Qt::AlignHCenter);
      column->addWidget(t);
    }
    column->addStretch(1);
    body_ = empty;
    content_->layout()->addWidget(body_);
    return;
  }
  auto* scroll = new QScrollArea(content_);
  scroll->setObjectName("objectivesScroll");
  // At the size it will have: the list inside is measured at its own width first.
  scroll->setGeometry(content_->rect());
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(reviewScrollStyle());
  auto* list = new QWidget;
  auto* column = new QVBoxLayout(list);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(0);
  // The cards are made in their list where it stands: each is styled once, not again as
  // the list moves into the scroll area.
  scroll->setWidget(list);
  column->addWidget(legend(list));
  column->addSpacing(12);
  // The cards are made as they come into view.
  grid_ = new kit::LazyGrid(
      [this, results = value](int index) {
        return new ObjectiveCard((*results)[static_cast<std::size_t>(index)], grid_);
      },
      list);
  grid_->setObjectName("objectiveCards");
  // Measured on a card never shown.
  grid_->setShape(kCardRows, [this, results = value](int index, int width) {
    const ObjectiveResult& r = (*results)[static_cast<std::size_t>(index)];
    if (measure_) {
      measure_->setResult(r);
    } else {
      measure_ = std::make_unique<ObjectiveCard>(r);
      measure_->ensurePolished();
    }
    return measure_->heightForWidth(width);
  });
  std::vector<std::string> keys;
  keys.reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i)
    keys.push_back(std::to_string(i));
  grid_->setKeys(std::move(keys));
  column->addWidget(grid_);
  column->addSpacing(8);
  column->addWidget(remedialPlan(correctionObjectivesPanelAnalytics().weakObjectives(*value), list));
  column->addStretch(1);
  body_ = scroll;
  content_->layout()->addWidget(body_);
  // In sight, the cards in view are there at once, not at the next turn of the event loop.
  if (content_->isVisible()) {
    body_->show();
    content_->layout()->activate();
  }
}

void CorrectionObjectivesPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Tone::surface());
}

} // namespace veskar::review

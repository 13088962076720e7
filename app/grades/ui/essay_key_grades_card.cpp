#include "grades/ui/essay_key_grades_card.h"

#include "grades/mark_text.h"
#include "grades/ui/answer_option_circle.h"
#include "grades/ui/designer_look.h"
#include "kit/ui/elevation.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace veskar::grades {

KeyStrip::KeyStrip(const QString& label, QWidget* parent) : QWidget(parent) {
  setLayoutDirection(Qt::LeftToRight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  label_ = new QLabel(label, this);
  label_->setFixedWidth(58);
  label_->setLayoutDirection(Qt::RightToLeft);
  label_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  row_ = new QWidget;
  rowLayout_ = new QHBoxLayout(row_);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  rowLayout_->setSpacing(0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(scrollAreaStyle());
  scroll_->setWidget(row_);
  row_->setAutoFillBackground(false);
  // As high as its circles, and the scroll bar's height more only while they scroll.
  connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitHeight(); });
  layout->addWidget(label_);
  layout->addWidget(scroll_, 1);
  fitHeight();
  restyle();
}

void KeyStrip::fitHeight() {
  const int circles =
      circles_.empty() ? AnswerOptionCircle::diameter(dense_) + 4 : circles_.front()->sizeHint().height();
  // The row of circles keeps their height whatever the view's height while the bar
  // comes or goes, so they never stand lower in it.
  row_->setFixedHeight(circles);
  QScrollBar* bar = scroll_->horizontalScrollBar();
  scroll_->setFixedHeight(circles + (bar->maximum() > 0 ? bar->sizeHint().height() : 0));
}

void KeyStrip::setCircles(const QStringList& labels, int selected, bool dense) {
  if (labels == labels_ && dense == dense_ && !circles_.empty()) {
    setSelected(selected);
    return;
  }
  labels_ = labels;
  dense_ = dense;
  for (auto* circle : circles_)
    delete circle;
  circles_.clear();
  while (rowLayout_->count() > 0)
    delete rowLayout_->takeAt(0);
  for (int j = 0; j < labels.size(); ++j) {
    auto* circle = new AnswerOptionCircle(labels[j], j == selected, dense, row_);
    circle->setObjectName(QStringLiteral("keyCircle-%1").arg(j));
    connect(circle, &QAbstractButton::clicked, this, [this, j] { emit tapped(j); });
    rowLayout_->addWidget(circle);
    circles_.push_back(circle);
  }
  rowLayout_->addStretch(1);
  fitHeight();
}

void KeyStrip::setSelected(int selected) {
  for (size_t j = 0; j < circles_.size(); ++j)
    circles_[j]->setSelected(static_cast<int>(j) == selected);
}

void KeyStrip::setDimmed(bool dimmed) {
  dimmed_ = dimmed;
  if (dimmed) {
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.4);
    setGraphicsEffect(effect);
  } else {
    setGraphicsEffect(nullptr);
  }
  setAttribute(Qt::WA_TransparentForMouseEvents, dimmed);
}

void KeyStrip::restyle() {
  label_->setFont(lookFont(11));
  setTextColor(label_, faded(Look::muted(), 0.75));
}

void KeyStrip::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) restyle();
  QWidget::changeEvent(event);
}

EssayKeyRow::EssayKeyRow(const EssayKeyQuestion& question, const std::string& language, bool compact,
                         QWidget* parent)
    : QFrame(parent), question_(question), language_(language), compact_(compact) {
  setObjectName(QStringLiteral("essayKeyRow-%1").arg(question.index));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 10, 16, 10);
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  label_ = new ElidedLabel({}, this);
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  summary_ = new QLabel(this);
  summary_->setObjectName("essayKeySummary");
  top->addWidget(label_, 1);
  top->addWidget(summary_);
  column->addLayout(top);
  column->addSpacing(4);
  whole_ = new KeyStrip(QStringLiteral("للمعلم فقط"), this);
  whole_->setObjectName("essayKeyWhole");
  fraction_ = new KeyStrip(QStringLiteral("الكسر"), this);
  fraction_->setObjectName("essayKeyFraction");
  // The strips touch: each circle keeps 2 px of its box above and below, so the
  // fraction circles stand 4 px below the whole-mark circles.
  column->addWidget(whole_);
  column->addWidget(fraction_);
  connect(whole_, &KeyStrip::tapped, this, [this](int circle) {
    const double v = question_.maxMark - circle;
    emit keyMarkChosen(tapWholeMark(v, question_.keyMark, question_.maxMark));
  });
  connect(fraction_, &KeyStrip::tapped, this, [this](int circle) {
    if (circle < 0 || static_cast<size_t>(circle) >= fractions_.size()) return;
    if (const auto mark =
            tapFractionMark(fractions_[static_cast<size_t>(circle)], question_.keyMark, question_.maxMark)) {
      emit keyMarkChosen(*mark);
    }
  });
  refresh(true);
}

void EssayKeyRow::setQuestion(const EssayKeyQuestion& question, const std::string& language, bool compact) {
  const bool rebuild = question.maxMark != question_.maxMark || question.decimals != question_.decimals ||
                       language != language_ || compact != compact_;
  question_ = question;
  language_ = language;
  compact_ = compact;
  refresh(rebuild);
}

QString EssayKeyRow::digits(const std::string& text) const {
  return qs(panelDigits(text, language_));
}

QString EssayKeyRow::summaryText() const {
  return QStringLiteral("المظلل ") +
         digits(shortMark(question_.keyMark) + "/" + shortMark(question_.maxMark));
}

void EssayKeyRow::refresh(bool rebuild) {
  const KeyMarkParts parts = splitKeyMark(question_.keyMark, question_.maxMark);
  label_->setFullText(qs(question_.label));
  label_->setFont(lookFont(compact_ ? 14 : 15, QFont::DemiBold));
  setTextColor(label_, Look::text());
  summary_->setText(summaryText());
  summary_->setFont(lookFont(13, QFont::Bold));
  setTextColor(summary_, kit::wordsOf(Look::primary()));
  const bool dense = !compact_;

  const int max = static_cast<int>(question_.maxMark);
  const int wholeSelected = max - static_cast<int>(parts.whole);
  if (rebuild) {
    QStringList labels;
    for (int v = max; v >= 0; --v)
      labels << digits(std::to_string(v));
    whole_->setCircles(labels, wholeSelected, dense);
  } else {
    whole_->setSelected(wholeSelected);
  }

  fractions_ = offeredFractions(question_.decimals);
  fraction_->setVisible(!fractions_.empty());
  int fractionSelectedAt = -1;
  for (size_t j = 0; j < fractions_.size(); ++j) {
    if (fractionSelected(fractions_[j], question_.keyMark, question_.maxMark)) {
      fractionSelectedAt = static_cast<int>(j);
    }
  }
  if (rebuild) {
    QStringList labels;
    for (double f : fractions_)
      labels << digits(fractionLabel(f));
    fraction_->setCircles(labels, fractionSelectedAt, dense);
  } else {
    fraction_->setSelected(fractionSelectedAt);
  }
  fraction_->setDimmed(!parts.fractionsEnabled);
}

void EssayKeyRow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) refresh(false);
  QFrame::changeEvent(event);
}

EssayKeyGradesCard::EssayKeyGradesCard(const model::ExamSection& section, const std::string& language,
                                       bool compact, QWidget* parent)
    : QFrame(parent) {
  setObjectName("essayKeyCard-" + qs(section.id));
  kit::setThemeCard(this); // a card of the theme
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 4, 1, 4);
  column->setSpacing(0);
  setInputs(section, language, compact);
}

void EssayKeyGradesCard::setInputs(const model::ExamSection& section, const std::string& language,
                                   bool compact) {
  const auto questions = essayKeyQuestions(section);
  auto* column = static_cast<QVBoxLayout*>(layout());
  // Rows are kept while the listed questions stay the same.
  bool same = questions.size() == rows_.size();
  for (size_t i = 0; same && i < questions.size(); ++i)
    same = rows_[i]->question().index == questions[i].index;
  if (!same) {
    for (auto* row : rows_)
      delete row;
    for (auto* divider : dividers_)
      delete divider;
    rows_.clear();
    dividers_.clear();
    for (const auto& question : questions) {
      if (!rows_.empty()) {
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        dividers_.push_back(divider);
      }
      auto* row = new EssayKeyRow(question, language, compact, this);
      const std::int64_t index = question.index;
      connect(row, &EssayKeyRow::keyMarkChosen, this,
              [this, index](double mark) { emit keyGradeChanged(index, mark); });
      column->addWidget(row);
      rows_.push_back(row);
    }
  } else {
    for (size_t i = 0; i < questions.size(); ++i)
      rows_[i]->setQuestion(questions[i], language, compact);
  }
  setVisible(!questions.empty());
}

} // namespace veskar::grades

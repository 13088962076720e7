#include "library/ui/exams_grid_view.h"

#include "kit/services/app_theme.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/lazy_grid.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/responsive_context.h"
#include "library/ui/library_icons.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veskar::library {

using kit::AppTheme;
using kit::ColorScheme;

namespace {

// Drops what a layout and the layouts inside it measured.
void forgetMeasures(QLayout* layout) {
  if (layout == nullptr) return;
  layout->invalidate();
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->layout() != nullptr)
      forgetMeasures(item->layout());
    else if (item->widget() != nullptr)
      forgetMeasures(item->widget()->layout());
  }
}

constexpr int kGridSpacing = 12;
constexpr int kListSpacing = 8;

} // namespace

ExamsGridView::ExamsGridView(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName("examsGridView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  compact_ = kit::ResponsiveContext::isCompact(this);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("examsGridScroll");
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet("QScrollArea#examsGridScroll, QWidget#examsGridCards { background: transparent; }");
  // Tab goes through the cards, made as they come into view, and the list follows it: the
  // list is no stop of its own.
  scroll_->setFocusPolicy(Qt::NoFocus);
  cards_ = new kit::LazyGrid([this](int index) { return makeCard(index); });
  cards_->setObjectName("examsGridCards");
  scroll_->setWidget(cards_);
  layout->addWidget(scroll_);

  ExamCard::Params probe;
  probe.compact = true;
  measure_ = std::make_unique<ExamCard>(probe);
  measure_->setObjectName("examCardMeasure");
  measure_->ensurePolished();

  applyShape();
  showExams();
}

void ExamsGridView::setParams(Params params) {
  params_ = std::move(params);
  // Made before it stood in its window, the list takes that window's arrangement before
  // it shows the exams: a list of hundreds is never measured card by card for nothing.
  followWindow();
  showExams();
}

void ExamsGridView::followWindow() {
  const bool compact = kit::ResponsiveContext::isCompact(this);
  if (compact == compact_) return;
  // The cards made stay: the title takes its lines anew and the layout its shape.
  compact_ = compact;
  for (ExamCard* card : findChildren<ExamCard*>())
    card->setCompact(compact_);
  applyShape();
}

void ExamsGridView::scrollToTop() {
  scroll_->verticalScrollBar()->setValue(0);
}

std::optional<correction::ExamCorrectionStats> ExamsGridView::statsOf(const std::string& examId) const {
  if (const auto it = params_.stats.find(examId); it != params_.stats.end()) return it->second;
  return std::nullopt;
}

void ExamsGridView::showExams() {
  // A card whose exam, figures or drag changed is made again when next in view; the
  // others are shown as made.
  std::vector<std::string> keys;
  keys.reserve(params_.exams.size());
  for (const model::Exam& exam : params_.exams) {
    keys.push_back(exam.id);
    const auto made = madeFrom_.find(exam.id);
    if (made == madeFrom_.end()) continue;
    if (made->second.exam != exam || made->second.stats != statsOf(exam.id) ||
        made->second.drag != params_.dragEnabled) {
      cards_->forget(exam.id);
      madeFrom_.erase(made);
    }
  }

  if (empty_) {
    empty_->hide();
    empty_->deleteLater();
  }
  if (params_.exams.empty()) {
    QWidget* empty = params_.makeEmptyView ? params_.makeEmptyView() : nullptr;
    if (empty == nullptr) {
      kit::EmptyState::Params e;
      e.icon = libraryIcon(LibraryIcon::book, AppTheme::current().color(&ColorScheme::primary));
      e.title = "لا توجد امتحانات";
      empty = new kit::EmptyState(e);
      empty->setObjectName("examsGridEmpty");
    }
    empty_ = empty;
    scroll_->hide();
    layout()->addWidget(empty);
    empty->show();
  } else {
    scroll_->show();
  }
  cards_->setKeys(std::move(keys));
}

int ExamsGridView::dragImageWidth() const {
  const int listWidth = std::max(1, width());
  return compact_ ? listWidth : std::min(kTileWidth, listWidth);
}

QWidget* ExamsGridView::makeCard(int index) {
  const model::Exam& exam = params_.exams.at(static_cast<std::size_t>(index));
  ExamCard::Params card;
  card.exam = exam;
  card.onTap = [this, exam] {
    if (params_.onOpen) params_.onOpen(exam);
  };
  card.onOptions = [this, exam] {
    if (params_.onOptions) params_.onOptions(exam);
  };
  card.stats = statsOf(exam.id);
  card.compact = compact_;
  if (params_.dragEnabled) {
    ExamDragSupport drag = params_.drag;
    drag.imageWidth = dragImageWidth();
    card.drag = drag;
  }
  madeFrom_[exam.id] = CardBasis{exam, card.stats, params_.dragEnabled};
  return new ExamCard(card, cards_);
}

int ExamsGridView::cardHeightAt(int index, int width) const {
  // Only the title's lines differ between cards: their other lines are one line each. A
  // card is as high as any other whose title takes as many lines at the title's width;
  // the card is measured whole once for each such height at a width.
  kit::LineClampLabel* title = measure_->titleLabel();
  const model::Exam& exam = params_.exams.at(static_cast<std::size_t>(index));
  title->setText(QString::fromStdString(exam.name()));
  if (width != probe_.width) {
    probe_ = Probe{};
    probe_.width = width;
    // A card never shown does not hear its title change: its layouts, the title's row
    // inside the card's column too, forget what they measured.
    forgetMeasures(measure_->layout());
    const int height = measure_->heightForWidth(width);
    measure_->resize(width, std::max(height, 1));
    measure_->layout()->activate();
    probe_.titleWidth = title->width();
  }
  const int lines = title->heightForWidth(probe_.titleWidth);
  auto known = probe_.heightByTitle.find(lines);
  if (known == probe_.heightByTitle.end()) {
    forgetMeasures(measure_->layout());
    known = probe_.heightByTitle.emplace(lines, std::max(kTileHeight, measure_->heightForWidth(width))).first;
  }
  return known->second;
}

void ExamsGridView::applyShape() {
  probe_ = {};
  if (compact_) {
    cards_->setShape({.maxTileWidth = 0, .tileHeight = 0, .spacing = kListSpacing},
                     [this](int index, int width) { return cardHeightAt(index, width); });
  } else {
    cards_->setShape({.maxTileWidth = kTileWidth, .tileHeight = kTileHeight, .spacing = kGridSpacing});
  }
}

void ExamsGridView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followWindow();
  for (ExamCard* card : findChildren<ExamCard*>())
    card->setDragImageWidth(dragImageWidth());
}

int ExamsGridView::fullHeightAt(int width) const {
  if (scroll_->isHidden()) {
    if (!empty_) return 0;
    return empty_->hasHeightForWidth() ? empty_->heightForWidth(width) : empty_->sizeHint().height();
  }
  const int frame = 2 * scroll_->frameWidth();
  return cards_->heightForWidth(std::max(1, width - frame)) + frame;
}

std::vector<ExamCard*> ExamsGridView::cards() const {
  std::vector<ExamCard*> out;
  if (scroll_->isHidden()) return out;
  for (QWidget* view : cards_->views())
    if (auto* card = qobject_cast<ExamCard*>(view)) out.push_back(card);
  return out;
}

ExamCard* ExamsGridView::cardOf(const std::string& examId) const {
  if (scroll_->isHidden()) return nullptr;
  return qobject_cast<ExamCard*>(cards_->viewOf(examId));
}

} // namespace veskar::library

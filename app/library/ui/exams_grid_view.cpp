#include "library/ui/exams_grid_view.h"

#include "kit/services/app_theme.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/responsive_context.h"
#include "library/ui/library_icons.h"
#include "library/ui/tile_grid_layout.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veskar::library {

using kit::AppTheme;
using kit::ColorScheme;

ExamsGridView::ExamsGridView(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName("examsGridView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  compact_ = kit::ResponsiveContext::isCompact(this);
  rebuild();
}

void ExamsGridView::setParams(Params params) {
  params_ = std::move(params);
  rebuild();
}

void ExamsGridView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool compact = kit::ResponsiveContext::isCompact(this);
  if (compact != compact_) {
    compact_ = compact;
    rebuild();
  }
  applyWhole();
}

void ExamsGridView::setStandsWhole(bool whole) {
  if (whole == whole_) return;
  whole_ = whole;
  applyWhole();
}

void ExamsGridView::applyWhole() {
  if (scroll_ == nullptr || scroll_->widget() == nullptr) return;
  if (!whole_) {
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setMinimumHeight(0);
    return;
  }
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QWidget* cards = scroll_->widget();
  const int inner = std::max(1, scroll_->viewport()->width());
  const int h = cards->hasHeightForWidth() ? cards->heightForWidth(inner) : cards->sizeHint().height();
  const int whole = h + 2 * scroll_->frameWidth();
  if (scroll_->minimumHeight() != whole) scroll_->setMinimumHeight(whole);
}

void ExamsGridView::rebuild() {
  compact_ = kit::ResponsiveContext::isCompact(this);
  const int scrolled = scroll_ != nullptr ? scroll_->verticalScrollBar()->value() : 0;
  if (content_) {
    content_->hide();
    content_->deleteLater();
  }
  scroll_ = nullptr;

  if (params_.exams.empty()) {
    QWidget* empty = params_.makeEmptyView ? params_.makeEmptyView() : nullptr;
    if (empty == nullptr) {
      kit::EmptyState::Params e;
      e.icon = libraryIcon(LibraryIcon::book, AppTheme::current().color(&ColorScheme::primary));
      e.title = "لا توجد امتحانات";
      empty = new kit::EmptyState(e);
      empty->setObjectName("examsGridEmpty");
    }
    content_ = empty;
    layout()->addWidget(empty);
    return;
  }

  scroll_ = new QScrollArea;
  scroll_->setObjectName("examsGridScroll");
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet("QScrollArea#examsGridScroll, QWidget#examsGridCards { background: transparent; }");
  auto* cards = new QWidget;
  cards->setObjectName("examsGridCards");
  QLayout* cardLayout = nullptr;
  if (compact_) {
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    cardLayout = column;
  } else {
    cardLayout = new TileGridLayout(kTileWidth, kTileHeight, 12, cards);
  }
  for (const model::Exam& exam : params_.exams) {
    ExamCard::Params card;
    card.exam = exam;
    card.onTap = [open = params_.onOpen, exam] {
      if (open) open(exam);
    };
    card.onOptions = [options = params_.onOptions, exam] {
      if (options) options(exam);
    };
    if (const auto it = params_.stats.find(exam.id); it != params_.stats.end()) card.stats = it->second;
    card.compact = compact_;
    if (params_.dragEnabled) {
      ExamDragSupport drag = params_.drag;
      const int listWidth = std::max(1, width());
      drag.imageWidth = compact_ ? listWidth : std::min(kTileWidth, listWidth);
      card.drag = drag;
    }
    auto* view = new ExamCard(card, cards);
    if (compact_) view->setMinimumHeight(kTileHeight);
    cardLayout->addWidget(view);
  }
  if (auto* column = qobject_cast<QVBoxLayout*>(cardLayout)) column->addStretch(1);
  scroll_->setWidget(cards);
  content_ = scroll_;
  layout()->addWidget(scroll_);
  scroll_->verticalScrollBar()->setValue(scrolled);
  applyWhole();
}

std::vector<ExamCard*> ExamsGridView::cards() const {
  std::vector<ExamCard*> out;
  if (!scroll_) return out;
  for (auto* card : scroll_->widget()->findChildren<ExamCard*>(Qt::FindDirectChildrenOnly))
    out.push_back(card);
  return out;
}

ExamCard* ExamsGridView::cardOf(const std::string& examId) const {
  for (ExamCard* card : cards())
    if (card->exam().id == examId) return card;
  return nullptr;
}

} // namespace veskar::library

#include "review/ui/correction_paper_list.h"

#include "core/arabic_count.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/list_follows_width.h"
#include "model/scan/scanned_paper_status.h"
#include "review/paper_display_name.h"
#include "review/ui/correction_dialogs.h"
#include "review/ui/paper_card_delegate.h"
#include "review/ui/review_look.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::review {

using correction::PaperFilter;

namespace {

constexpr PaperFilter kFilters[] = {PaperFilter::all,     PaperFilter::review, PaperFilter::duplicate,
                                    PaperFilter::blank,   PaperFilter::failed, PaperFilter::unlinked,
                                    PaperFilter::flagged, PaperFilter::voided};

} // namespace

// --- model ---

void PaperListModel::setEntries(correction::PaperList papers, std::vector<correction::PaperEntry> entries,
                                const correction::SeatByStudentId* seats, int selectedIndex) {
  const bool sameShape = entries.size() == entries_.size() &&
                         std::equal(entries.begin(), entries.end(), entries_.begin(),
                                    [](const auto& a, const auto& b) { return a.index == b.index; });
  if (sameShape) {
    papers_ = std::move(papers);
    entries_ = std::move(entries);
    seats_ = seats ? *seats : correction::SeatByStudentId{};
    selected_ = selectedIndex;
    if (!entries_.empty()) emit dataChanged(index(0), index(static_cast<int>(entries_.size()) - 1));
    return;
  }
  beginResetModel();
  papers_ = std::move(papers);
  entries_ = std::move(entries);
  seats_ = seats ? *seats : correction::SeatByStudentId{};
  selected_ = selectedIndex;
  endResetModel();
}

int PaperListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant PaperListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(entries_.size())) return {};
  const auto& entry = entries_[static_cast<size_t>(index.row())];
  switch (role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    return qs(paperDisplayName(*entry.paper));
  case IndexRole:
    return entry.index;
  case SelectedRole:
    return entry.index == selected_;
  case SeatRole: {
    if (!entry.paper->matchedStudent) return 0;
    const auto seat = seats_.find(entry.paper->matchedStudent->id);
    return seat == seats_.end() ? 0 : seat->second;
  }
  default:
    return {};
  }
}

const veskar::model::ScannedPaper* PaperListModel::paperAt(int row) const {
  return row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(row)].paper
                                                             : nullptr;
}

int PaperListModel::paperIndexAt(int row) const {
  return row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(row)].index : -1;
}

int PaperListModel::rowOfPaper(int paperIndex) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].index == paperIndex) return static_cast<int>(i);
  }
  return -1;
}

// --- list ---

QString CorrectionPaperList::filterLabel(PaperFilter filter) {
  switch (filter) {
  case PaperFilter::all:
    return QStringLiteral("الكل");
  case PaperFilter::review:
    return QStringLiteral("تحتاج مراجعة");
  case PaperFilter::duplicate:
    return QStringLiteral("إجابات مكررة");
  case PaperFilter::blank:
    return QStringLiteral("فيها فراغ");
  case PaperFilter::failed:
    return QStringLiteral("فشلت المعالجة");
  case PaperFilter::unlinked:
    return QStringLiteral("غير مرتبط بطالب");
  case PaperFilter::flagged:
    return QStringLiteral("عليها ملاحظة");
  case PaperFilter::voided:
    return QStringLiteral("غائب / غش");
  }
  return {};
}

namespace {

// The cards as a list the keyboard can go through: Enter and Space choose the card that
// has the focus; beside the paper, the arrow keys, Home, End and the page keys choose the
// card they land on too (in the papers sheet, where a choice closes the sheet, they only
// move through the cards).
class PaperListCardsView : public QListView {
public:
  using QListView::QListView;
  std::function<void(const QModelIndex&)> onKeyChoice;
  bool movesChoose = true;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    const QModelIndex now = currentIndex();
    const int key = event->key();
    const bool choose = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (onKeyChoice && now.isValid() && (choose || (movesChoose && now != before))) onKeyChoice(now);
  }
};

// The list's cards: each row of `model` drawn by the paper card delegate, with the
// delete zone when `deletable`.
PaperListCardsView* cardView(QWidget* parent, PaperListModel* model, bool deletable,
                             PaperCardDelegate** made) {
  auto* view = new PaperListCardsView(parent);
  view->setModel(model);
  auto* delegate = new PaperCardDelegate(
      [model, deletable](const QModelIndex& index) {
        PaperCardData data;
        data.paper = model->paperAt(index.row());
        const int seat = index.data(PaperListModel::SeatRole).toInt();
        if (seat > 0) data.seatNumber = seat;
        data.deletable = deletable && !model->isKeyRow(index.row());
        return data;
      },
      view);
  view->setItemDelegate(delegate);
  if (made) *made = delegate;
  view->setFrameShape(QFrame::NoFrame);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  kit::layOutRowsOnWidthChange(view); // card heights follow the width, beside the bar too
  view->setMouseTracking(true);
  view->setStyleSheet(
      QStringLiteral("QListView{background:transparent;}QListView::item{background:transparent;}"));
  return view;
}

} // namespace

CorrectionPaperList::CorrectionPaperList(Callbacks callbacks, bool compact, QWidget* parent)
    : QFrame(parent), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("correctionPaperList"));
  setProperty("compact", compact);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pinned_ = new QFrame(this);
  pinned_->setObjectName(QStringLiteral("pinnedKeyBlock"));
  pinned_->setStyleSheet(QStringLiteral("#pinnedKeyBlock{background:%1;border-bottom:1px solid %2;}")
                             .arg(faded(ReviewLook::primaryContainer(), 0.22).name(QColor::HexArgb),
                                  ReviewLook::outline().name()));
  auto* pinnedLayout = new QVBoxLayout(pinned_);
  pinnedLayout->setContentsMargins(4, 6, 4, 4);
  auto* pinnedHead = new QHBoxLayout;
  auto* keyIcon = new QLabel(pinned_);
  keyIcon->setPixmap(kit::icon("vpn_key", ReviewLook::primary()).pixmap(16, 16));
  pinnedHead->addWidget(keyIcon);
  auto* pinnedTitle = textLabel(QStringLiteral("ورقة مفتاح الإجابة"), 13, QFont::Bold, pinned_);
  setLabelColor(pinnedTitle,
                kit::wordsOf(ReviewLook::primary(), faded(ReviewLook::primaryContainer(), 0.22)));
  pinnedHead->addWidget(pinnedTitle, 1);
  pinnedLayout->addLayout(pinnedHead);
  pinnedModel_ = new PaperListModel(this);
  pinnedView_ = cardView(pinned_, pinnedModel_, false, nullptr);
  pinnedView_->setObjectName(QStringLiteral("pinnedKeyCard"));
  pinnedView_->setFixedHeight(80);
  pinnedView_->setSelectionMode(QAbstractItemView::NoSelection);
  pinnedView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pinnedLayout->addWidget(pinnedView_);
  connect(pinnedView_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (callbacks_.onSelect) callbacks_.onSelect(pinnedModel_->paperIndexAt(index.row()));
  });
  static_cast<PaperListCardsView*>(pinnedView_)->onKeyChoice = [this](const QModelIndex& index) {
    if (!updating_ && callbacks_.onSelect) callbacks_.onSelect(pinnedModel_->paperIndexAt(index.row()));
  };
  layout->addWidget(pinned_);

  toolbar_ = new QStackedWidget(this);
  toolbar_->setFixedHeight(44);
  auto* closedBar = new QWidget(toolbar_);
  auto* closedLayout = new QHBoxLayout(closedBar);
  closedLayout->setContentsMargins(12, 0, 6, 0);
  // One line, cut with "…" where the bar is too narrow for it.
  count_ = new kit::LineClampLabel(QString(), 1, closedBar);
  count_->setFont(reviewFont(12));
  count_->setObjectName(QStringLiteral("paperCount"));
  count_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setLabelColor(count_, ReviewLook::muted());
  closedLayout->addWidget(count_, 1, Qt::AlignVCenter);
  auto* searchButton = new QToolButton(closedBar);
  searchButton->setObjectName(QStringLiteral("paperSearchOpen"));
  searchButton->setToolTip(QStringLiteral("بحث"));
  searchButton->setAutoRaise(true);
  searchButton->setIcon(kit::icon("search", ReviewLook::text()));
  connect(searchButton, &QToolButton::clicked, this, &CorrectionPaperList::openSearch);
  closedLayout->addWidget(searchButton);
  toolbar_->addWidget(closedBar);
  auto* openBar = new QWidget(toolbar_);
  auto* openLayout = new QHBoxLayout(openBar);
  openLayout->setContentsMargins(8, 4, 6, 4);
  search_ = new QLineEdit(openBar);
  search_->setObjectName(QStringLiteral("paperSearchField"));
  search_->setPlaceholderText(QStringLiteral("ابحث بالاسم أو رقم الهوية أو رقم الجلوس"));
  // A dense field: the theme's padding would leave too little of its 36 px for letters.
  search_->setStyleSheet(QStringLiteral("QLineEdit{padding:4px 10px;}QLineEdit:focus{padding:3px 9px;}"));
  search_->addAction(kit::icon("search", ReviewLook::muted()), QLineEdit::LeadingPosition);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!updating_) setQuery(text);
  });
  openLayout->addWidget(search_, 1);
  auto* closeButton = new QToolButton(openBar);
  closeButton->setObjectName(QStringLiteral("paperSearchClose"));
  closeButton->setToolTip(QStringLiteral("إغلاق البحث"));
  closeButton->setAutoRaise(true);
  closeButton->setIcon(kit::icon("close", ReviewLook::text()));
  connect(closeButton, &QToolButton::clicked, this, &CorrectionPaperList::closeSearch);
  openLayout->addWidget(closeButton);
  toolbar_->addWidget(openBar);
  layout->addWidget(toolbar_);

  filterBox_ = new QFrame(this);
  filterBox_->setObjectName(QStringLiteral("paperFilterBox"));
  filterBox_->setStyleSheet(QStringLiteral("#paperFilterBox{border:1px solid %1;border-radius:10px;}")
                                .arg(ReviewLook::outline().name()));
  auto* filterLayout = new QHBoxLayout(filterBox_);
  filterLayout->setContentsMargins(8, 2, 8, 2);
  auto* filterIcon = new QLabel(filterBox_);
  filterIcon->setPixmap(kit::icon("filter_list", ReviewLook::muted()).pixmap(16, 16));
  filterLayout->addWidget(filterIcon);
  filterMenu_ = new QComboBox(filterBox_);
  filterMenu_->setObjectName(QStringLiteral("paperFilterMenu"));
  filterMenu_->setFrame(false);
  // A dense drop-down on the box's own surface: the box draws the outline. The arrow is
  // the top border of an empty box whose sides take the surface colour.
  filterMenu_->setStyleSheet(
      QStringLiteral("QComboBox,QComboBox:focus{background:transparent;border:none;padding:4px 6px;}"
                     "QComboBox::down-arrow{image:none;width:0px;height:0px;border-left:5px solid %2;"
                     "border-right:5px solid %2;border-top:6px solid %1;border-bottom:none;}")
          .arg(ReviewLook::muted().name(), ReviewLook::surface().name()));
  connect(filterMenu_, &QComboBox::activated, this,
          [this](int item) { setFilter(static_cast<PaperFilter>(filterMenu_->itemData(item).toInt())); });
  filterLayout->addWidget(filterMenu_, 1);
  auto* filterWrap = new QWidget(this);
  auto* wrapLayout = new QVBoxLayout(filterWrap);
  wrapLayout->setContentsMargins(8, 0, 8, 6);
  wrapLayout->addWidget(filterBox_);
  layout->addWidget(filterWrap);
  filterWrap_ = filterWrap;

  body_ = new QStackedWidget(this);
  model_ = new PaperListModel(this);
  PaperCardDelegate* delegate = nullptr;
  view_ = cardView(body_, model_, true, &delegate);
  delegate_ = delegate;
  view_->setObjectName(QStringLiteral("paperCards"));
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (delegate_->takeDeleteClick(index)) return; // a delete, not a choice
    if (!updating_ && callbacks_.onSelect) callbacks_.onSelect(model_->paperIndexAt(index.row()));
  });
  static_cast<PaperListCardsView*>(view_)->movesChoose = !compact;
  static_cast<PaperListCardsView*>(pinnedView_)->movesChoose = !compact;
  static_cast<PaperListCardsView*>(view_)->onKeyChoice = [this](const QModelIndex& index) {
    if (!updating_ && callbacks_.onSelect) callbacks_.onSelect(model_->paperIndexAt(index.row()));
  };
  connect(delegate, &PaperCardDelegate::deleteRequested, this,
          [this](const QModelIndex& index) { askDelete(model_->paperIndexAt(index.row())); });
  body_->addWidget(view_);
  empty_ = textLabel(QStringLiteral("لا توجد أوراق مطابقة"), 13, QFont::Normal, body_);
  empty_->setObjectName(QStringLiteral("paperListEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  setLabelColor(empty_, ReviewLook::muted());
  body_->addWidget(empty_);
  layout->addWidget(body_, 1);
  rebuild();
}

void CorrectionPaperList::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ReviewLook::surface());
}

void CorrectionPaperList::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (keyFitsAboveCards() == keyAmongCards_) rebuild();
}

// Whether a card's height is left for the cards below the key's block, the count line and
// the filter.
bool CorrectionPaperList::keyFitsAboveCards() const {
  const int heads = pinned_->sizeHint().height() + toolbar_->height() +
                    (searchOpen_ ? 0 : filterWrap_->sizeHint().height());
  return height() - heads >= pinnedView_->height();
}

void CorrectionPaperList::setPapers(correction::PaperList papers, int selectedIndex,
                                    correction::SeatByStudentId seats) {
  papers_ = std::move(papers);
  selectedIndex_ = selectedIndex;
  seats_ = std::move(seats);
  rebuild();
}

void CorrectionPaperList::setFilter(PaperFilter filter) {
  filter_ = filter;
  rebuild();
}

void CorrectionPaperList::openSearch() {
  searchOpen_ = true;
  rebuild();
  search_->setFocus();
}

void CorrectionPaperList::closeSearch() {
  searchOpen_ = false;
  query_.clear();
  updating_ = true;
  search_->clear();
  updating_ = false;
  rebuild();
}

void CorrectionPaperList::setQuery(const QString& query) {
  query_ = utf8(query);
  if (search_->text() != query) {
    updating_ = true;
    search_->setText(query);
    updating_ = false;
  }
  rebuild();
}

QString CorrectionPaperList::countText() const {
  return count_->text();
}

void CorrectionPaperList::rebuildFilterMenu() {
  const int pinned = correction::pinnedKeyIndex(papers_);
  const auto counts = correction::filterCountsOf(correction::listablePapers(papers_, pinned));
  filterMenu_->clear();
  for (PaperFilter f : kFilters) {
    const int n = counts.count(f) ? counts.at(f) : 0;
    if (f != PaperFilter::all && n < 1 && f != filter_) continue;
    const QString label =
        f == PaperFilter::all ? filterLabel(f) : filterLabel(f) + QStringLiteral(" (%1)").arg(n);
    filterMenu_->addItem(label, static_cast<int>(f));
    if (f == filter_) filterMenu_->setCurrentIndex(filterMenu_->count() - 1);
  }
}

void CorrectionPaperList::rebuild() {
  updating_ = true;
  const int pinned = correction::pinnedKeyIndex(papers_);
  const auto listable = correction::listablePapers(papers_, pinned);
  auto entries = correction::filteredPaperEntries(papers_, pinned, filter_, query_, seats_);
  const bool empty = entries.empty();
  // Only a list laid out knows whether its key fits above its cards.
  if (testAttribute(Qt::WA_Resized)) keyAmongCards_ = !keyFitsAboveCards();
  const bool keyLeads = keyAmongCards_ && pinned >= 0 && !empty;
  if (keyLeads) entries.insert(entries.begin(), {pinned, &papers_[static_cast<size_t>(pinned)]});

  pinned_->setVisible(pinned >= 0 && !keyLeads);
  if (pinned >= 0) {
    pinnedModel_->setEntries(papers_, {{pinned, &papers_[static_cast<size_t>(pinned)]}}, &seats_,
                             selectedIndex_);
    // Outlined like any card while it is the paper shown; a tap still only reports it.
    if (pinned == selectedIndex_)
      pinnedView_->selectionModel()->select(pinnedModel_->index(0), QItemSelectionModel::ClearAndSelect);
    else
      pinnedView_->selectionModel()->clearSelection();
    // The key card is as tall as its counts need.
    const int height = pinnedView_->sizeHintForRow(0);
    if (height > 0) pinnedView_->setFixedHeight(height + 2);
  } else {
    pinnedModel_->setEntries({}, {}, nullptr, -1);
  }

  if (filter_ == PaperFilter::all) {
    count_->setText(
        QString::fromStdString(countedNoun(static_cast<std::int64_t>(listable.size()), nouns::paper)));
  } else {
    int matching = 0;
    for (const auto* p : listable) {
      if (correction::matchesPaperFilter(*p, filter_) && correction::matchesPaperQuery(*p, query_, seats_))
        ++matching;
    }
    // The count over the total reads from the left inside the Arabic line.
    count_->setText(kit::ltrRun(QStringLiteral("%1 / %2").arg(matching).arg(listable.size())) +
                    QStringLiteral(" · ") + filterLabel(filter_));
  }
  toolbar_->setCurrentIndex(searchOpen_ ? 1 : 0);
  filterWrap_->setVisible(!searchOpen_);
  rebuildFilterMenu();

  const int scroll = view_->verticalScrollBar()->value();
  model_->setKeyIndex(keyLeads ? pinned : -1);
  model_->setEntries(papers_, std::move(entries), &seats_, selectedIndex_);
  body_->setCurrentIndex(empty ? 1 : 0);
  const int row = model_->rowOfPaper(selectedIndex_);
  if (row >= 0) {
    view_->setCurrentIndex(model_->index(row));
  } else {
    view_->clearSelection();
    view_->setCurrentIndex({});
  }
  view_->verticalScrollBar()->setValue(scroll);
  view_->viewport()->update();
  pinnedView_->viewport()->update();
  updating_ = false;
}

void CorrectionPaperList::askDelete(int paperIndex) {
  if (paperIndex < 0 || paperIndex >= static_cast<int>(papers_.size())) return;
  QPointer<CorrectionPaperList> self(this);
  const veskar::model::ScannedPaper paper = papers_[static_cast<size_t>(paperIndex)];
  confirmDeletePaper(this, &paper, [self, paperIndex](bool yes) {
    if (yes && self && self->callbacks_.onDelete) self->callbacks_.onDelete(paperIndex);
  });
}

} // namespace veskar::review

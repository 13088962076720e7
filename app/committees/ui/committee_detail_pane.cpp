#include "committees/ui/committee_detail_pane.h"

#include "committees/committee_dialog_rules.h"
#include "committees/committee_rules.h"
#include "committees/ui/committee_filter_box.h"
#include "committees/ui/committee_member_rows.h"
#include "core/arabic_count.h"
#include "core/bidi.h"
#include "core/gcc_string_warnings.h"
#include "core/text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_focus.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/elided_combo_box.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/font_scale.h"
#include "kit/ui/keys_lists.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/list_follows_width.h"
#include "kit/ui/search_field.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/theme_look.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::committees {
namespace {

QString committeeDetailPaneQs(const std::string& s) {
  return QString::fromStdString(s);
}

// A step of the pager: a symbol with its tooltip.
QToolButton* stepButton(const QIcon& icon, const QString& tip, const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(icon);
  b->setIconSize(QSize(20, 20));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setObjectName(name);
  b->setProperty("variant", "text");
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

// `child` at most the readable width wide, at the start of the space it is given and as
// high as that space (its list fills the height).
QWidget* readable(QWidget* child, QWidget* parent) {
  auto* holder = new QWidget(parent);
  holder->setObjectName("readableHolder");
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  child->setParent(holder);
  child->setMaximumWidth(CommitteeDetailPane::kReadableWidth);
  row->addWidget(child, 1);
  row->addStretch(0);
  return holder;
}

// The rows' move buttons (a round outline that turns primary with the focus) and the
// page-size selector (a compact drop-down: no fill and no outline), in the theme's
// colours.
QString committeeDetailPaneStyle() {
  const kit::AppTheme& theme = kit::AppTheme::current();
  const QColor primary = theme.color(&kit::ColorScheme::primary);
  return QStringLiteral(
             "QToolButton#memberMove { background: transparent; border: 1px solid %1; border-radius: 14px; "
             "margin: 2px; padding: 0px; }"
             "QToolButton#memberMove:hover { background: %2; }"
             "QToolButton#memberMove:focus { border: 2px solid %3; }"
             "QComboBox#pageSize { background: transparent; border: none; border-radius: 8px; "
             "padding: 4px 8px; }"
             "QComboBox#pageSize:hover { background: %2; }"
             "QComboBox#pageSize:focus { border: none; background: %4; padding: 4px 8px; }"
             "QComboBox#pageSize::drop-down { width: 20px; border: none; background: transparent; }"
             "QComboBox#pageSize::down-arrow { image: none; width: 0px; height: 0px; border: none; }")
      .arg(kit::cssColor(theme.color(&kit::ColorScheme::outline)), kit::cssColor(kit::faded(primary, 0.08)),
           kit::cssColor(primary), kit::cssColor(kit::faded(primary, 0.14)));
}

} // namespace

QColor occupancyColor(const QWidget* widget, int assigned, long long capacity) {
  const QPalette& p = widget->palette();
  switch (occupancyTone(assigned, capacity)) {
  case OccupancyTone::error:
    return kit::AppColors::errorOf(p);
  case OccupancyTone::success:
    return kit::AppColors::successOf(p);
  case OccupancyTone::warning:
    break;
  }
  return kit::AppColors::warningOf(p);
}

CommitteeDetailPane::CommitteeDetailPane(const model::OrgStructure& structure, Actions actions,
                                         QWidget* parent)
    : QWidget(parent), structure_(structure), actions_(std::move(actions)) {
  setObjectName("committeeDetailPane");
  // The pane scrolls whole only in a window too low for it (see fitRoom).
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("detailScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("#detailScroll, #detailContent { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll_);
  content_ = new QWidget;
  content_->setObjectName("detailContent");
  auto* column = new QVBoxLayout(content_);
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  // A long name wraps onto a second line and is then cut with "…", the details onto one
  // line: neither holds the pane wider than the window.
  name_ = new kit::LineClampLabel({}, 2, this);
  name_->setObjectName("detailName");
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont f = name_->font();
  f.setBold(true);
  f = kit::scaledFont(f, 1.3);
  name_->setFont(f);
  details_ = new kit::LineClampLabel({}, 1, this);
  details_->setObjectName("detailDetails");
  details_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titles->addWidget(name_);
  titles->addWidget(details_);
  header->addLayout(titles, 1);
  occupancy_ = new QLabel(this);
  occupancy_->setObjectName("detailOccupancy");
  header->addWidget(occupancy_);
  const kit::AppTheme& theme = kit::AppTheme::current();
  auto* edit = new QToolButton(this);
  edit->setObjectName("detailEdit");
  edit->setIcon(kit::icon("edit", theme.color(&kit::ColorScheme::primary)));
  edit->setIconSize(QSize(20, 20));
  edit->setToolTip(QStringLiteral("تعديل اللجنة"));
  edit->setAccessibleName(QStringLiteral("تعديل اللجنة"));
  edit->setProperty("variant", "text");
  connect(edit, &QToolButton::clicked, this, [this] {
    if (actions_.onEdit) actions_.onEdit();
  });
  header->addWidget(edit);
  auto* more = new QToolButton(this);
  more->setObjectName("detailActions");
  more->setIcon(kit::icon("more_vert", theme.color(&kit::ColorScheme::onSurfaceVariant)));
  more->setIconSize(QSize(20, 20));
  more->setToolTip(QStringLiteral("إجراءات اللجنة"));
  more->setProperty("variant", "text");
  more->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(more);
  menu->addAction(QStringLiteral("توزيع طلاب المنازل هنا"), this,
                  [this] {
                    if (actions_.onHomeStudy) actions_.onHomeStudy();
                  })
      ->setObjectName("detailHomeStudy");
  menu->addAction(QStringLiteral("حذف اللجنة"), this,
                  [this] {
                    if (actions_.onDelete) actions_.onDelete();
                  })
      ->setObjectName("detailDelete");
  more->setMenu(menu);
  header->addWidget(more);
  column->addLayout(header);
  // The composition: a bar of the groups' shares that opens the per-group cells.
  compositionToggle_ = new QPushButton(this);
  compositionToggle_->setObjectName("compositionToggle");
  compositionToggle_->setFlat(true);
  compositionToggle_->setStyleSheet(
      QStringLiteral(
          "#compositionToggle { background: transparent; border: 1px solid %1; border-radius: 8px; }")
          .arg(palette().color(QPalette::Mid).name()));
  compositionToggle_->setMinimumHeight(30);
  compositionToggle_->setCursor(Qt::PointingHandCursor);
  auto* toggleRow = new QHBoxLayout(compositionToggle_);
  toggleRow->setContentsMargins(8, 4, 8, 4);
  compositionBar_ = new CompositionBar(compositionToggle_);
  compositionText_ = new QLabel(compositionToggle_);
  compositionText_->setObjectName("compositionText");
  toggleRow->addWidget(compositionBar_, 1);
  toggleRow->addWidget(compositionText_);
  column->addWidget(compositionToggle_);
  compositionDetails_ = new QWidget(this);
  compositionDetails_->setObjectName("compositionDetails");
  new kit::FlowLayout(compositionDetails_, 22, 4);
  column->addWidget(compositionDetails_);
  auto* divider = new QFrame(this);
  divider->setObjectName("detailDivider");
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);
  connect(compositionToggle_, &QPushButton::clicked, this, [this] {
    compositionExpanded_ = !compositionExpanded_;
    showComposition();
    fitRoom();
  });

  body_ = new QStackedWidget(this);
  kit::EmptyState::Params empty;
  empty.icon = kit::icon("event_seat", theme.color(&kit::ColorScheme::primary));
  empty.title = QStringLiteral("لا يوجد طلاب موزعون في هذه اللجنة");
  empty.message = QStringLiteral("استخدم «إسناد الطلاب» في الأعلى لتوزيعهم");
  auto* emptyState = new kit::EmptyState(empty, body_);
  emptyState->setObjectName("detailEmpty");
  body_->addWidget(emptyState);

  // The toolbar, the list and the pager keep a readable width at the top start.
  auto* rosterColumn = new QWidget;
  rosterColumn->setObjectName("rosterColumn");
  auto* rc = new QVBoxLayout(rosterColumn);
  rc->setContentsMargins(0, 0, 0, 0);
  search_ = new kit::SearchField("search", QStringLiteral("بحث بالاسم أو الرقم"), QStringLiteral("مسح البحث"),
                                 rosterColumn);
  search_->setObjectName("memberSearch");
  rc->addWidget(search_);
  // One line, or the grade filter above the other two where the line is too narrow.
  filterLine_ = new QBoxLayout(QBoxLayout::LeftToRight);
  filterLine_->setSpacing(8);
  auto* filters = new QHBoxLayout;
  filters->setSpacing(8);
  grade_ = new kit::ElidedComboBox(rosterColumn);
  grade_->setObjectName("gradeFilter");
  grade_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  grade_->setMinimumContentsLength(8);
  attendanceBox_ = new kit::SegmentedControl(
      {{static_cast<int>(CommitteeAttendance::all), QStringLiteral("الكل"), QStringLiteral("attendanceAll")},
       {static_cast<int>(CommitteeAttendance::present), QStringLiteral("حضوري"),
        QStringLiteral("attendancePresent")},
       {static_cast<int>(CommitteeAttendance::external), QStringLiteral("منازل"),
        QStringLiteral("attendanceExternal")}},
      static_cast<int>(CommitteeAttendance::all), rosterColumn);
  attendanceBox_->setObjectName("attendanceFilter");
  pageSizeBox_ = new CompactDropDown(rosterColumn);
  pageSizeBox_->setObjectName("pageSize");
  pageSizeBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  pageSizeBox_->addItem(QStringLiteral("٥٠ / صفحة"), 50);
  pageSizeBox_->addItem(QStringLiteral("١٠٠ / صفحة"), 100);
  pageSizeBox_->addItem(QStringLiteral("الكل"), -1);
  filterLine_->addWidget(grade_, 1);
  filters->addWidget(attendanceBox_);
  filters->addWidget(pageSizeBox_);
  filters->addStretch(0);
  filterLine_->addLayout(filters);
  rc->addLayout(filterLine_);
  matching_ = new QLabel(rosterColumn);
  matching_->setObjectName("matchingLine");
  rc->addWidget(matching_);
  list_ = new QListView(rosterColumn);
  list_->setObjectName("memberList");
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A row is chosen by nothing (its move button moves its student): the keys on a row's
  // button light no row.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setMouseTracking(true);
  // The rows are as wide as the list, also after the window narrows.
  kit::layOutRowsOnWidthChange(list_);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list is one stop of the keys, on a row's move button: the arrows go from row to
  // row, making the buttons of the rows they reach and bringing them into view.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setItemDelegate(new MemberRowDelegate(list_));
  model_ = new MemberListModel(list_);
  list_->setModel(model_);
  // What the rows tell the keys is read from the list alone: it may be asked while the
  // pane goes.
  kit::markKeysList(list_,
                    {.count = [list = list_] { return list->model()->rowCount(); },
                     .itemAt = [list = list_](int row) -> QWidget* {
                       // (A button of rows gone may wait hidden to be deleted.)
                       for (QObject* child : list->viewport()->children())
                         if (child->objectName() == "memberMove" && child->property("memberRow") == row &&
                             !static_cast<QWidget*>(child)->isHidden())
                           return static_cast<QWidget*>(child);
                       return nullptr;
                     },
                     .make = [this](int row) -> QWidget* {
                       QToolButton* move = moveButton(row);
                       list_->scrollTo(model_->index(row, 0));
                       return move;
                     },
                     .indexOf =
                         [](const QWidget* w) {
                           return w->objectName() == "memberMove" ? w->property("memberRow").toInt() : -1;
                         }});
  rc->addWidget(list_, 1);
  noMatch_ = new QLabel(QStringLiteral("لا يوجد طالب مطابق في هذه اللجنة"), rosterColumn);
  noMatch_->setObjectName("noMatch");
  noMatch_->setProperty("textStyle", "bodySmall");
  noMatch_->setAlignment(Qt::AlignCenter);
  rc->addWidget(noMatch_, 1);
  pager_ = buildPager(rosterColumn);
  rc->addWidget(pager_);
  auto* roster = readable(rosterColumn, body_);
  body_->addWidget(roster);
  column->addWidget(body_, 1);
  scroll_->setWidget(content_);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::string q = trimmed(text.toStdString());
    if (q == query_) return;
    query_ = q;
    page_ = 0;
    showRoster();
  });
  connect(grade_, &QComboBox::currentIndexChanged, this, [this](int) {
    if (filling_) return;
    const QVariant v = grade_->currentData();
    gradeId_ = v.isValid() ? std::optional<std::string>(v.toString().toStdString()) : std::nullopt;
    page_ = 0;
    showRoster();
  });
  connect(attendanceBox_, &kit::SegmentedControl::chosen, this, [this](int value) {
    attendance_ = static_cast<CommitteeAttendance>(value);
    page_ = 0;
    showRoster();
  });
  connect(pageSizeBox_, &QComboBox::currentIndexChanged, this, [this](int) {
    if (filling_) return;
    pageSize_ = pageSizeBox_->currentData().toInt();
    page_ = 0;
    showRoster();
  });
  // The rows that scroll into view, in the list or with the whole pane, get their buttons.
  for (QWidget* watched : {static_cast<QWidget*>(list_), list_->viewport(), scroll_->viewport()})
    watched->installEventFilter(this);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncMoveButtons(); });
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncMoveButtons(); });
  connect(first_, &QToolButton::clicked, this, [this] { setPage(0); });
  connect(previous_, &QToolButton::clicked, this, [this] { setPage(page_ - 1); });
  connect(next_, &QToolButton::clicked, this, [this] { setPage(page_ + 1); });
  connect(last_, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
}

QWidget* CommitteeDetailPane::buildPager(QWidget* parent) {
  auto* pager = new QWidget(parent);
  pager->setObjectName("pager");
  // The range and the steps on one line, or the range above where they do not fit.
  auto* pl = new QBoxLayout(QBoxLayout::LeftToRight, pager);
  pagerLine_ = pl;
  pl->setContentsMargins(0, 4, 0, 4);
  range_ = new QLabel(pager);
  range_->setObjectName("pagerRange");
  pl->addWidget(range_, 1);
  // The steps in a rounded box, in reading order: the first page's at the start, each
  // chevron pointing the way it goes.
  auto* box = new QFrame(pager);
  box->setObjectName("pagerBox");
  box->setStyleSheet(QStringLiteral("#pagerBox { border: 1px solid %1; border-radius: 10px; }")
                         .arg(kit::cssColor(kit::faded(palette().color(QPalette::Mid), 0.6))));
  auto* steps = new QHBoxLayout(box);
  steps->setContentsMargins(4, 2, 4, 2);
  steps->setSpacing(2);
  const QColor tint = palette().color(QPalette::Highlight);
  first_ = stepButton(kit::doubleChevronIcon(kit::Heading::back, tint, this), QStringLiteral("الأولى"),
                      "pagerFirst", box);
  previous_ = stepButton(kit::chevronIcon(kit::Heading::back, tint, this), QStringLiteral("السابقة"),
                         "pagerPrevious", box);
  pageMenu_ =
      stepButton(kit::icon("arrow_drop_down", tint), QStringLiteral("الانتقال إلى صفحة"), "pagerMenu", box);
  pageMenu_->setPopupMode(QToolButton::InstantPopup);
  pageMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The arrow after the text: a button's symbol stands before its text in its own
  // direction, so the button is laid out the other way.
  pageMenu_->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
  QFont semiBold = pageMenu_->font();
  semiBold.setWeight(QFont::DemiBold);
  pageMenu_->setFont(semiBold);
  next_ = stepButton(kit::chevronIcon(kit::Heading::onward, tint, this), QStringLiteral("التالية"),
                     "pagerNext", box);
  last_ = stepButton(kit::doubleChevronIcon(kit::Heading::onward, tint, this), QStringLiteral("الأخيرة"),
                     "pagerLast", box);
  for (QToolButton* b : {first_, previous_, pageMenu_, next_, last_})
    steps->addWidget(b);
  pl->addWidget(box, 0, Qt::AlignTrailing | Qt::AlignVCenter);
  pagerBox_ = box;
  return pager;
}

void CommitteeDetailPane::setCommittee(const model::Committee& committee, int assignedCount,
                                       std::vector<GroupCount> composition,
                                       std::vector<CommitteeMember> members) {
  const bool same = committee.id == committee_.id;
  const int scrolled = list_->verticalScrollBar()->value();
  const int paneScrolled = scroll_->verticalScrollBar()->value();
  if (!same) {
    page_ = 0;
    gradeId_.reset();
    attendance_ = CommitteeAttendance::all;
    if (!query_.empty() || !search_->text().isEmpty()) {
      query_.clear();
      const QSignalBlocker block(search_);
      search_->clear();
    }
  }
  committee_ = committee;
  assigned_ = assignedCount;
  composition_ = std::move(composition);
  members_ = std::move(members);
  rebuild();
  // The same committee after a change keeps the place in its member list.
  if (same) {
    list_->verticalScrollBar()->setValue(scrolled);
    scroll_->verticalScrollBar()->setValue(paneScrolled);
  }
}

int CommitteeDetailPane::pageCount() const {
  const int size = pageSize_ == -1 ? static_cast<int>(filtered_.size()) : pageSize_;
  if (filtered_.empty() || size <= 0) return 1;
  return (static_cast<int>(filtered_.size()) + size - 1) / size;
}

const std::vector<CommitteeMember>& CommitteeDetailPane::shown() const {
  return model_->members();
}

void CommitteeDetailPane::setPage(int page) {
  page_ = page;
  showRoster();
}

bool CommitteeDetailPane::eventFilter(QObject* watched, QEvent* event) {
  // A move button that takes the focus brings its row into view.
  if (event->type() == QEvent::FocusIn && watched->objectName() == "memberMove")
    list_->scrollTo(model_->index(watched->property("memberRow").toInt(), 0));
  // The list growing, shrinking or moving within the pane (the composition opened or
  // closed, the filters wrapped) brings other rows into view: they get their buttons.
  if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
      (watched == list_->viewport() || watched == list_ || watched == scroll_->viewport()))
    syncMoveButtons();
  return QWidget::eventFilter(watched, event);
}

void CommitteeDetailPane::rebuild() {
  if (const QString look = committeeDetailPaneStyle(); styleSheet() != look) setStyleSheet(look);
  name_->setText(committeeDetailPaneQs(committee_.name));
  std::vector<std::string> parts;
  // The room and the supervisor as typed ("B-12.", "Mr. Smith Jr."), each in its own direction.
  if (!committee_.room.empty()) parts.push_back("القاعة: " + mixedRun(committee_.room));
  if (committee_.supervisor && !committee_.supervisor->empty())
    parts.push_back("المراقب: " + mixedRun(*committee_.supervisor));
  std::string details;
  for (const auto& p : parts)
    details += (details.empty() ? "" : " • ") + p;
  details_->setText(committeeDetailPaneQs(details));
  details_->setVisible(!details.empty());
  occupancy_->setText(
      committeeDetailPaneQs(ltrRun(std::to_string(assigned_) + " / " + std::to_string(committee_.capacity))));
  occupancy_->setStyleSheet(
      QStringLiteral("font-weight: bold; color: %1")
          .arg(kit::wordsOf(occupancyColor(this, assigned_, committee_.capacity)).name()));
  showComposition();

  // Filters (rebuilt without firing their own handlers).
  filling_ = true;
  grade_->clear();
  const std::size_t tiers = structure_.tiers.size();
  grade_->addItem(committeeDetailPaneQs(
      "كل " + (tiers >= 2 ? mixedRun(structure_.tiers[tiers - 2].plural) : std::string())));
  for (const auto& c : composition_)
    grade_->addItem(committeeDetailPaneQs(mixedRun(c.label) + " — " + std::to_string(c.count) + " (" +
                                          std::to_string(committeePercent(c.count, assigned_)) + "٪)"),
                    committeeDetailPaneQs(c.groupId));
  const int gradeIndex = gradeId_ ? grade_->findData(committeeDetailPaneQs(*gradeId_)) : 0;
  grade_->setCurrentIndex(std::max(gradeIndex, 0));
  attendanceBox_->setSelected(static_cast<int>(attendance_));
  pageSizeBox_->setCurrentIndex(pageSizeBox_->findData(pageSize_));
  filling_ = false;
  showRoster();
}

void CommitteeDetailPane::showComposition() {
  std::vector<GroupCount> kept;
  for (const auto& c : composition_)
    if (c.count > 0) kept.push_back(c);
  compositionToggle_->setVisible(!kept.empty());
  compositionBar_->setCounts(kept);
  compositionText_->setText(
      committeeDetailPaneQs(countedNoun(static_cast<std::int64_t>(kept.size()), nouns::klass) + " ") +
      (compositionExpanded_ ? QStringLiteral("▲") : QStringLiteral("▼")));
  QLayout* cells = compositionDetails_->layout();
  while (QLayoutItem* item = cells->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The cells are made only while they show.
  if (compositionExpanded_) {
    for (const auto& c : kept) {
      auto* cell = new QWidget(compositionDetails_);
      cell->setObjectName("compositionCell");
      cell->setFixedWidth(250);
      auto* row = new QHBoxLayout(cell);
      row->setContentsMargins(0, 2, 0, 2);
      const QColor color = QColor::fromRgba(c.color);
      auto* dot = new QLabel(cell);
      dot->setFixedSize(8, 8);
      dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(color.name()));
      // Cut with "…" at the width it is laid out in, its whole text then its tooltip.
      auto* label = new kit::LineClampLabel(committeeDetailPaneQs(c.label), 1, cell);
      label->setObjectName("compositionLabel");
      auto* count = new QLabel(committeeDetailPaneQs(std::to_string(c.count)), cell);
      count->setStyleSheet(QStringLiteral("font-weight: bold; color: %1").arg(color.name()));
      VESKAR_GCC12_STRING_COPY_BEGIN
      auto* percent = new QLabel(
          committeeDetailPaneQs("(" + std::to_string(committeePercent(c.count, assigned_)) + "٪)"), cell);
      VESKAR_GCC12_STRING_COPY_END
      QFont small = percent->font();
      small.setPointSizeF(10 * 0.75);
      percent->setFont(small);
      percent->setFixedWidth(46);
      percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      row->addWidget(dot);
      row->addWidget(label, 1);
      row->addWidget(count);
      row->addWidget(percent);
      cells->addWidget(cell);
    }
  }
  compositionDetails_->setVisible(compositionExpanded_ && !kept.empty());
}

void CommitteeDetailPane::showRoster() {
  if (members_.empty()) {
    moveButtons_.clear();
    model_->setMembers({}, {});
    body_->setCurrentIndex(0);
    fitRoom();
    return;
  }
  body_->setCurrentIndex(1);
  filtered_ = filterCommitteeMembers(members_, attendance_, gradeId_, query_);
  const int total = static_cast<int>(filtered_.size());
  const int size = pageSize_ == -1 ? total : pageSize_;
  const int pages = pageCount();
  page_ = std::clamp(page_, 0, pages - 1);
  const int start = std::clamp(size * page_, 0, total);
  const int end = std::clamp(start + size, 0, total);
  matching_->setText(QStringLiteral("مطابق: %1 من %2").arg(total).arg(members_.size()));
  matching_->setVisible(total != static_cast<int>(members_.size()));

  // A move button that had the focus hands it to the button of the same row after.
  int focusedRow = -1;
  if (QWidget* focused = QApplication::focusWidget();
      focused && focused->objectName() == "memberMove" && list_->viewport()->isAncestorOf(focused))
    focusedRow = focused->property("memberRow").toInt();
  moveButtons_.clear();
  model_->setMembers(std::vector<CommitteeMember>(filtered_.begin() + start, filtered_.begin() + end),
                     mixedRun(structure_.studentNumberLabel));
  const int rows = model_->rowCount();
  list_->scrollToTop();
  list_->setVisible(rows > 0);
  noMatch_->setVisible(rows == 0);
  pager_->setVisible(total > 0);
  range_->setText(committeeDetailPaneQs(ltrRun(std::to_string(start + 1) + "–" + std::to_string(end))) +
                  QStringLiteral(" من %1").arg(total));
  // The first or last page reached from the keys disables the step that reached it: the
  // pager keeps the focus (not the next control of the chain, nor the pane scrolled to it).
  kit::setEnabledKeepingFocus(pager_, {first_, previous_}, page_ > 0);
  kit::setEnabledKeepingFocus(pager_, {next_, last_}, page_ < pages - 1);
  // A right-to-left run inside the button laid out the other way (see buildPager).
  pageMenu_->setText(QChar(0x2067) + QStringLiteral("%1 من %2").arg(page_ + 1).arg(pages) + QChar(0x2069));
  auto* menu = new QMenu(pageMenu_);
  menu->setLayoutDirection(layoutDirection()); // the button alone is laid out the other way
  for (int n = 0; n < pages; ++n) {
    QAction* a = menu->addAction(QStringLiteral("صفحة %1").arg(n + 1), this, [this, n] { setPage(n); });
    a->setCheckable(true);
    a->setChecked(n == page_);
  }
  if (QMenu* old = pageMenu_->menu()) old->deleteLater();
  pageMenu_->setMenu(menu);
  fitRoom();
  // A pane that scrolls whole shows a new page from its top too: the list's first row
  // comes into view when it stood above it.
  QScrollBar* paneBar = scroll_->verticalScrollBar();
  content_->layout()->activate();
  const int listTop = list_->mapTo(content_, QPoint()).y();
  if (list_->isVisibleTo(this) && paneBar->value() > listTop) paneBar->setValue(listTop);
  syncMoveButtons();
  if (focusedRow >= 0) {
    if (rows > 0)
      focusMoveButton(std::min(focusedRow, rows - 1), Qt::OtherFocusReason);
    else
      search_->setFocus(Qt::OtherFocusReason);
  }
}

QToolButton* CommitteeDetailPane::moveButton(int row) {
  if (const auto found = moveButtons_.find(row); found != moveButtons_.end() && found->second)
    return found->second;
  QToolButton* move = memberMoveButton(list_->viewport());
  move->setProperty("memberRow", row);
  move->setAccessibleDescription(
      committeeDetailPaneQs(model_->members()[static_cast<std::size_t>(row)].name));
  move->installEventFilter(this);
  connect(move, &QToolButton::clicked, this, [this, row] {
    const auto& members = model_->members();
    if (!actions_.onMove || row >= static_cast<int>(members.size())) return;
    const CommitteeMember member = members[static_cast<std::size_t>(row)];
    actions_.onMove(member);
  });
  list_->setIndexWidget(model_->index(row, 0), move);
  moveButtons_[row] = move;
  return move;
}

void CommitteeDetailPane::syncMoveButtons() {
  const int rows = model_->rowCount();
  int first = 0;
  int last = -1;
  if (rows > 0 && list_->isVisibleTo(this)) {
    // The rows the list shows, inside the part of the pane in view.
    QRect seen = list_->viewport()->rect();
    seen &= QRect(list_->viewport()->mapFrom(scroll_->viewport(), QPoint(0, 0)), scroll_->viewport()->size());
    if (!seen.isEmpty()) {
      const QPoint topAt(seen.center().x(), seen.top());
      const QPoint bottomAt(seen.center().x(), seen.bottom());
      QModelIndex top = list_->indexAt(topAt);
      QModelIndex bottom = list_->indexAt(bottomAt);
      if (!top.isValid() || !bottom.isValid()) {
        // The list places its rows later (new rows, a new height): placed now, the rows
        // in view are found, not taken for all of them to the end.
        list_->doItemsLayout();
        top = list_->indexAt(topAt);
        bottom = list_->indexAt(bottomAt);
      }
      first = top.isValid() ? top.row() : 0;
      last = bottom.isValid() ? bottom.row() : rows - 1;
    }
  }
  QWidget* focused = QApplication::focusWidget();
  for (auto it = moveButtons_.begin(); it != moveButtons_.end();) {
    QPointer<QToolButton> button = it->second;
    if (!button) {
      it = moveButtons_.erase(it);
    } else if (button != focused && (it->first < first || it->first > last)) {
      list_->setIndexWidget(model_->index(it->first, 0), nullptr);
      if (button) {
        button->hide();
        button->deleteLater();
      }
      it = moveButtons_.erase(it);
    } else {
      ++it;
    }
  }
  for (int row = first; row <= last; ++row)
    moveButton(row);
}

void CommitteeDetailPane::focusMoveButton(int row, Qt::FocusReason reason) {
  QToolButton* move = moveButton(row);
  list_->scrollTo(model_->index(row, 0));
  move->setFocus(reason);
}

void CommitteeDetailPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitRoom();
  syncMoveButtons();
}

void CommitteeDetailPane::fitRoom() {
  // The width the toolbar and the pager get: the pane's, less the column's sides, at
  // most the readable width.
  const QMargins sides = content_->layout()->contentsMargins();
  const int room = std::min(kReadableWidth, width() - sides.left() - sides.right());
  const bool filtersFit = grade_->minimumSizeHint().width() + 8 + attendanceBox_->sizeHint().width() + 8 +
                              pageSizeBox_->sizeHint().width() <=
                          room;
  filterLine_->setDirection(filtersFit ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  const bool pagerFits = range_->sizeHint().width() + 8 + pagerBox_->sizeHint().width() <= room;
  pagerLine_->setDirection(pagerFits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);

  // The list fills the height left; where that is less than a few rows, the list is as
  // tall as its rows and the pane scrolls instead.
  // The list's frame, border and padding above and below its rows.
  const int frame = list_->height() - list_->contentsRect().height();
  const int rows = model_->rowCount() * MemberRowDelegate::kRowHeight + frame;
  const int few = std::min(rows, 3 * MemberRowDelegate::kRowHeight + frame);
  list_->setMinimumHeight(few);
  list_->setMaximumHeight(QWIDGETSIZE_MAX);
  // The layouts between the list and the content learn of its new height only on their
  // next pass: the content's minimum is asked now.
  for (QWidget* w = list_; w != nullptr && w != content_; w = w->parentWidget())
    w->updateGeometry();
  const bool low = body_->currentIndex() == 1 && list_->isVisibleTo(this) &&
                   content_->minimumSizeHint().height() > height();
  if (low) list_->setFixedHeight(rows);
}

} // namespace veskar::committees

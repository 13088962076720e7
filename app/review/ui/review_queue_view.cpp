#include "review/ui/review_queue_view.h"

#include "core/arabic_count.h"
#include "core/text.h"
#include "correction/correction_roster.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/confirm_dialog.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/focus_handover.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/tab_chain.h"
#include "review/correction_colors.h"
#include "review/paper_display_name.h"
#include "review/review_texts.h"
#include "review/ui/correction_flows.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_paper_detail.h"
#include "review/ui/exam_correction_screen.h"
#include "review/ui/page_route.h"
#include "review/ui/review_look.h"
#include "review/ui/review_queue_cards.h"
#include "review/ui/student_picker_sheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <utility>

namespace veskar::review {

using correction::ReviewIssue;

namespace {

// Rows of the desktop queue column built at a time.
constexpr int kQueueRowBatch = 40;

constexpr ReviewIssue kIssues[] = {
    ReviewIssue::flagged,         ReviewIssue::failed,   ReviewIssue::unlinked, ReviewIssue::duplicatePaper,
    ReviewIssue::duplicateAnswer, ReviewIssue::allBlank, ReviewIssue::uncertain};

QString arabic(int n) {
  return qs(toArabicDigits(std::to_string(n)));
}

QPushButton* fixButton(const QString& label, bool destructive) {
  auto* b = new QPushButton(label);
  b->setObjectName(QStringLiteral("fix_") + label);
  b->setCursor(Qt::PointingHandCursor);
  // Drawn by the page's one style sheet (fixStyle): a list of hundreds of fixes is not
  // a sheet of its own for each button.
  b->setProperty("fixTone", destructive ? "danger" : "primary");
  return b;
}

// The fix buttons of the page: an outline in the primary colour, or for a destructive
// one the signal red itself, its words the red's shade that reads as text.
QString fixStyle() {
  const auto tone = [](const char* name, const QColor& outline, const QColor& words) {
    return QStringLiteral("QPushButton[fixTone=\"%1\"]{background:transparent;border:1px solid %2;color:%3;"
                          "border-radius:8px;padding:4px 10px;}"
                          "QPushButton[fixTone=\"%1\"]:disabled{color:%4;border-color:%4;}")
        .arg(QLatin1String(name), outline.name(), words.name(), faded(outline, 0.35).name(QColor::HexArgb));
  };
  return tone("primary", ReviewLook::primary(), ReviewLook::primaryWords()) +
         tone("danger", qc(colors::danger), Tone::of(colors::danger));
}

// Items in rows that wrap onto the next line when the width runs out.
QWidget* wrapRow(const std::vector<QWidget*>& items, int spacing) {
  auto* box = new QWidget;
  auto* flow = new kit::FlowLayout(box, spacing, spacing);
  flow->setContentsMargins(0, 0, 0, 0);
  for (auto* item : items)
    flow->addWidget(item);
  return box;
}

// A row of the types column: flat, tinted while chosen.
QString listRowStyle(bool selected) {
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:8px;text-align:right;"
                        "padding:6px 10px;}"
                        "QPushButton:hover{background:%3;}")
      .arg(selected ? queueRowTint().name(QColor::HexArgb) : QStringLiteral("transparent"),
           ReviewLook::text().name(),
           faded(ReviewLook::primaryContainer(), selected ? 0.4 : 0.15).name(QColor::HexArgb));
}

// The thin line between two columns of the desktop layout.
QWidget* columnRule() {
  auto* rule = new QFrame;
  rule->setFixedWidth(1);
  rule->setAutoFillBackground(true);
  QPalette palette = rule->palette();
  palette.setColor(QPalette::Window, ReviewLook::outline());
  rule->setPalette(palette);
  return rule;
}

QString issueLabel(ReviewIssue issue) {
  return qs(issueShortLabel(issue));
}

// What a compact card shows of its paper: its name, issue, detail line and whether it
// may be rotated. A card whose face is unchanged is kept from one state to the next.
QString cardFace(const model::ScannedPaper& paper, ReviewIssue issue) {
  const auto detail = detailLineOf(paper, issue);
  const QChar cut(0x1F);
  return qs(paperDisplayName(paper)) + cut + QString::number(static_cast<int>(issue)) + cut +
         (detail ? qs(*detail) : QString()) + cut +
         (paperMayNeedRotate(&paper) ? QLatin1Char('1') : QLatin1Char('0'));
}

} // namespace

ReviewQueueView::ReviewQueueView(ExamCorrectionScreen& screen, QWidget* parent)
    : QWidget(parent), screen_(&screen) {
  setObjectName(QStringLiteral("reviewQueueView"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("reviewQueueBar"));
  bar->setFixedHeight(56);
  bar->setStyleSheet(
      QStringLiteral("#reviewQueueBar{border-bottom:1px solid %1;}").arg(ReviewLook::outline().name()));
  auto* barLayout = new QHBoxLayout(bar);
  auto* back = new QToolButton(bar);
  back->setObjectName(QStringLiteral("reviewQueueBack"));
  back->setToolTip(QStringLiteral("رجوع"));
  back->setAutoRaise(true);
  back->setIcon(kit::arrowIcon(kit::Heading::back, ReviewLook::text(), back));
  connect(back, &QToolButton::clicked, this, &ReviewQueueView::close);
  barLayout->addWidget(back);
  title_ = textLabel(QString(), 17, QFont::Bold, bar);
  title_->setObjectName(QStringLiteral("reviewQueueTitle"));
  barLayout->addWidget(title_, 1);
  layout->addWidget(bar);
  bodyLayout_ = new QVBoxLayout;
  layout->addLayout(bodyLayout_, 1);
  if (auto* c = screen.controller())
    connect(c, &correction::CorrectionController::changed, this, &ReviewQueueView::rebuild);
  connect(&screen, &ExamCorrectionScreen::closed, this, &ReviewQueueView::close);
  rebuild();
}

ReviewQueueView* ReviewQueueView::open(ExamCorrectionScreen& screen) {
  // Made in the window it covers: its arrangement is the window's from the start.
  auto* view = new ReviewQueueView(screen, screen.window());
  pushFullPage(&screen, view, {});
  return view;
}

void ReviewQueueView::close() {
  hide();
  deleteLater();
}

QString ReviewQueueView::title() const {
  return title_->text();
}

void ReviewQueueView::setFilter(std::optional<ReviewIssue> filter) {
  filter_ = filter;
  rebuild();
}

void ReviewQueueView::selectPath(const std::string& path) {
  selectedPath_ = path;
  if (selectInPlace()) {
    emit rebuilt();
    return;
  }
  rebuild();
}

void ReviewQueueView::next() {
  if (shown_.size() < 2 || !selectedPath_) return;
  for (size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i].paper->filePath == *selectedPath_) {
      selectPath(shown_[(i + 1) % shown_.size()].paper->filePath);
      return;
    }
  }
}

void ReviewQueueView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (kit::ResponsiveContext::isCompact(this) != compact_) rebuild();
}

void ReviewQueueView::rebuild() {
  if (!screen_ || !screen_->controller()) return;
  const auto& state = screen_->controller()->state();
  const auto dupList = correction::duplicateBarcodes(state.papers);
  const correction::DuplicateBarcodes dups(dupList.begin(), dupList.end());
  entries_.clear();
  papers_ = state.papers; // the entries point into it
  for (size_t i = 0; i < papers_.size(); ++i) {
    if (const auto issue = correction::issueOf(papers_[i], dups))
      entries_.push_back({static_cast<int>(i), &papers_[i], *issue});
  }
  counts_ = correction::issueCounts(state.papers, dups);
  total_ = correction::totalIssues(counts_);
  shown_.clear();
  for (const auto& e : entries_) {
    if (!filter_ || e.issue == *filter_) shown_.push_back(e);
  }
  // The remembered selection, else the first shown entry.
  const Entry* selected = nullptr;
  for (const auto& e : shown_) {
    if (selectedPath_ && e.paper->filePath == *selectedPath_) {
      selected = &e;
      break;
    }
  }
  if (!selected && !shown_.empty()) selected = &shown_.front();
  // A filter left with no paper selects nothing.
  selectedPath_ = selected ? std::optional<std::string>(selected->paper->filePath) : std::nullopt;

  title_->setText(QStringLiteral("المراجعة — %1 متبقية").arg(arabic(total_)));
  if (const QString look = fixStyle(); styleSheet() != look) setStyleSheet(look);
  compact_ = kit::ResponsiveContext::isCompact(this);
  // The compact body stays and is brought up to date.
  if (total_ > 0 && compact_ && body_ && body_ == compactBody_) {
    updateCompact();
    emit rebuilt();
    return;
  }
  // The desktop body stays too while its filter and bulk buttons do: its rows, counts and
  // detail are brought up to date.
  if (total_ > 0 && updateDesktopInPlace()) {
    emit rebuilt();
    return;
  }
  ++queueGeneration_;
  compactBody_ = nullptr;
  compactLayout_ = nullptr;
  cards_.clear();
  cardsWanted_ = 0;
  // A fix, a filter, another paper or the other arrangement: the keys go on with the same
  // control of the new body (the queue holds them while the old body goes).
  kit::FocusHandover keys(body_, this);
  if (body_) {
    if (auto* scroll = body_->findChild<QScrollArea*>(QStringLiteral("reviewQueueScroll")))
      queueScroll_ = scroll->verticalScrollBar()->value();
    // The paper shown is kept until the new body knows whether it shows the same paper:
    // then its zoom and pan stay as the teacher left them.
    if (auto* paper = body_->findChild<CorrectionPaperDetail*>(QStringLiteral("reviewPaper"))) {
      paper->hide();
      paper->setParent(this);
      keptPaper_ = paper;
    }
    bodyLayout_->removeWidget(body_);
    body_->hide();
    body_->deleteLater();
  }
  body_ = total_ == 0 ? new EmptyQueue : (compact_ ? compactBody() : desktopBody());
  bodyLayout_->addWidget(body_);
  body_->show();
  // The last paper fixed leaves nothing else on the page to take the keys but the way back.
  if (keys.to(body_) == nullptr && total_ == 0 && window()->focusWidget() == this)
    if (auto* back = findChild<QToolButton*>(QStringLiteral("reviewQueueBack")))
      back->setFocus(Qt::OtherFocusReason);
  if (keptPaper_) keptPaper_->deleteLater(); // another paper, or none, is shown now
  keptPaper_ = nullptr;
  emit rebuilt();
}

QWidget* ReviewQueueView::bulkRow() {
  int failed = 0;
  int blankOrUncertain = 0;
  for (const auto& e : entries_) {
    if (e.issue == ReviewIssue::failed) ++failed;
    if (e.issue == ReviewIssue::allBlank || e.issue == ReviewIssue::uncertain) ++blankOrUncertain;
  }
  if (failed == 0 && blankOrUncertain == 0) return nullptr;
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("bulkRow"));
  // The two buttons share a line where it holds both; in the 300 wide queue column the
  // second one goes under the first rather than losing the ends of its words.
  auto* layout = new kit::FlowLayout(row, 8, 6);
  layout->setContentsMargins(8, 6, 8, 6);
  QPointer<ReviewQueueView> self(this);
  if (failed > 0) {
    auto* b = fixButton(QStringLiteral("حذف الكل — لم تُقرأ"), true);
    connect(b, &QPushButton::clicked, this, [self] {
      if (self) self->deleteAllFailed();
    });
    layout->addWidget(b);
  }
  if (blankOrUncertain > 0) {
    auto* b = fixButton(QStringLiteral("تجاهل الكل — فراغ/تدقيق"), false);
    connect(b, &QPushButton::clicked, this, [self] {
      if (self) self->ignoreAllBlankOrUncertain();
    });
    layout->addWidget(b);
  }
  return row;
}

namespace {

// The current index of the paper with that image; -1 when it is gone.
int indexOfPath(const correction::CorrectionController& c, const std::string& path) {
  const auto& papers = c.state().papers;
  for (size_t i = 0; i < papers.size(); ++i) {
    if (papers[i].filePath == path) return static_cast<int>(i);
  }
  return -1;
}

} // namespace

void ReviewQueueView::deleteAllFailed() {
  std::vector<std::string> paths;
  for (const auto& e : entries_) {
    if (e.issue == ReviewIssue::failed) paths.push_back(e.paper->filePath);
  }
  QPointer<ReviewQueueView> self(this);
  kit::ConfirmDialog::show(
      this, QStringLiteral("حذف كل الأوراق التي لم تُقرأ؟"),
      QStringLiteral("سيتم حذف %1 %2 من الكشف. لا يمكن التراجع.")
          .arg(QString::fromStdString(
                   countedNoun(static_cast<std::int64_t>(paths.size()), nouns::paper, ArabicCase::oblique)),
               paths.size() == 2 ? QStringLiteral("لم تُقرآ") : QStringLiteral("لم تُقرأ")),
      [self, paths](std::optional<bool> yes) {
        if (!yes || !*yes || !self || !self->screen_ || !self->screen_->controller()) return;
        auto* c = self->screen_->controller();
        for (const auto& path : paths) {
          const int index = indexOfPath(*c, path);
          if (index >= 0) c->deletePaper(index);
        }
        if (self && self->isVisible())
          kit::AppToast::showSuccess(QStringLiteral("تم حذف ") + QString::fromStdString(countedNoun(
                                                                     static_cast<std::int64_t>(paths.size()),
                                                                     nouns::paper, ArabicCase::oblique)));
      },
      QStringLiteral("إلغاء"), QStringLiteral("حذف الكل"), true);
}

void ReviewQueueView::ignoreAllBlankOrUncertain() {
  if (!screen_ || !screen_->controller()) return;
  std::vector<std::string> paths;
  for (const auto& e : entries_) {
    if (e.issue == ReviewIssue::allBlank || e.issue == ReviewIssue::uncertain)
      paths.push_back(e.paper->filePath);
  }
  auto* c = screen_->controller();
  for (const auto& path : paths) {
    const int index = indexOfPath(*c, path);
    if (index >= 0) c->markReviewed(index);
  }
  kit::AppToast::showSuccess(QStringLiteral("تم تجاهل ") +
                             QString::fromStdString(countedNoun(static_cast<std::int64_t>(paths.size()),
                                                                nouns::paper, ArabicCase::oblique)));
}

void ReviewQueueView::select(const Entry& entry) {
  if (screen_ && screen_->controller()) screen_->controller()->selectPaper(entry.index);
}

void ReviewQueueView::linkUnlinked(const Entry& entry) {
  auto* c = screen_->controller();
  const auto& state = c->state();
  std::vector<model::Student> candidates = correction::unscannedStudents(state.papers, state.roster);
  std::set<std::string> ids;
  for (const auto& s : candidates)
    ids.insert(s.id);
  for (const auto& s : state.roster) {
    if (!ids.count(s.id)) candidates.push_back(s);
  }
  QPointer<ReviewQueueView> self(this);
  const int index = entry.index;
  showStudentPickerSheet(this, candidates, *entry.paper, state.papers,
                         [self, index](std::optional<model::Student> s) {
                           if (s && self && self->screen_ && self->screen_->controller())
                             self->screen_->controller()->linkStudentToPaper(index, *s);
                         });
}

void ReviewQueueView::fix(const Entry& entry, const QString& button) {
  if (!screen_ || !screen_->controller()) return;
  ExamCorrectionScreen& screen = *screen_;
  auto* c = screen.controller();
  QPointer<ReviewQueueView> self(this);
  const auto reshoot = [&] {
    pickImageAndRescan(screen, entry.index, [self](bool ok) {
      if (ok && self && self->isVisible())
        kit::AppToast::showSuccess(QStringLiteral("تم استبدال الصورة وإعادة الكشف"));
    });
  };
  if (button == QStringLiteral("الملاحظة")) {
    select(entry);
    editPaperNoteFlow(screen);
  } else if (button == QStringLiteral("اختر صورة أخرى") || button == QStringLiteral("أعد التصوير")) {
    reshoot();
  } else if (button == QStringLiteral("تدوير")) {
    select(entry);
    rotatePaperFlow(screen);
  } else if (button == QStringLiteral("احذفها") || button == QStringLiteral("حذف هذه الورقة")) {
    select(entry);
    confirmDeletePaperFlow(screen);
  } else if (button == QStringLiteral("ربط بطالب")) {
    linkUnlinked(entry);
  } else if (button == QStringLiteral("اختر الصحيح")) {
    select(entry);
    if (!c->state().editMode) c->toggleEditMode();
    if (compact_) close();
  } else if (button == QStringLiteral("اتركها خطأ") || button == QStringLiteral("تجاهلها")) {
    c->markReviewed(entry.index);
  }
}

void ReviewQueueView::fixPaper(const std::string& path, const QString& button) {
  for (const Entry& e : entries_) {
    if (e.paper->filePath == path) {
      // The fix rebuilds the entries: the paper it names stays with the list it is in.
      const correction::PaperList papers = papers_;
      const Entry entry = e;
      fix(entry, button);
      return;
    }
  }
}

std::vector<QPushButton*> ReviewQueueView::fixButtonList(const Entry& entry) {
  std::vector<std::pair<QString, bool>> specs;
  switch (entry.issue) {
  case ReviewIssue::flagged:
    specs = {{QStringLiteral("الملاحظة"), false}};
    break;
  case ReviewIssue::failed:
    specs = {{QStringLiteral("اختر صورة أخرى"), false},
             {QStringLiteral("تدوير"), false},
             {QStringLiteral("احذفها"), true}};
    break;
  case ReviewIssue::unlinked:
    specs = {{QStringLiteral("ربط بطالب"), false}};
    break;
  case ReviewIssue::duplicatePaper:
    specs = {{QStringLiteral("حذف هذه الورقة"), true}};
    break;
  case ReviewIssue::duplicateAnswer:
    specs = {{QStringLiteral("اختر الصحيح"), false}, {QStringLiteral("اتركها خطأ"), false}};
    break;
  case ReviewIssue::allBlank:
  case ReviewIssue::uncertain:
    specs = {{QStringLiteral("أعد التصوير"), false}, {QStringLiteral("تجاهلها"), false}};
    break;
  }
  std::vector<QPushButton*> buttons;
  QPointer<ReviewQueueView> self(this);
  for (const auto& [label, destructive] : specs) {
    auto* b = fixButton(label, destructive);
    if (label == QStringLiteral("تدوير")) b->setEnabled(paperMayNeedRotate(entry.paper));
    // The paper's entry as the state is when the button is pressed: a card outlives the
    // changes of other papers.
    connect(b, &QPushButton::clicked, this, [self, path = entry.paper->filePath, label = label] {
      if (self) self->fixPaper(path, label);
    });
    buttons.push_back(b);
  }
  return buttons;
}

QWidget* ReviewQueueView::fixButtons(const Entry& entry) {
  const auto buttons = fixButtonList(entry);
  return wrapRow(std::vector<QWidget*>(buttons.begin(), buttons.end()), 8);
}

std::pair<bool, bool> ReviewQueueView::bulkWanted() const {
  bool failed = false;
  bool blankOrUncertain = false;
  for (const auto& e : entries_) {
    failed = failed || e.issue == ReviewIssue::failed;
    blankOrUncertain =
        blankOrUncertain || e.issue == ReviewIssue::allBlank || e.issue == ReviewIssue::uncertain;
  }
  return {failed, blankOrUncertain};
}

QWidget* ReviewQueueView::desktopBody() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("reviewQueueDesktop"));
  desktopBody_ = body;
  builtFilter_ = filter_;
  builtBulk_ = bulkWanted();
  auto* layout = new QHBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QPointer<ReviewQueueView> self(this);
  // Types.
  auto* types = new QWidget(body);
  types->setObjectName(QStringLiteral("reviewTypes"));
  types->setFixedWidth(200);
  auto* typesLayout = new QVBoxLayout(types);
  // A dense row: the label at the start, its count in bold at the end.
  auto typeRow = [&](const QString& label, int count, bool selected, std::optional<ReviewIssue> issue) {
    auto* b = new QPushButton;
    b->setObjectName(issue ? QStringLiteral("type_") + label : QStringLiteral("type_all"));
    b->setAccessibleName(label + QStringLiteral(" ") + arabic(count));
    b->setFlat(true);
    b->setStyleSheet(listRowStyle(selected));
    auto* line = new QHBoxLayout(b);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(8);
    auto* name = new kit::LineClampLabel(label, 1, b);
    name->setObjectName(QStringLiteral("typeLabel"));
    name->setFont(reviewFont(14));
    auto* figure = new QLabel(arabic(count), b);
    figure->setObjectName(QStringLiteral("typeCount"));
    figure->setFont(reviewFont(14, QFont::Bold));
    for (QWidget* part : {static_cast<QWidget*>(name), static_cast<QWidget*>(figure)}) {
      part->setAttribute(Qt::WA_TransparentForMouseEvents);
      QPalette palette = part->palette();
      palette.setColor(QPalette::WindowText, ReviewLook::text());
      part->setPalette(palette);
    }
    line->addWidget(name, 1);
    line->addWidget(figure);
    b->setMinimumHeight(line->sizeHint().height());
    connect(b, &QPushButton::clicked, this, [self, issue] {
      if (self) self->setFilter(issue);
    });
    typesLayout->addWidget(b);
  };
  typeRow(QStringLiteral("الكل"), total_, !filter_, std::nullopt);
  for (ReviewIssue issue : kIssues) {
    const int n = counts_[issue];
    if (n > 0) typeRow(issueLabel(issue), n, filter_ == issue, issue);
  }
  typesLayout->addStretch(1);
  layout->addWidget(types);
  layout->addWidget(columnRule());
  // Queue.
  auto* queue = new QWidget(body);
  queue->setObjectName(QStringLiteral("reviewQueueColumn"));
  queue->setFixedWidth(300);
  auto* queueLayout = new QVBoxLayout(queue);
  queueLayout->setContentsMargins(0, 0, 0, 0);
  if (auto* bulk = bulkRow()) queueLayout->addWidget(bulk);
  if (shown_.empty()) {
    queueLayout->addWidget(new EmptyQueue, 1);
  } else {
    auto* scroll = new QScrollArea(queue);
    scroll->setObjectName(QStringLiteral("reviewQueueScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(6, 6, 6, 6);
    listLayout->setSpacing(2);
    listLayout->addStretch(1);
    // A long queue is built in batches: as many rows as were built before (so the
    // scroll position holds), at least one batch and the selected row; the next batch
    // follows when the list is scrolled near its end.
    int selectedAt = 0;
    for (size_t i = 0; i < shown_.size(); ++i) {
      if (selectedPath_ && shown_[i].paper->filePath == *selectedPath_) selectedAt = static_cast<int>(i);
    }
    const int wanted = std::max({kQueueRowBatch, queueBuilt_, selectedAt + 1});
    queueBuilt_ = 0;
    growQueueList(listLayout, wanted);
    scroll->setWidget(list);
    queueScrollArea_ = scroll;
    queueListLayout_ = listLayout;
    queueLayout->addWidget(scroll, 1);
    QScrollBar* bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, scroll,
            [self, bar, listLayout, generation = queueGeneration_](int value) {
              if (self && generation == self->queueGeneration_ && value >= bar->maximum() - bar->pageStep())
                self->growQueueList(listLayout, self->queueBuilt_ + kQueueRowBatch);
            });
    // Once laid out, the list keeps its scroll position and shows the selected row.
    QTimer::singleShot(0, scroll, [scroll, list, offset = queueScroll_] {
      scroll->verticalScrollBar()->setValue(offset);
      for (auto* row : list->findChildren<QueueRow*>()) {
        if (row->isSelected()) scroll->ensureWidgetVisible(row, 0, 8);
      }
    });
  }
  layout->addWidget(queue);
  layout->addWidget(columnRule());
  // Detail.
  const Entry* selected = nullptr;
  for (const auto& e : shown_) {
    if (selectedPath_ && e.paper->filePath == *selectedPath_) selected = &e;
  }
  desktopLayout_ = layout;
  detail_ = selected ? detailPane(*selected, body) : new EmptyQueue;
  layout->addWidget(detail_, 1);
  return body;
}

bool ReviewQueueView::selectInPlace() {
  // Another paper of the same queue: only the chosen row and the detail pane change.
  if (compact_ || !body_ || body_ != desktopBody_ || !desktopLayout_ || !detail_ || !queueListLayout_ ||
      !selectedPath_)
    return false;
  int at = -1;
  for (std::size_t i = 0; i < shown_.size() && at < 0; ++i)
    if (shown_[i].paper->filePath == *selectedPath_) at = static_cast<int>(i);
  if (at < 0) return false;
  if (at >= queueBuilt_) growQueueList(queueListLayout_, at + 1);
  const QString path = qs(*selectedPath_);
  QueueRow* chosen = nullptr;
  for (auto* row : body_->findChildren<QueueRow*>()) {
    row->setSelected(row->property("path").toString() == path);
    if (row->isSelected()) chosen = row;
  }
  auto* paper = detail_->findChild<CorrectionPaperDetail*>(QStringLiteral("reviewPaper"));
  if (paper == nullptr || paper->inputs().paper.filePath != *selectedPath_)
    replaceDetail(shown_[static_cast<std::size_t>(at)]);
  showChosenRow(chosen);
  return true;
}

QWidget* ReviewQueueView::detailPane(const Entry& entry, QWidget* body) {
  const Entry* selected = &entry;
  QPointer<ReviewQueueView> self(this);
  auto* detail = new QWidget(body);
  detail->setObjectName(QStringLiteral("reviewDetail"));
  auto* detailLayout = new QVBoxLayout(detail);
  auto* head = new QHBoxLayout;
  // One line: a long name is cut with "…" and shows whole in the tooltip.
  auto* headText = new kit::LineClampLabel(kit::userRun(qs(paperDisplayName(*selected->paper))) +
                                               QStringLiteral(" — ") + issueLabel(selected->issue),
                                           1, detail);
  headText->setFont(reviewFont(15, QFont::Bold));
  headText->setObjectName(QStringLiteral("reviewDetailTitle"));
  head->addWidget(headText, 1);
  auto* nextButton = new QPushButton(QStringLiteral("التالية"));
  nextButton->setObjectName(QStringLiteral("reviewNext"));
  nextButton->setProperty("variant", "text"); // a text button, not a filled one
  nextButton->setEnabled(shown_.size() >= 2);
  connect(nextButton, &QPushButton::clicked, this, [self] {
    if (self) self->next();
  });
  head->addWidget(nextButton);
  detailLayout->addLayout(head);
  auto* c = screen_->controller();
  // A paper with doubtful marks takes taps right away: tapping the mark that was meant
  // selects that paper and makes the mark its firm answer.
  const bool editable = (c->state().editMode && c->state().safeIndex() == selected->index) ||
                        selected->issue == correction::ReviewIssue::uncertain;
  CorrectionPaperDetail::Inputs inputs;
  inputs.paper = *selected->paper;
  inputs.paperTemplate = c->paperTemplate();
  inputs.editMode = editable;
  QPointer<ExamCorrectionScreen> screen(screen_);
  if (editable) {
    inputs.onBubbleTap = [screen, index = selected->index](const correction::TappedBubble& tapped) {
      if (!screen || !screen->controller()) return;
      correction::CorrectionController* controller = screen->controller();
      if (controller->state().safeIndex() != index) controller->selectPaper(index);
      controller->applyBubbleEdit(tapped);
    };
  }
  inputs.onRescan = [screen, index = selected->index](std::function<void(bool)> done) {
    if (screen) pickImageAndRescan(*screen, index, std::move(done));
  };
  CorrectionPaperDetail* paperView = nullptr;
  if (keptPaper_ && keptPaper_->inputs().paper.filePath == selected->paper->filePath) {
    paperView = std::exchange(keptPaper_, nullptr);
    paperView->setInputs(std::move(inputs));
  } else {
    paperView = new CorrectionPaperDetail(std::move(inputs));
    paperView->setObjectName(QStringLiteral("reviewPaper"));
  }
  detailLayout->addWidget(paperView, 1);
  paperView->show();
  detailLayout->addWidget(fixButtons(*selected));
  return detail;
}

QueueRow* ReviewQueueView::queueRow(const Entry& e) {
  QPointer<ReviewQueueView> self(this);
  const QString name = qs(paperDisplayName(*e.paper));
  auto* row = new QueueRow(name, e.issue);
  row->setProperty("path", qs(e.paper->filePath));
  // What the row shows: a row whose paper shows otherwise is made anew.
  row->setProperty("face", name + QChar(0x1F) + QString::number(static_cast<int>(e.issue)));
  row->setSelected(selectedPath_ && *selectedPath_ == e.paper->filePath);
  row->setOnTap([self, path = e.paper->filePath] {
    if (self) self->selectPath(path);
  });
  return row;
}

bool ReviewQueueView::updateDesktopInPlace() {
  if (compact_ || !body_ || body_ != desktopBody_ || !desktopLayout_ || !queueListLayout_ || !detail_ ||
      shown_.empty() || builtFilter_ != filter_ || builtBulk_ != bulkWanted())
    return false;
  auto* types = body_->findChild<QWidget*>(QStringLiteral("reviewTypes"));
  if (types == nullptr) return false;
  // The types: the same rows, their counts brought up to date.
  std::vector<std::pair<QString, int>> typeCounts{{QStringLiteral("type_all"), total_}};
  for (ReviewIssue issue : kIssues)
    if (const int n = counts_[issue]; n > 0)
      typeCounts.emplace_back(QStringLiteral("type_") + issueLabel(issue), n);
  const auto typeRows = types->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  if (static_cast<std::size_t>(typeRows.size()) != typeCounts.size()) return false;
  for (std::size_t i = 0; i < typeCounts.size(); ++i)
    if (typeRows[static_cast<qsizetype>(i)]->objectName() != typeCounts[i].first) return false;
  for (std::size_t i = 0; i < typeCounts.size(); ++i) {
    QPushButton* row = typeRows[static_cast<qsizetype>(i)];
    auto* figure = row->findChild<QLabel*>(QStringLiteral("typeCount"));
    auto* label = row->findChild<kit::LineClampLabel*>(QStringLiteral("typeLabel"));
    if (figure == nullptr || label == nullptr) return false;
    figure->setText(arabic(typeCounts[i].second));
    row->setAccessibleName(label->text() + QStringLiteral(" ") + arabic(typeCounts[i].second));
  }

  // The rows: kept while their paper shows the same, in the queue's order.
  std::map<QString, QueueRow*> kept;
  for (int i = 0; i < queueListLayout_->count(); ++i)
    if (auto* row = qobject_cast<QueueRow*>(queueListLayout_->itemAt(i)->widget()))
      kept[row->property("path").toString()] = row;
  int selectedAt = 0;
  for (std::size_t i = 0; i < shown_.size(); ++i)
    if (selectedPath_ && shown_[i].paper->filePath == *selectedPath_) selectedAt = static_cast<int>(i);
  const int wanted =
      std::min(static_cast<int>(shown_.size()), std::max({kQueueRowBatch, queueBuilt_, selectedAt + 1}));
  std::vector<QWidget*> order;
  QWidget* focused = window()->focusWidget();
  int focusedAt = -1; // the place of a row with the keys that goes
  for (int i = 0; i < wanted; ++i) {
    const Entry& e = shown_[static_cast<std::size_t>(i)];
    const QString path = qs(e.paper->filePath);
    const QString face =
        qs(paperDisplayName(*e.paper)) + QChar(0x1F) + QString::number(static_cast<int>(e.issue));
    QueueRow* row = nullptr;
    if (const auto found = kept.find(path); found != kept.end() && found->second->property("face") == face) {
      row = found->second;
      kept.erase(found);
      row->setSelected(selectedPath_ && *selectedPath_ == e.paper->filePath);
    } else {
      row = queueRow(e);
    }
    order.push_back(row);
  }
  int place = 0;
  for (int i = 0; i < queueListLayout_->count(); ++i) {
    QWidget* w = queueListLayout_->itemAt(i)->widget();
    if (w == nullptr) continue;
    if (w == focused && kept.count(w->property("path").toString()) != 0) focusedAt = place;
    ++place;
  }
  if (focusedAt >= 0) setFocus(Qt::OtherFocusReason); // held while its row goes
  for (const auto& [path, row] : kept) {
    queueListLayout_->removeWidget(row);
    row->hide();
    row->deleteLater(); // its tap may be the one running
  }
  for (QWidget* row : order)
    queueListLayout_->removeWidget(row);
  for (std::size_t i = 0; i < order.size(); ++i)
    queueListLayout_->insertWidget(static_cast<int>(i), order[i]);
  for (QWidget* row : order)
    row->show();
  queueBuilt_ = wanted;
  // Rows made now would come last in the Tab order: the rows follow what stands above them.
  QWidget* before = nullptr;
  if (auto* bulk = body_->findChild<QWidget*>(QStringLiteral("bulkRow")))
    if (const auto stops = kit::tabStopsOf(bulk); !stops.empty()) before = stops.back();
  if (before == nullptr)
    if (const auto stops = kit::tabStopsOf(types); !stops.empty()) before = stops.back();
  kit::chainTabStops(before, order);
  if (focusedAt >= 0 && !order.empty())
    order[static_cast<std::size_t>(std::min(focusedAt, static_cast<int>(order.size()) - 1))]->setFocus(
        Qt::OtherFocusReason);

  // The detail: the chosen paper's, its view kept while it is the same paper.
  replaceDetail(shown_[static_cast<std::size_t>(selectedAt)]);
  for (QWidget* row : order)
    if (static_cast<QueueRow*>(row)->isSelected()) showChosenRow(static_cast<QueueRow*>(row));
  return true;
}

void ReviewQueueView::showChosenRow(QueueRow* row) {
  if (row == nullptr || !queueScrollArea_) return;
  // The rows made now laid out first: the list takes its new height in the scroll area.
  // Once the rows made now are laid out and the list has taken its new height.
  QTimer::singleShot(0, queueScrollArea_, [scroll = queueScrollArea_, row = QPointer<QueueRow>(row)] {
    if (!scroll || !row) return;
    if (QWidget* list = scroll->widget(); list != nullptr && list->layout() != nullptr) {
      list->layout()->activate();
      list->resize(list->width(),
                   std::max(scroll->viewport()->height(), list->layout()->sizeHint().height()));
    }
    scroll->ensureWidgetVisible(row, 0, 8);
  });
}

void ReviewQueueView::replaceDetail(const Entry& entry) {
  kit::FocusHandover keys(detail_, this);
  // The paper shown stays when it is the same paper: its zoom and pan stay as they were.
  if (auto* paper = detail_->findChild<CorrectionPaperDetail*>(QStringLiteral("reviewPaper"));
      paper != nullptr && paper->inputs().paper.filePath == entry.paper->filePath) {
    paper->hide();
    paper->setParent(this);
    keptPaper_ = paper;
  }
  QWidget* fresh = detailPane(entry, body_);
  delete desktopLayout_->replaceWidget(detail_, fresh);
  detail_->hide();
  detail_->deleteLater();
  detail_ = fresh;
  fresh->show();
  // Made last, the pane would come last in the Tab order: it follows the queue again.
  for (const char* column : {"reviewQueueColumn", "reviewTypes"}) {
    const auto stops = kit::tabStopsOf(body_->findChild<QWidget*>(QLatin1String(column)));
    if (stops.empty()) continue;
    kit::chainTabStops(stops.back(), kit::tabStopsOf(fresh));
    break;
  }
  keys.to(fresh);
  if (keptPaper_) keptPaper_->deleteLater(); // another paper is shown now
  keptPaper_ = nullptr;
}

void ReviewQueueView::growQueueList(QVBoxLayout* listLayout, int count) {
  QPointer<ReviewQueueView> self(this);
  const int end = std::min(count, static_cast<int>(shown_.size()));
  const int first = queueBuilt_;
  std::vector<QWidget*> made;
  // Each entry as a row, its name over its issue: the selected paper's fixes are in the
  // detail pane.
  for (; queueBuilt_ < end; ++queueBuilt_) {
    QueueRow* row = queueRow(shown_[static_cast<size_t>(queueBuilt_)]);
    listLayout->insertWidget(queueBuilt_, row); // before the closing stretch
    made.push_back(row);
  }
  // A batch made as the list scrolls would come after the detail pane in the Tab order
  // (Qt puts what is made later last): it follows the rows before it.
  if (first > 0 && !made.empty()) kit::chainTabStops(listLayout->itemAt(first - 1)->widget(), made);
}

QWidget* ReviewQueueView::compactBody() {
  auto* body = new QScrollArea;
  body->setObjectName(QStringLiteral("reviewQueueCompact"));
  body->setFrameShape(QFrame::NoFrame);
  body->setWidgetResizable(true);
  auto* inner = new QWidget;
  compactLayout_ = new QVBoxLayout(inner);
  compactLayout_->setSpacing(8);
  compactLayout_->addStretch(1);
  body->setWidget(inner);
  compactBody_ = body;
  // The next cards are made as the list is scrolled near its end.
  QPointer<ReviewQueueView> self(this);
  QScrollBar* bar = body->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, body, [self, bar](int value) {
    if (self && value >= bar->maximum() - bar->pageStep())
      self->growCards(self->cardsWanted_ + kQueueRowBatch);
  });
  updateCompact();
  return body;
}

void ReviewQueueView::updateCompact() {
  // Where a control of the body has the keys (a chip, a bulk button or a card's fix), the
  // page holds them while the parts round them are hidden, made anew or removed (Qt would
  // hand them on along the chain, and the scroll area would scroll after them); then they
  // go on to the same control, or to the one that stands in its place.
  QWidget* focused = window()->focusWidget();
  QWidget* holding = nullptr; // the top or the card with the keys
  std::string cardPath;
  int cardPlace = 0; // the card's place among the cards on view
  if (focused != nullptr && compactBody_ && compactBody_->isAncestorOf(focused)) {
    if (compactTop_ && compactTop_->isAncestorOf(focused)) holding = compactTop_;
    for (QWidget* w = focused; holding == nullptr && w != nullptr && w != compactBody_; w = w->parentWidget())
      if (auto* card = qobject_cast<QueueCard*>(w)) holding = card;
  }
  if (holding != nullptr && holding != compactTop_) {
    for (const auto& [path, kept] : cards_)
      if (kept.card == holding) cardPath = path;
    for (int i = 0; i < compactLayout_->count(); ++i) {
      QWidget* w = compactLayout_->itemAt(i)->widget();
      if (w == holding) break;
      if (w != nullptr && w != compactTop_ && !w->isHidden()) ++cardPlace;
    }
  }
  kit::FocusHandover keys(holding, this);

  // The bulk row and the chips (or the empty-queue view), made anew: a few buttons.
  QPointer<QWidget> oldTop = compactTop_;
  if (oldTop) {
    compactLayout_->removeWidget(oldTop);
    oldTop->hide();
    oldTop->deleteLater();
  }
  auto* top = new QWidget;
  top->setObjectName(QStringLiteral("reviewQueueTop"));
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(8);
  if (auto* bulk = bulkRow()) topLayout->addWidget(bulk);
  QPointer<ReviewQueueView> self(this);
  std::vector<QWidget*> chips;
  QueueChip* chosen = nullptr;
  // Every tap sets the filter, a tap on the chosen chip too; "الكل" clears it. Each chip
  // is named by its issue: the keys go on with the chip of the same issue.
  const auto chip = [&](const QString& text, bool selected, std::optional<ReviewIssue> issue) {
    auto* c = new QueueChip(text, selected, [self, issue] {
      if (self) self->setFilter(issue);
    });
    c->setObjectName(issue ? QStringLiteral("queueChip_%1").arg(static_cast<int>(*issue))
                           : QStringLiteral("queueChip_all"));
    if (selected) chosen = c;
    chips.push_back(c);
  };
  chip(QStringLiteral("الكل ") + arabic(total_), !filter_, std::nullopt);
  for (ReviewIssue issue : kIssues) {
    const int n = counts_[issue];
    if (n > 0) chip(issueLabel(issue) + QStringLiteral(" ") + arabic(n), filter_ == issue, issue);
  }
  topLayout->addWidget(wrapRow(chips, 6));
  if (shown_.empty()) topLayout->addWidget(new EmptyQueue);
  compactLayout_->insertWidget(0, top);
  compactTop_ = top;
  // Made last, the new top would come last in the Tab order: it takes the old one's place.
  if (oldTop && compactBody_->isAncestorOf(oldTop))
    if (const auto stops = kit::tabStopsOf(oldTop); !stops.empty())
      kit::placeTabStopsBefore(top, stops.front());

  // The cards: one goes with its paper, or when what it shows changed; the others stay,
  // shown while their issue is.
  std::map<std::string, QString> faces;
  for (const Entry& e : entries_)
    faces[e.paper->filePath] = cardFace(*e.paper, e.issue);
  for (auto it = cards_.begin(); it != cards_.end();) {
    const auto face = faces.find(it->first);
    if (face == faces.end() || face->second != it->second.face) {
      compactLayout_->removeWidget(it->second.card);
      it->second.card->hide();
      it->second.card->deleteLater(); // its button may be the one pressed
      it = cards_.erase(it);
    } else {
      it->second.card->hide();
      ++it;
    }
  }
  cardsWanted_ = std::max(cardsWanted_, kQueueRowBatch);
  growCards(cardsWanted_);

  if (!keys.held()) return;
  // A card's keys go on in the same card while its paper is still shown (made anew when
  // what it shows changed), else in the card now in its place: the same fix, else its
  // first one. With no card there, the chosen chip takes them ("الكل" when the chosen
  // issue has no paper left).
  QWidget* fresh = top;
  QStringList instead;
  if (holding != oldTop) {
    fresh = nullptr;
    const int carded = std::min(cardsWanted_, static_cast<int>(shown_.size()));
    std::string path;
    for (int i = 0; i < carded && path.empty(); ++i)
      if (shown_[static_cast<std::size_t>(i)].paper->filePath == cardPath) path = cardPath;
    if (path.empty() && cardPlace < carded)
      path = shown_[static_cast<std::size_t>(cardPlace)].paper->filePath;
    if (const auto found = cards_.find(path); found != cards_.end()) fresh = found->second.card;
    if (fresh != nullptr)
      for (const QPushButton* b : fresh->findChildren<QPushButton*>())
        instead << b->objectName();
  }
  if (keys.to(fresh, instead) == nullptr && window()->focusWidget() == this)
    (chosen != nullptr ? chosen : chips.front())->setFocus(Qt::OtherFocusReason);
}

void ReviewQueueView::growCards(int count) {
  if (!compactLayout_) return;
  cardsWanted_ = std::max(cardsWanted_, count);
  const int end = std::min(cardsWanted_, static_cast<int>(shown_.size()));
  std::set<QWidget*> made;
  for (int i = 0; i < end; ++i) {
    const Entry& e = shown_[static_cast<std::size_t>(i)];
    auto found = cards_.find(e.paper->filePath);
    if (found == cards_.end()) {
      const auto detail = detailLineOf(*e.paper, e.issue);
      CompactCard card;
      card.card =
          new QueueCard(qs(paperDisplayName(*e.paper)), e.issue,
                        detail ? std::optional<QString>(qs(*detail)) : std::nullopt, fixButtonList(e));
      card.face = cardFace(*e.paper, e.issue);
      found = cards_.emplace(e.paper->filePath, card).first;
      made.insert(card.card);
    }
    if (made.count(found->second.card) == 0) found->second.card->setVisible(true);
  }
  if (made.empty()) return;
  const bool moved = orderCards();
  // A card made now is shown once it stands in the page: shown before, it would open as a
  // window of its own, and be hidden again as the page takes it (and the keys could not
  // go to it).
  for (QWidget* card : made)
    card->setVisible(true);
  // Qt puts the stops of a widget made later at the end of its window's Tab order: each
  // card made now goes right after the part laid out before it (every card, where the
  // cards kept changed their order).
  QWidget* before = nullptr; // the part before, its last stop not looked up yet
  QWidget* last = nullptr;   // the last stop placed
  for (int i = 0; i < compactLayout_->count(); ++i) {
    QWidget* part = compactLayout_->itemAt(i)->widget();
    if (part == nullptr) continue;
    if (!moved && made.count(part) == 0) {
      before = part;
      continue;
    }
    if (before != nullptr) {
      if (const auto stops = kit::tabStopsOf(before); !stops.empty()) last = stops.back();
      before = nullptr;
    }
    const auto stops = kit::tabStopsOf(part);
    kit::chainTabStops(last, stops);
    if (!stops.empty()) last = stops.back();
  }
}

bool ReviewQueueView::orderCards() {
  // The cards stand after the top part in the queue's order, the stretch last.
  std::vector<QWidget*> wanted;
  for (const Entry& e : entries_)
    if (const auto found = cards_.find(e.paper->filePath); found != cards_.end())
      wanted.push_back(found->second.card);
  std::vector<QWidget*> laid;
  for (int i = 0; i < compactLayout_->count(); ++i)
    if (QWidget* w = compactLayout_->itemAt(i)->widget(); w && w != compactTop_) laid.push_back(w);
  if (laid == wanted) return false;
  // Whether the cards laid out before change their order among themselves.
  const std::set<QWidget*> wasLaid(laid.begin(), laid.end());
  std::vector<QWidget*> keptInOrder;
  for (QWidget* w : wanted)
    if (wasLaid.count(w) != 0) keptInOrder.push_back(w);
  for (QWidget* w : laid)
    compactLayout_->removeWidget(w);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    compactLayout_->insertWidget(static_cast<int>(i) + 1, wanted[i]);
  return keptInOrder != laid;
}

} // namespace veskar::review

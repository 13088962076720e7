#include "review/ui/compact_results_view.h"

#include "core/text.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/bar_shadow.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/closes_when_wide.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/focus_handover.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_caption_button.h"
#include "kit/ui/icon_name.h"
#include "model/scan/scanned_paper_status.h"
#include "review/correction_colors.h"
#include "review/paper_card_rules.h"
#include "review/ui/compact_results_sheets.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_status_chip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace veskar::review {
namespace {

using model::ScannedPaperStatus;

QColor compactResultsViewBlue() {
  return Tone::of(colors::accent);
}

QToolButton* iconButton(kit::IconName symbol, const QString& tip, std::function<void()> onTap,
                        QWidget* parent, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(kit::icon(symbol.view(), Tone::text()));
  b->setIconSize(QSize(22, 22));
  b->setAutoRaise(true);
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setEnabled(static_cast<bool>(onTap));
  QObject::connect(b, &QToolButton::clicked, parent, [onTap] {
    if (onTap) onTap();
  });
  return b;
}

// Hides a widget of the view at once and deletes it later (it may be the button whose
// click is still being delivered). It keeps its parent until then, so that the window
// and its keyboard focus stay as they are.
void compactResultsViewDrop(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  widget->deleteLater();
}

// How far the bottom bar's shadow reaches above it.
constexpr int kBarShadowHeight = 8;

// The paper's place: it fills the height the header and banners leave, and asks for
// the paper's least height, which it keeps however low the window; a view that asks for
// more (a paper that could not be read, shown whole in the part that scrolls) has it.
class CompactResultsPaperPlace : public QWidget {
public:
  static constexpr int kLeastHeight = 240;
  using QWidget::QWidget;
  QSize sizeHint() const override { return {QWidget::sizeHint().width(), kLeastHeight}; }
  QSize minimumSizeHint() const override {
    const QSize own = QWidget::minimumSizeHint();
    return {own.width(), std::max(kLeastHeight, own.height())};
  }
};

class HeaderFrame : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Tone::surface());
    p.fillRect(QRect(0, height() - 1, width(), 1), Tone::border());
  }
};

} // namespace

QString positionLabel(int index, int count) {
  // Marks on both sides of the slash keep it left to right: between two Arabic-Indic
  // numbers it would otherwise take the page's direction and put the count first.
  const std::string text =
      toArabicDigits(std::to_string(index + 1)) + " \u200E/\u200E " + toArabicDigits(std::to_string(count));
  return u8q(ltrRun(text));
}

IdentityScoreRow::IdentityScoreRow(const model::ScannedPaper& paper, SharedRoster roster, SharedPapers papers,
                                   std::function<void(const model::Student&)> onLinkStudent,
                                   StudentPickerFn picker, QWidget* parent)
    : QWidget(parent) {
  setObjectName("identityScoreRow");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 4, 12, 4);
  row->setSpacing(8);
  row->addWidget(new CorrectionScorePanel(paper, std::move(roster), std::move(papers),
                                          std::move(onLinkStudent), std::move(picker), this),
                 1);
  if (!paper.scoring) {
    auto* none = new ToneText(
        QStringLiteral("بدون مفتاح إجابة"), [] { return Tone::of(colors::muted); }, 13, QFont::Normal, 1,
        this);
    none->setObjectName("noKeyText");
    row->addWidget(none);
    return;
  }
  const bool voided = ScannedPaperStatus::isVoided(paper);
  const QColor tint = qc(ScannedPaperStatus::effectivePassed(paper) ? colors::success : colors::danger);
  const double max = paper.scoring->maxPossibleScore;
  const QString score = u8q(paperScoreText(paper, 1).value_or("0")) + '/' +
                        QString::number(std::isfinite(max) ? std::round(max) : 0.0, 'f', 0);
  auto* scoreText = new ToneText(score, &Tone::text, 15, QFont::Bold, 1, this);
  scoreText->setObjectName("scoreText");
  row->addWidget(scoreText);
  const QString dash(QChar(0x2014));
  const auto percent = ScannedPaperStatus::effectivePercentage(paper);
  const QString percentText =
      voided || !percent || !std::isfinite(*percent) ? dash : QString::number(roundHalfAway(*percent)) + '%';
  row->addWidget(new CorrectionStatusChip(percentText, tint, this));
  row->addWidget(new CorrectionStatusChip(voided ? dash : u8q(paper.scoring->grade), tint, this));
}

CompactResultsBottomBar::CompactResultsBottomBar(int paperCount, int reviewCount,
                                                 std::function<void()> onPaperActions,
                                                 std::function<void()> onOpenReview,
                                                 std::function<void()> onOpenPaperList,
                                                 std::function<void()> onOpenStats, QWidget* parent)
    : QWidget(parent), onOpenReview_(std::move(onOpenReview)) {
  setObjectName("compactBottomBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(2);
  addButton("description", QStringLiteral("إجراءات الورقة"), std::move(onPaperActions), true);
  papers_ = addButton("grid_view", QString(), std::move(onOpenPaperList), false);
  addButton("insights", QStringLiteral("الإحصائيات"), std::move(onOpenStats), false);
  setCounts(paperCount, reviewCount);
  if (parent) {
    shadow_ = new kit::BarShadow(parent, QStringLiteral("compactBottomBarShadow"));
    placeShadow();
  }
}

QAbstractButton* CompactResultsBottomBar::addButton(kit::IconName icon, const QString& label,
                                                    std::function<void()> onTap, bool highlighted, int at) {
  // The highlighted symbol keeps the signal blue where it reads; its words take the
  // shade that reads as text.
  const QColor iconTint = highlighted ? Tone::mark(colors::accent) : Tone::muted();
  const QColor captionTint = highlighted ? compactResultsViewBlue() : Tone::muted();
  // The icon above a one-line label cut with an ellipsis.
  auto* b = new kit::IconCaptionButton(icon, label, this);
  b->setObjectName("barButton");
  b->setIconPixelSize(22);
  b->setGap(2);
  b->setPadding(QMargins(2, 2, 2, 2));
  b->setColors(iconTint, captionTint);
  QFont font = b->font();
  font.setPixelSize(11);
  b->setFont(font);
  connect(b, &QAbstractButton::clicked, this, [onTap] {
    if (onTap) onTap();
  });
  static_cast<QHBoxLayout*>(layout())->insertWidget(at, b, 1);
  return b;
}

void CompactResultsBottomBar::setCounts(int paperCount, int reviewCount) {
  static_cast<kit::IconCaptionButton*>(papers_)->setCaption(QStringLiteral("الأوراق (%1)").arg(paperCount));
  const QString review = QStringLiteral("المراجعة (%1)").arg(reviewCount);
  if (reviewCount <= 0) {
    compactResultsViewDrop(review_);
    review_ = nullptr;
  } else if (review_) {
    static_cast<kit::IconCaptionButton*>(review_.data())->setCaption(review);
  } else {
    review_ = addButton(
        "flag", review,
        [this] {
          if (onOpenReview_) onOpenReview_();
        },
        false, 1);
    // Made after the others, it takes its place among them for the keyboard and for
    // whoever lists the buttons: in the order they stand.
    QWidget* before = nullptr;
    for (int i = 0; i < layout()->count(); ++i) {
      QWidget* button = layout()->itemAt(i)->widget();
      if (!button) continue;
      button->raise();
      if (before) setTabOrder(before, button);
      before = button;
    }
  }
}

CompactResultsBottomBar::~CompactResultsBottomBar() {
  delete shadow_;
}

void CompactResultsBottomBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Tone::surface());
}

bool CompactResultsBottomBar::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
  case QEvent::Hide:
    placeShadow();
    break;
  default:
    break;
  }
  return handled;
}

// Just above the bar and over its siblings, which are all made before it.
void CompactResultsBottomBar::placeShadow() {
  if (!shadow_) return;
  shadow_->setGeometry(x(), y() - kBarShadowHeight, width(), kBarShadowHeight);
  shadow_->setVisible(isVisibleTo(parentWidget()));
  shadow_->raise();
}

CompactResultsView::CompactResultsView(CompactResultsInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName("compactResultsView");
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  // Everything above the bar scrolls, once, in a window too low for it with the paper at
  // its least height; the bar stays in view.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("compactResultsScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget(scroll);
  page->setObjectName("compactResultsPage");
  page->setAutoFillBackground(false);
  scroll->setWidget(page);
  frame->addWidget(scroll, 1);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  page_ = column;
  const CompactResultsInputs& in = inputs_;
  const int count = in.papers ? static_cast<int>(in.papers->size()) : 0;

  // The buttons call the newest inputs' operations.
  const auto call = [this](std::function<void()> CompactResultsInputs::*operation) {
    return [this, operation] {
      if (const auto& f = inputs_.*operation) f();
    };
  };
  auto* header = new HeaderFrame(page);
  header->setObjectName("compactResultsHeader");
  headerColumn_ = new QVBoxLayout(header);
  headerColumn_->setContentsMargins(0, 4, 0, 6);
  headerColumn_->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(6, 0, 6, 0);
  auto* back = iconButton(kit::arrowIconName(kit::Heading::back, header), QStringLiteral("رجوع"),
                          call(&CompactResultsInputs::onBack), header, "backButton");
  back->setEnabled(static_cast<bool>(in.onBack));
  top->addWidget(back);
  title_ = new ToneText(
      kit::userRun(in.title), [] { return compactResultsViewBlue(); }, 16, QFont::Bold, 1, header);
  title_->setObjectName("compactTitle");
  top->addWidget(title_, 1);
  // Previous points to the start (right), next to the end (left).
  previous_ = iconButton(kit::chevronIconName(kit::Heading::back, header), QStringLiteral("الورقة السابقة"),
                         call(&CompactResultsInputs::onPrevious), header, "previousPaperButton");
  previous_->setEnabled(static_cast<bool>(in.onPrevious));
  top->addWidget(previous_);
  pill_ = new QPushButton(positionLabel(in.index, count), header);
  pill_->setObjectName("positionPill");
  pill_->setToolTip(QStringLiteral("اذهب إلى ورقة محددة"));
  pill_->setLayoutDirection(Qt::LeftToRight); // the position reads left to right
  pill_->setCursor(Qt::PointingHandCursor);
  pill_->setIcon(kit::icon("unfold_more", Tone::muted())); // the small up-and-down mark
  pill_->setIconSize(QSize(14, 14));
  pill_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; border: 1px solid %2;"
                                      " border-radius: 12px; padding: 3px 10px; background: transparent; }")
                           .arg(Tone::muted().name(), Tone::border().name()));
  connect(pill_, &QPushButton::clicked, this, call(&CompactResultsInputs::onOpenPaperList));
  top->addWidget(pill_);
  next_ = iconButton(kit::chevronIconName(kit::Heading::onward, header), QStringLiteral("الورقة التالية"),
                     call(&CompactResultsInputs::onNext), header, "nextPaperButton");
  next_->setEnabled(static_cast<bool>(in.onNext));
  top->addWidget(next_);
  top->addWidget(iconButton(
      "more_vert", QStringLiteral("إجراءات عامة على كل الأوراق"), [this] { openBatchSheet(); }, header,
      "batchActionsButton"));
  headerColumn_->addLayout(top);
  column->addWidget(header);
  placeHeaderRows();

  placeBanners(std::exchange(inputs_.banners, nullptr));
  placeHint();
  auto* paperPlace = new CompactResultsPaperPlace(page);
  paperPlace->setObjectName("compactPaperPlace");
  paperPlace_ = new QVBoxLayout(paperPlace);
  paperPlace_->setContentsMargins(0, 0, 0, 0);
  detail_ = in.detail ? in.detail : new QWidget(paperPlace);
  paperPlace_->addWidget(detail_);
  column->addWidget(paperPlace, 1);
  bar_ = new CompactResultsBottomBar(
      count, in.reviewCount, [this] { openPaperSheet(); }, call(&CompactResultsInputs::onOpenReview),
      call(&CompactResultsInputs::onOpenPaperList), call(&CompactResultsInputs::onOpenStats), this);
  frame->addWidget(bar_);
}

namespace {

// Puts `fresh` in the place of `old` in `layout` and deletes `old` later. Where the keys
// were inside `old`, they go to the same control of `fresh`.
void compactResultsViewReplace(QBoxLayout* layout, QWidget* old, QWidget* fresh) {
  kit::FocusHandover keys(old, layout->parentWidget());
  if (old) {
    const int at = layout->indexOf(old);
    if (fresh) layout->insertWidget(at, fresh);
    compactResultsViewDrop(old);
  }
  if (!fresh) return;
  fresh->show();
  keys.to(fresh);
}

} // namespace

// The identity and score row and the state chips, made anew for the paper's state.
void CompactResultsView::placeHeaderRows() {
  const CompactResultsInputs& in = inputs_;
  auto* header = headerColumn_->parentWidget();
  QWidget* identity =
      new IdentityScoreRow(in.paper, in.roster, in.papers, in.onLinkStudent, in.pickStudent, header);
  if (identity_) {
    compactResultsViewReplace(headerColumn_, identity_, identity);
  } else {
    headerColumn_->addWidget(identity);
  }
  identity_ = identity;
  const auto chips = paperStateChips(in.paper, true, true);
  QWidget* strip = nullptr;
  if (!chips.empty()) {
    strip = stateChipStrip(chips, 12, header);
    strip->setObjectName("compactChips");
  }
  if (chips_) {
    compactResultsViewReplace(headerColumn_, chips_, strip);
  } else if (strip) {
    headerColumn_->addWidget(strip);
  }
  chips_ = strip;
}

// The banner column under the header, or none.
void CompactResultsView::placeBanners(QWidget* banners) {
  QVBoxLayout* column = page_;
  if (banners_) {
    compactResultsViewReplace(column, banners_, banners);
  } else if (banners) {
    column->insertWidget(1, banners);
  }
  banners_ = banners;
}

// The check-mode hint while check mode is on: kept, with its pulse, while it stays on.
void CompactResultsView::placeHint() {
  const bool wanted = inputs_.editMode && inputs_.makeEditHint;
  if (!wanted) {
    // "إنهاء" pressed from the keys goes with its hint: the view keeps the keys.
    kit::FocusHandover keys(hint_, this);
    compactResultsViewDrop(hint_);
    hint_ = nullptr;
    return;
  }
  if (hint_) return;
  hint_ = inputs_.makeEditHint([this] {
    if (inputs_.onToggleEditMode) inputs_.onToggleEditMode();
  });
  hint_->setParent(page_->parentWidget());
  QVBoxLayout* column = page_;
  column->insertWidget(banners_ ? 2 : 1, hint_);
}

void CompactResultsView::setInputs(CompactResultsInputs in) {
  const bool sameFace =
      in.paper == inputs_.paper && in.roster == inputs_.roster && in.papers == inputs_.papers;
  QWidget* banners = std::exchange(in.banners, nullptr);
  const bool sameBanners =
      in.bannersKey == inputs_.bannersKey && static_cast<bool>(banners) == static_cast<bool>(banners_);
  QWidget* detail = in.detail;
  inputs_ = std::move(in);
  const int count = inputs_.papers ? static_cast<int>(inputs_.papers->size()) : 0;
  title_->setText(kit::userRun(inputs_.title));
  previous_->setEnabled(static_cast<bool>(inputs_.onPrevious));
  next_->setEnabled(static_cast<bool>(inputs_.onNext));
  pill_->setText(positionLabel(inputs_.index, count));
  if (!sameFace) placeHeaderRows();
  if (sameBanners) {
    delete banners;
  } else {
    placeBanners(banners);
  }
  placeHint();
  if (detail && detail != detail_) {
    compactResultsViewReplace(paperPlace_, detail_, detail);
    detail_ = detail;
  }
  inputs_.detail = detail_;
  bar_->setCounts(count, inputs_.reviewCount);
}

namespace {

// A sheet action: the sheet closes first, then the view's action runs.
std::function<void()> closingThen(const kit::DialogCloser<int>& close, std::function<void()> action) {
  return [close, action] {
    close.dismiss();
    if (action) action();
  };
}

} // namespace

void CompactResultsView::openPaperSheet() {
  const CompactResultsInputs in = inputs_; // the values of this moment
  const bool canLink = in.roster && !in.roster->empty() && !in.paper.isAnswerKey();
  kit::AppDialogRoute* route = kit::showAppSheet<int>(
      this,
      [in, canLink](const kit::DialogCloser<int>& close) {
        PaperSheetInputs sheet;
        sheet.paper = in.paper;
        sheet.editMode = in.editMode;
        sheet.canRedetect = in.canRedetect;
        sheet.mayNeedRotate = in.mayNeedRotate;
        sheet.canLink = canLink;
        sheet.onLink = closingThen(close, [in] {
          if (!in.pickStudent || !in.roster) return;
          static const std::vector<model::ScannedPaper> none;
          in.pickStudent(*in.roster, in.paper, in.papers ? *in.papers : none,
                         [link = in.onLinkStudent](std::optional<model::Student> chosen) {
                           if (chosen && link) link(*chosen);
                         });
        });
        sheet.onToggleEditMode = closingThen(close, in.onToggleEditMode);
        sheet.onNextNeedingAttention = closingThen(close, in.onNextNeedingAttention);
        sheet.onRedetect = closingThen(close, in.onRedetect);
        sheet.onRotate = closingThen(close, in.onRotate);
        sheet.onEditNote = closingThen(close, in.onEditNote);
        sheet.onToggleDesignatedKey = closingThen(close, in.onToggleDesignatedKey);
        sheet.onDelete = closingThen(close, in.onDeletePaper);
        return compactResultsPaperSheet(sheet);
      },
      {}, {}, 0.85);
  // The wide arrangement shows the paper's actions under the paper by itself.
  kit::closeWhenShownByItself(route);
}

void CompactResultsView::openBatchSheet() {
  const CompactResultsInputs in = inputs_;
  kit::AppDialogRoute* route = kit::showAppSheet<int>(
      this,
      [in](const kit::DialogCloser<int>& close) {
        BatchSheetInputs sheet;
        sheet.finalized = in.finalized;
        sheet.canRescan = in.canRescan;
        sheet.onEditKey = closingThen(close, in.onEditKey);
        sheet.onExport = closingThen(close, in.onExport);
        sheet.onAddPapers = closingThen(close, in.onAddPapers);
        sheet.onRescan = closingThen(close, in.onRescan);
        sheet.onFinalize = closingThen(close, in.onFinalize);
        sheet.onDeleteResult = closingThen(close, in.onDeleteResult);
        return compactResultsBatchSheet(sheet);
      },
      {}, {}, 0.85);
  // The wide arrangement shows the session's actions in its top bar by itself.
  kit::closeWhenShownByItself(route);
}

} // namespace veskar::review

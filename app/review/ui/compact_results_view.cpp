#include "review/ui/compact_results_view.h"

#include "core/text.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/bar_shadow.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_caption_button.h"
#include "kit/ui/icon_name.h"
#include "model/scan/scanned_paper_status.h"
#include "review/correction_colors.h"
#include "review/paper_card_rules.h"
#include "review/ui/compact_results_sheets.h"
#include "review/ui/correction_look.h"
#include "review/ui/correction_status_chip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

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

// How far the bottom bar's shadow reaches above it.
constexpr int kBarShadowHeight = 8;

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

QWidget* CompactResultsView::takeDetail() {
  QWidget* detail = detail_;
  if (!detail) return nullptr;
  layout()->removeWidget(detail);
  detail->setParent(nullptr);
  detail_ = nullptr;
  inputs_.detail = nullptr;
  return detail;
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
      voided || !percent || !std::isfinite(*percent) ? dash : QString::number(std::lround(*percent)) + '%';
  row->addWidget(new CorrectionStatusChip(percentText, tint, this));
  row->addWidget(new CorrectionStatusChip(voided ? dash : u8q(paper.scoring->grade), tint, this));
}

CompactResultsBottomBar::CompactResultsBottomBar(int paperCount, int reviewCount,
                                                 std::function<void()> onPaperActions,
                                                 std::function<void()> onOpenReview,
                                                 std::function<void()> onOpenPaperList,
                                                 std::function<void()> onOpenStats, QWidget* parent)
    : QWidget(parent) {
  setObjectName("compactBottomBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(2);
  const auto add = [&](kit::IconName icon, const QString& label, std::function<void()> onTap,
                       bool highlighted) {
    const QColor tint = highlighted ? compactResultsViewBlue() : Tone::muted();
    // The icon above a one-line label cut with an ellipsis.
    auto* b = new kit::IconCaptionButton(icon, label, this);
    b->setObjectName("barButton");
    b->setIconPixelSize(22);
    b->setGap(2);
    b->setPadding(QMargins(2, 2, 2, 2));
    b->setColors(tint, tint);
    QFont font = b->font();
    font.setPixelSize(11);
    b->setFont(font);
    connect(b, &QAbstractButton::clicked, this, [onTap] {
      if (onTap) onTap();
    });
    row->addWidget(b, 1);
  };
  add("description", QStringLiteral("إجراءات الورقة"), std::move(onPaperActions), true);
  if (reviewCount > 0)
    add("flag", QStringLiteral("المراجعة (%1)").arg(reviewCount), std::move(onOpenReview), false);
  add("grid_view", QStringLiteral("الأوراق (%1)").arg(paperCount), std::move(onOpenPaperList), false);
  add("insights", QStringLiteral("الإحصائيات"), std::move(onOpenStats), false);
  if (parent) {
    shadow_ = new kit::BarShadow(parent, QStringLiteral("compactBottomBarShadow"));
    placeShadow();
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

CompactResultsView::CompactResultsView(CompactResultsInputs in, QWidget* parent)
    : QWidget(parent), inputs_(in) {
  setObjectName("compactResultsView");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const int count = in.papers ? static_cast<int>(in.papers->size()) : 0;

  auto* header = new HeaderFrame(this);
  header->setObjectName("compactResultsHeader");
  auto* headerColumn = new QVBoxLayout(header);
  headerColumn->setContentsMargins(0, 4, 0, 6);
  headerColumn->setSpacing(4);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(6, 0, 6, 0);
  top->addWidget(iconButton(kit::arrowIconName(kit::Heading::back, header), QStringLiteral("رجوع"), in.onBack,
                            header, "backButton"));
  auto* title = new ToneText(
      in.title, [] { return compactResultsViewBlue(); }, 16, QFont::Bold, 1, header);
  title->setObjectName("compactTitle");
  top->addWidget(title, 1);
  // Previous points to the start (right), next to the end (left).
  auto* previous = iconButton(kit::chevronIconName(kit::Heading::back, header),
                              QStringLiteral("الورقة السابقة"), in.onPrevious, header, "previousPaperButton");
  top->addWidget(previous);
  auto* pill = new QPushButton(positionLabel(in.index, count), header);
  pill->setObjectName("positionPill");
  pill->setToolTip(QStringLiteral("اذهب إلى ورقة محددة"));
  pill->setLayoutDirection(Qt::LeftToRight); // the position reads left to right
  pill->setCursor(Qt::PointingHandCursor);
  pill->setIcon(kit::icon("unfold_more", Tone::muted())); // the small up-and-down mark
  pill->setIconSize(QSize(14, 14));
  pill->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; border: 1px solid %2;"
                                     " border-radius: 12px; padding: 3px 10px; background: transparent; }")
                          .arg(Tone::muted().name(), Tone::border().name()));
  connect(pill, &QPushButton::clicked, this, [f = in.onOpenPaperList] {
    if (f) f();
  });
  top->addWidget(pill);
  top->addWidget(iconButton(kit::chevronIconName(kit::Heading::onward, header),
                            QStringLiteral("الورقة التالية"), in.onNext, header, "nextPaperButton"));
  top->addWidget(iconButton(
      "more_vert", QStringLiteral("إجراءات عامة على كل الأوراق"), [this] { openBatchSheet(); }, header,
      "batchActionsButton"));
  headerColumn->addLayout(top);
  headerColumn->addWidget(
      new IdentityScoreRow(in.paper, in.roster, in.papers, in.onLinkStudent, in.pickStudent, header));
  const auto chips = paperStateChips(in.paper, true, true);
  if (!chips.empty()) {
    QScrollArea* strip = stateChipStrip(chips, 12, header);
    strip->setObjectName("compactChips");
    headerColumn->addWidget(strip);
  }
  column->addWidget(header);

  if (in.banners) column->addWidget(in.banners);
  if (in.editMode && in.makeEditHint) {
    auto onFinish = in.onToggleEditMode;
    column->addWidget(in.makeEditHint([onFinish] {
      if (onFinish) onFinish();
    }));
  }
  detail_ = in.detail ? in.detail : new QWidget(this);
  column->addWidget(detail_, 1);
  column->addWidget(new CompactResultsBottomBar(
      count, in.reviewCount, [this] { openPaperSheet(); }, in.onOpenReview, in.onOpenPaperList,
      in.onOpenStats, this));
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
  kit::showAppSheet<int>(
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
}

void CompactResultsView::openBatchSheet() {
  const CompactResultsInputs in = inputs_;
  kit::showAppSheet<int>(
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
}

} // namespace veskar::review

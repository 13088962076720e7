#include "committees/ui/committee_stats_bar.h"

#include "committees/ui/committees_header_metrics.h"
#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/flow_layout.h"
#include "kit/ui/font_scale.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/tag_chip.h"
#include "kit/ui/theme_look.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace veskar::committees {
namespace {

QString committeeStatsBarQs(const std::string& s) {
  return QString::fromStdString(s);
}

QWidget* figure(int value, const QString& caption, const QColor& color, const char* name, QWidget* parent) {
  auto* w = new kit::StatFigure(QString::number(value), caption, color, parent);
  w->setObjectName(name);
  // Lines a little tighter than the face's own, so that the figure stands whole in the
  // header's height.
  w->valueLabel()->setLineHeight(1.3);
  w->captionLabel()->setLineHeight(1.4);
  return w;
}

// The grades' shares of the students, one segment each (a 2 % sliver at least), from
// the start. Each segment is solid for the grade's seated students and faint for the
// rest, so the bar is only full when everyone has a seat.
class DistributionBar : public QWidget {
public:
  struct Part {
    double share;  // of all students
    double seated; // of the grade's students
    QColor color;
  };

  DistributionBar(std::vector<Part> parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
    setFixedSize(150, 10);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 5, 5);
    p.setClipPath(clip);
    p.fillRect(rect(), palette().color(QPalette::Mid));
    double sum = 0;
    for (const Part& part : parts_)
      sum += std::max(part.share, 0.02);
    double x = width();
    for (const Part& part : parts_) {
      const double w = width() * std::max(part.share, 0.02) / sum;
      const double solid = w * std::clamp(part.seated, 0.0, 1.0);
      QColor faint = part.color;
      faint.setAlphaF(0.25);
      p.fillRect(QRectF(x - w, 0, w, height()), faint);
      p.fillRect(QRectF(x - solid, 0, solid, height()), part.color); // right to left
      x -= w;
    }
  }

private:
  std::vector<Part> parts_;
};

// A grade's share of the largest grade: a rounded track filled from its start.
class GradeTrack : public QWidget {
public:
  GradeTrack(double fraction, QColor color, QWidget* parent)
      : QWidget(parent), fraction_(std::clamp(fraction, 0.02, 1.0)), color_(std::move(color)) {
    setObjectName("breakdownTrack");
    setFixedHeight(6);
    setMinimumWidth(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  double fraction() const { return fraction_; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor track = palette().color(QPalette::Mid);
    track.setAlphaF(0.6);
    const double r = height() / 2.0;
    p.setBrush(track);
    p.drawRoundedRect(QRectF(rect()), r, r);
    const double w = width() * fraction_;
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(width() - w, 0, w, height()), r, r); // from the start (right)
  }

private:
  double fraction_;
  QColor color_;
};

// One grade of the breakdown: name, bar against the largest grade, count, home-study.
QWidget* committeeStatsGradeRow(const GroupStat& g, int largest, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName("breakdownRow");
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  line->setSpacing(0);
  const QColor color = QColor::fromRgba(g.color());
  auto* name = new QLabel(row);
  name->setObjectName("breakdownName");
  QFont small = name->font();
  small = kit::scaledFont(small, 0.85);
  name->setFont(small);
  name->setFixedWidth(78);
  name->setText(kit::elided(committeeStatsBarQs(g.node.name), name->fontMetrics(), 78, name));
  name->setToolTip(committeeStatsBarQs(g.node.name));
  auto* track = new GradeTrack(static_cast<double>(g.total) / largest, color, row);
  auto* total = new QLabel(QString::number(g.total), row);
  total->setObjectName("breakdownTotal");
  QFont bold = small;
  bold.setBold(true);
  total->setFont(bold);
  // The track keeps the grade's colour; the figure, words, takes the shade of it that reads.
  kit::setLabelColor(total, kit::wordsOf(color));
  total->setFixedWidth(34);
  total->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  auto* external = new QLabel(g.external > 0 ? QStringLiteral("م %1").arg(g.external) : QString(), row);
  external->setObjectName("breakdownExternal");
  QFont ten = external->font();
  ten.setPointSizeF(10 * 0.75);
  external->setFont(ten);
  external->setFixedWidth(42);
  external->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  line->addWidget(name);
  line->addWidget(track, 1);
  line->addSpacing(8);
  line->addWidget(total);
  line->addWidget(external);
  return row;
}

} // namespace

StatsBar::StatsBar(const CommitteesState& state, const model::OrgStructure& structure, QWidget* parent)
    : QWidget(parent) {
  setObjectName("committeeStatsBar");
  const QPalette& pal = palette();
  // The bar takes the width it is given and chooses what fits, down to its narrowest
  // line (the total and the grade menu). Its line is laid out at its own width and placed
  // at the start, or drawn scaled down when it is still wider than the bar.
  setMinimumSize(0, 0);
  line_ = new QWidget(this);
  line_->setObjectName("statLine");
  auto* row = new QHBoxLayout(line_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  total_ = figure(state.totalStudents, QStringLiteral("الإجمالي"), pal.color(QPalette::Highlight),
                  "statTotal", line_);
  assigned_ = figure(state.assignedStudents, QStringLiteral("موزعون"), kit::AppColors::successOf(pal),
                     "statAssigned", line_);
  const int unseated = state.unassignedStudents();
  unassigned_ = figure(unseated, QStringLiteral("بدون لجنة"),
                       unseated ? kit::AppColors::warningOf(pal) : kit::AppColors::successOf(pal),
                       "statUnassigned", line_);
  std::vector<DistributionBar::Part> parts;
  int sum = 0;
  QStringList tip;
  for (const auto& g : state.groupStats)
    if (g.total > 0) sum += g.total;
  for (const auto& g : state.groupStats) {
    if (g.total <= 0) continue;
    parts.push_back({static_cast<double>(g.total) / sum, static_cast<double>(g.seated) / g.total,
                     QColor::fromRgba(g.color())});
    tip << committeeStatsBarQs(g.label) + QStringLiteral(": ") + QString::number(g.total);
  }
  bar_ = new DistributionBar(std::move(parts), line_);
  bar_->setObjectName("statDistribution");
  bar_->setToolTip(tip.join('\n'));
  const std::size_t tiers = structure.tiers.size();
  const QString tier =
      kit::userRun(committeeStatsBarQs(tiers >= 2 ? structure.tiers[tiers - 2].plural : std::string()));
  menu_ = new QToolButton(line_);
  menu_->setObjectName("statBreakdown");
  menu_->setProperty("textStyle", "bodySmall");
  menu_->setText(tier + QStringLiteral(" (%1) ▾").arg(state.groupStats.size()));
  menu_->setToolTip(QStringLiteral("توزيع الطلاب على ") + tier);
  setAccessibleName(menu_->toolTip()); // what the bar stands for when it takes the focus
  menu_->setPopupMode(QToolButton::InstantPopup);
  menu_->setProperty("variant", "outlined"); // the kit's outlined look, without a native arrow box
  menu_->setFixedHeight(kCommitteesHeaderControlHeight); // as tall as the header's other controls
  // The keyboard's place, as the pane's other buttons show it.
  menu_->setStyleSheet(
      QStringLiteral("QToolButton#statBreakdown:focus { border: 2px solid %1; padding: 5px 9px; }")
          .arg(kit::AppTheme::current().color(&kit::ColorScheme::primary).name()));
  auto* menu = new QMenu(menu_);
  auto* breakdown = new QWidget(menu);
  breakdown->setObjectName("statBreakdownView");
  auto* columns = new kit::FlowLayout(breakdown, 28, 12);
  breakdown->setMaximumWidth(3 * 260 + 2 * 28 + 24);
  int largest = 1;
  for (const auto& g : state.groupStats)
    largest = std::max(largest, g.total);
  std::vector<std::pair<std::string, QVBoxLayout*>> byParent;
  for (const auto& g : state.groupStats) {
    const std::string parent = g.parent.value_or("");
    auto it =
        std::find_if(byParent.begin(), byParent.end(), [&](const auto& e) { return e.first == parent; });
    if (it == byParent.end()) {
      auto* column = new QWidget(breakdown);
      column->setObjectName("breakdownColumn");
      column->setFixedWidth(260);
      auto* col = new QVBoxLayout(column);
      col->setContentsMargins(0, 0, 0, 0);
      col->setSpacing(0);
      if (!parent.empty()) {
        // A stage's name wider than its column is cut with "…".
        auto* heading = new kit::LineClampLabel(committeeStatsBarQs(parent), 1, column);
        heading->setObjectName("breakdownHeading");
        // At the column's start whatever the grade's first letter: a label aligns a text by it.
        heading->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
        QFont f = heading->font();
        f.setBold(true);
        f = kit::scaledFont(f, 0.85);
        heading->setFont(f);
        col->addWidget(heading);
        col->addSpacing(4);
      }
      columns->addWidget(column);
      byParent.emplace_back(parent, col);
      it = std::prev(byParent.end());
    }
    it->second->addWidget(committeeStatsGradeRow(g, largest, it->second->parentWidget()));
  }
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(breakdown);
  menu->addAction(action);
  menu_->setMenu(menu);
  for (QWidget* w : {total_, assigned_, unassigned_, bar_})
    row->addWidget(w, 0, Qt::AlignVCenter);
  row->addWidget(menu_);
  adapt(width());
}

QSize StatsBar::sizeHint() const {
  return {480, std::max(44, line_->sizeHint().height())};
}

QSize StatsBar::minimumSizeHint() const {
  const int spacing = std::max(0, line_->layout()->spacing());
  return {total_->sizeHint().width() + spacing + menu_->sizeHint().width(), 0};
}

int StatsBar::visibleElements() const {
  int n = 0;
  for (QWidget* w : {total_, assigned_, unassigned_, bar_})
    if (!w->isHidden()) ++n;
  return n;
}

void StatsBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  adapt(width());
}

bool StatsBar::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) adapt(width());
  if (event->type() == QEvent::ToolTip && scale_ < 1.0) {
    auto* help = static_cast<QHelpEvent*>(event);
    QWidget* under = drawnChildAt(help->pos());
    while (under && under != line_ && under->toolTip().isEmpty())
      under = under->parentWidget();
    if (under && under != line_)
      QToolTip::showText(help->globalPos(), under->toolTip(), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void StatsBar::keyPressEvent(QKeyEvent* event) {
  // Scaled down, the bar stands in for its drawn menu button: the keys that open a
  // button's menu open the breakdown under the drawn button.
  const int key = event->key();
  if (scale_ < 1.0 &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
    openDrawnMenu();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void StatsBar::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void StatsBar::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void StatsBar::openDrawnMenu() {
  // The drawn menu button opens its menu under itself, at its start edge.
  const QRectF place = drawnRect(menu_);
  const QPointF corner = isRightToLeft() ? place.bottomRight() : place.bottomLeft();
  menu_->menu()->popup(mapToGlobal(corner.toPoint()));
}

void StatsBar::adapt(int width) {
  assigned_->setVisible(width >= 260);
  unassigned_->setVisible(width >= 260);
  bar_->setVisible(width >= 420);
  line_->layout()->activate();
  const QSize natural = line_->sizeHint();
  const int w = natural.width();
  const int h = natural.height();
  // Scaled down as a whole when the line is wider or taller than the bar: never cut.
  scale_ = 1.0;
  if (w > width && w > 0) scale_ = static_cast<double>(width) / w;
  if (h > height() && h > 0 && height() > 0) scale_ = std::min(scale_, static_cast<double>(height()) / h);
  // The menu button takes the focus where it is shown; where it is only drawn, the bar
  // takes it in its place, and hands it on when the width changes while it has it.
  const bool drawn = scale_ < 1.0;
  const bool hadFocus = hasFocus() || menu_->hasFocus();
  setFocusPolicy(drawn ? Qt::TabFocus : Qt::NoFocus);
  const double drawnWidth = w * scale_;
  const double drawnHeight = h * scale_;
  const double x = isRightToLeft() ? width - drawnWidth : 0.0;
  drawnOrigin_ = QPointF(x, (height() - drawnHeight) / 2.0);
  if (scale_ >= 1.0) {
    // The line at its own size, in the middle of the bar's height.
    const int lineHeight = std::min(h, std::max(height(), 0));
    line_->setGeometry(QRect(static_cast<int>(x), (height() - lineHeight) / 2, w, lineHeight));
    line_->show();
    if (hadFocus && !menu_->hasFocus()) menu_->setFocus(Qt::OtherFocusReason);
  } else {
    // Laid out at its own size and not shown itself: paintEvent draws it scaled.
    if (hadFocus && !hasFocus()) setFocus(Qt::OtherFocusReason);
    line_->hide();
    line_->setGeometry(QRect(QPoint(0, 0), natural));
    line_->layout()->activate();
  }
  update();
}

QRectF StatsBar::drawnRect(const QWidget* child) const {
  const QRect r(child->mapTo(line_, QPoint(0, 0)), child->size());
  if (scale_ >= 1.0) return QRectF(r.translated(line_->pos()));
  return {drawnOrigin_ + QPointF(r.topLeft()) * scale_, QSizeF(r.size()) * scale_};
}

QWidget* StatsBar::drawnChildAt(const QPoint& pos) const {
  const QPointF inLine = (QPointF(pos) - drawnOrigin_) / scale_;
  return line_->childAt(inLine.toPoint());
}

void StatsBar::paintEvent(QPaintEvent*) {
  if (scale_ >= 1.0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(drawnOrigin_);
  p.scale(scale_, scale_);
  line_->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
  if (!hasFocus()) return;
  // The focus on the drawn menu button: a ring in the primary colour around it.
  p.resetTransform();
  p.setPen(QPen(kit::AppTheme::current().color(&kit::ColorScheme::primary), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(drawnRect(menu_).adjusted(1, 1, -1, -1), 6, 6);
}

bool StatsBar::overDrawnMenu(const QPoint& pos) const {
  if (scale_ >= 1.0) return false;
  QWidget* under = drawnChildAt(pos);
  return under && (under == menu_ || menu_->isAncestorOf(under));
}

void StatsBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && overDrawnMenu(event->position().toPoint())) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void StatsBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !overDrawnMenu(event->position().toPoint()))
    return QWidget::mouseReleaseEvent(event);
  openDrawnMenu();
  event->accept();
}

} // namespace veskar::committees

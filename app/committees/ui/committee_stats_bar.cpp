#include "committees/ui/committee_stats_bar.h"

#include "kit/services/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace veskar::committees {
namespace {

QString committeeStatsBarQs(const std::string& s) {
  return QString::fromStdString(s);
}

QWidget* figure(int value, const QString& caption, const QColor& color, const char* name, QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  auto* number = new QLabel(QString::number(value), w);
  number->setObjectName("figureValue");
  number->setAlignment(Qt::AlignCenter);
  number->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: %1").arg(color.name()));
  auto* text = new QLabel(caption, w);
  text->setAlignment(Qt::AlignCenter);
  text->setStyleSheet(QStringLiteral("font-size: 11px"));
  l->addWidget(number);
  l->addWidget(text);
  return w;
}

// The grades' shares of the students, one segment each, with a 2 % sliver at least.
class DistributionBar : public QWidget {
public:
  DistributionBar(std::vector<std::pair<double, QColor>> parts, QWidget* parent)
      : QWidget(parent), parts_(std::move(parts)) {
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
    for (const auto& [share, color] : parts_)
      sum += std::max(share, 0.02);
    double x = width();
    for (const auto& [share, color] : parts_) {
      const double w = width() * std::max(share, 0.02) / sum;
      p.fillRect(QRectF(x - w, 0, w, height()), color); // right to left
      x -= w;
    }
  }

private:
  std::vector<std::pair<double, QColor>> parts_;
};

} // namespace

StatsBar::StatsBar(const CommitteesState& state, const store::OrgStructure& structure, QWidget* parent)
    : QWidget(parent) {
  setObjectName("committeeStatsBar");
  const QPalette& pal = palette();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  // The bar takes the width it is given and chooses what fits; it never asks for more.
  row->setSizeConstraint(QLayout::SetNoConstraint);
  setMinimumSize(0, 0);
  total_ = figure(state.totalStudents, QStringLiteral("الإجمالي"), pal.color(QPalette::Highlight),
                  "statTotal", this);
  assigned_ = figure(state.assignedStudents, QStringLiteral("موزعون"), shell::AppColors::successOf(pal),
                     "statAssigned", this);
  const int unseated = state.unassignedStudents();
  unassigned_ = figure(unseated, QStringLiteral("بدون لجنة"),
                       unseated ? shell::AppColors::warningOf(pal) : shell::AppColors::successOf(pal),
                       "statUnassigned", this);
  std::vector<std::pair<double, QColor>> parts;
  int sum = 0;
  QStringList tip;
  for (const auto& g : state.groupStats)
    if (g.total > 0) sum += g.total;
  for (const auto& g : state.groupStats) {
    if (g.total <= 0) continue;
    parts.emplace_back(static_cast<double>(g.total) / sum, QColor::fromRgba(g.color()));
    tip << committeeStatsBarQs(g.label) + QStringLiteral(": ") + QString::number(g.total);
  }
  bar_ = new DistributionBar(std::move(parts), this);
  bar_->setObjectName("statDistribution");
  bar_->setToolTip(tip.join('\n'));
  const std::size_t tiers = structure.tiers.size();
  const QString tier = committeeStatsBarQs(tiers >= 2 ? structure.tiers[tiers - 2].plural : std::string());
  menu_ = new QToolButton(this);
  menu_->setObjectName("statBreakdown");
  menu_->setText(tier + QStringLiteral(" (%1) ▾").arg(state.groupStats.size()));
  menu_->setToolTip(QStringLiteral("توزيع الطلاب على ") + tier);
  menu_->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(menu_);
  auto* breakdown = new QWidget(menu);
  breakdown->setObjectName("statBreakdownView");
  auto* columns = new QHBoxLayout(breakdown);
  columns->setSpacing(28);
  std::vector<std::pair<std::string, QVBoxLayout*>> byParent;
  for (const auto& g : state.groupStats) {
    const std::string parent = g.parent.value_or("");
    auto it =
        std::find_if(byParent.begin(), byParent.end(), [&](const auto& e) { return e.first == parent; });
    if (it == byParent.end()) {
      auto* col = new QVBoxLayout;
      if (!parent.empty()) {
        auto* heading = new QLabel(committeeStatsBarQs(parent), breakdown);
        heading->setObjectName("breakdownHeading");
        heading->setStyleSheet("font-weight: bold");
        col->addWidget(heading);
      }
      columns->addLayout(col);
      byParent.emplace_back(parent, col);
      it = std::prev(byParent.end());
    }
    QString text = committeeStatsBarQs(g.node.name) + QStringLiteral("  ") + QString::number(g.total);
    if (g.external > 0) text += QStringLiteral("  م %1").arg(g.external);
    auto* line = new QLabel(text, breakdown);
    line->setObjectName("breakdownRow");
    it->second->addWidget(line);
  }
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(breakdown);
  menu->addAction(action);
  menu_->setMenu(menu);
  for (QWidget* w : {total_, assigned_, unassigned_, bar_})
    row->addWidget(w, 0, Qt::AlignVCenter);
  row->addWidget(menu_);
  row->addStretch(1);
  adapt(width());
}

QSize StatsBar::sizeHint() const {
  return {480, 44};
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

void StatsBar::adapt(int width) {
  assigned_->setVisible(width >= 260);
  unassigned_->setVisible(width >= 260);
  bar_->setVisible(width >= 420);
}

} // namespace veskar::committees

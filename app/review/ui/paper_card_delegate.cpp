#include "review/ui/paper_card_delegate.h"

#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "kit/ui/shadow_underlay.h"
#include "model/scan/scanned_paper_status.h"
#include "review/correction_colors.h"
#include "review/ui/correction_look.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace veskar::review {
namespace {

using veskar::model::ScannedPaperStatus;

constexpr int kPad = 8;
constexpr int kGap = 6;
constexpr int kDelete = 20;
constexpr int kMargin = 4; // between cards
// How much of the card above a row stands for its shadow: more than its corners and blur.
constexpr int kAboveCard = 48;

kit::IconName paperCardBadgeIcon(BadgeIcon icon) {
  switch (icon) {
  case BadgeIcon::key:
    return "vpn_key";
  case BadgeIcon::note:
    return "sticky_note_2";
  case BadgeIcon::personOff:
    return "person_off";
  case BadgeIcon::gavel:
    return "gavel";
  case BadgeIcon::flip:
    return "flip";
  case BadgeIcon::rotate:
    return "rotate_right";
  case BadgeIcon::linkOff:
    return "link_off";
  case BadgeIcon::emptyFrame:
    return "crop_free";
  case BadgeIcon::error:
    return "error_outline";
  case BadgeIcon::help:
    return "help_outline";
  }
  return "help_outline";
}

} // namespace

PaperCardDelegate::PaperCardDelegate(PaperCardLookup lookup, QObject* parent)
    : QStyledItemDelegate(parent), lookup_(std::move(lookup)) {}

PaperCardGeometry PaperCardDelegate::geometryOf(const QRect& row, const PaperCardData& data) const {
  PaperCardGeometry g;
  if (!data.paper) return g;
  const veskar::model::ScannedPaper& paper = *data.paper;
  const PaperCardText text = paperCardTextOf(paper, data.seatNumber);
  const QRect inner = row.adjusted(kMargin + kPad, kMargin + kPad, -kMargin - kPad, 0);
  g.head = QRect(inner.left(), inner.top(), inner.width(), text.headHeight);
  g.score = paper.scoring ? QRect(g.head.right() - 56, g.head.top(), 56, 20) : QRect();
  g.deleteZone = data.deletable ? QRect(g.head.left(), g.head.top(), kDelete, kDelete) : QRect();
  const int side = 58; // room for the score and the delete zone on either side of the title
  g.title = QRect(g.head.left() + side, g.head.top(), g.head.width() - 2 * side, 20);
  g.subtitle =
      text.subtitle.empty() ? QRect() : QRect(g.title.left(), g.title.bottom() + 2, g.title.width(), 16);

  // Counts from the right edge leftwards, then the status badges packed to the left,
  // in reading order, wrapping onto new lines.
  int y = g.head.bottom() + 1 + kGap;
  int x = inner.right() + 1;
  const auto counts = paperCountBadgesOf(paper);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    x -= kCountSize;
    g.counts.emplace_back(x, y, kCountSize, kCountSize);
    x -= 4;
  }
  const auto badges = paperBadgesOf(paper);
  const int step = kBadgeSize + 4;
  int lineRight = counts.empty() ? inner.right() + 1 : x - 4;
  std::size_t placed = 0;
  int lineTop = y;
  while (placed < badges.size()) {
    const int room = std::max(step, lineRight - inner.left() + 4);
    const std::size_t perLine = std::max<std::size_t>(1, static_cast<std::size_t>(room / step));
    const std::size_t n = std::min(perLine, badges.size() - placed);
    // Packed to the line's left end; the first of them rightmost.
    int bx = inner.left() + static_cast<int>(n) * step - 4;
    for (std::size_t i = 0; i < n; ++i) {
      bx -= kBadgeSize;
      g.badges.emplace_back(bx, lineTop + (kCountSize - kBadgeSize) / 2, kBadgeSize, kBadgeSize);
      bx -= 4;
    }
    placed += n;
    if (placed < badges.size()) {
      lineTop += kCountSize + 4;
      lineRight = inner.right() + 1;
    }
  }
  const bool anyRow = !counts.empty() || !badges.empty();
  const int bottom = anyRow ? lineTop + kCountSize : g.head.bottom() + 1;
  g.height = bottom + kPad - row.top();
  g.frame = QRect(row.left() + kMargin, row.top() + kMargin, row.width() - 2 * kMargin, g.height - kMargin);
  return g;
}

QString PaperCardDelegate::toolTipAt(const QRect& row, const PaperCardData& data, const QPoint& pos) const {
  if (!data.paper) return {};
  const PaperCardGeometry g = geometryOf(row, data);
  if (g.deleteZone.contains(pos)) return QStringLiteral("حذف الورقة");
  const auto counts = paperCountBadgesOf(*data.paper);
  for (std::size_t i = 0; i < g.counts.size(); ++i)
    if (g.counts[i].contains(pos)) return u8q(counts[i].tooltip);
  const auto badges = paperBadgesOf(*data.paper);
  for (std::size_t i = 0; i < g.badges.size(); ++i)
    if (g.badges[i].contains(pos)) return u8q(badges[i].tooltip);
  // A name or a line cut short on the card shows whole in the tooltip.
  const PaperCardText text = paperCardTextOf(*data.paper, data.seatNumber);
  const auto cutText = [&](const QRect& box, const std::string& line, int pixelSize,
                           QFont::Weight weight) -> QString {
    if (box.isEmpty() || !box.contains(pos)) return {};
    const QString whole = u8q(line);
    const QFontMetrics metrics(panelFont(pixelSize, weight));
    return metrics.horizontalAdvance(whole) > box.width() ? whole : QString();
  };
  if (QString tip = cutText(g.title, text.title, 13, QFont::DemiBold); !tip.isEmpty()) return tip;
  return cutText(g.subtitle, text.subtitle, 11, QFont::Normal);
}

QSize PaperCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const PaperCardData data = lookup_ ? lookup_(index) : PaperCardData{};
  const int width = std::max(option.rect.width(), 200);
  const PaperCardGeometry g = geometryOf(QRect(0, 0, width, 0), data);
  // The last card has the cards' margin under it too, where its shadow falls.
  const bool last = index.isValid() && index.row() == index.model()->rowCount(index.parent()) - 1;
  return {width, std::max(g.height + (last ? kMargin : 0), 1)};
}

void PaperCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const PaperCardData data = lookup_ ? lookup_(index) : PaperCardData{};
  if (!data.paper) return;
  const veskar::model::ScannedPaper& paper = *data.paper;
  const PaperCardGeometry g = geometryOf(option.rect, data);
  const PaperCardText text = paperCardTextOf(paper, data.seatNumber);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);

  // A card of the theme (its border only when selected), with its shadow: each row draws
  // the shadow that falls on it, its own card's and that of the card above in its top
  // margin (the cards are as wide as each other), so a row repainted alone keeps it.
  const kit::Elevation elevation = kit::themeCardElevation(kit::AppTheme::current());
  p->save();
  p->setClipRect(option.rect);
  kit::ShadowUnderlay::paintShadow(*p, g.frame, elevation);
  if (index.row() > 0)
    kit::ShadowUnderlay::paintShadow(
        *p, QRect(g.frame.left(), option.rect.top() - kAboveCard, g.frame.width(), kAboveCard), elevation);
  p->restore();
  const bool selected = option.state & QStyle::State_Selected;
  p->setBrush(Tone::surface());
  p->setPen(selected ? QPen(Tone::primary(), 1.5) : QPen(Qt::transparent, 1.5));
  p->drawRoundedRect(QRectF(g.frame).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);

  p->setFont(panelFont(13, QFont::DemiBold));
  p->setPen(Tone::text());
  p->drawText(g.title, Qt::AlignCenter,
              kit::elided(u8q(text.title), p->fontMetrics(), g.title.width(), option.widget));
  if (!g.subtitle.isEmpty()) {
    p->setFont(panelFont(11));
    p->setPen(Tone::secondary());
    p->drawText(g.subtitle, Qt::AlignCenter,
                kit::elided(u8q(text.subtitle), p->fontMetrics(), g.subtitle.width(), option.widget));
  }
  if (const auto score = paperScoreText(paper, 2)) {
    p->setFont(panelFont(14, QFont::Bold));
    p->setPen(Tone::of(ScannedPaperStatus::effectivePassed(paper) ? colors::green : colors::red));
    // Absolute: a right-to-left painter would turn "right" to the box's left edge.
    p->drawText(g.score, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop, u8q(*score));
  }
  if (!g.deleteZone.isEmpty())
    kit::icon("delete", Tone::mark(colors::red)).paint(p, g.deleteZone.adjusted(2, 2, -2, -2));

  const auto counts = paperCountBadgesOf(paper);
  p->setFont(panelFont(11, QFont::Bold));
  // Rings in their signal colour; a count inside is text and takes the readable shade.
  for (std::size_t i = 0; i < counts.size() && i < g.counts.size(); ++i) {
    p->setPen(QPen(QColor::fromRgba(counts[i].color), 1.2));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(g.counts[i]).adjusted(1, 1, -1, -1));
    p->setPen(Tone::of(counts[i].color));
    p->drawText(g.counts[i], Qt::AlignCenter, QString::number(counts[i].count));
  }
  // A badge's ring keeps its signal colour; its mark too wherever that reads on the card.
  const auto badges = paperBadgesOf(paper);
  for (std::size_t i = 0; i < badges.size() && i < g.badges.size(); ++i) {
    p->setPen(QPen(QColor::fromRgba(badges[i].color), 1.2));
    p->setBrush(Qt::NoBrush);
    const QRectF box = QRectF(g.badges[i]).adjusted(1, 1, -1, -1);
    p->drawEllipse(box);
    kit::icon(paperCardBadgeIcon(badges[i].icon).view(), Tone::mark(badges[i].color))
        .paint(p, box.adjusted(4, 4, -4, -4).toRect());
  }
  p->restore();
}

bool PaperCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
  const auto type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
      type == QEvent::MouseButtonDblClick) {
    const PaperCardData data = lookup_ ? lookup_(index) : PaperCardData{};
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (data.paper && data.deletable && geometryOf(option.rect, data).deleteZone.contains(mouse->pos())) {
      if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        deleteClick_ = index;
        emit deleteRequested(index);
      }
      return true; // the delete zone never selects
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool PaperCardDelegate::takeDeleteClick(const QModelIndex& index) {
  const bool taken = deleteClick_.isValid() && deleteClick_ == index;
  deleteClick_ = QPersistentModelIndex();
  return taken;
}

bool PaperCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() == QEvent::ToolTip) {
    const PaperCardData data = lookup_ ? lookup_(index) : PaperCardData{};
    const QString tip = toolTipAt(option.rect, data, event->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(event->globalPos(), tip, view);
    }
    return true;
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace veskar::review

#include "students/ui/students_tree_view.h"

#include "core/arabic_count.h"
#include "core/failure_text.h"
#include "core/services/blank_text.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/closes_when_wide.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/font_scale.h"
#include "kit/ui/menu_key.h"
#include "kit/ui/responsive_context.h"
#include "kit/ui/shadow_underlay.h"
#include "kit/ui/theme_look.h"
#include "students/node_palette.h"
#include "students/services/students_controller.h"
#include "students/ui/student_status_views.h"
#include "students/ui/students_search_sort_bar.h"
#include "students/ui/students_tree_accessible.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace veskar::students {

using kit::AppColors;
using kit::AppTheme;
using kit::ColorScheme;

namespace {

constexpr int kEndPad = 8;
constexpr int kActionWidth = 30;
constexpr int kMoreWidth = 34;
constexpr int kBlockWidth = 208;
constexpr int kTypeWidth = 82;
constexpr int kNumberWidth = 110;
// What a compact student row keeps at its end for its badges and actions button.
constexpr int kCompactBadges = 200;
constexpr int kChipIcon = 12;
constexpr int kHeaderIcon = 14;
const QString kMoreActions = QStringLiteral("المزيد من الإجراءات");

// A rectangle of a row placed from its start side (the right in right-to-left) or its end.
QRect fromStart(const QRect& row, bool rtl, int offset, int width, int y, int h) {
  const int x = rtl ? row.right() + 1 - offset - width : row.left() + offset;
  return {x, y, width, h};
}
QRect fromEnd(const QRect& row, bool rtl, int offset, int width, int y, int h) {
  const int x = rtl ? row.left() + offset : row.right() + 1 - offset - width;
  return {x, y, width, h};
}

QFont smallFont(const QFont& base) {
  return kit::scaledFont(base, 0.86);
}

// A chip's width for its text, and for the small icon before it when it has one.
int chipWidth(const QFontMetrics& fm, const QString& text, bool icon = false) {
  return fm.horizontalAdvance(text) + 20 + (icon ? kChipIcon + 4 : 0);
}

QString countText(const veskar::model::OrgNode& node, const StudentsController& c, bool isLeaf) {
  return QString::number(isLeaf ? c.studentsOf(node.id).size() : c.childrenOf(node.id).size());
}

QString examCountText(std::size_t n) {
  return QString::fromStdString(countedNoun(static_cast<std::int64_t>(n), nouns::exam));
}

// A pill tinted with `color` holding `text`, led by `icon` (drawn in `color`) when given.
// `under` is the opaque ground the chip stands on (the list's surface when not given).
void paintChip(QPainter& p, const QRectF& r, const QString& text, const QColor& color, const QFont& font,
               const QPixmap& icon = {}, QColor under = {}) {
  QColor fill = color;
  fill.setAlphaF(0.14);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  // The tint keeps the chip's colour; its words take the shade that reads on it, aimed at
  // 5:1 so the hover and selection tints a row may carry still leave them above 4.5:1.
  if (!under.isValid()) under = kit::AppTheme::current().color(&kit::ColorScheme::surface);
  p.setPen(QColor::fromRgba(kit::readableOn(color.rgba(), kit::over(fill.rgba(), under.rgba()), 5.0)));
  p.setFont(font);
  if (icon.isNull()) {
    p.drawText(r, Qt::AlignCenter, text);
    return;
  }
  // The icon at the start of the line (the right in right-to-left), the text after it.
  const bool rtl = p.layoutDirection() == Qt::RightToLeft;
  const qreal textWidth = QFontMetrics(font).horizontalAdvance(text);
  const qreal left = r.center().x() - (kChipIcon + 4 + textWidth) / 2;
  const qreal iconX = rtl ? left + textWidth + 4 : left;
  const qreal textX = rtl ? left : left + kChipIcon + 4;
  p.drawPixmap(QPointF(std::round(iconX), std::round(r.center().y() - kChipIcon / 2.0)), icon);
  p.drawText(QRectF(textX - 2, r.top(), textWidth + 4, r.height()), Qt::AlignCenter, text);
}

} // namespace

// The list of painted rows; clicks and tool tips go back to the view.
class StudentsTreeList : public QListView {
public:
  StudentsTreeList(StudentsTreeView* view) : QListView(view), view_(view) {
    setObjectName("studentsTreeList");
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet("QListView { background: transparent; }");
  }
  bool compact() const { return kit::ResponsiveContext::isCompact(this); }
  QRect rowRect(int row) const { return visualRect(model()->index(row, 0)); }

  long long painted = 0;
  bool lastCompact = false;

protected:
  // Up and Down (and the page and end keys) stop only on nodes and students.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const auto& rows = view_->rows();
    const int count = static_cast<int>(rows.size());
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // The nearest row that takes the keys from `from` on, going by `step`; -1: none.
    const auto stop = [&](int from, int step) {
      for (int i = from; i >= 0 && i < count; i += step)
        if (StudentsTreeView::takesKeys(rows[static_cast<std::size_t>(i)].kind)) return i;
      return -1;
    };
    int to = -1;
    switch (action) {
    case MoveUp:
    case MovePrevious:
      to = current < 0 ? stop(0, 1) : stop(current - 1, -1);
      break;
    case MoveDown:
    case MoveNext:
      to = current < 0 ? stop(0, 1) : stop(current + 1, 1);
      break;
    case MoveHome:
      to = stop(0, 1);
      break;
    case MoveEnd:
      to = stop(count - 1, -1);
      break;
    case MovePageUp:
    case MovePageDown: {
      const int step = action == MovePageDown ? 1 : -1;
      const QModelIndex paged = QListView::moveCursor(action, modifiers);
      const int from = paged.isValid() ? paged.row() : (step > 0 ? count - 1 : 0);
      to = stop(from, step);
      if (to < 0) to = stop(from, -step);
      break;
    }
    case MoveLeft:
    case MoveRight:
      return currentIndex(); // across: opening and closing, in keyPressEvent
    }
    if (to < 0) return current >= 0 ? currentIndex() : QModelIndex();
    return model()->index(to, 0);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int row = view_->currentRow();
    if (kit::isMenuKey(*event)) {
      if (row >= 0) view_->openRowActions(row);
      event->accept();
      return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (row >= 0 && modifiers == Qt::NoModifier) {
      switch (event->key()) {
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!event->isAutoRepeat()) view_->activateRow(row);
        event->accept();
        return;
      case Qt::Key_F2:
        view_->editRow(row);
        event->accept();
        return;
      case Qt::Key_Left:
      case Qt::Key_Right:
        // Onward is the way the rows read: to the left in right-to-left.
        view_->stepRow(row, (event->key() == Qt::Key_Left) == (layoutDirection() == Qt::RightToLeft));
        event->accept();
        return;
      default:
        break;
      }
    }
    QListView::keyPressEvent(event);
  }
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    // QListView would name the row by its place among all rows; the tree's readers count
    // only the rows they read.
    QAbstractItemView::currentChanged(current, previous);
    announceCurrentRow(view_);
  }
  void focusInEvent(QFocusEvent* event) override {
    QListView::focusInEvent(event);
    viewport()->update(visualRect(currentIndex()));
  }
  void focusOutEvent(QFocusEvent* event) override {
    QListView::focusOutEvent(event);
    viewport()->update(visualRect(currentIndex()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
      view_->clicked(index.row(), event->position().toPoint());
      return;
    }
    QListView::mouseReleaseEvent(event);
  }
  bool viewportEvent(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const QString tip = tooltipAt(help->pos());
      if (tip.isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), tip, viewport());
      }
      return true;
    }
    return QListView::viewportEvent(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    QListView::resizeEvent(event);
    if (compact() != lastCompact) {
      lastCompact = compact();
      scheduleDelayedItemsLayout();
    }
  }

private:
  QString tooltipAt(const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) return {};
    const TreeRow& row = view_->rows()[static_cast<std::size_t>(index.row())];
    if (row.kind == TreeRowKind::node) {
      const auto actions = view_->nodeActions(row);
      if (compact()) return view_->nodeActionRect(index.row(), 0).contains(pos) ? kMoreActions : QString();
      for (std::size_t i = 0; i < actions.size(); ++i) {
        if (view_->nodeActionRect(index.row(), static_cast<int>(i)).contains(pos)) return actions[i].label;
      }
    } else if (row.kind == TreeRowKind::student) {
      if (view_->studentActionsRect(index.row()).contains(pos)) return QStringLiteral("إجراءات الطالب");
      if (view_->examCountRect(index.row()).contains(pos))
        return QStringLiteral("عدد الامتحانات التي أدّاها الطالب — اضغط لعرضها ودرجاتها");
      if (view_->statusBadgeRect(index.row()).contains(pos)) return view_->statusBadgeTooltip(index.row());
    }
    return {};
  }

  StudentsTreeView* view_;
};

namespace {

class TreeDelegate : public QStyledItemDelegate {
public:
  TreeDelegate(StudentsTreeView* view, StudentsTreeList* list, StudentsController* c)
      : QStyledItemDelegate(view), view_(view), list_(list), c_(c) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const TreeRow& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const bool compact = list_->compact();
    switch (row.kind) {
    case TreeRowKind::node:
      return {100, row.depth == 0 ? 54 : 48};
    case TreeRowKind::divider:
      return {100, 1};
    case TreeRowKind::classHeader:
      return {100, 30};
    case TreeRowKind::student:
      return {100, compact ? 58 : 44};
    case TreeRowKind::emptyClass:
      return {100, 44};
    case TreeRowKind::classFooter:
      return {100, 4};
    case TreeRowKind::gap:
      return {100, 12};
    case TreeRowKind::endSpace:
      return {100, 24};
    }
    return {100, 40};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ++list_->painted;
    const TreeRow& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const AppTheme& theme = AppTheme::current();
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setLayoutDirection(list_->layoutDirection());
    if (row.kind != TreeRowKind::gap && row.kind != TreeRowKind::endSpace) paintCard(*p, r, row, theme);
    switch (row.kind) {
    case TreeRowKind::node:
      paintNode(*p, index.row(), row, theme);
      break;
    case TreeRowKind::divider: {
      QColor line = theme.color(&ColorScheme::outline);
      line.setAlphaF(0.3);
      const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
      const int a = rtl ? row.endIndent : row.indent;
      const int b = rtl ? row.indent : row.endIndent;
      p->fillRect(QRect(r.left() + a, r.top(), r.width() - a - b, 1), line);
      break;
    }
    case TreeRowKind::classHeader:
      paintClassHeader(*p, r, row);
      break;
    case TreeRowKind::student:
      paintStudent(*p, index.row(), row, theme);
      break;
    case TreeRowKind::emptyClass:
      p->fillRect(r.adjusted(1, 0, -1, 0), tint(row.color, 0.04));
      p->setPen(theme.color(&ColorScheme::onSurfaceVariant));
      p->drawText(r, Qt::AlignCenter, row.text);
      break;
    case TreeRowKind::classFooter:
      p->fillRect(r.adjusted(1, 0, -1, 0), tint(row.color, 0.25));
      break;
    case TreeRowKind::gap:
    case TreeRowKind::endSpace:
      paintCardShadows(*p, r, row.kind == TreeRowKind::gap, theme);
      break;
    }
    // The row the keys are on, while the list has them.
    if ((option.state & QStyle::State_HasFocus) && StudentsTreeView::takesKeys(row.kind)) {
      p->setPen(QPen(theme.color(&ColorScheme::primary), 2));
      p->setBrush(Qt::NoBrush);
      p->drawRoundedRect(QRectF(r).adjusted(3, 2, -3, -2), 8, 8);
    }
    p->restore();
  }

private:
  static QColor tint(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
  }

  // The icon drawn once per colour and size and kept: thousands of rows paint the same few.
  QPixmap iconPixmap(const QPainter& p, StudentsIcon icon, const QColor& color, int size) const {
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    return kit::cachedIcon(studentsIconName(icon, list_), color, size, ratio);
  }
  // `icon` at `size` in the middle of `box`.
  void drawIcon(QPainter& p, StudentsIcon icon, const QColor& color, const QRect& box, int size) const {
    p.drawPixmap(box.x() + (box.width() - size) / 2, box.y() + (box.height() - size) / 2,
                 iconPixmap(p, icon, color, size));
  }

  // The cards' shadows where they fall between them: the card above's in a gap or the end
  // space under the last card, and in a gap the card below's too. (The cards take the
  // list's whole width: their sides' shadows would lie outside it.)
  static void paintCardShadows(QPainter& p, const QRect& r, bool cardBelow, const AppTheme& theme) {
    constexpr int kCardPart = 48; // of a card: more than its corners and blur
    const kit::Elevation elevation = kit::themeCardElevation(theme);
    p.save();
    p.setClipRect(r);
    kit::ShadowUnderlay::paintShadow(p, QRect(r.left(), r.top() - kCardPart, r.width(), kCardPart),
                                     elevation);
    if (cardBelow)
      kit::ShadowUnderlay::paintShadow(p, QRect(r.left(), r.bottom() + 1, r.width(), kCardPart), elevation);
    p.restore();
  }

  void paintCard(QPainter& p, const QRect& r, const TreeRow& row, const AppTheme& theme) const {
    const QColor fill = theme.color(&ColorScheme::surface);
    QColor border = theme.color(&ColorScheme::outline);
    border.setAlphaF(0.25);
    const QRectF box = QRectF(r).adjusted(0.5, row.cardTop ? 0.5 : -13, -0.5, row.cardBottom ? -0.5 : 13);
    p.save();
    p.setClipRect(r);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 12, 12);
    p.restore();
  }

  void paintNode(QPainter& p, int index, const TreeRow& row, const AppTheme& theme) const {
    const QRect r = view_->rowRect(index);
    const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
    const veskar::model::OrgStructure structure = c_->structure();
    const bool dot = row.node.tierIndex == structure.groupingTierIndex();
    const QColor base = theme.color(&ColorScheme::onSurfaceVariant);
    const QColor dotColor = QColor::fromRgba(colorForNodeIndex(row.node.colorIndex));
    int start = row.indent;
    if (dot) {
      p.setPen(Qt::NoPen);
      p.setBrush(dotColor);
      p.drawEllipse(fromStart(r, rtl, start, 14, r.center().y() - 7, 14));
      start += 22;
    }
    const QRect chip = countChipRect(index, row);
    QFont title = list_->font();
    title.setBold(row.depth == 0);
    if (row.depth == 0) title = kit::scaledFont(title, 15.0 / 14.0);
    p.setFont(title);
    p.setPen(theme.color(&ColorScheme::onSurface));
    const int used = rtl ? chip.right() + 1 - r.left() : r.right() + 1 - chip.left();
    const int titleWidth = std::max(0, r.width() - start - used - 8);
    const QRect titleRect = fromStart(r, rtl, start, titleWidth, r.top(), r.height());
    const QString text =
        kit::elided(QString::fromStdString(row.node.name), QFontMetrics(title), titleRect.width(), list_);
    p.drawText(titleRect, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter,
               text);
    paintChip(p, chip, countText(row.node, *c_, row.isLeaf), dot ? dotColor : base, smallFont(list_->font()));
    if (list_->compact()) {
      drawIcon(p, StudentsIcon::more, base, view_->nodeActionRect(index, 0), 20);
      return;
    }
    const auto actions = view_->nodeActions(row);
    for (std::size_t i = 0; i < actions.size(); ++i)
      drawIcon(p, actions[i].icon, actions[i].color, view_->nodeActionRect(index, static_cast<int>(i)), 16);
  }

  void paintClassHeader(QPainter& p, const QRect& r, const TreeRow& row) const {
    const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
    p.fillRect(r.adjusted(1, 0, -1, 0), tint(row.color, 0.08));
    QFont f = smallFont(list_->font());
    f.setBold(true);
    p.setFont(f);
    // The band keeps the class's colour; its words take the shade that reads on it.
    const kit::Argb surface = kit::AppTheme::current().color(&kit::ColorScheme::surface).rgba();
    p.setPen(QColor::fromRgba(
        kit::readableOn(row.color.rgba(), kit::over(tint(row.color, 0.08).rgba(), surface))));
    const auto align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    if (list_->compact()) {
      drawIcon(p, StudentsIcon::person, row.color, fromStart(r, rtl, 16, kHeaderIcon, r.top(), r.height()),
               kHeaderIcon);
      const int text = 16 + kHeaderIcon + 6;
      const QRect line = fromStart(r, rtl, text, r.width() - text - 16, r.top(), r.height());
      const QString words = QStringLiteral("اسم الطالب — ");
      const QFontMetrics metrics(f);
      p.drawText(line, align,
                 words +
                     kit::elided(row.text, metrics, line.width() - metrics.horizontalAdvance(words), list_));
      return;
    }
    p.drawText(fromStart(r, rtl, 16, r.width() - 16 - kEndPad - kBlockWidth - kTypeWidth - kNumberWidth,
                         r.top(), r.height()),
               align, QStringLiteral("اسم الطالب"));
    // The school's name for the number, cut with "…" where its column is narrower.
    const QRect number =
        fromEnd(r, rtl, kEndPad + kBlockWidth + kTypeWidth, kNumberWidth, r.top(), r.height());
    p.drawText(number, align, kit::elided(row.text, QFontMetrics(f), number.width() - 8, list_));
    p.drawText(fromEnd(r, rtl, kEndPad + kBlockWidth, kTypeWidth, r.top(), r.height()), align,
               QStringLiteral("النوع"));
  }

  void paintStudent(QPainter& p, int index, const TreeRow& row, const AppTheme& theme) const {
    const QRect r = view_->rowRect(index);
    const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
    const bool dark = theme.brightness() == kit::Brightness::dark;
    p.fillRect(r.adjusted(1, 0, -1, 0), tint(row.color, 0.04));
    const QColor stripe = dark ? QColor(255, 255, 255, 8) : QColor(0, 0, 0, 5);
    if (row.index % 2 == 1) p.fillRect(r.adjusted(1, 0, -1, 0), stripe);
    // What the row's chips stand on: the surface under the row's tint and stripe.
    kit::Argb ground = kit::over(tint(row.color, 0.04).rgba(), theme.color(&ColorScheme::surface).rgba());
    if (row.index % 2 == 1) ground = kit::over(stripe.rgba(), ground);
    const QColor under = QColor::fromRgba(ground);
    const auto align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    const QColor muted = theme.color(&ColorScheme::onSurfaceVariant);
    const QColor warning = AppColors::warningOf(list_->palette());
    const QFont small = smallFont(list_->font());
    const QFontMetrics sfm(small);
    // The number as typed ("B-12.") in its own direction on the row's right-to-left painter,
    // cut with "…" where its place is narrower.
    const QString number = QString::fromStdString(row.student.displayNumber());
    const QString name = QString::fromStdString(row.student.name);
    const bool compact = list_->compact();
    // Badges.
    const StudentResultsSummary& summary = c_->resultsFor(row.student.id);
    const QRect count = view_->examCountRect(index);
    if (!count.isEmpty()) {
      const QColor primary = theme.color(&ColorScheme::primary);
      paintChip(p, count, examCountText(summary.examCount()), primary, small,
                iconPixmap(p, StudentsIcon::assignment, primary, kChipIcon), under);
    }
    if (const auto mark = statusMarkOf(summary, list_->palette()))
      paintChip(p, view_->statusBadgeRect(index), mark->label, mark->color, small, {}, under);
    drawIcon(p, StudentsIcon::more, muted, view_->studentActionsRect(index), 16);
    p.setFont(list_->font());
    p.setPen(theme.color(&ColorScheme::onSurface));
    if (compact) {
      const QRect nameRect = fromStart(r, rtl, 16, r.width() - 16 - kCompactBadges, r.top() + 6, 24);
      p.drawText(nameRect, align, kit::elided(name, QFontMetrics(p.font()), nameRect.width(), list_));
      p.setFont(small);
      p.setPen(muted);
      // The number and the home-study chip share the name's width, clear of the badges at
      // the row's end: a long number is cut, and the chip keeps its place beside it.
      const int chip = row.student.isExternal ? chipWidth(sfm, "منتسب") + 8 : 0;
      const int room = std::max(0, r.width() - 16 - kCompactBadges - chip);
      const QString prefix = QStringLiteral("# ");
      const QString line =
          prefix + kit::elided(number, sfm, std::max(0, room - 4 - sfm.horizontalAdvance(prefix)), list_);
      const QRect numberRect =
          fromStart(r, rtl, 16, std::min(room, sfm.horizontalAdvance(line) + 4), r.top() + 30, 22);
      p.drawText(numberRect, align, line);
      if (row.student.isExternal)
        paintChip(p,
                  fromStart(r, rtl, 16 + numberRect.width() + 8, chipWidth(sfm, "منتسب"), r.top() + 31, 20),
                  QStringLiteral("منتسب"), warning, small, {}, under);
      return;
    }
    const QRect nameRect = fromStart(
        r, rtl, 16, r.width() - 16 - kEndPad - kBlockWidth - kTypeWidth - kNumberWidth, r.top(), r.height());
    p.drawText(nameRect, align, kit::elided(name, QFontMetrics(p.font()), nameRect.width(), list_));
    p.setPen(muted);
    const QRect numberRect =
        fromEnd(r, rtl, kEndPad + kBlockWidth + kTypeWidth, kNumberWidth, r.top(), r.height());
    p.drawText(numberRect, align, kit::elided(number, QFontMetrics(p.font()), numberRect.width() - 8, list_));
    const QRect type = fromEnd(r, rtl, kEndPad + kBlockWidth, kTypeWidth, r.top(), r.height());
    if (row.student.isExternal) {
      paintChip(p, fromStart(type, rtl, 0, chipWidth(sfm, "منتسب"), r.center().y() - 11, 22),
                QStringLiteral("منتسب"), warning, small);
    } else {
      p.setFont(small);
      p.drawText(type, align, QStringLiteral("نظامي"));
    }
    drawIcon(p, StudentsIcon::chevron, muted, fromEnd(r, rtl, kEndPad, 16, r.center().y() - 8, 16), 16);
  }

public:
  QRect countChipRect(int index, const TreeRow& row) const {
    const QRect r = view_->rowRect(index);
    const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
    const int reserved =
        list_->compact() ? kMoreWidth : static_cast<int>(view_->nodeActions(row).size()) * kActionWidth;
    const QString text = countText(row.node, *c_, row.isLeaf);
    const int w = std::max(28, chipWidth(QFontMetrics(smallFont(list_->font())), text));
    return fromEnd(r, rtl, kEndPad + reserved + 6, w, r.center().y() - 11, 22);
  }

private:
  StudentsTreeView* view_;
  StudentsTreeList* list_;
  StudentsController* c_;
};

} // namespace

int StudentsTreeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant StudentsTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const TreeRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (row.kind) {
  case TreeRowKind::node:
    return QString::fromStdString(row.node.name);
  case TreeRowKind::student:
    return QString::fromStdString(row.student.name);
  default:
    return row.text;
  }
}

Qt::ItemFlags StudentsTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return Qt::NoItemFlags;
  return StudentsTreeView::takesKeys(rows_[static_cast<std::size_t>(index.row())].kind)
             ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
             : Qt::NoItemFlags;
}

void StudentsTreeModel::setRows(std::vector<TreeRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  ++generation_;
  endResetModel();
}

StudentsTreeView::StudentsTreeView(StudentsController* controller, OrgTreeActions actions,
                                   StudentsSearchSortBar* searchBar, QWidget* parent)
    : QWidget(parent), controller_(controller), actions_(std::move(actions)) {
  setObjectName("studentsTreeView");
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(16, 12, 16, 0);
  column_->setSpacing(10);
  if (searchBar) column_->addWidget(searchBar);
  model_ = new StudentsTreeModel(this);
  list_ = new StudentsTreeList(this);
  list_->setModel(model_);
  list_->setItemDelegate(new TreeDelegate(this, list_, controller));
  list_->lastCompact = list_->compact();
  column_->addWidget(list_, 1);
  exposeTreeToAccessibility();
}

QListView* StudentsTreeView::list() const {
  return list_;
}

long long StudentsTreeView::paintedRows() const {
  return list_->painted;
}

void StudentsTreeView::setLegend(QWidget* legend) {
  if (legend_ == legend) return;
  delete legend_;
  legend_ = legend;
  if (legend) column_->insertWidget(column_->count() - 1, legend);
}

void StudentsTreeView::sync(const QString& query, StudentSort sort) {
  if (!controller_) return;
  const QRgb base = AppTheme::current().color(&ColorScheme::onSurfaceVariant).rgba();
  const Key key{controller_->revision(), query, sort, base};
  if (key_ && *key_ == key) return;
  key_ = key;
  const int scroll = list_->verticalScrollBar()->value();
  // The node or student the keys are on, found again in the new rows.
  const int was = currentRow();
  std::optional<TreeRow> current;
  if (was >= 0) current = rows()[static_cast<std::size_t>(was)];
  model_->setRows(flattenTree(*controller_, query, sort, QColor::fromRgba(base)));
  list_->doItemsLayout();
  list_->verticalScrollBar()->setValue(scroll);
  if (!current) return;
  const auto& now = rows();
  int found = -1;
  for (std::size_t i = 0; i < now.size() && found < 0; ++i) {
    const TreeRow& r = now[i];
    if (r.kind != current->kind || r.node.id != current->node.id) continue;
    if (r.kind == TreeRowKind::node || r.student.id == current->student.id) found = static_cast<int>(i);
  }
  // Gone (deleted, or no longer matching the search): the row that took its place.
  for (int i = std::min(was, static_cast<int>(now.size()) - 1); found < 0 && i >= 0; --i)
    if (takesKeys(now[static_cast<std::size_t>(i)].kind)) found = i;
  for (std::size_t i = static_cast<std::size_t>(std::max(was, 0)); found < 0 && i < now.size(); ++i)
    if (takesKeys(now[i].kind)) found = static_cast<int>(i);
  if (found < 0) return;
  // Only keys move the view: rows made again leave it where it was scrolled.
  const bool scrolls = list_->hasAutoScroll();
  list_->setAutoScroll(false);
  setCurrentRow(found);
  list_->setAutoScroll(scrolls);
  if (list_->hasFocus()) list_->scrollTo(list_->currentIndex());
}

int StudentsTreeView::currentRow() const {
  const QModelIndex index = list_->currentIndex();
  if (!index.isValid() || index.row() >= static_cast<int>(rows().size())) return -1;
  return takesKeys(rows()[static_cast<std::size_t>(index.row())].kind) ? index.row() : -1;
}

void StudentsTreeView::setCurrentRow(int row) {
  list_->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

bool StudentsTreeView::searching() const {
  return key_ && !isBlankText(key_->query);
}

void StudentsTreeView::activateRow(int index) {
  if (!controller_ || index < 0 || index >= static_cast<int>(rows().size())) return;
  const TreeRow row = rows()[static_cast<std::size_t>(index)];
  if (row.kind == TreeRowKind::node) {
    controller_->toggleExpand(row.node.id);
  } else if (row.kind == TreeRowKind::student && actions_.onEditStudent) {
    actions_.onEditStudent(row.node, row.student);
  }
}

void StudentsTreeView::openRowActions(int index) {
  if (!controller_ || index < 0 || index >= static_cast<int>(rows().size())) return;
  const TreeRow row = rows()[static_cast<std::size_t>(index)];
  if (row.kind == TreeRowKind::node) {
    // Also in the wide arrangement, whose buttons on the row answer the pointer alone.
    showTreeActionsSheet(this, nodeActions(row), QString::fromStdString(row.node.name));
    return;
  }
  if (row.kind != TreeRowKind::student) return;
  std::vector<TreeRowAction> actions = studentActions(row);
  // The exams the row's badge opens, where it shows one.
  const std::size_t exams = controller_->resultsFor(row.student.id).examCount();
  if (exams > 0) {
    QPointer<StudentsTreeView> self(this);
    actions.push_back({StudentsIcon::assignment, examCountText(exams),
                       AppTheme::current().color(&ColorScheme::primary), [self, student = row.student] {
                         if (self && self->controller_)
                           StudentExamsSheet::show(self, student, self->controller_->resultsFor(student.id));
                       }});
  }
  showTreeActionsSheet(this, std::move(actions), QString::fromStdString(row.student.name));
}

void StudentsTreeView::editRow(int index) {
  if (!controller_ || index < 0 || index >= static_cast<int>(rows().size())) return;
  const TreeRow row = rows()[static_cast<std::size_t>(index)];
  if (row.kind == TreeRowKind::node && actions_.onEditNode) {
    actions_.onEditNode(row.node);
  } else if (row.kind == TreeRowKind::student && actions_.onEditStudent) {
    actions_.onEditStudent(row.node, row.student);
  }
}

void StudentsTreeView::stepRow(int index, bool inward) {
  if (!controller_ || index < 0 || index >= static_cast<int>(rows().size())) return;
  const auto& all = rows();
  const TreeRow row = all[static_cast<std::size_t>(index)];
  if (row.kind == TreeRowKind::node && inward) {
    if (!row.expanded) {
      controller_->toggleExpand(row.node.id);
      return;
    }
    // Open: to its first child or student, when it has one.
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < all.size(); ++i) {
      const TreeRowKind kind = all[i].kind;
      if (kind == TreeRowKind::divider || kind == TreeRowKind::classHeader) continue;
      const bool child = kind == TreeRowKind::node && all[i].depth == row.depth + 1;
      if (child || kind == TreeRowKind::student) setCurrentRow(static_cast<int>(i));
      return;
    }
    return;
  }
  if (inward) return;
  // Back: an open node closes (not while searching, where every node shows open);
  // anything else goes to the node it stands under.
  if (row.kind == TreeRowKind::node && row.expanded && !searching()) {
    controller_->toggleExpand(row.node.id);
    return;
  }
  const std::optional<std::string> parent =
      row.kind == TreeRowKind::student ? std::optional<std::string>(row.node.id) : row.node.parentId;
  if (!parent) return;
  for (int i = index - 1; i >= 0; --i) {
    const TreeRow& up = all[static_cast<std::size_t>(i)];
    if (up.kind == TreeRowKind::node && up.node.id == *parent) {
      setCurrentRow(i);
      return;
    }
  }
}

QRect StudentsTreeView::rowRect(int row) const {
  return list_->rowRect(row);
}

QRect StudentsTreeView::nodeActionRect(int row, int action) const {
  const QRect r = rowRect(row);
  const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
  if (list_->compact())
    return action == 0 ? fromEnd(r, rtl, kEndPad, kMoreWidth, r.center().y() - 17, 34) : QRect();
  const auto count = static_cast<int>(
      const_cast<StudentsTreeView*>(this)->nodeActions(rows()[static_cast<std::size_t>(row)]).size());
  if (action < 0 || action >= count) return {};
  return fromEnd(r, rtl, kEndPad + (count - 1 - action) * kActionWidth, kActionWidth - 2, r.center().y() - 14,
                 28);
}

QString StudentsTreeView::countChipText(int row) const {
  if (row < 0 || !controller_) return {};
  const TreeRow& r = rows()[static_cast<std::size_t>(row)];
  return r.kind == TreeRowKind::node ? countText(r.node, *controller_, r.isLeaf) : QString();
}

QRect StudentsTreeView::studentActionsRect(int row) const {
  const QRect r = rowRect(row);
  const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
  return fromEnd(r, rtl, list_->compact() ? kEndPad : kEndPad + 20, 28, r.center().y() - 14, 28);
}

QRect StudentsTreeView::examCountRect(int row) const {
  const TreeRow& tr = rows()[static_cast<std::size_t>(row)];
  if (!controller_ || tr.kind != TreeRowKind::student) return {};
  const std::size_t n = controller_->resultsFor(tr.student.id).examCount();
  if (n == 0) return {};
  const QRect r = rowRect(row);
  const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
  const int w = chipWidth(QFontMetrics(smallFont(list_->font())), examCountText(n), true);
  return fromEnd(r, rtl, list_->compact() ? kEndPad + 34 : kEndPad + 52, w, r.center().y() - 11, 22);
}

QRect StudentsTreeView::statusBadgeRect(int row) const {
  const TreeRow& tr = rows()[static_cast<std::size_t>(row)];
  if (!controller_ || tr.kind != TreeRowKind::student) return {};
  const auto mark = statusMarkOf(controller_->resultsFor(tr.student.id), list_->palette());
  if (!mark) return {};
  const QRect r = rowRect(row);
  const bool rtl = list_->layoutDirection() == Qt::RightToLeft;
  const QRect count = examCountRect(row);
  const int after = count.isEmpty() ? 0 : count.width() + 6;
  const int base = list_->compact() ? kEndPad + 34 : kEndPad + 52;
  const int w = chipWidth(QFontMetrics(smallFont(list_->font())), mark->label);
  return fromEnd(r, rtl, base + after, w, r.center().y() - 11, 22);
}

QString StudentsTreeView::statusBadgeTooltip(int row) const {
  const TreeRow& tr = rows()[static_cast<std::size_t>(row)];
  if (!controller_ || tr.kind != TreeRowKind::student) return {};
  const auto mark = statusMarkOf(controller_->resultsFor(tr.student.id), list_->palette());
  return mark ? mark->tooltip : QString();
}

std::vector<TreeRowAction> StudentsTreeView::nodeActions(const TreeRow& row) {
  std::vector<TreeRowAction> out;
  if (!controller_) return out;
  const veskar::model::OrgNode node = row.node;
  const veskar::model::OrgStructure structure = controller_->structure();
  const QColor primary = AppTheme::current().color(&ColorScheme::primary);
  const QColor error = AppColors::errorOf(palette());
  QPointer<StudentsTreeView> self(this);
  auto call = [self](OrgTreeActions::NodeAction OrgTreeActions::*member, veskar::model::OrgNode n) {
    return [self, member, n] {
      if (self && self->actions_.*member) (self->actions_.*member)(n);
    };
  };
  if (controller_->canHaveChildren(node.tierIndex))
    out.push_back({StudentsIcon::addBusiness,
                   QStringLiteral("إضافة ") +
                       kit::mixedRun(QString::fromStdString(structure.tierLabel(node.tierIndex + 1))),
                   primary, call(&OrgTreeActions::onAddChild, node)});
  if (row.isLeaf) {
    out.push_back({StudentsIcon::personAdd, QStringLiteral("إضافة طالب"), primary,
                   call(&OrgTreeActions::onAddStudent, node)});
    out.push_back({StudentsIcon::uploadFile, QStringLiteral("استيراد الطلاب"), primary,
                   call(&OrgTreeActions::onImportStudents, node)});
    out.push_back({StudentsIcon::download, QStringLiteral("تصدير الطلاب"), primary,
                   call(&OrgTreeActions::onExportStudents, node)});
  }
  const auto& siblings = controller_->childrenOf(node.parentId);
  int position = -1;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].id == node.id) position = static_cast<int>(i);
  }
  const auto siblingsCopy = siblings;
  if (position > 0)
    out.push_back(
        {StudentsIcon::arrowUp, QStringLiteral("نقل لأعلى"), primary, [self, siblingsCopy, position] {
           if (self) self->moveSibling(siblingsCopy, position, -1);
         }});
  if (position >= 0 && position < static_cast<int>(siblings.size()) - 1)
    out.push_back(
        {StudentsIcon::arrowDown, QStringLiteral("نقل لأسفل"), primary, [self, siblingsCopy, position] {
           if (self) self->moveSibling(siblingsCopy, position, +1);
         }});
  const QString tier = kit::mixedRun(QString::fromStdString(structure.tierLabel(node.tierIndex)));
  out.push_back({StudentsIcon::edit, QStringLiteral("تعديل ") + tier, primary,
                 call(&OrgTreeActions::onEditNode, node)});
  out.push_back(
      {StudentsIcon::trash, QStringLiteral("حذف ") + tier, error, call(&OrgTreeActions::onDeleteNode, node)});
  return out;
}

std::vector<TreeRowAction> StudentsTreeView::studentActions(const TreeRow& row) {
  QPointer<StudentsTreeView> self(this);
  auto call = [self, node = row.node,
               student = row.student](OrgTreeActions::StudentAction OrgTreeActions::*member) {
    return [self, member, node, student] {
      if (self && self->actions_.*member) (self->actions_.*member)(node, student);
    };
  };
  const QColor primary = AppTheme::current().color(&ColorScheme::primary);
  return {
      {StudentsIcon::edit, QStringLiteral("تعديل الطالب"), primary, call(&OrgTreeActions::onEditStudent)},
      {StudentsIcon::move, QStringLiteral("نقل إلى فصل آخر"), primary, call(&OrgTreeActions::onMoveStudent)},
      {StudentsIcon::trash, QStringLiteral("حذف الطالب"), AppColors::errorOf(palette()),
       call(&OrgTreeActions::onDeleteStudent)}};
}

void StudentsTreeView::moveSibling(const std::vector<veskar::model::OrgNode>& siblings, int index, int step) {
  if (!controller_ || index < 0) return;
  const int other = index + step;
  if (other < 0 || other >= static_cast<int>(siblings.size())) return;
  std::vector<std::string> ids;
  ids.reserve(siblings.size());
  for (const auto& s : siblings)
    ids.push_back(s.id);
  std::swap(ids[static_cast<std::size_t>(index)], ids[static_cast<std::size_t>(other)]);
  try {
    controller_->reorderChildren(ids);
  } catch (const std::exception& e) {
    kit::showRefusal(this, QString::fromStdString(failureText(e)));
  }
}

void StudentsTreeView::clicked(int index, const QPoint& pos) {
  if (!controller_) return;
  const TreeRow row = rows()[static_cast<std::size_t>(index)];
  if (row.kind == TreeRowKind::node) {
    if (list_->compact()) {
      if (nodeActionRect(index, 0).contains(pos)) {
        // The wide rows show the node's actions on the row by themselves.
        kit::closeWhenShownByItself(
            showTreeActionsSheet(this, nodeActions(row), QString::fromStdString(row.node.name)));
        return;
      }
    } else {
      auto actions = nodeActions(row);
      for (std::size_t i = 0; i < actions.size(); ++i) {
        if (nodeActionRect(index, static_cast<int>(i)).contains(pos)) {
          actions[i].onTap();
          return;
        }
      }
    }
    controller_->toggleExpand(row.node.id);
    return;
  }
  if (row.kind != TreeRowKind::student) return;
  if (studentActionsRect(index).contains(pos)) {
    showTreeActionsSheet(this, studentActions(row), QString::fromStdString(row.student.name));
    return;
  }
  if (examCountRect(index).contains(pos)) {
    StudentExamsSheet::show(this, row.student, controller_->resultsFor(row.student.id));
    return;
  }
  if (actions_.onEditStudent) actions_.onEditStudent(row.node, row.student);
}

kit::AppDialogRoute* showTreeActionsSheet(QWidget* context, std::vector<TreeRowAction> actions,
                                          const QString& title) {
  const kit::DialogBuilder<int> builder = [actions](const kit::DialogCloser<int>& close) -> QWidget* {
    auto* list = new QWidget;
    list->setObjectName("treeActionsSheet");
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(0);
    for (std::size_t i = 0; i < actions.size(); ++i) {
      auto* entry = new QPushButton(studentsIcon(actions[i].icon, actions[i].color), actions[i].label, list);
      entry->setObjectName("treeActionEntry");
      entry->setProperty("variant", "text");
      entry->setStyleSheet("padding: 12px 16px;");
      kit::setRowAtStart(entry);
      entry->setIconSize(QSize(20, 20));
      entry->setCursor(Qt::PointingHandCursor);
      QObject::connect(entry, &QPushButton::clicked, list, [close, i] { close(static_cast<int>(i)); });
      column->addWidget(entry);
    }
    return list;
  };
  return kit::showAppSheet<int>(
      context, builder,
      [actions](std::optional<int> chosen) {
        if (chosen && *chosen >= 0 && *chosen < static_cast<int>(actions.size()) && actions[*chosen].onTap)
          actions[static_cast<std::size_t>(*chosen)].onTap();
      },
      title);
}

} // namespace veskar::students

#include "students/ui/student_import_rows.h"

#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/font_scale.h"
#include "kit/ui/theme_look.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QToolTip>

namespace veskar::students {

using kit::AppColors;
using kit::AppTheme;
using kit::ColorScheme;

namespace {

constexpr int kPad = 8;
constexpr int kGap = 10;
constexpr int kTopPad = 3;
// The second line sits up into the first one's descent: the Arabic face's line boxes are
// tall, and the rows are dense.
constexpr int kLineGap = -4;
constexpr int kCircle = 26;
constexpr int kErrorIcon = 20;

QFont secondLineFont(const QFont& base) {
  return kit::scaledFont(base, 0.86);
}

QFont positionFont(const QFont& base) {
  QFont f = kit::scaledFont(base, 0.8);
  f.setBold(true);
  return f;
}

// The text of a line as it fits `width`, and whether it was cut.
QString fitted(const QString& text, const QFont& font, int width, bool* cut = nullptr) {
  return kit::elided(text, QFontMetrics(font), width, nullptr, cut);
}

} // namespace

ImportReviewRows::ImportReviewRows(int count, std::function<ImportReviewRow(int)> row, QObject* parent)
    : QAbstractListModel(parent), count_(count), row_(std::move(row)) {}

int ImportReviewRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count_;
}

QVariant ImportReviewRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  switch (role) {
  case Qt::DisplayRole:
    return row_(index.row()).first;
  case kSecondLineRole:
    return row_(index.row()).second;
  case Qt::AccessibleTextRole: {
    const ImportReviewRow row = row_(index.row());
    return row.first + QStringLiteral("، ") + row.second;
  }
  default:
    return {};
  }
}

ImportReviewDelegate::ImportReviewDelegate(ImportRowMark mark, QObject* parent)
    : QStyledItemDelegate(parent), mark_(mark) {}

ImportReviewDelegate::Layout ImportReviewDelegate::layout(const QRect& row, Qt::LayoutDirection direction,
                                                          const QFont& font, int rowCount) const {
  const bool rtl = direction == Qt::RightToLeft;
  // From the row's start side: the right in a right-to-left list.
  auto fromStart = [&](int offset, int width, int y, int h) {
    return QRect(rtl ? row.right() + 1 - offset - width : row.left() + offset, y, width, h);
  };
  Layout out;
  if (mark_ == ImportRowMark::position) {
    const int digits = QFontMetrics(positionFont(font)).horizontalAdvance(QString::number(rowCount));
    const int w = std::max(kCircle, digits + 12);
    out.mark = fromStart(kPad, w, row.center().y() - kCircle / 2, kCircle);
  } else {
    out.mark = fromStart(kPad + 3, kErrorIcon, row.center().y() - kErrorIcon / 2, kErrorIcon);
  }
  const int textStart = (rtl ? row.right() + 1 - out.mark.left() : out.mark.right() + 1 - row.left()) + kGap;
  const int textWidth = std::max(0, row.width() - textStart - kPad);
  const int firstHeight = QFontMetrics(font).height();
  out.first = fromStart(textStart, textWidth, row.top() + kTopPad, firstHeight);
  out.second = fromStart(textStart, textWidth, out.first.bottom() + 1 + kLineGap,
                         QFontMetrics(secondLineFont(font)).height());
  return out;
}

QSize ImportReviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const int h = kTopPad + QFontMetrics(option.font).height() + kLineGap +
                QFontMetrics(secondLineFont(option.font)).height() + kTopPad;
  return {200, std::max(h, kCircle + 8)};
}

void ImportReviewDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const AppTheme& theme = AppTheme::current();
  const Qt::LayoutDirection direction = option.direction;
  const Layout at = layout(option.rect, direction, option.font, index.model()->rowCount());
  const auto align =
      (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  if (mark_ == ImportRowMark::position) {
    const QColor primary = theme.color(&ColorScheme::primary);
    QColor fill = primary;
    fill.setAlphaF(0.14);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    const qreal radius = at.mark.height() / 2.0;
    p->drawRoundedRect(QRectF(at.mark), radius, radius);
    p->setPen(kit::wordsOf(primary, fill)); // the tint keeps the colour itself
    p->setFont(positionFont(option.font));
    p->drawText(at.mark, Qt::AlignCenter, QString::number(index.row() + 1));
  } else {
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    p->drawPixmap(at.mark.topLeft(),
                  kit::cachedIcon("error_outline", AppColors::errorOf(option.palette), kErrorIcon, ratio));
  }
  p->setFont(option.font);
  p->setPen(theme.color(&ColorScheme::onSurface));
  p->drawText(at.first, align, fitted(index.data(Qt::DisplayRole).toString(), option.font, at.first.width()));
  const QFont small = secondLineFont(option.font);
  p->setFont(small);
  p->setPen(theme.color(&ColorScheme::onSurfaceVariant));
  p->drawText(at.second, align,
              fitted(index.data(ImportReviewRows::kSecondLineRole).toString(), small, at.second.width()));
  p->restore();
}

bool ImportReviewDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const Layout at = layout(option.rect, option.direction, option.font, index.model()->rowCount());
  const QString first = index.data(Qt::DisplayRole).toString();
  const QString second = index.data(ImportReviewRows::kSecondLineRole).toString();
  bool firstCut = false;
  bool secondCut = false;
  fitted(first, option.font, at.first.width(), &firstCut);
  fitted(second, secondLineFont(option.font), at.second.width(), &secondCut);
  QStringList whole;
  if (firstCut) whole << first;
  if (secondCut) whole << second;
  if (whole.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPos(), whole.join('\n'), view);
  }
  return true;
}

QListView* importReviewList(QAbstractItemModel* model, ImportRowMark mark, const char* name,
                            QWidget* parent) {
  auto* view = new QListView(parent);
  view->setObjectName(name);
  view->setModel(model);
  model->setParent(view);
  view->setItemDelegate(new ImportReviewDelegate(mark, view));
  view->setUniformItemSizes(true); // one measure for all rows: no pass over 100,000 texts
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFrameShape(QFrame::NoFrame);
  view->setSpacing(2);
  return view;
}

} // namespace veskar::students

#include "designer/ui/student_list_model.h"

#include "core/bidi.h"
#include "designer/services/student_selection_model.h"
#include "grades/ui/designer_look.h"
#include "kit/ui/bidi_text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace veskar::designer {

StudentListModel::StudentListModel(StudentSelectionModel* selection, QObject* parent)
    : QAbstractListModel(parent), selection_(selection) {
  shown_ = selection_->shownIndexes();
}

int StudentListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant StudentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto& entry = selection_->loadedStudents()[shown_[static_cast<std::size_t>(index.row())]];
  switch (role) {
  case Qt::DisplayRole:
    return QString::fromStdString(entry.student.name);
  case Qt::CheckStateRole:
    return selection_->isSelected(entry.student.id) ? Qt::Checked : Qt::Unchecked;
  case NumberLineRole: {
    // The school's label and the student's number each in its own direction: "12-B" stays
    // "12-B" after an Arabic label.
    QString line = QString::fromStdString(userRun(selection_->structure().studentNumberLabel)) +
                   QStringLiteral(": ") + QString::fromStdString(userRun(entry.student.displayNumber()));
    if (const auto seat = selection_->seats().find(entry.student.id); seat != selection_->seats().end()) {
      line += QStringLiteral("  •  مقعد: ") + QString::number(seat->second.seatNumber);
    }
    return line;
  }
  case PathRole:
    // The names of the path each a user's run where they mix scripts ("المرحلة / B-12.").
    return QString::fromStdString(userRuns(entry.displayPath(), " / "));
  case StudentIdRole:
    return QString::fromStdString(entry.student.id);
  default:
    return {};
  }
}

bool StudentListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  const auto& entry = selection_->loadedStudents()[shown_[static_cast<std::size_t>(index.row())]];
  selection_->setChecked(entry.student.id, value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags StudentListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

void StudentListModel::sync() {
  if (selection_->shownIndexes() != shown_) {
    beginResetModel();
    shown_ = selection_->shownIndexes();
    endResetModel();
    return;
  }
  if (!shown_.empty())
    emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole, NumberLineRole});
}

void StudentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect;
  const bool rtl = option.direction == Qt::RightToLeft;
  if (option.state & QStyle::State_MouseOver) painter->fillRect(r, kit::faded(grades::Look::primary(), 0.05));
  painter->setPen(kit::faded(grades::Look::outline(), 0.35));
  painter->drawLine(r.bottomLeft(), r.bottomRight());

  // The check box at the start.
  const int box = 20;
  const QRectF check(rtl ? r.right() - 12 - box : r.left() + 12, r.center().y() - box / 2.0, box, box);
  const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  if (checked) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(grades::Look::primary());
    painter->drawRoundedRect(check, 5, 5);
    painter->setPen(QPen(grades::Look::onPrimary(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPolyline(QPolygonF({check.topLeft() + QPointF(5, 10.5), check.topLeft() + QPointF(8.5, 14),
                                     check.topLeft() + QPointF(15, 6.5)}));
  } else {
    painter->setPen(QPen(grades::Look::muted(), 1.6));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(check.adjusted(0.8, 0.8, -0.8, -0.8), 5, 5);
  }

  const int textStart = 12 + box + 12;
  const QRect text = r.adjusted(rtl ? 12 : textStart, 6, rtl ? -textStart : -12, -6);
  const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
  const QFont name = grades::lookFont(14, QFont::Medium);
  const QFont small = grades::lookFont(12);
  const QFont smaller = grades::lookFont(11);
  const int h1 = QFontMetrics(name).height();
  const int h2 = QFontMetrics(small).height();
  const int h3 = QFontMetrics(smaller).height();
  int y = text.top();
  painter->setFont(name);
  painter->setPen(grades::Look::text());
  painter->drawText(QRect(text.left(), y, text.width(), h1), align,
                    kit::elided(index.data().toString(), QFontMetrics(name), text.width(), option.widget));
  y += h1;
  painter->setFont(small);
  painter->setPen(grades::Look::text());
  painter->drawText(QRect(text.left(), y, text.width(), h2), align,
                    kit::elided(index.data(StudentListModel::NumberLineRole).toString(), QFontMetrics(small),
                                text.width(), option.widget));
  y += h2;
  painter->setFont(smaller);
  painter->setPen(grades::Look::muted());
  painter->drawText(QRect(text.left(), y, text.width(), h3), align,
                    kit::elided(index.data(StudentListModel::PathRole).toString(), QFontMetrics(smaller),
                                text.width(), option.widget));
  painter->restore();
}

QSize StudentRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  const int height = QFontMetrics(grades::lookFont(14)).height() +
                     QFontMetrics(grades::lookFont(12)).height() +
                     QFontMetrics(grades::lookFont(11)).height() + 14;
  return {200, height};
}

bool StudentRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
      const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
      return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick) return true;
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace veskar::designer

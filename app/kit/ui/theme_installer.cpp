#include "kit/ui/theme_installer.h"

#include "core/services/wrap_breaks.h"
#include "kit/ui/field_text_start.h"
#include "kit/ui/return_runs_buttons.h"
#include "kit/ui/scroll_surface.h"
#include "kit/ui/tab_order.h"
#include "kit/ui/theme_decorations.h"
#include "kit/ui/theme_look.h"
#include "kit/ui/whole_text_tooltip.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace veskar::kit {
namespace {

// The alignment the style gave a line field, on that field: while the field keeps it,
// it is the style's to change.
constexpr char kStartAligned[] = "veskarStartAlignment";

bool alignedByStyle(const QLineEdit* field) {
  const QVariant given = field->property(kStartAligned);
  return given.isValid() && field->alignment() == Qt::Alignment(given.toInt());
}

void alignToStart(QLineEdit* field) {
  const Qt::Alignment start = field->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
  field->setAlignment(start | Qt::AlignAbsolute | (field->alignment() & Qt::AlignVertical_Mask));
  field->setProperty(kStartAligned, static_cast<int>(field->alignment()));
}

// The application's style with the theme's check boxes and radio buttons: a 2 px outline
// in the muted text colour, the primary colour when ticked (a filled box with a white
// tick, a ring around a dot), faded when disabled. Everything else is the style's own.
class ThemeControlsStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;

  // A line field left at its default alignment places its text, and its cursor while it is
  // empty, by the direction of that text: an empty field has none and shows its cursor at
  // the left edge while its Arabic hint stands at the right. Such fields stand at the start
  // side of their own direction instead, and follow it when it changes (a form laid out
  // left to right for an English paper, a field moved into such a form); a field aligned
  // on purpose keeps its own. Every such field shows the start of a text longer than
  // itself while nobody types in it, and that text whole as its tooltip.
  void polish(QWidget* widget) override {
    QProxyStyle::polish(widget);
    auto* field = qobject_cast<QLineEdit*>(widget);
    if (!field || qobject_cast<QAbstractSpinBox*>(field->parentWidget()) ||
        qobject_cast<QComboBox*>(field->parentWidget()))
      return;
    showTextStartWhenIdle(field);
    showWholeTextWhenCut(field);
    const Qt::Alignment align = field->alignment();
    const bool leftAlone =
        !(align & Qt::AlignAbsolute) && (align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft;
    if (!leftAlone && !alignedByStyle(field)) return;
    alignToStart(field);
    field->removeEventFilter(this); // one filter, also when the field is polished again
    field->installEventFilter(this);
  }
  using QProxyStyle::polish;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutDirectionChange) {
      if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (alignedByStyle(field))
          alignToStart(field);
        else // aligned by its owner since
          field->setProperty(kStartAligned, QVariant());
      }
    }
    return QProxyStyle::eventFilter(watched, event);
  }

  // A wrapped label's lines stay inside its box, a user's name broken over two of them
  // included (core/services/wrap_breaks.h).
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    const bool mnemonic =
        (flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) && text.contains(QLatin1Char('&'));
    if (!(flags & Qt::TextWordWrap) || (flags & Qt::TextWrapAnywhere) || mnemonic ||
        text.contains(QLatin1Char('\t'))) {
      QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
      return;
    }
    const Qt::LayoutDirection direction = (flags & Qt::TextForceLeftToRight)   ? Qt::LeftToRight
                                          : (flags & Qt::TextForceRightToLeft) ? Qt::RightToLeft
                                                                               : painter->layoutDirection();
    QProxyStyle::drawItemText(
        painter, rect, flags, palette, enabled,
        withWrapBreaks(text, painter->font(), painter->device(), rect.width(), direction), textRole);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const AppTheme& theme = AppTheme::current();
    const bool ticked = (option->state & (State_On | State_NoChange)) != 0;
    const bool enabled = (option->state & State_Enabled) != 0;
    QColor mark = theme.color(ticked ? &ColorScheme::primary : &ColorScheme::onSurfaceVariant);
    if (!enabled) mark = faded(theme.color(&ColorScheme::onSurface), 0.38);
    constexpr qreal kStroke = 2;
    const qreal side = std::min(option->rect.width(), option->rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option->rect).center());
    const QRectF stroked = box.adjusted(kStroke / 2, kStroke / 2, -kStroke / 2, -kStroke / 2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (element == PE_IndicatorRadioButton) {
      painter->setPen(QPen(mark, kStroke));
      painter->setBrush(Qt::NoBrush);
      painter->drawEllipse(stroked);
      if (ticked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        const qreal dot = side / 4;
        painter->drawEllipse(box.center(), dot, dot);
      }
    } else if (!ticked) {
      painter->setPen(QPen(mark, kStroke));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(stroked, 2, 2);
    } else {
      painter->setPen(Qt::NoPen);
      painter->setBrush(mark);
      painter->drawRoundedRect(box, 2, 2);
      QPen tick(theme.color(&ColorScheme::onPrimary), kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter->setPen(tick);
      painter->setBrush(Qt::NoBrush);
      const auto at = [&box](qreal x, qreal y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
      };
      if (option->state & State_NoChange) {
        painter->drawLine(at(0.25, 0.5), at(0.75, 0.5));
      } else {
        QPainterPath path(at(0.22, 0.52));
        path.lineTo(at(0.42, 0.72));
        path.lineTo(at(0.78, 0.3));
        painter->drawPath(path);
      }
    }
    painter->restore();
  }
};

// Once for the run: the style then stays under every theme installed.
void installThemeControlsStyle() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  QApplication::setStyle(new ThemeControlsStyle(base));
}

} // namespace

void installAppTheme(const AppTheme& theme) {
  AppTheme::setCurrent(theme);
  installThemeControlsStyle();
  QApplication::setLayoutDirection(Qt::RightToLeft);
  QApplication::setPalette(theme.palette());
  QApplication::setFont(theme.font());
  qApp->setStyleSheet(theme.styleSheet());
  keepThemeDecorations();
  followThemeLabelColors();
  keepScrollAreasSeeThrough();
  installKeyRules();
}

void installKeyRules() {
  runButtonsOnReturn();
  keepScrollersOutOfTab();
}

} // namespace veskar::kit

#include "designer/ui/canvas_toolbar.h"

#include "kit/services/app_theme.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_focus.h"
#include "kit/ui/direction_glyphs.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/line_clamp_label.h"
#include "kit/ui/theme_look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace veskar::designer {
namespace {

// The unsaved marker: its words in the label's colour, its dot "●" in a colour of its own
// (the warning colour itself, where the words take the shade that reads).
class CanvasToolbarDirtyMarker : public QLabel {
public:
  using QLabel::QLabel;
  void setDotColor(const QColor& color) {
    dot_ = color;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const QString words = text();
    QTextLayout layout(words, font());
    QTextOption option(Qt::AlignLeading);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    const qsizetype at = words.indexOf(QChar(0x25CF));
    if (at >= 0 && dot_.isValid()) {
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(at);
      range.length = 1;
      range.format.setForeground(dot_);
      layout.setFormats({range});
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    const QRect box = contentsRect();
    line.setLineWidth(box.width());
    layout.endLayout();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(box.left(), box.top() + (box.height() - line.height()) / 2.0));
  }

private:
  QColor dot_;
};

} // namespace

CanvasToolbar::CanvasToolbar(QWidget* parent) : QFrame(parent) {
  setObjectName("canvasToolbar");
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(56);

  back_ = new QToolButton;
  back_->setObjectName("toolbarBack");
  back_->setToolTip(QStringLiteral("العودة"));
  back_->setAccessibleName(QStringLiteral("العودة"));
  back_->setAutoRaise(true);
  back_->setIconSize(QSize(22, 22));
  connect(back_, &QToolButton::clicked, this, &CanvasToolbar::backRequested);

  title_ = new kit::LineClampLabel({}, 1);
  title_->setObjectName("toolbarTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  title_->setFont(bold);
  // Lines as high as the letters' ink needs, not the font's full spacing: the title and its
  // line under it stand in the 56 px bar.
  title_->setLineHeight(1.3);
  title_->setMinimumWidth(40);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  subtitleRow_ = new QWidget;
  auto* subtitleLine = new QHBoxLayout(subtitleRow_);
  subtitleLine->setContentsMargins(0, 0, 0, 0);
  subtitleLine->setSpacing(0);
  // Small and muted on one line, cut with an ellipsis before it would widen the title.
  subtitle_ = new kit::LineClampLabel({}, 1);
  subtitle_->setObjectName("toolbarSubtitle");
  dirty_ = new CanvasToolbarDirtyMarker;
  dirty_->setObjectName("toolbarDirty");
  for (QWidget* w : {static_cast<QWidget*>(subtitle_), static_cast<QWidget*>(dirty_)}) {
    QFont f = w->font();
    f.setPixelSize(12);
    w->setFont(f);
  }
  subtitle_->setLineHeight(1.3);
  subtitleLine->addWidget(subtitle_);
  subtitleLine->addWidget(dirty_);
  subtitleLine->addStretch(1);
  // The title alone, or with its line under it, stands in the middle of the bar's height.
  auto* titleBlock = new QVBoxLayout;
  titleBlock->setSpacing(0);
  titleBlock->addStretch(1);
  titleBlock->addWidget(title_);
  titleBlock->addWidget(subtitleRow_);
  titleBlock->addStretch(1);

  objectives_ = new QPushButton(QStringLiteral("الأهداف التعليمية"));
  objectives_->setObjectName("toolbarObjectives");
  objectives_->setProperty("variant", "text");
  connect(objectives_, &QPushButton::clicked, this, &CanvasToolbar::objectivesRequested);
  save_ = new QPushButton(QStringLiteral("حفظ"));
  save_->setObjectName("toolbarSave");
  save_->setProperty("variant", "outlined");
  // A bar's button: 40 high in the 56-pixel bar, not as tall as a form's buttons.
  save_->setFixedHeight(40);
  save_->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 23px; }"));
  connect(save_, &QPushButton::clicked, this, &CanvasToolbar::saveRequested);
  more_ = new QToolButton;
  more_->setObjectName("toolbarMore");
  more_->setAccessibleName(QStringLiteral("خيارات")); // a symbol alone: named for the keys
  more_->setAutoRaise(true);
  more_->setPopupMode(QToolButton::InstantPopup);
  more_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  menu_ = new QMenu(more_);
  menu_->setObjectName("toolbarMenu");
  QAction* objectivesEntry = menu_->addAction(QStringLiteral("الأهداف التعليمية"));
  objectivesEntry->setObjectName("menuObjectives");
  connect(objectivesEntry, &QAction::triggered, this, &CanvasToolbar::objectivesRequested);
  more_->setMenu(menu_);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(6);
  row->addWidget(back_);
  row->addLayout(titleBlock, 1);
  row->addWidget(objectives_);
  row->addWidget(save_);
  row->addWidget(more_);
  applyLook();
  setInputs({});
}

// The bar's surface, its line, its symbols and the marker's warning colour follow the
// theme, also when it changes while the designer is open.
void CanvasToolbar::applyLook() {
  const auto& scheme = kit::AppTheme::current().scheme();
  QColor line = kit::toQColor(scheme.onSurface);
  line.setAlphaF(0.08);
  setStyleSheet(QStringLiteral("QFrame#canvasToolbar { background: %1; border-bottom: 1px solid %2; }")
                    .arg(kit::cssColor(scheme.surface), kit::cssColor(line)));
  const QColor ink = kit::toQColor(scheme.onSurface);
  back_->setIcon(kit::arrowIcon(kit::Heading::back, ink, back_));
  // Labels take their colour from the style sheet.
  subtitle_->setStyleSheet(QStringLiteral("color: %1;").arg(kit::cssColor(scheme.onSurfaceVariant)));
  const QColor warning = QColor::fromRgba(kit::StatusColors::warning(scheme.brightness));
  dirty_->setStyleSheet(QStringLiteral("color: %1;").arg(kit::cssColor(kit::wordsOf(warning))));
  static_cast<CanvasToolbarDirtyMarker*>(dirty_)->setDotColor(warning);
  objectives_->setIcon(kit::icon("flag", kit::toQColor(scheme.primary)));
  more_->setIcon(kit::icon("more_vert", ink));
  menu_->actions().front()->setIcon(kit::icon("flag", ink));
}

void CanvasToolbar::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !applyingLook_) {
    applyingLook_ = true; // restyling sends palette changes of its own
    applyLook();
    applyingLook_ = false;
  }
}

QString CanvasToolbar::subtitle(const QString& courseName, const QString& className) {
  // Each name in its own direction: "12-B" after an Arabic course stays "12-B".
  QStringList parts;
  if (!courseName.isEmpty()) parts << kit::userRun(courseName);
  if (!className.isEmpty()) parts << kit::userRun(className);
  return parts.join(QStringLiteral(" · "));
}

void CanvasToolbar::setInputs(const Inputs& in) {
  title_->setText(kit::userRun(in.title));
  title_->setToolTip(in.title);
  const QString sub = subtitle(in.courseName, in.className);
  subtitle_->setText(sub);
  subtitle_->setVisible(!sub.isEmpty());
  dirty_->setText((sub.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("● غير محفوظ"));
  dirty_->setVisible(in.isDirty);
  subtitleRow_->setVisible(!sub.isEmpty() || in.isDirty);
  // A button the other arrangement hides hands the keys to its like there: the
  // objectives to the menu that holds them and back; the narrow bar's save to the bar (the
  // wide arrangement saves from its panel). Qt would hand them on to the next control.
  QWidget* had = window()->focusWidget();
  QWidget* keys = nullptr;
  if (had == objectives_ && in.isCompact) keys = more_;
  if (had == more_ && !in.isCompact) keys = objectives_;
  if (had == save_ && !in.isCompact) keys = this;
  if (keys != nullptr) setFocus(Qt::OtherFocusReason);
  objectives_->setVisible(!in.isCompact);
  save_->setVisible(in.isCompact);
  kit::setEnabledKeepingFocus(this, {save_}, !in.isBusy);
  more_->setVisible(in.isCompact);
  if (keys != nullptr && keys->isEnabled()) keys->setFocus(Qt::OtherFocusReason);
}

} // namespace veskar::designer

/*
 * Draws one question's card and opens and closes it. A press on the header only emits toggled();
 * the row changes when setExpanded() is called, which makes the editor if needed and then either
 * jumps to the end state or starts two animations. Their steps arrive in setExpansion(), for the
 * chevron and accent bar, and in setEditorShare(), for the height of the clip around the editor.
 * When the closing ends, dropClosedEditor() removes the editor, and the next opening builds a new
 * one from section_.
 */
#include "designer/ui/essay_question_row.h"

#include "designer/essay_question_rules.h"
#include "designer/ui/settings_views.h"
#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace veskar::designer {

using model::EssayAnswerType;
using model::ExamSection;

// The area the editor shows in: as high as the editor's share of its own height, with
// the editor laid at its full height from the top and cut off below.
class EssayEditorClip : public QWidget {
public:
  explicit EssayEditorClip(QWidget* parent) : QWidget(parent) {
    setObjectName("essayEditorArea");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
  }
  // Makes the editor a child, so that it is cut off at the clip's edge. Passing null only lets go
  // of it: the widget stays a child until the caller deletes it, and its later events no longer
  // match content_ in eventFilter().
  void setContent(QWidget* content) {
    content_ = content;
    if (content_) {
      content_->setParent(this);
      content_->installEventFilter(this);
      // setParent() hides a widget, so it has to be shown again.
      content_->show();
    }
    refit();
  }
  void setShare(double share) {
    share_ = share;
    refit();
  }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    refit();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The clip has no layout of its own, so it has to notice by itself when the editor needs
    // another height, for example when the question text grows by a line.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) refit();
    return QWidget::eventFilter(watched, event);
  }

private:
  // The height for the present width is used once there is a width, otherwise the size hint. It is
  // never less than the editor's minimum: a hint of 240 with a minimum of 260 gives 260.
  int naturalHeight() const {
    const int hinted = content_->hasHeightForWidth() && width() > 0 ? content_->heightForWidth(width())
                                                                    : content_->sizeHint().height();
    return std::max(hinted, content_->minimumSizeHint().height());
  }
  void refit() {
    if (!content_) {
      setFixedHeight(0);
      return;
    }
    // The editor keeps its full height and only the clip's height follows the share, so an
    // animation step does not squeeze the editor's contents. With a natural height of 300 and a
    // share of 0.4, the clip is 120 high. Changing the height can lead back here through
    // resizeEvent(), which settles because the result does not depend on the clip's own height.
    const int natural = naturalHeight();
    content_->setGeometry(0, 0, width(), natural);
    setFixedHeight(static_cast<int>(std::lround(natural * share_)));
  }

  QWidget* content_ = nullptr;
  double share_ = 0;
};

namespace {

// The header's button: its look is drawn by the widgets laid inside it.
class EssayRowHeaderButton : public QAbstractButton {
public:
  using QAbstractButton::QAbstractButton;

protected:
  void paintEvent(QPaintEvent*) override {}
};

// The downward chevron, turned by the row's expansion.
class EssayRowChevron : public QWidget {
public:
  explicit EssayRowChevron(QWidget* parent) : QWidget(parent) {
    setObjectName("essayRowChevron");
    setFixedSize(20, 20);
  }
  void setAngle(double angle) {
    angle_ = angle;
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // rotate() turns about the origin, so the origin is moved to the centre for the turn and back
    // for the drawing.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_);
    p.translate(-width() / 2.0, -height() / 2.0);
    kit::icon("expand_more", grades::Look::muted()).paint(&p, rect());
  }

private:
  double angle_ = 0;
};

} // namespace

EssayQuestionRow::EssayQuestionRow(const Inputs& inputs, const ExamSection& section,
                                   SectionChanged onSectionChanged, std::shared_ptr<ImagePicker> picker,
                                   QWidget* parent)
    : QFrame(parent), inputs_(inputs), section_(section), onSectionChanged_(std::move(onSectionChanged)),
      picker_(std::move(picker)), change_(new QPropertyAnimation(this, "expansion", this)),
      grow_(new QPropertyAnimation(this, "editorShare", this)) {
  setObjectName(QStringLiteral("essay-row-%1").arg(inputs_.index));
  face_ = new QWidget(this);
  face_->setObjectName("essayRowFace");
  face_->setAttribute(Qt::WA_TransparentForMouseEvents);
  face_->setFocusPolicy(Qt::NoFocus);
  change_->setDuration(kChangeMs);
  grow_->setDuration(kChangeMs);
  grow_->setEasingCurve(QEasingCurve::OutCubic);
  // finished comes when the animation reaches its end, not when it is stopped midway, so a closing
  // that is turned back keeps its editor.
  connect(grow_, &QPropertyAnimation::finished, this, &EssayQuestionRow::dropClosedEditor);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new EssayRowHeaderButton(this);
  header_->setObjectName(QStringLiteral("essay-header-%1").arg(inputs_.index));
  header_->setCursor(Qt::PointingHandCursor);
  auto* line = new QHBoxLayout(header_);
  line->setContentsMargins(10, 8, 10, 8);
  line->setSpacing(8);
  badge_ = new QLabel(QString::number(inputs_.number), header_);
  badge_->setObjectName("essayRowNumber");
  badge_->setAlignment(Qt::AlignCenter);
  badge_->setFont(grades::lookFont(12, QFont::Bold));
  // The number's words read on its tint over the open row's header, the theme's highest surface.
  const QColor tint = kit::faded(grades::Look::primary(), 0.12);
  const kit::Argb header = kit::AppTheme::current().scheme().surfaceContainerHighest;
  badge_->setStyleSheet(
      QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 6px; }")
          .arg(kit::cssColor(tint),
               kit::cssColor(
                   kit::wordsOf(grades::Look::primary(), QColor::fromRgba(kit::over(tint.rgba(), header))))));
  typeIcon_ = new QLabel(header_);
  typeIcon_->setObjectName("essayRowTypeIcon");
  typeLabel_ = new QLabel(header_);
  typeLabel_->setObjectName("essayRowType");
  typeLabel_->setFont(grades::lookFont(13, QFont::DemiBold));
  remove_ = new QToolButton(header_);
  remove_->setObjectName(QStringLiteral("essay-remove-%1").arg(inputs_.index));
  remove_->setToolTip(QStringLiteral("حذف السؤال"));
  remove_->setAutoRaise(true);
  remove_->setIcon(kit::icon("delete_outline", grades::Look::error()));
  chevron_ = new EssayRowChevron(header_);
  line->addWidget(badge_);
  line->addWidget(typeIcon_);
  // The label stands beside its icon; the room left over goes after it, so an Arabic
  // label in a left-to-right row (an English paper's) does not drift to the far side.
  line->addWidget(typeLabel_);
  line->addStretch(1);
  line->addWidget(remove_);
  line->addWidget(chevron_);
  column->addWidget(header_);
  clip_ = new EssayEditorClip(this);
  clip_->hide();
  column->addWidget(clip_);
  face_->lower();
  // Reports the question's index, not the printed number, which setPlace() can change.
  connect(header_, &QAbstractButton::clicked, this, [this] { emit toggled(inputs_.index); });
  connect(remove_, &QToolButton::clicked, this, [this] { emit removeRequested(inputs_.index); });
  refreshHeader();
  // Passes the value already held. A closed row returns at once; an open one has no content_ yet,
  // so it builds the editor and takes the open look without animation.
  setExpanded(inputs_.expanded);
}

QWidget* EssayQuestionRow::editorArea() const {
  return clip_;
}

// The editor's own edits reach this copy here, when the owner hands the section back. It has to be
// kept up to date while the row is closed too, since a reopened editor is built from it.
void EssayQuestionRow::setSection(const ExamSection& section) {
  section_ = section;
  // The header shows the question's answer type: drawn again only when that changed.
  if (questionType(section_, inputs_.index) != shownType_) refreshHeader();
  if (content_) content_->setSection(section);
}

// inputs_.index stays as it is: the editor, the object names and the signals go by it.
void EssayQuestionRow::setPlace(std::int64_t number, bool grouped) {
  if (number != inputs_.number) {
    inputs_.number = number;
    badge_->setText(QString::number(number));
  }
  if (grouped != inputs_.grouped) {
    inputs_.grouped = grouped;
    remove_->setVisible(inputs_.expanded && inputs_.grouped);
  }
}

// Repeating the present value during an animation lets it run on in a visible row and jumps to its
// end in a hidden one. Without an animation, a repeated value does nothing unless an open row
// still lacks its editor.
void EssayQuestionRow::setExpanded(bool expanded) {
  const bool changed = expanded != inputs_.expanded;
  // Nothing to change nor to watch change.
  if (!changed && grow_->state() != QAbstractAnimation::Running && (!expanded || content_)) return;
  inputs_.expanded = expanded;
  // An editor that is still closing is used again, so reopening in time keeps its state, such as
  // the cursor. A new one starts at the clip's share of 0 and shows as the share grows.
  if (expanded && !content_) {
    content_ =
        new EssayQuestionContent(inputs_.index, section_, inputs_.language, onSectionChanged_, picker_, this);
    clip_->setContent(content_);
    clip_->show();
  }
  refreshHeader();
  const double target = expanded ? 1.0 : 0.0;
  const bool running = grow_->state() == QAbstractAnimation::Running;
  if (!isVisible() || (!changed && !running)) {
    // Nothing to watch change: the new look at once.
    change_->stop();
    grow_->stop();
    setExpansion(target);
    setEditorShare(target);
    // stop() midway does not raise finished, so the closed editor is dropped by hand, after the
    // share has been set to 0.
    dropClosedEditor();
  } else if (changed) {
    // Each animation starts from its own current value, as the two differ midway because of their
    // curves. Reopening at a share of 0.4 runs from 0.4 to 1 without a jump.
    for (auto [animation, from] : {std::pair{change_, expansion_}, std::pair{grow_, editorShare_}}) {
      animation->stop();
      animation->setStartValue(from);
      animation->setEndValue(target);
      animation->start();
    }
  }
  update();
}

// The animations reach this setter and setEditorShare() by the property names given in the
// constructor, so a renamed property must be renamed there as well. The repaint is for the accent
// bar.
void EssayQuestionRow::setExpansion(double expansion) {
  expansion_ = expansion;
  static_cast<EssayRowChevron*>(chevron_)->setAngle(chevronAngle());
  update();
}

void EssayQuestionRow::setEditorShare(double share) {
  editorShare_ = share;
  clip_->setShare(share);
}

// Once closed, the editor goes with its state.
void EssayQuestionRow::dropClosedEditor() {
  // The end of an opening also leads here, so an expanded row keeps its editor, as does one whose
  // area still shows.
  if (inputs_.expanded || editorShare_ > 0 || !content_) return;
  // The clip lets go first, so it no longer measures an editor that is about to be deleted.
  clip_->setContent(nullptr);
  content_->hide();
  content_->deleteLater();
  content_ = nullptr;
  clip_->hide();
}

void EssayQuestionRow::refreshHeader() {
  const EssayAnswerType type = questionType(section_, inputs_.index);
  // setSection() compares with this to decide whether the header needs drawing again.
  shownType_ = type;
  typeIcon_->setPixmap(kit::icon(essayTypeIcon(type).view(), grades::Look::primary()).pixmap(18, 18));
  typeLabel_->setText(essayTypeLabel(type, false)); // Arabic whatever the paper language
  remove_->setVisible(inputs_.expanded && inputs_.grouped);
  // Comes before placeFace(), because the margin set here changes the contentsRect() that the face
  // is placed in.
  applyArrangement();
  placeFace();
  // The open card glows in its accent under it; a closed one casts no shadow.
  const CardDecoration look = SettingsTokens::cardDecoration(this, inputs_.expanded);
  kit::setOwnShadow(face_, look.shadow.value_or(QColor()), look.shadowBlur, QPointF(0, look.shadowOffsetY),
                    static_cast<int>(look.radius));
}

// The badge is 30 pixels on the compact layout, else 26; the card has 10 pixels below
// it there, else 8.
void EssayQuestionRow::applyArrangement() {
  if (!compact_.changed(this)) return;
  const bool compact = compact_.compact();
  badge_->setFixedSize(compact ? 30 : 26, compact ? 30 : 26);
  // The space below the card belongs to the row itself. The face and the painting both keep to
  // contentsRect(), so the card ends above it.
  setContentsMargins(0, 0, 0, compact ? 10 : 8);
}

void EssayQuestionRow::placeFace() {
  face_->setGeometry(contentsRect());
}

void EssayQuestionRow::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  applyArrangement();
  placeFace();
}

void EssayQuestionRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const CardDecoration look = SettingsTokens::cardDecoration(this, inputs_.expanded);
  const QRectF card = QRectF(contentsRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(card, 10, 10);
  p.fillPath(path, look.fill);
  p.save();
  // Keeps the editor's square-cornered background inside the card's rounded corners.
  p.setClipPath(path);
  if (clip_->isVisible() && clip_->height() > 0) {
    // The editor's area: sunken, under a thin line.
    const QRectF area(clip_->geometry());
    p.fillRect(area, SettingsTokens::surfaceSunk(this));
    p.fillRect(QRectF(area.left(), area.top(), area.width(), 1), SettingsTokens::border(this));
  }
  // The clip has to go before the border is drawn, or the outer half of the line would be cut
  // away.
  p.restore();
  p.setPen(QPen(look.border, look.borderWidth));
  p.drawPath(path);
  const double bar = accentBarWidth();
  if (bar > 0) {
    // The accent bar along the start side.
    p.setClipPath(path);
    // Drawn over the border and measured from the full rectangle, so the bar reaches the card's
    // edge. In a right-to-left row 400 wide, at an expansion of 0.5, the bar is 1.5 wide and
    // starts at 398.5.
    const QRectF whole = QRectF(contentsRect());
    const double x = layoutDirection() == Qt::RightToLeft ? whole.right() - bar : whole.left();
    p.fillRect(QRectF(x, whole.top(), bar, whole.height()), grades::Look::primary());
  }
}

} // namespace veskar::designer

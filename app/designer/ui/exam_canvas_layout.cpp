/*
 * Shows the exam's paper preview beside its editing tabs, in a wide arrangement with two halves or
 * a compact one with a sliding bottom panel. There is one preview, one fill gauge and one tab
 * stack; arrange() moves them between the two arrangements when the width crosses the breakpoint,
 * so fields keep their text. Content comes in through setInputs(), and edits go out through the
 * callbacks and return as new inputs. Tabs are built when first shown, which needs inputs to have
 * arrived. In the compact form one animation value from 0 to 1 drives which parts show and how
 * tall the panel is.
 */
#include "designer/ui/exam_canvas_layout.h"

#include "correction/essay_question_ops.h"
#include "designer/page_fill.h"
#include "designer/ui/designer_tab_strip.h"
#include "designer/ui/paper_preview.h"
#include "designer/ui/questions_setup_tab.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_dialog.h"
#include "kit/ui/app_icons.h"
#include "kit/ui/bidi_text.h"
#include "kit/ui/busy_focus.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/button_spinner.h"
#include "kit/ui/empty_state.h"
#include "kit/ui/focus_handover.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "model/scoring/question_type_config.h"
#include "sheet/bubble_layout.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace veskar::designer {

using model::ExamCanvasConfig;
using model::SectionType;

namespace {

// The upper limit for essay questions, given to the essay panel and checked again by the edit
// methods below.
std::int64_t essayMax() {
  return model::QuestionTypeConfig::forType(SectionType::essay).maxCount;
}

QFrame* framed(const QString& name) {
  auto* box = new QFrame;
  box->setObjectName(name);
  // The rule names this one object. A plain QFrame rule would also draw the border around frames
  // and labels inside the box, since QLabel is a QFrame.
  box->setStyleSheet(
      QStringLiteral("QFrame#%1 { border: 1px solid rgba(128,128,128,0.30); border-radius: 12px; }")
          .arg(name));
  return box;
}

// A button showing its icon and label, or the icon alone (label as tooltip) when it
// is narrower than icon + label room. Its sides are 12 pixels deep, and a label longer
// than the room left beside the icon is cut with an ellipsis (whole as tooltip).
class IconLabelButton : public QPushButton {
public:
  IconLabelButton(const QString& label, kit::IconName icon, int iconSize, const QString& name)
      : label_(label), iconSize_(iconSize) {
    setObjectName(name);
    setIcon(kit::icon(icon.view(), kit::AppTheme::current().color(&kit::ColorScheme::onPrimary)));
    setIconSize(QSize(iconSize, iconSize));
    // The width hint is ignored, so the row's stretch factors alone share out the width. It also
    // means that changing the text in resizeEvent() does not change the width again.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumHeight(40);
    // Set apart from the text, which is empty when the icon stands alone, so a screen reader still
    // has a name to read.
    setAccessibleName(label);
    setStyleSheet(QStringLiteral("QPushButton { padding-left: 12px; padding-right: 12px; }"));
    setText(label);
  }
  bool showsLabel() const { return !text().isEmpty(); }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QPushButton::resizeEvent(event);
    // Two sides of 12, the icon, a gap of 8 and at least 34 for text. With a 20 pixel icon that
    // makes 86: at 85 the icon stands alone, at 86 the label is tried.
    if (event->size().width() < 24 + iconSize_ + 8 + 34) {
      setText(QString());
      setToolTip(label_);
      return;
    }
    // The room the style leaves the label: the contents less the icon and its gap.
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // For example, contents 100 wide with a 20 pixel icon leave 74 for the text.
    const int room = contents.width() - iconSize_ - 4 - 2;
    bool cut = false;
    // Cut from label_, not from the text now shown, so a button that grows gets its full label
    // back.
    setText(kit::elided(label_, fontMetrics(), room, this, &cut));
    setToolTip(cut ? label_ : QString());
  }

private:
  QString label_;
  int iconSize_;
};

} // namespace

// --- PanelHandle ---

PanelHandle::PanelHandle(QWidget* parent) : QAbstractButton(parent) {
  // The whole strip, 22 pixels high and as wide as the panel, takes the pointer, although the bar
  // drawn in it is much smaller.
  setObjectName("panelHandle");
  setFixedHeight(22);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("إغلاق اللوحة"));
  // Space (the button's own key) and Enter press it.
  connect(this, &QAbstractButton::clicked, this, &PanelHandle::closeRequested);
}

void PanelHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // With the keyboard's focus the bar turns the primary colour and grows a little.
  const bool focused = hasFocus();
  QColor bar = focused ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
  if (!focused) bar.setAlphaF(0.3);
  const double w = focused ? 48 : 36;
  p.setPen(Qt::NoPen);
  p.setBrush(bar);
  p.drawRoundedRect(QRectF((width() - w) / 2.0, (height() - 4) / 2.0, w, 4), 2, 2);
}

void PanelHandle::keyPressEvent(QKeyEvent* event) {
  // QAbstractButton itself reacts to Space but not to Enter, so Enter is turned into a click here.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void PanelHandle::mousePressEvent(QMouseEvent* event) {
  // The base class is not called, so it never sees the press; mouseReleaseEvent() decides between
  // tap and fling and makes the click itself. Samples are pairs of time and height, the raw
  // material for the fling's speed.
  samples_.clear();
  samples_.emplace_back(event->timestamp(), event->position().y());
  pressY_ = event->position().y();
  moved_ = false;
}

void PanelHandle::mouseMoveEvent(QMouseEvent* event) {
  const double y = event->position().y();
  // Stays set for the rest of the gesture: a drag that returns to its starting point is no tap.
  if (std::abs(y - pressY_) > 4) moved_ = true;
  samples_.emplace_back(event->timestamp(), y);
  // Keeps about the last 100 ms, so the speed is that of the final movement and not of the whole
  // drag, but at least two samples. With samples at 0, 50, 120 and 160 ms, those at 120 and 160
  // remain.
  while (samples_.size() > 2 && event->timestamp() - samples_.front().first > 100)
    samples_.pop_front();
}

void PanelHandle::mouseReleaseEvent(QMouseEvent* event) {
  const double y = event->position().y();
  if (!moved_ && std::abs(y - pressY_) <= 4) {
    click(); // a tap
    return;
  }
  samples_.emplace_back(event->timestamp(), y);
  while (samples_.size() > 2 && event->timestamp() - samples_.front().first > 100)
    samples_.pop_front();
  const auto& [t0, y0] = samples_.front();
  const auto& [t1, y1] = samples_.back();
  // Samples with the same time give no speed and would divide by zero.
  if (t1 <= t0) return;
  // Pixels per second, positive downwards: 40 pixels down in 50 ms is 800. An upward or slow drag
  // therefore closes nothing.
  const double velocity = (y1 - y0) / static_cast<double>(t1 - t0) * 1000.0;
  if (velocity > kFlingVelocity) emit closeRequested();
}

// --- ExamCanvasLayout ---

ExamCanvasLayout::ExamCanvasLayout(DesignerCallbacks callbacks, QWidget* parent)
    : ExamCanvasLayout(std::move(callbacks), SubjectSource{}, parent) {}

ExamCanvasLayout::ExamCanvasLayout(DesignerCallbacks callbacks, SubjectSource subjects, QWidget* parent)
    : QFrame(parent), callbacks_(std::move(callbacks)), subjectsAll_(std::move(subjects.all)),
      subjectsAdd_(std::move(subjects.add)) {
  // The preview, gauge and tab scope are created without a parent; arrange() at the end gives them
  // their first place, so both arrangements must be built before it.
  setObjectName("examCanvasLayout");
  preview_ = new PaperPreview(false);
  gauge_ = new FillIndicator;
  scope_ = new SettingsScope;
  scope_->setObjectName("editingPanel");
  auto* scopeColumn = new QVBoxLayout(scope_);
  scopeColumn->setContentsMargins(0, 0, 0, 0);
  tabStack_ = new QStackedWidget;
  tabStack_->setObjectName("designerTabs");
  // Four placeholders make a tab's id equal to its index in the stack from the start, in whatever
  // order the real tabs are built.
  for (int i = 0; i < 4; ++i) {
    auto* blank = new QWidget;
    tabStack_->addWidget(blank); // replaced by the tab's content when first shown
  }
  scopeColumn->addWidget(tabStack_);

  // The value is the open share of the compact panel: 0 closed, 1 fully open. Closing runs the
  // same animation backwards.
  animation_ = new QVariantAnimation(this);
  animation_->setObjectName("panelAnimation");
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(kPanelMs);
  animation_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this] { refreshCompact(); });
  // Settled means stopped at the open end. A run stopped halfway, or any closing run, does not
  // count, and the panel's body then waits until the slide is nearly done.
  connect(animation_, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
    const bool settled = state == QAbstractAnimation::Stopped &&
                         animation_->direction() == QAbstractAnimation::Forward &&
                         animation_->currentValue().toDouble() >= 1.0;
    if (settled != panelSettled_) {
      panelSettled_ = settled;
      refreshCompact();
    }
  });
  // stop() changes the state without emitting finished, so a closing run broken off by a tap on
  // another tab leaves panelOpen_ true.
  connect(animation_, &QAbstractAnimation::finished, this, [this] {
    // Only a closing run that ran to its end closes the panel.
    if (animation_->direction() == QAbstractAnimation::Backward && !destroying_) {
      panelOpen_ = false;
      refreshCompact();
    }
  });

  buildWide();
  buildCompact();
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(wideRoot_);
  root->addWidget(compactRoot_);
  compactRoot_->hide();
  arrange();
}

ExamCanvasLayout::~ExamCanvasLayout() {
  // Set first: the report below makes the page publish and call setInputs() on this half-destroyed
  // layout, which returns at once because of the flag.
  destroying_ = true;
  animation_->stop();
  // The names typed last reach the page once more.
  if (hasInputs_ && header_ && callbacks_.onHeaderChanged) {
    callbacks_.onHeaderChanged(header_->examNameEdit()->text(), header_->courseNameEdit()->text(),
                               header_->classNameEdit()->text());
  }
}

void ExamCanvasLayout::buildWide() {
  wideRoot_ = new QWidget;
  wideRoot_->setObjectName("wideArrangement");
  wideRoot_->setLayoutDirection(Qt::LeftToRight); // always, whatever the interface direction
  auto* halves = new QHBoxLayout(wideRoot_);
  halves->setContentsMargins(12, 12, 12, 12);
  halves->setSpacing(12);

  auto* left = new QWidget;
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(8);
  widePreviewBox_ = framed("previewBox");
  auto* boxLayout = new QVBoxLayout(widePreviewBox_);
  boxLayout->setContentsMargins(4, 4, 4, 4);
  leftColumn->addWidget(widePreviewBox_, 1);
  halves->addWidget(left, 1);

  auto* right = new QWidget;
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(8);
  widePanelBox_ = framed("panelBox");
  auto* panelLayout = new QVBoxLayout(widePanelBox_);
  // One pixel on each side keeps the tabs from covering the box's border.
  panelLayout->setContentsMargins(1, 1, 1, 1);
  rightColumn->addWidget(widePanelBox_, 1);

  auto* bar = new QWidget;
  bar->setObjectName("actionBar");
  bar->setLayoutDirection(Qt::LeftToRight);
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(0, 0, 0, 0);
  barRow->setSpacing(0);
  printButton_ = new IconLabelButton(QStringLiteral("طباعة"), "print", 20, "printButton");
  saveButton_ = new IconLabelButton(QStringLiteral("حفظ"), "save", 19, "saveButton");
  saveButton_->setProperty("variant", "outlined");
  saveButton_->setIcon(kit::icon("save", kit::toQColor(kit::AppTheme::current().scheme().primary)));
  // The busy flag is tested here as well as disabling the button, so a click made in code starts
  // nothing either. The other action buttons do the same.
  connect(printButton_, &QPushButton::clicked, this, [this] {
    if (!inputs_.isBusy && callbacks_.onExport) callbacks_.onExport();
  });
  connect(saveButton_, &QPushButton::clicked, this, [this] {
    if (!inputs_.isBusy && callbacks_.onSave) callbacks_.onSave();
  });
  auto* divider = new QFrame;
  divider->setFixedSize(1, 36);
  divider->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.35);"));
  wideTabs_ = new DesignerTabStrip(false);
  connect(wideTabs_, &DesignerTabStrip::tabSelected, this, &ExamCanvasLayout::selectTab);
  // Print, save and tabs share the width as 3 : 2 : 8 after 25 fixed pixels. If no minimum width
  // interferes, a bar of 545 leaves 520, so 120, 80 and 320; at 80 the save button already shows
  // its icon alone.
  barRow->addWidget(printButton_, 3);
  barRow->addSpacing(8);
  barRow->addWidget(saveButton_, 2);
  barRow->addSpacing(10);
  barRow->addWidget(divider);
  barRow->addSpacing(6);
  barRow->addWidget(wideTabs_, 8);
  rightColumn->addWidget(bar);
  halves->addWidget(right, 1);
}

void ExamCanvasLayout::buildCompact() {
  compactRoot_ = new QWidget;
  compactRoot_->setObjectName("compactArrangement");
  // From top to bottom: preview, closed row, sliding panel, tab strip. The preview takes the free
  // height and so shrinks as the panel grows.
  auto* column = new QVBoxLayout(compactRoot_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The preview goes first (moved in by arrange()).
  closedRow_ = new QWidget;
  closedRow_->setObjectName("closedRow");
  auto* closed = new QVBoxLayout(closedRow_);
  closed->setContentsMargins(10, 6, 10, 8);
  closed->setSpacing(6);
  compactPrint_ = new QPushButton;
  compactPrint_->setObjectName("compactPrint");
  compactPrint_->setFixedHeight(44);
  connect(compactPrint_, &QPushButton::clicked, this, [this] {
    if (!inputs_.isBusy && callbacks_.onExport) callbacks_.onExport();
  });
  closed->addWidget(compactPrint_);
  column->addWidget(closedRow_);

  panelBox_ = new QFrame;
  panelBox_->setObjectName("compactPanel");
  panelBox_->setStyleSheet(
      QStringLiteral("QFrame#compactPanel { border-top: 1px solid rgba(128,128,128,0.35); }"));
  // The body and the opening frame share the place below the handle; refreshCompact() shows at
  // most one of them at a time.
  auto* panelColumn = new QVBoxLayout(panelBox_);
  panelColumn->setContentsMargins(0, 0, 0, 0);
  panelColumn->setSpacing(0);
  handle_ = new PanelHandle;
  connect(handle_, &PanelHandle::closeRequested, this, &ExamCanvasLayout::closeCompactPanel);
  panelColumn->addWidget(handle_);
  panelBody_ = new QWidget;
  panelBody_->setObjectName("compactPanelBody");
  auto* bodyColumn = new QVBoxLayout(panelBody_);
  bodyColumn->setContentsMargins(0, 0, 0, 0);
  panelColumn->addWidget(panelBody_, 1);
  // While the panel opens: a box on the surface colour with a small turning ring.
  emptyFrame_ = new QWidget;
  emptyFrame_->setObjectName("panelOpeningEmptyFrame");
  emptyFrame_->setAutoFillBackground(true);
  emptyFrame_->setBackgroundRole(QPalette::Base);
  auto* holder = new QVBoxLayout(emptyFrame_);
  holder->addWidget(new kit::BusyRing(22, emptyFrame_), 0, Qt::AlignCenter);
  panelColumn->addWidget(emptyFrame_, 1);
  column->addWidget(panelBox_);

  bottomTabs_ = new DesignerTabStrip(true);
  connect(bottomTabs_, &DesignerTabStrip::tabSelected, this, &ExamCanvasLayout::selectTab);
  column->addWidget(bottomTabs_);
}

void ExamCanvasLayout::arrange() {
  // A width of zero or less, before the layout has a size, counts as wide.
  const bool wide = width() >= kWideBreakpoint || width() <= 0;
  // The preview has no parent until the first call, which makes that call place the parts even if
  // wide_ already holds the right value.
  const bool changed = wide != wide_ || preview_->parentWidget() == nullptr;
  wide_ = wide;
  if (changed) {
    // The keys go on where the person is: a field of the panel being typed in stays the
    // field typed in (the panel opens at once where it goes into the compact arrangement),
    // and a button of one arrangement's bar hands them to its like in the other. The
    // layout holds them while its parts move (Qt would hand them on to the page's
    // toolbar, where a Space asks to leave).
    const bool inPanel = scope_->isAncestorOf(window()->focusWidget());
    // Must exist before the parts move, as it has to note which control had the focus; keys.to()
    // below passes it on.
    kit::FocusHandover keys(this, this);
    preview_->setCompact(!wide);
    if (wide) {
      // Adding a widget to the other arrangement's layout takes it out of the old one and gives it
      // a new parent, so no separate removal is needed.
      static_cast<QVBoxLayout*>(widePreviewBox_->layout())->addWidget(preview_);
      auto* leftColumn = static_cast<QVBoxLayout*>(widePreviewBox_->parentWidget()->layout());
      leftColumn->insertWidget(0, gauge_);
      widePanelBox_->layout()->addWidget(scope_);
      compactRoot_->hide();
      wideRoot_->show();
    } else {
      auto* column = static_cast<QVBoxLayout*>(compactRoot_->layout());
      column->insertWidget(0, preview_, 1);
      static_cast<QVBoxLayout*>(closedRow_->layout())->insertWidget(0, gauge_);
      panelBody_->layout()->addWidget(scope_);
      wideRoot_->hide();
      compactRoot_->show();
    }
    // Moved, they show at once (not only once the event loop comes round).
    for (QWidget* moved :
         {static_cast<QWidget*>(preview_), static_cast<QWidget*>(gauge_), static_cast<QWidget*>(scope_)})
      moved->show();
    if (questions_) questions_->setCompactMode(!wide);
    // Also brings both tab strips up to date, as they show the selection differently.
    if (hasInputs_) showTab(selectedTab_);
    if (!wide && inPanel && hasInputs_ && !panelOpen_) openPanelAtOnce();
    layout()->activate(); // the arrangement shown has its height for the panel's
    refreshCompact();
    keys.to(wide ? wideRoot_ : compactRoot_, standInsFor(keys.name()));
    emit arrangementChanged(wide_);
    return;
  }
  // Same arrangement, but the height may have changed, and the compact panel takes its share of
  // it.
  refreshCompact();
}

// The control of one arrangement that does what `name` did in the other.
QStringList ExamCanvasLayout::standInsFor(const QString& name) {
  // The two print buttons stand in for each other. The save button has no like in the compact
  // form, so it gets an empty list.
  if (name == QLatin1String("printButton")) return {QStringLiteral("compactPrint")};
  if (name == QLatin1String("compactPrint")) return {QStringLiteral("printButton")};
  return {};
}

// The compact panel open on the selected tab, settled, with no slide.
void ExamCanvasLayout::openPanelAtOnce() {
  // Both flags come before the animation is touched, because moving its time calls
  // refreshCompact(), which reads them. An animation that is already stopped sends no state
  // change, so the settled flag has to be set by hand.
  panelOpen_ = true;
  panelSettled_ = true;
  animation_->stop();
  animation_->setDirection(QAbstractAnimation::Forward);
  animation_->setCurrentTime(kPanelMs);
  showTab(selectedTab_);
}

void ExamCanvasLayout::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  arrange();
}

double ExamCanvasLayout::panelValue() const {
  return animation_->currentValue().toDouble();
}

// --- Inputs from the page ---

void ExamCanvasLayout::setInputs(const DesignerInputs& inputs) {
  if (destroying_) return;
  // Inputs come in three kinds: only the busy flag, new content under the same revision (an answer
  // edit), or a new revision. The less has changed, the less is rebuilt. Content is compared by
  // pointer, which works because the page publishes a new object for each edit.
  const bool first = !hasInputs_;
  // Only the busy flag changed (a long action starts or ends): the views hold the content.
  if (!first && inputs.content == inputs_.content && inputs.configRevision == inputs_.configRevision &&
      inputs.schoolId == inputs_.schoolId) {
    inputs_ = inputs;
    refreshBusy();
    return;
  }
  const bool newRevision = first || inputs.configRevision != inputs_.configRevision;
  // Compared with the old content, so it must come before current_ is replaced. After one answer
  // edit the revision is equal but the key differs: the preview is redrawn and the gauge left
  // alone.
  const bool newKey =
      first || !current_ || !inputs.content || inputs.content->answerKey != current_->answerKey;
  inputs_ = inputs;
  current_ = inputs.content;
  hasInputs_ = true;
  // Everything below reads the content, so null content leaves the views as they are.
  if (!current_) return;
  if (newRevision) refreshUsage();
  if (newRevision || newKey) preview_->setContent(current_);
  // The panel's direction first, so that the views rebuilt below are laid out in it.
  refreshDirection();
  syncHeaderFields();
  if (header_) header_->setConfig(current_);
  // A tab not built yet is skipped here; ensureTab() gives it the current content when it is first
  // shown.
  if (questions_) questions_->setConfig(current_);
  if (grades_.update) grades_.update(inputs_);
  if (essay_.update) essay_.update(inputs_);
  refreshEssayTab();
  refreshBusy();
  // The first tab has to wait for inputs, because building it hands the current content and the
  // school to its widgets.
  if (first) showTab(selectedTab_);
}

void ExamCanvasLayout::refreshUsage() {
  try {
    usage_ = sheet::BubbleLayout::usagePercent(*current_);
    multiPage_ = sheet::BubbleLayout::layoutFor(*current_).pageCount() > 1;
  } catch (const std::exception&) {
    // Content that cannot be laid out is shown as just over a full sheet, on one page, instead of
    // letting the exception out of setInputs().
    usage_ = 101;
    multiPage_ = false;
  }
  gauge_->setUsage(usage_, multiPage_);
}

void ExamCanvasLayout::refreshBusy() {
  // The focus of a button disabled meanwhile stays with the layout, not with the next
  // field of the panel, which its scroll would follow.
  kit::setEnabledKeepingFocus(this, {printButton_, saveButton_, compactPrint_}, !inputs_.isBusy);
  compactPrint_->setText(inputs_.isBusy ? QStringLiteral("جارٍ التحضير للطباعة…") : QStringLiteral("طباعة"));
  // Busy, a turning ring in the primary colour stands where the print icon stood: beside
  // the text, not over it.
  compactPrint_->setIconSize(QSize(16, 16));
  kit::ButtonSpinner::setSpinning(compactPrint_, inputs_.isBusy,
                                  kit::AppTheme::current().color(&kit::ColorScheme::primary));
  // The icon comes back after the spinner has been told to stop, as the ring was standing in its
  // place.
  if (!inputs_.isBusy)
    compactPrint_->setIcon(kit::icon("print", kit::AppTheme::current().color(&kit::ColorScheme::onPrimary)));
}

void ExamCanvasLayout::refreshDirection() {
  // The paper's language sets the direction of the editing panel alone; the wide arrangement keeps
  // its sides. Needs current_ to be set.
  const bool rtl = current_->paperSettings.isRtl();
  scope_->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
}

void ExamCanvasLayout::syncHeaderFields() {
  if (!header_) return;
  const auto sync = [](QLineEdit* edit, const std::string& value) {
    const QString text = QString::fromStdString(value);
    // Typed text travels to the page and comes back here as content. It then equals the field,
    // which is left untouched; setting it would move the caret to the end after each key.
    if (edit->text() != text) edit->setText(text); // the caret stays while typing
  };
  sync(header_->examNameEdit(), current_->examName);
  sync(header_->courseNameEdit(), current_->courseName);
  sync(header_->classNameEdit(), current_->className);
}

void ExamCanvasLayout::handleConfigChanged(const ExamCanvasConfig& content) {
  if (callbacks_.onConfigChanged) callbacks_.onConfigChanged(content);
}

void ExamCanvasLayout::persistHeaderFields() {
  // Without a header form there is nothing typed to report. The names are read from the fields,
  // which may be ahead of current_.
  if (!header_ || !callbacks_.onHeaderChanged) return;
  callbacks_.onHeaderChanged(header_->examNameEdit()->text(), header_->courseNameEdit()->text(),
                             header_->classNameEdit()->text());
}

// --- Tabs ---

QWidget* ExamCanvasLayout::ensureTab(int id) {
  if (id < 0 || id > 3) return nullptr;
  // A reference into the array, so assigning to it in the cases below also stores the tab for the
  // next call.
  QWidget*& tab = tabs_[static_cast<std::size_t>(id)];
  if (tab) return tab;
  // The panels keep these callbacks, so they hold a guarded pointer and do nothing once the layout
  // is gone.
  QPointer<ExamCanvasLayout> self(this);
  switch (id) {
  case 0: {
    header_ = new HeaderForm(
        inputs_.schoolId, SubjectSource{subjectsAll_, subjectsAdd_},
        [self] {
          if (self) self->persistHeaderFields();
        },
        [self](const ExamCanvasConfig& c) {
          if (self) self->handleConfigChanged(c);
        });
    auto* scroll = new QScrollArea;
    scroll->setObjectName("headerTab");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(header_);
    column->addStretch(1);
    scroll->setWidget(holder);
    tab = scroll;
    // The form did not exist when the inputs arrived, so it catches up with the current content
    // here. The other tabs do the same in their cases.
    header_->setConfig(current_);
    syncHeaderFields();
    break;
  }
  case 1:
    questions_ = new QuestionsSetupTab(callbacks_.onUpdateSection, !wide_);
    questions_->setConfig(current_);
    tab = questions_;
    break;
  case 2:
    grades_ = makeGradesPanel({[self](const ExamCanvasConfig& c) {
                                 if (self) self->handleConfigChanged(c);
                               },
                               callbacks_.onAnswerChanged, callbacks_.onFillAll});
    if (grades_.update) grades_.update(inputs_);
    tab = grades_.widget;
    break;
  case 3: {
    // Page 0 is the empty state with its add button, page 1 the essay panel. refreshEssayTab()
    // picks one by whether the content has an essay section.
    essayStack_ = new QStackedWidget;
    essayStack_->setObjectName("essayTab");
    kit::EmptyState::Params params;
    params.icon = kit::icon("edit_note", palette().color(QPalette::WindowText));
    params.title = QStringLiteral("لا توجد أسئلة مقالية");
    params.actionLabel = QStringLiteral("إضافة قسم مقالي");
    params.onAction = [self] {
      if (self && self->callbacks_.onAddSection) self->callbacks_.onAddSection(SectionType::essay);
    };
    auto* empty = new kit::EmptyState(params);
    empty->setObjectName("essayEmptyState");
    essay_ = makeEssayPanel({callbacks_.onUpdateSection,
                             [self](std::int64_t n) {
                               if (self) self->setEssayCount(n);
                             },
                             [self](std::int64_t i) {
                               if (self) self->insertEssayQuestion(i);
                             },
                             [self](std::int64_t i) {
                               if (self) self->removeEssayQuestion(i);
                             },
                             essayMax()});
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(essay_.widget);
    essayStack_->addWidget(empty);
    essayStack_->addWidget(scroll);
    if (essay_.update) essay_.update(inputs_);
    tab = essayStack_;
    refreshEssayTab();
    break;
  }
  }
  QWidget* old = tabStack_->widget(id);
  // The new tab takes the placeholder's index and pushes it one further; removing it afterwards
  // restores the other indexes. removeWidget() does not delete, so that is done by hand.
  tabStack_->insertWidget(id, tab);
  tabStack_->removeWidget(old);
  delete old;
  return tab;
}

void ExamCanvasLayout::showTab(int id) {
  if (!hasInputs_) return;
  if (ensureTab(id)) tabStack_->setCurrentIndex(id);
  wideTabs_->setSelectedId(selectedTab_);
  // -1 marks no tab: with the compact panel closed none is highlighted, although the selection is
  // remembered.
  bottomTabs_->setSelectedId(panelOpen_ ? selectedTab_ : -1);
}

void ExamCanvasLayout::refreshEssayTab() {
  if (!essayStack_) return;
  essayStack_->setCurrentIndex(firstEssay() ? 1 : 0);
}

void ExamCanvasLayout::selectTab(int id) {
  // panelOpen_ is left alone here, so a later change to the compact form does not open the panel
  // because of a tab chosen in the wide one.
  if (wide_) {
    selectedTab_ = id;
    showTab(id);
    return;
  }
  // A second tap on the open tab closes the panel.
  if (panelOpen_ && id == selectedTab_) {
    closeCompactPanel();
    return;
  }
  const bool wasClosed = !panelOpen_;
  selectedTab_ = id;
  panelOpen_ = true;
  // An opening panel starts unsettled, so its content stays hidden behind the ring during most of
  // the slide and is not laid out anew at each step.
  panelSettled_ = !wasClosed;
  showTab(id);
  animation_->stop();
  animation_->setDirection(QAbstractAnimation::Forward);
  if (wasClosed) {
    animation_->setCurrentTime(0);
    animation_->start();
  } else {
    animation_->setCurrentTime(kPanelMs); // a switch shows the new content at once
    // Set again because stopping an opening run halfway reports it as unsettled and clears the
    // flag.
    panelSettled_ = true;
  }
  refreshCompact();
}

void ExamCanvasLayout::closeCompactPanel() {
  if (!panelOpen_) return;
  // Names typed in the header tab are reported before the panel hides its fields.
  if (selectedTab_ == 0) persistHeaderFields();
  panelSettled_ = false;
  animation_->stop();
  animation_->setDirection(QAbstractAnimation::Backward);
  animation_->setCurrentTime(static_cast<int>(
      kPanelMs * std::max(0.0, std::min(1.0, animation_->currentTime() / double(kPanelMs)))));
  animation_->start();
  refreshCompact();
}

void ExamCanvasLayout::refreshCompact() {
  // The animation may still send values after a change to the wide form; they must not touch the
  // hidden parts.
  if (wide_) return;
  const double v = panelValue();
  const bool closed = v <= 0.01;
  closedRow_->setVisible(closed);
  panelBox_->setVisible(!closed);
  const int available = compactRoot_->height();
  // The open panel takes half the height. With 600 available, v = 0.5 gives 150 and v = 1 gives
  // 300.
  const int boxHeight = static_cast<int>(available * 0.5 * v);
  panelBox_->setFixedHeight(std::max(0, boxHeight));
  // The content appears a little before the end, above 0.92, so it is there when the slide stops.
  const bool showPanel = panelSettled_ || v > 0.92;
  // Below 100 pixels the handle, body and ring stay hidden, as they would be squeezed. With 600
  // available, v = 0.3 gives 90 and shows the bare box.
  const bool roomy = boxHeight >= 100;
  handle_->setVisible(roomy);
  panelBody_->setVisible(roomy && showPanel);
  emptyFrame_->setVisible(roomy && !showPanel);
  bottomTabs_->setSelectedId(panelOpen_ ? selectedTab_ : -1);
}

// --- Essay tab edits ---

const model::ExamSection* ExamCanvasLayout::firstEssay() const {
  if (!current_) return nullptr;
  // The first essay section is the one the essay tab edits. The pointer goes into current_ and
  // must not be used after a callback has brought new inputs.
  for (const model::ExamSection& s : current_->sections) {
    if (s.type == SectionType::essay) return &s;
  }
  return nullptr;
}

void ExamCanvasLayout::refuseFull() {
  kit::showRefusal(this, QString::fromUtf8(kSheetFullMessage));
}

void ExamCanvasLayout::setEssayCount(std::int64_t count) {
  const model::ExamSection* essay = firstEssay();
  // Without an essay section, or with a count outside 0 to the maximum, the request is dropped
  // silently.
  if (!essay || count < 0 || count > essayMax()) return;
  const model::ExamSection changed = essay->copyWith({.count = count});
  // Room is checked only when the count grows. A sheet that is already too full can therefore
  // still be reduced step by step.
  if (count > essay->count && sectionOverflows(*current_, changed)) {
    refuseFull();
    return;
  }
  if (callbacks_.onUpdateSection) callbacks_.onUpdateSection(essay->id, changed);
}

void ExamCanvasLayout::insertEssayQuestion(std::int64_t index) {
  const model::ExamSection* essay = firstEssay();
  if (!essay || essay->count >= essayMax()) return;
  // The insertion is tried on a copy first, and the overflow check compares the sheet before and
  // after it. The page gets the whole new configuration, which counts as a new revision.
  const ExamCanvasConfig candidate = correction::insertEssayQuestionAt(*current_, essay->id, index);
  if (addsOverflow(*current_, candidate)) {
    refuseFull();
    return;
  }
  handleConfigChanged(candidate);
}

void ExamCanvasLayout::removeEssayQuestion(std::int64_t index) {
  const model::ExamSection* essay = firstEssay();
  if (!essay) return;
  // No check for room here, since a question is being taken away.
  handleConfigChanged(correction::removeEssayQuestionAt(*current_, essay->id, index));
}

} // namespace veskar::designer

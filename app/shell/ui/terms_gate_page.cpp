#include "shell/ui/terms_gate_page.h"

#include "core/app_logger.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/elevation.h"
#include "kit/ui/settled_layout.h"
#include "kit/ui/theme_look.h"
#include "shell/legal_section.h"
#include "shell/services/terms_service.h"
#include "shell/ui/shell_icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace veskar::shell {
namespace {

QColor termsGatePageRole(kit::Argb kit::ColorScheme::*r, double opacity = 1.0) {
  QColor c = kit::AppTheme::current().color(r);
  c.setAlphaF(opacity);
  return c;
}

QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignRight | Qt::AlignTop | Qt::AlignAbsolute);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

QWidget* documentsColumn(QWidget* parent) {
  auto* column = new QWidget(parent);
  column->setObjectName("termsDocuments");
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(20, 18, 20, 18);
  layout->setSpacing(12);
  const auto& sections = legalSections();
  for (size_t i = 0; i < sections.size(); ++i) {
    const LegalSection& section = sections[i];
    if (i > 0) {
      auto* divider = new QFrame(column);
      divider->setFrameShape(QFrame::HLine);
      layout->addSpacing(6);
      layout->addWidget(divider);
      layout->addSpacing(6);
    }
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new QLabel(column);
    icon->setPixmap(
        shellIcon(section.icon == LegalIcon::privacy ? ShellIcon::privacyShield : ShellIcon::gavel,
                  termsGatePageRole(&kit::ColorScheme::primary))
            .pixmap(24, 24));
    heading->addWidget(icon);
    heading->addWidget(
        label(QString::fromStdString(section.title), column, "font-size: 17px; font-weight: 700;"), 1);
    layout->addLayout(heading);
    auto* body = label(QString::fromStdString(trimmedBody(section.body)), column, "font-size: 14px;");
    body->setObjectName(section.icon == LegalIcon::privacy ? "privacyBody" : "termsBody");
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(body);
  }
  layout->addStretch(1);
  return column;
}

// A centred column asks for its whole width, not its content's: the layout that centres
// it gives it no more than it asks for.
// The least height of the documents card: its heading and a few lines.
constexpr int kDocumentsLeast = 100;

// The documents card asks for no more than its least height: it fills the height the
// page leaves it, and the page asks for none of the documents' length.
class TermsDocumentsCard : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), minimumHeight()}; }
};

class TermsGateColumn : public QWidget {
public:
  using QWidget::QWidget;
  static constexpr int kWidth = 720;
  QSize sizeHint() const override { return {kWidth, QWidget::sizeHint().height()}; }
};

} // namespace

TermsGatePage::TermsGatePage(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
  setObjectName("termsGatePage");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QString("QWidget#termsGatePage { background-color: %1; }")
                    .arg(kit::cssColor(termsGatePageRole(&kit::ColorScheme::pageBackground))));

  // The page scrolls as a whole only in a window too low for it (fitToWindow).
  auto* pageLayout = new QVBoxLayout(this);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  page_ = new QScrollArea(this);
  page_->setObjectName("termsPageScroll");
  page_->setFrameShape(QFrame::NoFrame);
  page_->setWidgetResizable(true);
  page_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page_->viewport()->setAutoFillBackground(false);
  page_->viewport()->installEventFilter(this);
  pageLayout->addWidget(page_);
  auto* pageContent = new QWidget(page_);
  pageContent->setObjectName("termsPageContent");
  pageContent->setAutoFillBackground(false);
  page_->setWidget(pageContent);
  connect(page_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TermsGatePage::onScroll);

  auto* outer = new QHBoxLayout(pageContent);
  outer->setContentsMargins(16, 16, 16, 16);
  // The column is 720 wide, centred, on every window wide enough for it.
  auto* columnHost = new TermsGateColumn(pageContent);
  columnHost->setObjectName("termsColumn");
  columnHost->setMaximumWidth(TermsGateColumn::kWidth);
  column_ = columnHost;
  outer->addWidget(columnHost, 1, Qt::AlignHCenter);
  auto* column = new QVBoxLayout(columnHost);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(12);

  // Header.
  auto* shield = new QLabel(columnHost);
  shield->setFixedSize(64, 64);
  shield->setAlignment(Qt::AlignCenter);
  shield->setStyleSheet(QString("background-color: %1; border-radius: 32px;")
                            .arg(kit::cssColor(termsGatePageRole(&kit::ColorScheme::primary, 0.12))));
  shield->setPixmap(
      shellIcon(ShellIcon::verifiedShield, termsGatePageRole(&kit::ColorScheme::primary)).pixmap(36, 36));
  column->addWidget(shield, 0, Qt::AlignHCenter);
  auto* title = new QLabel("قبل البدء", columnHost);
  title->setObjectName("termsTitle");
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("font-size: 26px; font-weight: 700;");
  column->addWidget(title);
  auto* intro = new QLabel("يرجى قراءة السياسات والشروط التالية والموافقة عليها للمتابعة", columnHost);
  intro->setAlignment(Qt::AlignCenter);
  intro->setWordWrap(true);
  intro->setProperty("secondaryText", true);
  column->addWidget(intro);

  // The documents card: a card of the theme.
  documents_ = new TermsDocumentsCard(columnHost);
  documents_->setObjectName("termsDocumentsCard");
  kit::setThemeCard(documents_);
  documents_->setWidgetResizable(true);
  documents_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  documents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  documents_->setStyleSheet(
      QString("QWidget#termsDocuments { background: transparent; }"
              "QScrollBar:vertical { background: transparent; width: 10px; margin: 10px 2px; }"
              "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 40px; }"
              "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
              "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
          .arg(kit::cssColor(termsGatePageRole(&kit::ColorScheme::onSurfaceVariant, 0.45))));
  documents_->viewport()->setAutoFillBackground(false);
  documents_->setWidget(documentsColumn(documents_));
  connect(documents_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TermsGatePage::onScroll);
  documents_->setMinimumHeight(kDocumentsLeast);
  // The documents are read by the keys too: the card is a stop, and its scroll keys move
  // what scrolls (the card, or in a low window the page that shows them whole).
  documents_->setFocusPolicy(Qt::StrongFocus);
  documents_->installEventFilter(this);
  column->addWidget(documents_, 1);

  if (params_.viewOnly) {
    auto* close = new QPushButton("إغلاق", columnHost);
    close->setObjectName("termsCloseButton");
    connect(close, &QPushButton::clicked, this, [this] {
      if (params_.onClose) {
        params_.onClose();
      } else {
        this->close();
      }
    });
    column->addWidget(close);
    return;
  }

  hint_ = new QLabel("مرّر لأسفل لقراءة كامل النص", columnHost);
  hint_->setObjectName("termsScrollHint");
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setStyleSheet(QString("color: %1; font-weight: 500;")
                           .arg(kit::cssColor(kit::wordsOf(kit::AppColors::warningOf(palette())))));
  column->addWidget(hint_);

  consentRow_ = new QWidget(columnHost);
  consentRow_->setObjectName("termsConsentRow");
  consentRow_->installEventFilter(this);
  auto* consentLayout = new QHBoxLayout(consentRow_);
  consentLayout->setContentsMargins(4, 0, 4, 0);
  consentLayout->setSpacing(8);
  consent_ = new QCheckBox(consentRow_);
  consent_->setObjectName("termsConsentBox");
  connect(consent_, &QCheckBox::toggled, this, [this](bool checked) {
    if (!reachedEnd_) return;
    agreed_ = checked;
    refresh();
  });
  consentLayout->addWidget(consent_);
  consentText_ = label("لقد قرأت ووافقت على سياسة الخصوصية والشروط والأحكام", consentRow_);
  consentText_->setObjectName("termsConsentText");
  consent_->setAccessibleName(consentText_->text()); // the box's words stand beside it
  consentText_->installEventFilter(this);
  consentLayout->addWidget(consentText_, 1);
  column->addWidget(consentRow_);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  refuse_ = new QPushButton("رفض وخروج", columnHost);
  refuse_->setObjectName("termsRefuseButton");
  refuse_->setProperty("variant", "outlined");
  const QString red = kit::cssColor(kit::wordsOf(kit::AppColors::errorOf(palette())));
  // An outlined button's border takes the colour its words are the readable shade of.
  refuse_->setStyleSheet(QString("QPushButton { color: %1; }").arg(red));
  connect(refuse_, &QPushButton::clicked, this, [this] {
    if (saving_) return;
    if (params_.exit) params_.exit(0);
  });
  acceptButton_ = new QPushButton("موافق ومتابعة", columnHost);
  acceptButton_->setObjectName("termsAcceptButton");
  auto* spinnerLayout = new QHBoxLayout(acceptButton_);
  spinnerLayout->setContentsMargins(0, 0, 0, 0);
  // While the acceptance is stored: the kit's small turning ring, in white.
  acceptSpinner_ = new kit::BusyRing(20, acceptButton_, QColor(Qt::white));
  acceptSpinner_->hide();
  spinnerLayout->addWidget(acceptSpinner_, 0, Qt::AlignCenter);
  connect(acceptButton_, &QPushButton::clicked, this, &TermsGatePage::accept);
  buttons->addWidget(refuse_, 1);
  buttons->addWidget(acceptButton_, 2);
  column->addLayout(buttons);

  auto* version = new QLabel(QString("نسخة السياسات %1").arg(TermsService::kCurrentVersion), columnHost);
  version->setObjectName("termsVersion");
  version->setAlignment(Qt::AlignCenter);
  version->setStyleSheet(
      QString("color: %1; font-size: 12px;")
          .arg(kit::cssColor(termsGatePageRole(&kit::ColorScheme::onSurfaceVariant, 0.8))));
  column->addWidget(version);
  refresh();
}

void TermsGatePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (firstFrameChecked_) return;
  firstFrameChecked_ = true;
  // Once the first frame is laid out: documents that fit count as read at once.
  onScroll();
}

// A scroll, a resize or the first frame: the end is judged once the event loop comes
// round, on the page as laid out then. A scroll bar moves also while the page is laid out
// anew (a card made higher or lower takes its bar's range and value with it), and a bar
// read then tells of neither the old size nor the new one.
void TermsGatePage::onScroll() {
  if (!firstFrameChecked_ || judgePending_) return; // no scroll position before the first frame
  judgePending_ = true;
  QTimer::singleShot(0, this, [this] {
    judgePending_ = false;
    judgeEnd();
  });
}

void TermsGatePage::judgeEnd() {
  // The arrangement follows the room the window leaves, and then the page is laid out in
  // it; a change of arrangement changes the room again (the page's own bar comes or goes).
  kit::settlePendingLayouts();
  for (int round = 0; round < 3 && fitToWindow(); ++round)
    kit::settlePendingLayouts();
  if (reachedEnd_ || !endOnView()) return;
  reachedEnd_ = true;
  refresh();
}

bool TermsGatePage::endOnView() const {
  if (withPage_) {
    // The documents stand whole in the page: their end is reached when it is on view.
    const int end = documents_->mapTo(page_->viewport(), QPoint(0, documents_->height())).y();
    return end <= page_->viewport()->height() + kEndSlack;
  }
  const QScrollBar* bar = documents_->verticalScrollBar();
  return bar->maximum() <= 0 || bar->value() >= bar->maximum() - kEndSlack;
}

// The height of the column's parts other than the documents card at `width`, with the
// gaps between them and the card.
int TermsGatePage::leastHeightBesideDocuments(int width) const {
  QLayout* column = column_->layout();
  const QMargins margins = column->contentsMargins();
  const int inner = width - margins.left() - margins.right();
  int h = margins.top() + margins.bottom();
  int parts = 0;
  for (int i = 0; i < column->count(); ++i) {
    QLayoutItem* item = column->itemAt(i);
    if (item->isEmpty()) continue;
    ++parts;
    if (item->widget() == documents_) continue;
    h += item->hasHeightForWidth() ? item->heightForWidth(inner) : item->minimumSize().height();
  }
  return h + std::max(0, parts - 1) * std::max(0, static_cast<QBoxLayout*>(column)->spacing());
}

// In a window too low for the page with a documents card of its least height, the card
// shows the documents whole and the page scrolls instead: one part scrolls, never one
// inside another, and nothing is pressed below its height. Returns whether the page
// changed (it is laid out again then).
bool TermsGatePage::fitToWindow() {
  QWidget* viewport = page_->viewport();
  const QMargins around = page_->widget()->layout()->contentsMargins();
  const int width = std::min(TermsGateColumn::kWidth, viewport->width() - around.left() - around.right());
  const int room = viewport->height() - around.top() - around.bottom();
  const bool low = leastHeightBesideDocuments(width) + kDocumentsLeast > room;
  bool changed = low != withPage_;
  if (low) {
    const int frame = 2 * documents_->frameWidth();
    const int whole = documents_->widget()->heightForWidth(std::max(1, width - frame)) + frame;
    if (!withPage_ || documents_->minimumHeight() != whole) {
      documents_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      documents_->setMinimumHeight(whole);
      changed = true;
    }
  } else if (withPage_) {
    documents_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    documents_->setMinimumHeight(kDocumentsLeast);
  }
  withPage_ = low;
  return changed;
}

bool TermsGatePage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_->viewport() && event->type() == QEvent::Resize) onScroll();
  if (watched == documents_ && event->type() == QEvent::KeyPress &&
      scrollDocuments(*static_cast<QKeyEvent*>(event)))
    return true;
  // A click anywhere on the consent row other than the box flips the box.
  if ((watched == consentRow_ || watched == consentText_) && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && reachedEnd_ && consent_ != nullptr) consent_->toggle();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TermsGatePage::scrollDocuments(const QKeyEvent& key) {
  QScrollBar* bar = withPage_ ? page_->verticalScrollBar() : documents_->verticalScrollBar();
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  if (modifiers == Qt::NoModifier) {
    switch (key.key()) {
    case Qt::Key_Down:
      action = QAbstractSlider::SliderSingleStepAdd;
      break;
    case Qt::Key_Up:
      action = QAbstractSlider::SliderSingleStepSub;
      break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      action = QAbstractSlider::SliderPageStepAdd;
      break;
    case Qt::Key_PageUp:
      action = QAbstractSlider::SliderPageStepSub;
      break;
    case Qt::Key_End:
      action = QAbstractSlider::SliderToMaximum;
      break;
    case Qt::Key_Home:
      action = QAbstractSlider::SliderToMinimum;
      break;
    default:
      break;
    }
  } else if (modifiers == Qt::ShiftModifier && key.key() == Qt::Key_Space) {
    action = QAbstractSlider::SliderPageStepSub;
  }
  if (action == QAbstractSlider::SliderNoAction) return false;
  bar->triggerAction(action);
  return true;
}

void TermsGatePage::accept() {
  if (saving_ || !agreed_ || !reachedEnd_) return;
  saving_ = true;
  refresh();
  try {
    TermsService& terms = params_.terms != nullptr ? *params_.terms : TermsService::instance();
    terms.accept();
  } catch (const std::exception& error) {
    // The gate stays, its buttons disabled except refusal; the next start asks again.
    AppLogger::error(std::string("Storing the terms acceptance failed: ") + error.what());
    kit::AppToast::showError("تعذّر حفظ الموافقة. حاول مرة أخرى.");
    saving_ = false;
    refresh();
    return;
  }
  if (params_.onAccepted) params_.onAccepted();
}

void TermsGatePage::refresh() {
  if (params_.viewOnly) return;
  hint_->setVisible(!reachedEnd_);
  consent_->setEnabled(reachedEnd_);
  consentText_->setEnabled(reachedEnd_);
  consent_->setChecked(agreed_);
  refuse_->setEnabled(!saving_);
  acceptButton_->setEnabled(agreed_ && reachedEnd_ && !saving_);
  acceptButton_->setText(saving_ ? QString() : QString("موافق ومتابعة"));
  acceptSpinner_->setVisible(saving_);
}

} // namespace veskar::shell

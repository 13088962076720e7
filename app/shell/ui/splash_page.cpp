#include "shell/ui/splash_page.h"

#include "kit/services/app_theme.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/navigator.h"
#include "shell/services/terms_service.h"
#include "shell/ui/shell_icons.h"
#include "shell/ui/terms_gate_page.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace veskar::shell {
namespace {

// A white spinning arc.
class Spinner : public QWidget {
public:
  explicit Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(36, 36);
    // The kit's turn: a whole turn a second, on the animation's own clock.
    auto* turn = kit::BusyRing::turning(this);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
      angle_ = angle.toDouble();
      update();
    });
    turn->start();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(4, 4, 28, 28), static_cast<int>(-angle_ * 16), 270 * 16);
  }

private:
  double angle_ = 0;
};

} // namespace

SplashPage::SplashPage(kit::Navigator& navigator, QWidget* parent)
    : SplashPage(navigator, Params{}, parent) {}

namespace {

// A gap between the parts that gives way, down to none, in a window too low for all of
// it: the badge, the name and the ring keep their height and never overlap.
QSpacerItem* splashGap(int height) {
  return new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Maximum);
}

} // namespace

SplashPage::SplashPage(kit::Navigator& navigator, Params params, QWidget* parent)
    : QWidget(parent), navigator_(navigator), params_(std::move(params)) {
  setObjectName("splashPage");
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);

  auto* content = new QWidget(this);
  content->setObjectName("splashContent");
  auto* column = new QVBoxLayout(content);
  column->setAlignment(Qt::AlignCenter);
  // Centred, it needs no margin above or below: the smallest window holds it whole.
  column->setContentsMargins(16, 0, 16, 0);
  column->setSpacing(0);
  column->addStretch(1);

  const bool dark = kit::AppTheme::current().brightness() == kit::Brightness::dark;
  const QColor primary = kit::AppTheme::current().color(&kit::ColorScheme::primary);
  auto* badge = new QLabel(content);
  badge->setObjectName("splashBadge");
  badge->setFixedSize(120, 120);
  badge->setAlignment(Qt::AlignCenter);
  badge->setStyleSheet(
      QString("background-color: %1; border-radius: 60px;")
          .arg(kit::cssColor(dark ? kit::AppTheme::current().color(&kit::ColorScheme::surface)
                                  : QColor(Qt::white))));
  badge->setPixmap(shellIcon(ShellIcon::graduationCap, primary).pixmap(68, 68));
  auto* shadow = new QGraphicsDropShadowEffect(badge);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 8);
  shadow->setColor(QColor(0, 0, 0, 70));
  badge->setGraphicsEffect(shadow);
  column->addWidget(badge, 0, Qt::AlignHCenter);
  column->addSpacerItem(splashGap(28));

  auto* name = new QLabel("تلمار", content);
  name->setObjectName("splashTitle");
  name->setAlignment(Qt::AlignCenter);
  name->setStyleSheet("color: white; font-size: 44px; font-weight: 700; background: transparent;");
  column->addWidget(name);
  column->addSpacerItem(splashGap(8));

  auto* subtitle = new QLabel("برنامج متخصص لإدارة الامتحانات", content);
  subtitle->setObjectName("splashSubtitle");
  subtitle->setAlignment(Qt::AlignCenter);
  subtitle->setStyleSheet("color: rgba(255, 255, 255, 217); font-size: 18px; background: transparent;");
  column->addWidget(subtitle);
  column->addSpacerItem(splashGap(40));
  column->addWidget(new Spinner(content), 0, Qt::AlignHCenter);
  column->addStretch(1);
  stack_->addWidget(content);

  timer_ = params_.timers ? params_.timers() : makeQtOneShotTimer();
  // The timer belongs to the page: when the page goes, the routine stops with it.
  timer_->start(kDelayMs, [this] { afterDelay(); });
}

SplashPage::~SplashPage() = default;

void SplashPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const kit::AppTheme& theme = kit::AppTheme::current();
  if (theme.brightness() == kit::Brightness::dark) {
    p.fillRect(rect(), theme.color(&kit::ColorScheme::background));
    return;
  }
  // From the top right to the bottom left: the primary blue, then the same at 80 %.
  QLinearGradient gradient(rect().topRight(), rect().bottomLeft());
  const QColor primary = theme.color(&kit::ColorScheme::primary);
  QColor faded = primary;
  faded.setAlphaF(0.8);
  gradient.setColorAt(0, primary);
  gradient.setColorAt(1, faded);
  p.fillRect(rect(), gradient);
}

void SplashPage::afterDelay() {
  TermsService& terms = params_.terms != nullptr ? *params_.terms : TermsService::instance();
  if (terms.hasAccepted()) {
    goHome();
  } else {
    openGate();
  }
}

void SplashPage::openGate() {
  // The gate covers the whole start screen until its acceptance closes it.
  auto onAccepted = [this] {
    if (gate_ == nullptr) return;
    QWidget* gate = gate_;
    gate_ = nullptr;
    stack_->removeWidget(gate);
    gate->hide();
    gate->deleteLater();
    goHome();
  };
  if (params_.makeGate) {
    gate_ = params_.makeGate(onAccepted);
  } else {
    TermsGatePage::Params gateParams;
    gateParams.onAccepted = onAccepted;
    gateParams.terms = params_.terms;
    gate_ = new TermsGatePage(gateParams);
  }
  stack_->addWidget(gate_);
  stack_->setCurrentWidget(gate_);
}

void SplashPage::goHome() {
  navigator_.replaceNamed("/home");
}

} // namespace veskar::shell

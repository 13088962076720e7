#include "reports/ui/preview_message.h"

#include "kit/services/app_theme.h"
#include "kit/ui/busy_ring.h"
#include "kit/ui/icon_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veskar::reports {
QLabel* previewMessageLine(const QString& text, QWidget* parent, const char* name, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

PreviewMessage::PreviewMessage(kit::IconName icon, const QString& title, const QString& subtitle,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName("previewMessage");
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  const QColor colour = kit::AppTheme::current().color(&kit::ColorScheme::onSurfaceVariant);
  auto* image = new kit::IconView(
      icon, colour, 48, QString::fromLatin1(icon.view().data(), static_cast<qsizetype>(icon.view().size())),
      this);
  image->setObjectName("previewIcon");
  layout->addWidget(image, 0, Qt::AlignHCenter);
  layout->addWidget(previewMessageLine(title, this, "previewTitle", true));
  if (!subtitle.isEmpty()) layout->addWidget(previewMessageLine(subtitle, this, "previewSubtitle", false));
  layout->addStretch();
}

QWidget* previewLoadingCircle(QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* layout = new QVBoxLayout(holder);
  auto* ring = new kit::BusyRing(40, holder);
  ring->setObjectName("previewLoading");
  layout->addWidget(ring, 0, Qt::AlignCenter);
  return holder;
}

} // namespace veskar::reports

#include "designer/ui/stimulus_card.h"

#include "designer/ui/image_picker_service.h"
#include "designer/ui/settings_views.h"
#include "grades/ui/designer_look.h"
#include "kit/services/app_theme.h"
#include "kit/ui/app_toast.h"
#include "kit/ui/elevation.h"
#include "kit/ui/font_icon.h"
#include "kit/ui/icon_name.h"
#include "sheet/essay_image_bytes.h"

#include <QBuffer>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <exception>

namespace veskar::designer {

void pickStimulusImage(QWidget* caller, std::shared_ptr<ImagePicker> picker, StimulusCompressorFn compressor,
                       std::function<void(std::optional<correction::CompressedStimulus>)> done) {
  QPointer<QWidget> guard(caller);
  if (!guard || !guard->isVisible()) {
    done(std::nullopt);
    return;
  }
  ImagePickerService service(std::move(picker));
  service.pickAndCropImage(
      "free", caller,
      [guard, compressor = std::move(compressor), done](std::optional<ImageCropOutput> output) {
        if (!output || !guard) {
          done(std::nullopt);
          return;
        }
        compressor(output->bytes)
            .then(guard.data(), [guard, done](std::optional<correction::CompressedStimulus> result) {
              if (!result && guard) kit::AppToast::showError(QStringLiteral("تعذّر استخدام هذه الصورة"));
              done(guard ? result : std::nullopt);
            });
      },
      2000);
}

QImage stimulusThumbnail(const std::string& imageData) {
  std::shared_ptr<const Bytes> bytes;
  try {
    bytes = sheet::essayImageBytesFor(imageData);
  } catch (const std::exception&) {
    return {};
  }
  if (!bytes || bytes->empty()) return {};
  QByteArray data(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (size.isValid() && size.height() > 176)
    reader.setScaledSize(QSize(std::max(1, size.width() * 176 / size.height()), 176));
  return reader.read();
}

namespace {

// The picture on a white 96-high box, centred, `height` high, or narrower so that a
// wide picture fits the box's width: the box never asks for more width than the panel
// gives it.
class PictureBox : public QWidget {
public:
  PictureBox(QImage picture, int height, QWidget* parent)
      : QWidget(parent), picture_(std::move(picture)), height_(height) {
    setFixedHeight(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {qCeil(shownSize(10000).width()) + 8, 96}; }
  QSize minimumSizeHint() const override { return {16, 96}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, Qt::white);
    const QSizeF size = shownSize(width() - 8);
    const QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
    p.drawImage(target, picture_);
  }

private:
  QSizeF shownSize(int room) const {
    if (picture_.isNull() || picture_.height() <= 0) return {};
    const double ratio = static_cast<double>(picture_.width()) / picture_.height();
    const double w = std::min<double>(height_ * ratio, std::max(1, room));
    return {w, w / ratio};
  }
  QImage picture_;
  int height_;
};

} // namespace

StimulusCard::StimulusCard(const model::StimulusImage& image, const QString& caption, Actions actions,
                           QWidget* parent)
    : QFrame(parent), id_(image.id) {
  setObjectName(QStringLiteral("stimulus-card-") + kit::qs(image.id));
  // A card of the theme in colours of its own: the raised surface and an accent border.
  kit::setThemeCard(this, 12, kit::CardColours::own);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  QImage picture = stimulusThumbnail(image.imageData);
  hasPicture_ = !picture.isNull();
  auto* box = new PictureBox(
      hasPicture_ ? std::move(picture)
                  : kit::icon("image", kit::faded(grades::Look::muted(), 0.7)).pixmap(80, 80).toImage(),
      hasPicture_ ? 88 : 40, this);
  box->setObjectName("stimulusThumbnail");
  column->addWidget(box);
  auto* line = new QHBoxLayout;
  line->setSpacing(2);
  caption_ = new grades::ElidedLabel(caption, this);
  caption_->setObjectName("stimulusCaption");
  caption_->setFont(grades::lookFont(12, QFont::Bold));
  grades::setTextColor(caption_, kit::wordsOf(grades::Look::primary()));
  line->addWidget(caption_, 1);
  line->addWidget(action("up", QStringLiteral("تحريك للأعلى"), "arrow_upward", std::move(actions.onMoveUp)));
  line->addWidget(
      action("down", QStringLiteral("تحريك للأسفل"), "arrow_downward", std::move(actions.onMoveDown)));
  line->addWidget(
      action("replace", QStringLiteral("استبدال الصورة"), "swap_horiz", std::move(actions.onReplace)));
  line->addWidget(action("delete", QStringLiteral("حذف الصورة (تبقى الأسئلة)"), "delete_outline",
                         std::move(actions.onDelete)));
  column->addLayout(line);
}

QString StimulusCard::caption() const {
  return caption_->fullText();
}

QToolButton* StimulusCard::action(const QString& word, const QString& tooltip, kit::IconName icon,
                                  std::function<void()> run) {
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("stimulus-%1-%2").arg(word, kit::qs(id_)));
  button->setToolTip(tooltip);
  button->setAutoRaise(true);
  button->setIconSize(QSize(18, 18));
  const bool enabled = static_cast<bool>(run);
  button->setEnabled(enabled);
  const QColor ink = word == "delete" ? grades::Look::error() : grades::Look::primary();
  button->setIcon(kit::icon(icon.view(), enabled ? ink : kit::faded(grades::Look::muted(), 0.5)));
  if (enabled) connect(button, &QToolButton::clicked, this, [run = std::move(run)] { run(); });
  return button;
}

void StimulusCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(path, SettingsTokens::surfaceRaised(this));
  p.setPen(QPen(kit::faded(grades::Look::primary(), 0.45), 1));
  p.drawPath(path);
}

} // namespace veskar::designer

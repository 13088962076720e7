#include "review/ui/correction_paper_detail.h"

#include "reports/services/picture_decoder.h"
#include "review/services/page_image_decoder.h"

#include <QStackedLayout>

#include <filesystem>
#include <limits>

namespace veskar::review {
namespace {

QString path(const std::string& text) {
  return QString::fromStdString(text);
}

bool fileExists(const std::string& file) {
  std::error_code error;
  return !file.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(file), error);
}

} // namespace

void PaperViewMode::setOverlay(Overlay overlay) {
  if (overlay_ == overlay) return;
  overlay_ = overlay;
  emit changed();
}

void PaperViewMode::setShowUnprocessed(bool show) {
  if (showUnprocessed_ == show) return;
  showUnprocessed_ = show;
  emit changed();
}

CorrectionPaperDetail::CorrectionPaperDetail(Inputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  setObjectName("correctionPaperDetail");
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  paper_ = std::make_shared<const model::ScannedPaper>(inputs_.paper);
  source_ = sourceOf(inputs_.paper);
  follow(inputs_.mode);
  load();
}

CorrectionPaperDetail::~CorrectionPaperDetail() {
  // Stop hearing the pane's mode before the own one goes.
  disconnect(following_);
  own_.reset();
}

PaperViewMode* CorrectionPaperDetail::mode() {
  if (given_) return given_;
  if (!own_) own_ = std::make_unique<PaperViewMode>();
  return own_.get();
}

void CorrectionPaperDetail::follow(PaperViewMode* given) {
  disconnect(following_);
  given_ = given;
  following_ = connect(mode(), &PaperViewMode::changed, this, [this] {
    if (mode()->showUnprocessed() != showingUnprocessed_) load();
  });
}

CorrectionPaperDetail::Source CorrectionPaperDetail::sourceOf(const model::ScannedPaper& paper) {
  Source source;
  if (paper.detection.processedImageBytes && !paper.detection.processedImageBytes->empty()) {
    source.bytes = paper.detection.processedImageBytes;
  }
  source.previewPath = paper.detection.previewPath.value_or(std::string());
  source.filePath = paper.filePath;
  return source;
}

InteractivePaperView* CorrectionPaperDetail::interactiveView() const {
  return qobject_cast<InteractivePaperView*>(current_.data());
}
ScanImageView* CorrectionPaperDetail::scanView() const {
  return qobject_cast<ScanImageView*>(current_.data());
}
FailedView* CorrectionPaperDetail::failedView() const {
  return qobject_cast<FailedView*>(current_.data());
}

void CorrectionPaperDetail::setInputs(Inputs inputs) {
  const Source source = sourceOf(inputs.paper);
  const bool newMode = inputs.mode != given_ || (!inputs.mode && !own_);
  inputs_ = std::move(inputs);
  paper_ = std::make_shared<const model::ScannedPaper>(inputs_.paper);
  if (newMode) follow(inputs_.mode);
  // The scanned image's file is checked at every update: a file gone means no scan.
  const bool scanGone = body_ == Body::scan && !fileExists(source.filePath);
  const bool modeAsksOther = mode()->showUnprocessed() != showingUnprocessed_;
  if (!(source == source_) || body_ == Body::failed || scanGone || modeAsksOther) {
    source_ = source;
    load();
    return;
  }
  if (auto* view = interactiveView()) {
    view->setPaper(paper_, inputs_.paperTemplate);
    view->setEditMode(inputs_.editMode, inputs_.editMode ? inputs_.onBubbleTap : BubbleTapFn{});
  }
}

void CorrectionPaperDetail::load() {
  const int generation = ++generation_;
  scanReader_.cancel(); // a scan still being read is not shown any more
  showingUnprocessed_ = mode()->showUnprocessed();
  // The straightened page is small (the sheet's own size): read at once.
  QImage preview;
  // While the mode asks for the scanned image, it replaces the page if its file exists.
  const bool scanAsked = showingUnprocessed_ && fileExists(source_.filePath);
  if (!scanAsked && source_.bytes) {
    preview = decodePageImageBytes(QByteArray::fromRawData(
        reinterpret_cast<const char*>(source_.bytes->data()), static_cast<qsizetype>(source_.bytes->size())));
  } else if (!scanAsked && !source_.previewPath.empty()) {
    preview = decodePageImageFile(path(source_.previewPath));
  }
  if (!preview.isNull()) {
    showBody(Body::interactive, std::move(preview));
    return;
  }
  // A preview that cannot be read falls back to the scan, never to a broken image.
  if (!fileExists(source_.filePath)) {
    showBody(Body::failed, {});
    return;
  }
  clearBody();
  // The scan is read on a thread of its own by the file preview's decoder: a PNG scan is
  // decoded whole and shrunk there, never on the application's shared threads, which
  // the window's own painting waits for. At most kMaxPageImageWidth wide.
  const QString file = path(source_.filePath);
  scanReader_.start(this, [this, file, generation, decoder = reports::standardPictureDecoder()](
                              std::stop_token stop, const kit::BackgroundJob::Post& post) {
    QImage image = decoder->decode(file, QSize(kMaxPageImageWidth, std::numeric_limits<int>::max()), stop);
    if (stop.stop_requested()) return;
    post([this, generation, image = std::move(image)]() mutable {
      if (generation != generation_) return; // another paper is shown now
      const Body body = image.isNull() ? Body::failed : Body::scan;
      showBody(body, std::move(image));
    });
  });
}

void CorrectionPaperDetail::clearBody() {
  if (current_) {
    stack_->removeWidget(current_);
    current_->deleteLater();
  }
  current_ = nullptr;
  body_ = Body::pending;
}

void CorrectionPaperDetail::showBody(Body body, QImage image) {
  clearBody();
  QWidget* widget = nullptr;
  switch (body) {
  case Body::interactive:
    widget = new InteractivePaperView(std::move(image), inputs_.paperTemplate, paper_, inputs_.editMode,
                                      inputs_.editMode ? inputs_.onBubbleTap : BubbleTapFn{}, this);
    break;
  case Body::scan:
    widget = new ScanImageView(std::move(image), this);
    break;
  case Body::failed:
    widget = new FailedView(inputs_.paper.detection.errors,
                            inputs_.paper.detection.metrics.registrationMarksFound, inputs_.onRescan, this);
    break;
  case Body::pending:
    break;
  }
  body_ = body;
  if (widget != nullptr) {
    stack_->addWidget(widget);
    stack_->setCurrentWidget(widget);
    current_ = widget;
  }
  emit bodyChanged();
}

} // namespace veskar::review

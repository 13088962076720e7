#include "committees/services/committee_docs_png_service.h"

#include "core/gcc_string_warnings.h"
#include "core/services/elided_text.h"
#include "core/services/whole_file.h"
#include "core/services/worker_pool.h"
#include "kit/services/background_job.h"

#include "committees/committee_docs.h"
#include "committees/services/committee_doc_painting.h"
#include "committees/services/committee_docs_pdf_service.h"
#include "kit/services/pdf/pdf_document.h"
#include "store/file_name_rules.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QFuture>
#include <QImageWriter>
#include <QPainter>
#include <QScopeGuard>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <set>
#include <stdexcept>

namespace veskar::committees {
namespace {

using kit::pdf::PageCanvas;
using kit::pdf::ReportFonts;

// A white picture of the logical size whose painter works in logical units and whose
// fonts are measured in points (72 per inch before the ratio). The finished picture
// states the resolution it is drawn at, so that it prints at its real size.
struct Picture {
  Picture(double width, double height)
      : image(static_cast<int>(std::ceil(width * CommitteeDocsPngService::kPixelRatio)),
              static_cast<int>(std::ceil(height * CommitteeDocsPngService::kPixelRatio)),
              QImage::Format_RGB32) {
    image.fill(Qt::white);
    image.setDotsPerMeterX(2835); // 72 dots per inch: one point per unit
    image.setDotsPerMeterY(2835);
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.scale(CommitteeDocsPngService::kPixelRatio, CommitteeDocsPngService::kPixelRatio);
  }
  QImage finish() {
    painter.end();
    const int dotsPerMeter = static_cast<int>(std::lround(CommitteeDocsPngService::kDotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return std::move(image);
  }
  QImage image;
  QPainter painter;
};

double box(double points) {
  return points * kit::pdf::kLineBoxFactor;
}

// The name in at most two lines, the second ending in an ellipsis when the rest is longer.
// Both lines read in the direction of the whole name.
QStringList twoLines(const QString& name, const QFont& font, double width, const QPaintDevice* device,
                     Qt::LayoutDirection direction) {
  const QFontMetricsF m(font, device);
  if (m.horizontalAdvance(name) <= width) return {name};
  const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString first;
  int used = 0;
  for (; used < words.size(); ++used) {
    const QString next = first.isEmpty() ? words[used] : first + QLatin1Char(' ') + words[used];
    if (m.horizontalAdvance(next) > width && !first.isEmpty()) break;
    first = next;
  }
  if (m.horizontalAdvance(first) > width) first = elideAtEnd(first, m, width, direction);
  const QString rest = words.mid(used).join(QLatin1Char(' '));
  if (rest.isEmpty()) return {first};
  return {first, elideAtEnd(rest, m, width, direction)};
}

// One line cut at its own end with "…" when it is wider than the box (the canvas does it).
void elidedLine(PageCanvas& canvas, const QRectF& r, const QString& text, const QFont& font,
                Qt::Alignment align) {
  canvas.text(r, text, font, align | Qt::AlignVCenter);
}

// A name that is free in the set: the name, else "<stem>_2.png", "<stem>_3.png", ...
std::string distinct(std::set<std::string>& taken, const std::string& stem) {
  // A committee number of many digits is cut so that the name fits the file system.
  std::string name = store::fitFileName(stem, ".png");
  for (int n = 2; taken.count(name); ++n) {
    VESKAR_GCC12_STRING_COPY_BEGIN
    name = store::fitFileName(stem, "_" + std::to_string(n) + ".png");
    VESKAR_GCC12_STRING_COPY_END
  }
  taken.insert(name);
  return name;
}

// zlib level 1: the pictures are mostly flat colour, so the stronger levels save little
// room and cost most of the writing time.
constexpr int kPngQuality = 85; // Qt's PNG writer turns quality q into level (100 - q) * 9 / 91

// One file of an export: its name in the folder and how its picture is painted.
struct PngFileJob {
  std::string name;
  std::function<QImage()> paint;
};

struct EncodedPng {
  QByteArray bytes;
  std::exception_ptr error;
};

// Paints and encodes the pictures on worker threads, a few ahead of the one being
// written, and writes them in `jobs` order on the calling thread. The calling thread so
// waits at most about one picture between two files, and runs the event loop there.
// The first failure in that order stops the export; the files before it stay.
// The workers are a pool of their own, never Qt's global pool: the UI thread's raster
// painting splits large fills over the global pool and waits for them, so pictures
// filling it would stall every repaint of the window until they end.
std::vector<std::filesystem::path>
writePngFilesInOrder(const std::filesystem::path& folder, const std::vector<PngFileJob>& jobs,
                     const std::function<QByteArray(const QImage&)>& encode,
                     const CommitteeDocsPngService::Progress& progress, const std::stop_token& stop) {
  const std::size_t ahead = static_cast<std::size_t>(std::max(2, QThread::idealThreadCount()));
  QThreadPool painters; // declared first: it goes last, once every picture has ended
  painters.setMaxThreadCount(static_cast<int>(ahead));
  std::deque<QFuture<EncodedPng>> running;
  // Pictures still being made when a failure ends the export are waited for.
  const auto drain = qScopeGuard([&running] {
    for (QFuture<EncodedPng>& f : running)
      f.waitForFinished();
  });
  std::size_t started = 0;
  std::vector<std::filesystem::path> out;
  for (const PngFileJob& job : jobs) {
    if (stop.stop_requested()) {
      // The pictures in the making are waited for on the way out (a few, painted at once).
      std::error_code ec;
      for (const auto& written : out)
        std::filesystem::remove(written, ec);
      std::filesystem::remove(folder, ec); // only when empty
      throw kit::JobCancelled();
    }
    for (; started < jobs.size() && running.size() < ahead; ++started)
      running.push_back(runOnPool(painters, [&next = jobs[started], &encode] {
        EncodedPng encoded;
        try {
          encoded.bytes = encode(next.paint());
        } catch (...) {
          encoded.error = std::current_exception();
        }
        return encoded;
      }));
    const EncodedPng encoded = running.front().result();
    running.pop_front();
    if (encoded.error) std::rethrow_exception(encoded.error);
    const auto path = folder / job.name;
    writeWholeFile(path, encoded.bytes);
    out.push_back(path);
    if (progress) progress(static_cast<int>(out.size()), static_cast<int>(jobs.size()));
    QCoreApplication::processEvents();
  }
  return out;
}

} // namespace

CommitteeDocsPngService::CommitteeDocsPngService(store::AppDirectories& dirs, Encoder encoder)
    : dirs_(&dirs), encoder_(std::move(encoder)) {}

QImage CommitteeDocsPngService::stickerImage(const CommitteeMember& member,
                                             const std::string& committeeNumber,
                                             const model::OrgStructure& structure) {
  const ReportFonts fonts = ReportFonts::load();
  Picture picture(kStickerWidth, kStickerHeight);
  PageCanvas canvas(&picture.painter);
  const QRectF card(0, 0, kStickerWidth, kStickerHeight);
  const Argb color = member.color;
  canvas.frame(card, 3, QColor::fromRgba(color));
  const QRectF inner = card.adjusted(16, 16, -16, -16);
  double y = inner.top();
  const double band = box(20) + 12;
  canvas.fill(QRectF(inner.left(), y, inner.width(), band), stickerTint(color));
  const QString bandText =
      member.groupName.empty() ? QStringLiteral("اللجنة ") + ar(committeeNumber) : qs(member.groupName);
  elidedLine(canvas, QRectF(inner.left() + 8, y + 6, inner.width() - 16, band - 12), bandText, fonts.bold(20),
             Qt::AlignRight);
  y += band + 8;
  const QFont nameFont = fonts.bold(22);
  const QString name = qs(member.name);
  const Qt::LayoutDirection nameDirection = firstStrongDirection(name, Qt::RightToLeft);
  for (const QString& line : twoLines(name, nameFont, inner.width(), &picture.image, nameDirection)) {
    canvas.text(QRectF(inner.left(), y, inner.width(), box(22)), line, nameFont,
                Qt::AlignRight | Qt::AlignVCenter, Qt::black, nameDirection);
    y += box(22);
  }
  elidedLine(canvas, QRectF(inner.left(), y, inner.width(), box(18)),
             QStringLiteral("رقم الطالب: ") + numberText(member.displayNumber), fonts.regular(18),
             Qt::AlignRight);
  y += box(18);
  const double half = (inner.width() - 8) / 2;
  elidedLine(canvas, QRectF(inner.right() - half, y, half, box(18)),
             QStringLiteral("اللجنة: ") + ar(committeeNumber), fonts.regular(18), Qt::AlignRight);
  elidedLine(canvas, QRectF(inner.left(), y, half, box(18)),
             leafLineText(member, structure.leafTier().singular), fonts.regular(18), Qt::AlignLeft);
  canvas.text(QRectF(inner.left(), inner.bottom() - box(20), inner.width(), box(20)),
              QStringLiteral("رقم الجلوس: ") + ar(member.seatNumber), fonts.bold(20));
  return picture.finish();
}

QImage CommitteeDocsPngService::signImage(const CommitteeRoster& roster) {
  const ReportFonts fonts = ReportFonts::load();
  Picture picture(kSignWidth, kSignHeight);
  PageCanvas canvas(&picture.painter);
  paintSign(canvas, fonts, QSizeF(kSignWidth, kSignHeight), roster);
  return picture.finish();
}

std::filesystem::path CommitteeDocsPngService::resolveDir(const std::string& schoolName,
                                                          const std::string& prefix) const {
  const auto reports = dirs_->getReportsPath(CommitteeDocsPdfService::schoolFolderName(schoolName));
  return store::AppDirectories::ensureDirectory(reports / (prefix + "_" + kit::pdf::fileTimeStamp()));
}

QByteArray CommitteeDocsPngService::encodePng(const QImage& image) const {
  QByteArray bytes;
  if (encoder_) {
    bytes = encoder_(image);
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(kPngQuality);
    // A picture without colour (the door sign) is written as grey levels: a third of
    // the bytes, the same pixels.
    const bool written = image.allGray() ? writer.write(image.convertToFormat(QImage::Format_Grayscale8))
                                         : writer.write(image);
    if (!written) bytes.clear();
  }
  if (bytes.isEmpty()) throw std::runtime_error("Failed to encode committee document to PNG");
  return bytes;
}

std::vector<std::filesystem::path> CommitteeDocsPngService::exportStickersPng(
    const std::vector<CommitteeRoster>& rosters, const std::string& schoolName,
    const model::OrgStructure& structure, const Progress& progress, std::stop_token stop) const {
  const auto folder = resolveDir(schoolName, docFileStem(CommitteeDocType::stickers) + "_صور");
  ReportFonts::load(); // a missing font fails here, before any picture
  std::vector<PngFileJob> jobs;
  std::set<std::string> taken;
  for (const CommitteeRoster& roster : rosters) {
    for (CommitteeMember& m : roster.membersByGroup()) {
      std::string name =
          distinct(taken, "ملصق_اللجنة_" + roster.number + "_مقعد_" + std::to_string(m.seatNumber));
      jobs.push_back({std::move(name), [m = std::move(m), number = roster.number, &structure] {
                        return stickerImage(m, number, structure);
                      }});
    }
  }
  return writePngFilesInOrder(
      folder, jobs, [this](const QImage& image) { return encodePng(image); }, progress, stop);
}

std::vector<std::filesystem::path>
CommitteeDocsPngService::exportSignsPng(const std::vector<CommitteeRoster>& rosters,
                                        const std::string& schoolName, const Progress& progress,
                                        std::stop_token stop) const {
  const auto folder = resolveDir(schoolName, docFileStem(CommitteeDocType::sign) + "_صور");
  ReportFonts::load();
  std::vector<PngFileJob> jobs;
  std::set<std::string> taken;
  for (const CommitteeRoster& roster : rosters)
    jobs.push_back(
        {distinct(taken, "لافتة_اللجنة_" + roster.number), [&roster] { return signImage(roster); }});
  return writePngFilesInOrder(
      folder, jobs, [this](const QImage& image) { return encodePng(image); }, progress, stop);
}

} // namespace veskar::committees

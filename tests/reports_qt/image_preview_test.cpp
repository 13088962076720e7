// The picture preview through the real page, offscreen: the progress circle while a slow
// decode runs, the fit, a 600 dpi colour scan at fit and at zoom 6 with a pan, and the
// decoder and tile pieces the view is made of.
#include "kit/ui/icon_view.h"
#include "reports/services/picture_decoder.h"
#include "reports/ui/file_preview_page.h"
#include "support/temp_folder.h"
#include "support/wait.h"

#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace veskar::reports {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

QString pathText(const fs::path& p) {
  return QString::fromStdString(p.string());
}

// The program's decoder behind a gate: every call waits until the gate opens (or its
// work is stopped), and the boxes asked for and the threads that asked are kept.
class GateDecoder : public PictureDecoder {
public:
  explicit GateDecoder(bool open = false) : open_(open) {}
  QSize size(const QString& path, std::stop_token stop) const override {
    if (!pass(stop)) return {};
    return standardPictureDecoder()->size(path, stop);
  }
  QImage decode(const QString& path, QSize box, std::stop_token stop) const override {
    if (!pass(stop)) return {};
    {
      std::lock_guard lock(mutex_);
      boxes_.push_back(box);
    }
    return standardPictureDecoder()->decode(path, box, stop);
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    wake_.notify_all();
  }
  bool waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  bool stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  bool ranOn(std::thread::id id) const {
    std::lock_guard lock(mutex_);
    return std::find(threads_.begin(), threads_.end(), id) != threads_.end();
  }
  std::vector<QSize> boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

private:
  bool pass(std::stop_token stop) const {
    std::unique_lock lock(mutex_);
    threads_.push_back(std::this_thread::get_id());
    waiting_ = true;
    wake_.wait(lock, stop, [&] { return open_; });
    waiting_ = false;
    stopped_ = stop.stop_requested();
    return !stopped_;
  }
  mutable std::mutex mutex_;
  mutable std::condition_variable_any wake_;
  mutable std::vector<std::thread::id> threads_;
  mutable std::vector<QSize> boxes_;
  mutable bool waiting_ = false;
  mutable bool stopped_ = false;
  bool open_;
};

struct ShownPicture {
  std::unique_ptr<FilePreviewPage> page;
  ImagePreview* viewer = nullptr;
};

ShownPicture showPicture(const fs::path& file, QSize window, std::shared_ptr<const PictureDecoder> decoder) {
  ShownPicture s;
  s.page = std::make_unique<FilePreviewPage>(pathText(file), pathText(file.filename()), nullptr,
                                             std::move(decoder));
  s.page->resize(window);
  s.page->show();
  s.viewer = s.page->findChild<ImagePreview*>();
  return s;
}

// What the person sees in the picture's view.
QImage seenIn(ImagePreview* viewer) {
  return viewer->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool looksLike(QColor seen, QColor wanted, int tolerance = 40) {
  return std::abs(seen.red() - wanted.red()) <= tolerance &&
         std::abs(seen.green() - wanted.green()) <= tolerance &&
         std::abs(seen.blue() - wanted.blue()) <= tolerance;
}

void savePreviewScreen(QWidget* page, const QString& name) {
  const QByteArray dir = qgetenv("VESKAR_SCREENS_DIR");
  if (dir.isEmpty()) return;
  EXPECT_TRUE(page->grab().save(QString::fromLocal8Bit(dir) + "/" + name));
}

// Until the worker's first frame the progress circle stands in the picture's place; the
// file is read only on the worker; then the picture replaces the circle.
TEST(ImagePreview, ProgressCircleWhileTheDecodeRuns) {
  TempFolder tmp("veskar-picture");
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(pathText(tmp / "scan.png")));
  auto gate = std::make_shared<GateDecoder>();
  ShownPicture shown = showPicture(tmp / "scan.png", {1200, 800}, gate);
  ASSERT_NE(shown.viewer, nullptr);
  veskar::test::waitUntil([&] { return gate->waiting(); });
  QTest::qWait(50); // the decode is slow: the page stays up with its circle
  auto* circle = shown.page->findChild<QWidget*>("previewLoading");
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->isVisible());
  EXPECT_TRUE(shown.viewer->loading());
  EXPECT_EQ(shown.page->findChild<QWidget*>("imagePreviewPicture"), nullptr);

  gate->open();
  veskar::test::waitUntil([&] { return !shown.viewer->loading(); });
  EXPECT_FALSE(shown.viewer->failed());
  EXPECT_EQ(shown.page->findChild<QWidget*>("previewLoading"), nullptr);
  EXPECT_FALSE(gate->ranOn(std::this_thread::get_id()));
  veskar::test::waitUntil([&] { return shown.viewer->sharp(); });
  const QImage view = seenIn(shown.viewer);
  EXPECT_TRUE(looksLike(view.pixelColor(shown.viewer->shownRect().center()), Qt::red));
}

// A file that goes while it is being read shows the broken picture, as does one that is
// no picture at all.
TEST(ImagePreview, UnreadablePicturesShowTheBrokenPicture) {
  TempFolder tmp("veskar-picture");
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(pathText(tmp / "gone.jpg")));
  testing::writeText(tmp / "text.png", "not a picture");
  auto gate = std::make_shared<GateDecoder>();
  ShownPicture gone = showPicture(tmp / "gone.jpg", {1024, 700}, gate);
  veskar::test::waitUntil([&] { return gate->waiting(); });
  fs::remove(tmp / "gone.jpg");
  gate->open();
  ShownPicture text = showPicture(tmp / "text.png", {1024, 700}, standardPictureDecoder());
  for (ShownPicture* s : {&gone, &text}) {
    veskar::test::waitUntil([&] { return !s->viewer->loading(); });
    EXPECT_TRUE(s->viewer->failed());
    ASSERT_NE(s->page->findChild<QLabel*>("previewTitle"), nullptr);
    EXPECT_EQ(s->page->findChild<QLabel*>("previewTitle")->text(), "تعذّر عرض الصورة");
    auto* icon = s->page->findChild<kit::IconView*>("previewIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->kind(), "broken_image");
    EXPECT_TRUE(icon->isVisible());
  }
}

// Closing the page while the picture is decoded stops the worker's work and does not wait.
TEST(ImagePreview, ClosingThePageStopsTheDecode) {
  TempFolder tmp("veskar-picture");
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(pathText(tmp / "scan.png")));
  auto gate = std::make_shared<GateDecoder>();
  ShownPicture shown = showPicture(tmp / "scan.png", {1024, 700}, gate);
  veskar::test::waitUntil([&] { return gate->waiting(); });
  shown.page.reset();
  EXPECT_TRUE(kit::BackgroundJob::waitForDetached(std::chrono::seconds(10)));
  EXPECT_TRUE(gate->stopped());
  EXPECT_TRUE(gate->boxes().empty()); // nothing was decoded for a page that is gone
}

// At zoom 1 the picture is fitted inside the view, whole, centred, its shape kept, in
// both desktop windows, for a tall and a wide picture, and a person sees its colours.
TEST(ImagePreview, PictureIsFittedCentredInsideThePage) {
  TempFolder tmp("veskar-picture");
  const std::vector<QSize> pictures{{620, 877}, {900, 300}};
  const std::vector<QSize> windows{{1200, 800}, {1024, 700}};
  for (const QSize& size : pictures) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(0, 0, size.width(), 10, Qt::blue);
    const fs::path file = tmp / ("p" + std::to_string(size.width()) + ".png");
    ASSERT_TRUE(picture.save(pathText(file)));
    for (const QSize& window : windows) {
      SCOPED_TRACE(std::to_string(size.width()) + " in " + std::to_string(window.width()));
      ShownPicture shown = showPicture(file, window, standardPictureDecoder());
      veskar::test::waitUntil([&] { return !shown.viewer->loading() && shown.viewer->sharp(); });
      const QRect view = shown.viewer->viewport()->rect();
      const QRect r = shown.viewer->shownRect();
      EXPECT_TRUE(view.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
      EXPECT_NEAR(r.left() - view.left(), view.right() - r.right(), 1);
      EXPECT_NEAR(r.top() - view.top(), view.bottom() - r.bottom(), 1);
      EXPECT_TRUE(std::abs(r.width() - view.width()) <= 1 || std::abs(r.height() - view.height()) <= 1);
      EXPECT_NEAR(static_cast<double>(r.width()) / r.height(),
                  static_cast<double>(size.width()) / size.height(), 0.01);
      EXPECT_FALSE(shown.viewer->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(shown.viewer->verticalScrollBar()->isVisible());
      const QImage pixels = seenIn(shown.viewer);
      EXPECT_TRUE(looksLike(pixels.pixelColor(r.center()), Qt::red));
      EXPECT_TRUE(looksLike(pixels.pixelColor(r.center().x(), r.top() + 1), Qt::blue));
      const QPoint outside = r.width() < view.width() - 4 ? QPoint(r.left() - 2, r.center().y())
                                                          : QPoint(r.center().x(), r.top() - 2);
      if (view.contains(outside)) {
        EXPECT_FALSE(looksLike(pixels.pixelColor(outside), Qt::red));
      }
    }
  }
}

// An A4 page scanned at 600 dpi in colour (4960 × 7016, over Qt's own 128 MB limit when
// decoded whole) is shown; zoom 6 by the keyboard decodes it again at the size zoom 6
// needs and shows its detail in tiles; a drag pans it.
TEST(ImagePreview, A600DpiColourScanAtFitZoom6AndPan) {
  TempFolder tmp("veskar-picture");
  const QSize a4(4960, 7016);
  {
    QImage scan(a4, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter painter(&scan);
    painter.fillRect(0, 300, a4.width(), 300, QColor(30, 60, 200)); // a header band
    painter.fillRect(a4.width() / 2 - 300, a4.height() / 2 - 300, 600, 600, Qt::red);
    QFont font = painter.font();
    font.setPixelSize(90);
    painter.setFont(font);
    for (int line = 0; line < 40; ++line)
      painter.drawText(400, 900 + line * 150,
                       QStringLiteral("السؤال %1: اختر الإجابة الصحيحة").arg(line + 1));
    painter.end();
    ASSERT_TRUE(scan.save(pathText(tmp / "scan600.jpg"), "JPEG", 85));
  }
  auto decoder = std::make_shared<GateDecoder>(true);
  ShownPicture shown = showPicture(tmp / "scan600.jpg", {1200, 800}, decoder);
  veskar::test::waitUntil([&] { return !shown.viewer->loading(); });
  ASSERT_FALSE(shown.viewer->failed());
  EXPECT_EQ(shown.viewer->pictureSize(), a4);
  veskar::test::waitUntil([&] { return shown.viewer->sharp(); });
  QRect r = shown.viewer->shownRect();
  QImage view = seenIn(shown.viewer);
  EXPECT_TRUE(looksLike(view.pixelColor(r.center()), Qt::red));
  EXPECT_TRUE(
      looksLike(view.pixelColor(r.center().x(), r.top() + r.height() * 450 / 7016), QColor(30, 60, 200)));
  EXPECT_TRUE(looksLike(view.pixelColor(r.center() + QPoint(r.width() / 8, 0)), Qt::white));
  savePreviewScreen(shown.page.get(), "file-preview-scan-600dpi-fit.png");
  // The first decode is at the overview size, never the whole scan.
  ASSERT_FALSE(decoder->boxes().empty());
  EXPECT_EQ(decoder->boxes().front(), QSize(ImagePreview::kOverviewSide, ImagePreview::kOverviewSide));

  const QSize fit = r.size();
  shown.viewer->setFocus();
  for (int step = 0; step < 9; ++step)
    QTest::keyClick(shown.viewer, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(shown.viewer->zoom(), ImagePreview::kMaxZoom);
  veskar::test::waitUntil([&] { return shown.viewer->sharp() && decoder->boxes().size() >= 2; });
  veskar::test::waitUntil([&] { return shown.viewer->sharp(); });
  // The second decode: as large as zoom 6 shows in this view, no larger than the scan.
  const QSize detail = decoder->boxes().back();
  EXPECT_GE(detail.width(), std::min(a4.width(), fit.width() * 6 - 2));
  EXPECT_LE(detail.width(), a4.width());
  view = seenIn(shown.viewer);
  const QPoint middle = shown.viewer->viewport()->rect().center();
  // The red square, 600 pixels of the scan, now spans far more than at fit.
  const int half = static_cast<int>(300.0 * fit.width() * 6 / a4.width());
  EXPECT_TRUE(looksLike(view.pixelColor(middle), Qt::red));
  EXPECT_TRUE(looksLike(view.pixelColor(middle + QPoint(half - 20, 0)), Qt::red));
  EXPECT_TRUE(looksLike(view.pixelColor(middle + QPoint(half + 20, 0)), Qt::white));
  EXPECT_LE(shown.viewer->heldTileBytes(), qint64{64} << 20);
  const auto redRows = [&](const QImage& pixels) {
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < pixels.height(); ++y)
      if (looksLike(pixels.pixelColor(middle.x(), y), Qt::red)) {
        if (rows.first < 0) rows.first = y;
        rows.second = y;
      }
    return rows;
  };
  const auto square = redRows(view);
  // The point at the middle of the view stayed there through the nine zoom steps.
  EXPECT_NEAR((square.first + square.second) / 2.0, middle.y(), 4) << square.first << ".." << square.second;
  EXPECT_NEAR(square.second - square.first, 2 * half, 4);
  savePreviewScreen(shown.page.get(), "file-preview-scan-600dpi-zoom6.png");

  const int before = shown.viewer->verticalScrollBar()->value();
  QTest::mousePress(shown.viewer->viewport(), Qt::LeftButton, {}, middle);
  QTest::mouseMove(shown.viewer->viewport(), middle - QPoint(0, 100));
  QTest::mouseMove(shown.viewer->viewport(), middle - QPoint(0, 200));
  QTest::mouseRelease(shown.viewer->viewport(), Qt::LeftButton, {}, middle - QPoint(0, 200));
  EXPECT_EQ(shown.viewer->verticalScrollBar()->value(), before + 200);
  veskar::test::waitUntil([&] { return shown.viewer->sharp(); });
  view = seenIn(shown.viewer);
  // The square moved up with the hand, 200 pixels.
  const auto moved = redRows(view);
  EXPECT_EQ(moved.second, square.second - 200);
}

// Ctrl and the wheel zoom about the point under the mouse: a small square off the centre
// stays under the mouse, in and out, in both desktop windows.
TEST(ImagePreview, WheelZoomKeepsThePointUnderTheMouse) {
  TempFolder tmp("veskar-picture");
  QImage picture(900, 600, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter(&picture).fillRect(200, 150, 40, 40, Qt::red); // centre (220, 170)
  ASSERT_TRUE(picture.save(pathText(tmp / "square.png")));
  for (const QSize window : {QSize(1200, 800), QSize(1024, 700)}) {
    SCOPED_TRACE(window.width());
    ShownPicture shown = showPicture(tmp / "square.png", window, standardPictureDecoder());
    veskar::test::waitUntil([&] { return !shown.viewer->loading() && shown.viewer->sharp(); });
    const QRect r = shown.viewer->shownRect();
    const QPoint start(r.left() + r.width() * 220 / 900, r.top() + r.height() * 170 / 600);
    // The mouse stays where it is; a vertical scroll bar that comes on the left (right to
    // left) moves the viewport under it.
    const QPoint held = shown.viewer->viewport()->mapTo(shown.viewer, start);
    QPoint mouse = start;
    // The middle of the red run through the mouse, across and down.
    const auto squareMiddle = [&] {
      mouse = shown.viewer->viewport()->mapFrom(shown.viewer, held);
      const QImage view = seenIn(shown.viewer);
      int left = mouse.x(), right = mouse.x(), top = mouse.y(), bottom = mouse.y();
      while (left > 0 && looksLike(view.pixelColor(left - 1, mouse.y()), Qt::red))
        --left;
      while (right < view.width() - 1 && looksLike(view.pixelColor(right + 1, mouse.y()), Qt::red))
        ++right;
      while (top > 0 && looksLike(view.pixelColor(mouse.x(), top - 1), Qt::red))
        --top;
      while (bottom < view.height() - 1 && looksLike(view.pixelColor(mouse.x(), bottom + 1), Qt::red))
        ++bottom;
      return std::pair{QPointF((left + right) / 2.0, (top + bottom) / 2.0), right - left};
    };
    ASSERT_TRUE(looksLike(seenIn(shown.viewer).pixelColor(mouse), Qt::red));
    const int before = squareMiddle().second;
    for (const int turn : {120, 120, 120, -120}) {
      mouse = shown.viewer->viewport()->mapFrom(shown.viewer, held);
      QWheelEvent wheel(mouse, shown.viewer->viewport()->mapToGlobal(mouse), {}, QPoint(0, turn),
                        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(shown.viewer->viewport(), &wheel);
      veskar::test::waitUntil([&] { return shown.viewer->sharp(); });
      const auto [middle, width] = squareMiddle();
      EXPECT_NEAR(middle.x(), mouse.x(), 3) << turn;
      EXPECT_NEAR(middle.y(), mouse.y(), 3) << turn;
    }
    EXPECT_NEAR(shown.viewer->zoom(), 1.25 * 1.25, 1e-9);
    EXPECT_NEAR(squareMiddle().second, before * 1.25 * 1.25, 4);
  }
}

// An A4 page scanned at 1,200 dpi in grey (9921 × 14031, 139 MB decoded whole: more than
// Qt allows by default) is read and scaled by area to the size asked for.
TEST(PictureDecoder, A1200DpiGreyScanIsRead) {
  TempFolder tmp("veskar-picture");
  const QSize a4(9921, 14031);
  {
    QImage scan(a4, QImage::Format_Grayscale8);
    scan.fill(255);
    QPainter(&scan).fillRect(0, 0, a4.width() / 2, a4.height(), Qt::black);
    ASSERT_TRUE(scan.save(pathText(tmp / "grey.png"), "PNG", 90));
  }
  const auto decoder = standardPictureDecoder();
  EXPECT_EQ(decoder->size(pathText(tmp / "grey.png"), {}), a4);
  // Read on a worker, as the preview reads it. The application's shared threads, which
  // the window's own painting waits for, stay free: scaling there once held the window
  // still for half a second.
  QImage overview;
  std::atomic_bool done = false;
  std::thread worker([&] {
    overview = decoder->decode(pathText(tmp / "grey.png"), {2048, 2048}, {});
    done = true;
  });
  int busiest = 0;
  while (!done) {
    busiest = std::max(busiest, QThreadPool::globalInstance()->activeThreadCount());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_EQ(busiest, 0) << "the decode kept the shared threads busy";
  ASSERT_FALSE(overview.isNull());
  EXPECT_EQ(overview.size(), a4.scaled(2048, 2048, Qt::KeepAspectRatio));
  EXPECT_EQ(overview.format(), QImage::Format_Grayscale8);
  EXPECT_LT(qGray(overview.pixel(overview.width() / 4, 1000)), 10);
  EXPECT_GT(qGray(overview.pixel(overview.width() * 3 / 4, 1000)), 245);
}

// The memory limit counts what a read decodes: a PNG is decoded whole, a JPEG at the
// reduced scale (down to an eighth of each side) that still covers the size asked for,
// so a JPEG larger than the limit is shown. Here with a limit of 1 MB instead of
// kPictureAllocationLimitMb, on a picture of 5.5 MB.
TEST(PictureDecoder, TheMemoryLimitCountsWhatIsDecoded) {
  TempFolder tmp("veskar-picture");
  {
    QImage picture(1200, 1200, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(pathText(tmp / "big.png"), "PNG"));
    ASSERT_TRUE(picture.save(pathText(tmp / "big.jpg"), "JPEG"));
  }
  const auto decoder = standardPictureDecoder();
  ASSERT_EQ(QImageReader::allocationLimit(), kPictureAllocationLimitMb);
  QImageReader::setAllocationLimit(1);
  const QImage jpegEighth = decoder->decode(pathText(tmp / "big.jpg"), {150, 150}, {});
  const QImage jpegWhole = decoder->decode(pathText(tmp / "big.jpg"), {1200, 1200}, {});
  const QImage png = decoder->decode(pathText(tmp / "big.png"), {150, 150}, {});
  QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
  EXPECT_EQ(jpegEighth.size(), QSize(150, 150));
  EXPECT_TRUE(looksLike(jpegEighth.pixelColor(75, 75), QColor(200, 30, 30), 12));
  EXPECT_TRUE(jpegWhole.isNull()) << "a JPEG read whole is held to the limit";
  EXPECT_TRUE(png.isNull()) << "a PNG is decoded whole, whatever the size asked for";
}

// Pictures in any pixel format are scaled by area into grey or 32-bit colour.
TEST(PictureDecoder, ShrinkKeepsColourInEveryFormat) {
  struct Case {
    QImage::Format format;
    QColor colour;
    QImage::Format shrunk;
  };
  const std::vector<Case> cases{
      {QImage::Format_Grayscale16, QColor(128, 128, 128), QImage::Format_Grayscale8},
      {QImage::Format_Mono, Qt::black, QImage::Format_Grayscale8},
      {QImage::Format_Indexed8, QColor(200, 30, 30), QImage::Format_RGB32},
      {QImage::Format_RGB888, QColor(20, 160, 60), QImage::Format_RGB32},
      {QImage::Format_ARGB32, QColor(20, 60, 200), QImage::Format_ARGB32_Premultiplied},
      {QImage::Format_RGB32, QColor(250, 200, 0), QImage::Format_RGB32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    QImage picture(301, 199, c.format);
    if (c.format == QImage::Format_Indexed8 || c.format == QImage::Format_Mono) {
      picture.setColorTable({c.colour.rgb(), qRgb(255, 255, 255)});
      picture.fill(0);
    } else {
      picture.fill(c.colour);
    }
    const QImage small = shrinkPicture(picture, {100, 66});
    ASSERT_EQ(small.size(), QSize(100, 66));
    EXPECT_EQ(small.format(), c.shrunk);
    EXPECT_TRUE(looksLike(small.pixelColor(50, 33), c.colour, 3))
        << small.pixelColor(50, 33).name().toStdString();
  }
}

// A picture rendered in tiles is the picture rendered whole: the tiles meet without a
// seam, shrunk by area or enlarged, in colour and in grey.
TEST(PictureTiles, TilesMeetWithoutSeams) {
  QImage colour(1000, 700, QImage::Format_RGB32);
  std::mt19937 random(7);
  for (int y = 0; y < colour.height(); ++y)
    for (int x = 0; x < colour.width(); ++x)
      colour.setPixel(x, y, qRgb((x * 255) / 1000, (y * 255) / 700, static_cast<int>(random() % 256)));
  const QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
  for (const QImage& source : {colour, grey})
    for (const QSize shown : {QSize(300, 210), QSize(500, 350), QSize(1000, 700), QSize(2700, 1890)}) {
      SCOPED_TRACE(std::to_string(shown.width()) +
                   (source.format() == QImage::Format_Grayscale8 ? " grey" : ""));
      const QImage whole = renderPictureTile(source, shown, QRect(QPoint(), shown));
      ASSERT_EQ(whole.size(), shown);
      QImage tiled(shown, whole.format());
      QPainter painter(&tiled);
      for (int y = 0; y < shown.height(); y += 256)
        for (int x = 0; x < shown.width(); x += 256) {
          const QRect tile = QRect(x, y, 256, 256) & QRect(QPoint(), shown);
          painter.drawImage(tile.topLeft(), renderPictureTile(source, shown, tile));
        }
      painter.end();
      int worst = 0;
      const int bytes = whole.width() * whole.depth() / 8;
      for (int y = 0; y < shown.height(); ++y) {
        const uchar* a = whole.constScanLine(y);
        const uchar* b = tiled.constScanLine(y);
        for (int i = 0; i < bytes; ++i)
          worst = std::max(worst, std::abs(a[i] - b[i]));
      }
      // Shrunk, the tiles are the whole to the level; enlarged, interpolation places
      // each pixel to 1/32 of a pixel, a level in 32 of the steepest neighbour step.
      EXPECT_LE(worst, shown.width() > source.width() ? 255 / 32 + 1 : 1);
      // And the picture is where it belongs: the gradients run across the whole picture.
      if (source.format() != QImage::Format_Grayscale8) {
        const QRgb middle = whole.pixel(shown.width() / 2, shown.height() / 2);
        EXPECT_NEAR(qRed(middle), 127, 6);
        EXPECT_NEAR(qGreen(middle), 127, 6);
      }
    }
}

} // namespace
} // namespace veskar::reports

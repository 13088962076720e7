#pragma once

// A paint device of a given size, at 96 dpi, that hands every paint to an engine of the
// check's own, which records what is drawn instead of drawing it.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QSize>

#include <limits>

namespace veskar::testing {

// An engine that draws nothing at all: an engine that records some calls overrides them.
class NothingDrawnEngine : public QPaintEngine {
public:
  NothingDrawnEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawRects(const QRectF*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawEllipse(const QRectF&) override {}
  Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice {
public:
  RecordingDevice(QSize size, QPaintEngine* engine) : size_(size), engine_(engine) {}
  QPaintEngine* paintEngine() const override { return engine_; }

protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      return size_.width() * 254 / 960;
    case PdmHeightMM:
      return size_.height() * 254 / 960;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 96;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    case PdmDepth:
      return 32;
    case PdmNumColors:
      return std::numeric_limits<int>::max();
    default:
      return 0;
    }
  }

private:
  QSize size_;
  QPaintEngine* engine_;
};

} // namespace veskar::testing

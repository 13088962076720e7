#pragma once

// Reading the text a widget draws, as it is laid out: every run of one direction and one
// font that the painter hands on, with its characters in their logical order and the box
// where it stands. Runs that touch on one baseline read from the left give a Latin name
// drawn in its own order ("Mr. Smith Jr."); one that took the direction of an Arabic line
// around it reads otherwise, its final sign standing at its left (".Mr. Smith Jr").

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace veskar::testing {

struct DrawnRun {
  QString text; // without the direction marks and isolates
  QRectF box;   // in the coordinates of the widget drawn
  qreal baseline = 0;
  bool rightToLeft = false;
};

namespace drawn_runs_detail {

inline QString withoutMarks(const QString& text) {
  QString out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
    out += c;
  }
  return out;
}

class RecordingEngine : public QPaintEngine {
public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  // Qt's own forms of the two call each other: one of them must end the round.
  using QPaintEngine::drawPolygon;
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    const QString text = withoutMarks(item.text());
    if (text.isEmpty()) return;
    const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    runs.push_back({text, transform_.mapRect(box), transform_.map(at).y(),
                    (item.renderFlags() & QTextItem::RightToLeft) != 0});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnRun> runs;

private:
  QTransform transform_;
};

class RecordingDevice : public QPaintDevice {
public:
  explicit RecordingDevice(QSize size) : size_(size) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<DrawnRun> runs() const { return engine_.runs; }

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
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
      return 0;
    }
  }

private:
  QSize size_;
  mutable RecordingEngine engine_;
};

} // namespace drawn_runs_detail

// The runs of text `widget` and its children draw, in the order drawn.
inline std::vector<DrawnRun> drawnRuns(QWidget* widget) {
  drawn_runs_detail::RecordingDevice device(widget->size());
  widget->render(&device);
  return device.runs();
}

// The pieces of text as drawn: the runs that touch each other on one baseline, joined in
// the order they stand from the left (`fromLeft`) or from the right. A Latin text reads
// in its own order in a piece from the left; an Arabic one, whose runs hold their letters
// in reading order, in a piece from the right.
inline QStringList drawnPieces(std::vector<DrawnRun> runs, bool fromLeft) {
  std::sort(runs.begin(), runs.end(), [fromLeft](const DrawnRun& a, const DrawnRun& b) {
    if (std::abs(a.baseline - b.baseline) >= 1) return a.baseline < b.baseline;
    return fromLeft ? a.box.left() < b.box.left() : a.box.right() > b.box.right();
  });
  QStringList pieces;
  const DrawnRun* last = nullptr;
  for (const DrawnRun& run : runs) {
    const bool touches =
        last && std::abs(run.baseline - last->baseline) < 1 &&
        std::abs(fromLeft ? run.box.left() - last->box.right() : last->box.left() - run.box.right()) < 1;
    if (touches)
      pieces.back() += run.text;
    else
      pieces << run.text;
    last = &run;
  }
  return pieces;
}

// Whether `name` is drawn whole in its own order: read from the left when its first
// letter is Latin, from the right when it is Arabic, with the signs at its ends in place.
inline bool drawnInOrder(const std::vector<DrawnRun>& runs, const QString& name) {
  for (const QString& piece : drawnPieces(runs, !name.isRightToLeft()))
    if (piece.contains(name)) return true;
  return false;
}

// Whether the first run that holds `left` stands left of the first run that holds `right`
// (both drawn): the order of two parts of one line as a reader sees them.
inline bool drawnLeftOf(const std::vector<DrawnRun>& runs, const QString& left, const QString& right) {
  const DrawnRun* a = nullptr;
  const DrawnRun* b = nullptr;
  for (const DrawnRun& run : runs) {
    if (!a && run.text.contains(left)) a = &run;
    if (!b && run.text.contains(right)) b = &run;
  }
  return a && b && a->box.center().x() < b->box.center().x();
}

// The right end of the text drawn, -1 without any.
inline qreal drawnRightEnd(const std::vector<DrawnRun>& runs) {
  qreal right = -1;
  for (const DrawnRun& run : runs)
    right = std::max(right, run.box.right());
  return right;
}

// The pieces as drawn from the left, for a failure message.
inline std::string drawnTexts(const std::vector<DrawnRun>& runs) {
  std::string out;
  for (const QString& piece : drawnPieces(runs, true))
    out += "[" + piece.toStdString() + "] ";
  return out;
}

} // namespace veskar::testing

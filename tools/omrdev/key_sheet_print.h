#pragma once

// The key sheet of an exam as the program prints it: its answer-key document, made by
// the program's own renderer, rasterised at a chosen resolution as a printer lays it
// on paper. What `keyqr-limit` and `keyqr-scans` read back.

#include "model/content/exam_canvas_config.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfDocument>
#include <opencv2/core/mat.hpp>

namespace omrdev {

class PrintedKeySheet {
public:
  // The answer-key document of `content` (the key sheet: its answer key filled in, the
  // key QR code in the header; each sheet picture is rendered at its own 150 dpi and
  // fills its PDF page). Needs the process's QGuiApplication (ensureGuiApp); throws
  // std::runtime_error when the document cannot be read back.
  explicit PrintedKeySheet(veskar::model::ExamCanvasConfig content);

  // Page 1 rasterised at `dpi`, grey on white paper.
  cv::Mat at(double dpi);

private:
  QByteArray pdf_;
  QBuffer buffer_;
  QPdfDocument document_;
};

} // namespace omrdev

#pragma once

#include <QPainter>
#include <QRectF>
#include <string>
#include <vector>

namespace veskar::sheet {

enum class QrErrorCorrection { low, medium };

// The dark module runs of a QR code for `content` (UTF-8) scaled to fill a square of side
// `side` at the origin: one rectangle per dark run of a row. The content is written as
// its bytes in byte mode (a number of digits too), at the smallest version that holds
// it; non-ASCII content carries the ECI that names UTF-8.
// Kept in a process-wide cache of the last eight codes.
std::vector<QRectF> qrModuleRects(const std::string& content, QrErrorCorrection level, double side);

// Paints the code filling `square` black on what is already there.
void paintQrCode(QPainter& painter, const QRectF& square, const std::string& content,
                 QrErrorCorrection level);

} // namespace veskar::sheet

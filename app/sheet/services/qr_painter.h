#pragma once

#include <QPainter>
#include <QRectF>
#include <string>
#include <vector>

namespace veskar::sheet {

enum class QrErrorCorrection { low, medium };

// The dark module runs of a QR code for `content` (UTF-8) scaled to fill a square of side
// `side` at the origin: one rectangle per dark run of a row. The smallest version that
// holds the content is used; the mode (numeric, alphanumeric or byte) is the encoder's
// choice for the content. Non-ASCII content is written as UTF-8 bytes with an ECI.
// Kept in a process-wide cache of the last eight codes.
std::vector<QRectF> qrModuleRects(const std::string& content, QrErrorCorrection level, double side);

// Paints the code filling `square` black on what is already there.
void paintQrCode(QPainter& painter, const QRectF& square, const std::string& content,
                 QrErrorCorrection level);

} // namespace veskar::sheet

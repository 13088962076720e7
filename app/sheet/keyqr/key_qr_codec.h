#pragma once

#include "model/content/exam_canvas_config.h"
#include "sheet/keyqr/key_qr_payload.h"

#include <optional>
#include <string>
#include <string_view>

namespace veskar::sheet {

// The QR text of an answer-key sheet: "VSKRK", a version digit, ":" and a base64url
// body (with "=" padding) carrying the exam's printed structure. Version 2 is written
// when no section has a stimulus picture, version 3 when one has; version 1 (zlib
// JSON) is only read.
class KeyQrCodec {
public:
  static constexpr std::string_view kPrefix = "VSKRK";
  // The barcode the key sheet stands for among scanned papers.
  static constexpr std::string_view kKeySheetBarcode = "000000";
  // The longest QR text a key sheet printed by this program is surely read back from
  // once printed and scanned. A longer text prints, but the scanned sheet may not be
  // recognised as the key sheet. `omrdev keyqr-scans` measures it: key sheets printed
  // through their PDF at 200, 250 and 300 dpi and scanned with a slight blur, noise, a
  // 0.3 degree turn and JPEG compression, alone and all together, are all read back up
  // to about 600 characters, on several exams and seeds of noise. Past 644 characters
  // the code takes a larger QR version, whose modules, drawn at the sheet's 150 dpi, are
  // under 1.8 pixels wide and come out uneven: whether a scan reads then is chance.
  static constexpr std::size_t kLongestReadableText = 600;

  // The QR text of a content. Negative numbers are written as 0. Throws
  // sheet::SheetContentError for an essay section of more questions than a sheet can
  // hold (no sheet could carry it).
  static std::string encodeKeyPayload(const model::ExamCanvasConfig& config);

  // The payload of a QR text, or none when it is not a readable key payload. The text
  // may come from any scanned page: nothing is allocated from a count it declares,
  // and counts beyond what its bytes or a sheet can hold give none. Never throws.
  static std::optional<KeyQrPayload> decodeKeyPayload(std::string_view text) noexcept;

  static bool isKeyPayload(std::string_view text) { return text.starts_with(kPrefix); }

  // "000000" for a key payload, else the text unchanged.
  static std::string normalizeBarcode(std::string_view text);

  // 16 lower-case hexadecimal characters over exactly what the QR text carries: two
  // contents with the same printed structure have the same hash. Throws as
  // encodeKeyPayload does.
  static std::string structureHash(const model::ExamCanvasConfig& config);
};

} // namespace veskar::sheet

#pragma once

#include "model/content/exam_canvas_config.h"
#include "sheet/omr_header_layer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::sheet {

// A box on the sheet: left, top, width, height in sheet pixels.
struct SheetBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool operator==(const SheetBox&) const = default;
};

enum class HeaderPart {
  schoolName,
  classLine,
  courseLine,
  committee,
  examTitle,
  nameLabel,
  studentName,
  seat,
  studentNumberLabel,
};

struct HeaderText {
  HeaderPart part;
  SheetBox box;
  std::string text;
  // A user's text standing alone in its box (the school's name, the exam's title, the
  // student's name, a committee typed whole): laid out in its own direction, as typed. The
  // other texts are lines of the page's direction, a user's text in them one run of its own.
  bool alone = false;
  bool operator==(const HeaderText&) const = default;
};

// The QR block of the header: the white square, what it carries, and the number below it.
struct HeaderQrBlock {
  SheetBox square;         // white square; the code fills it inside an 8 px margin
  bool keySheet = false;   // the answer-key payload with low error correction
  std::string content;     // the student's number (empty on the key sheet)
  std::string numberBelow; // printed below the square; empty when not printed
  SheetBox numberBox;
  bool operator==(const HeaderQrBlock&) const = default;
};

// What the header of a sheet shows for one layer: every text with its box, the QR block
// and the dotted name line. The painter draws exactly this; nothing is placed twice.
struct SheetHeaderPlan {
  std::vector<HeaderText> texts;
  std::optional<HeaderQrBlock> qr;
  std::optional<SheetBox> nameLine;

  static SheetHeaderPlan forContent(const model::ExamCanvasConfig& content, OmrHeaderLayer layer);
  const HeaderText* find(HeaderPart part) const;
};

// The student number of the key sheet.
inline constexpr std::string_view kKeySheetStudentId = "000000";

// A student number worth printing under the QR code: not empty, not an automatic scan
// code ("S-..."), at most 24 characters (UTF-16 units).
bool isTeacherNumber(std::string_view text);

// "صفحة ٢ من ٣" on right-to-left sheets, "Page 2 of 3" otherwise; empty for a single page.
std::string pageIndicatorText(bool rtl, int pageIndex, int pageCount);

// The printed number of a bubble row: "<n>." with Arabic-Indic digits on right-to-left sheets.
std::string questionNumberText(std::int64_t number, bool rtl);

} // namespace veskar::sheet

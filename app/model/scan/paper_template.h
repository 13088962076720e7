#pragma once

#include "model/scan/answer_section_template.h"
#include "model/scan/json_fields.h"
#include "model/scan/point.h"
#include "model/scan/rect.h"

#include <string>
#include <vector>

namespace veskar::model {

// The recognition template: where the marks and bubble grids lie on the template
// page, in template pixels.
struct PaperTemplate {
  // Mark sizes that a stored template without them reads as.
  static constexpr double kDefaultMarkSizeLarge = 20;
  static constexpr double kDefaultMarkSizeSmall = 12;
  static constexpr double kDefaultMarkSizeMedium = 16;
  static constexpr double kDefaultMarkSizeCircle = 10;

  std::string id;
  std::string examId;
  int templateWidth = 0;
  int templateHeight = 0;
  // Centres of the four registration marks.
  Point regMarkTopLeft;
  Point regMarkTopRight;
  Point regMarkBottomLeft;
  Point regMarkBottomRight;
  // Carried and stored; no recognition step reads them.
  double regMarkSizeLarge = kDefaultMarkSizeLarge;
  double regMarkSizeSmall = kDefaultMarkSizeSmall;
  double regMarkSizeMedium = kDefaultMarkSizeMedium;
  double regMarkSizeCircle = kDefaultMarkSizeCircle;
  // Where the QR code is printed, as shares of the page. The code is searched in the
  // straightened page's top strip first; this region is read on the scan itself only
  // when the strip gives no code.
  Rect barcodeRegion;
  // In the order in which they are read.
  std::vector<AnswerSectionTemplate> sections;

  Json toJson() const;
  // The four mark sizes may be missing or null (defaults above); every other key is required.
  static PaperTemplate fromJson(const Json& json);
  bool operator==(const PaperTemplate&) const = default;
};

} // namespace veskar::model

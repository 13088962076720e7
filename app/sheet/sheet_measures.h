#pragma once

// Fixed measures of the printed answer sheet, in pixels of an A4 page at 150 dpi.
namespace veskar::sheet::measures {

inline constexpr double kPageWidth = 1240;
inline constexpr double kPageHeight = 1754;
inline constexpr double kTop = 238;     // usable band for sections
inline constexpr double kBottom = 1684; // end of the usable band
inline constexpr double kContentLeft = 98;
inline constexpr double kContentRight = 1142;
inline constexpr double kContentWidth = 1044;
inline constexpr double kTitleWidth = 28;
inline constexpr double kTitleXRtl = 1142;
inline constexpr double kTitleXLtr = 70;
inline constexpr double kRowPitch = 40;
inline constexpr double kBubblePitch = 40;
inline constexpr double kBubbleSize = 32;
inline constexpr double kNumberWidth = 36;
inline constexpr double kColumnGap = 44;
inline constexpr double kCentringWidth = 1100;
inline constexpr double kBlockPadding = 56;
inline constexpr double kSectionGap = 50;
inline constexpr double kEssayQuestionGap = 26;
inline constexpr double kCaptionBand = 26;
inline constexpr double kCaptionGap = 10;
inline constexpr double kGradeBubbleSize = 24;
inline constexpr double kGradeBubbleGap = 6;
inline constexpr double kFlagY = 168;
inline constexpr double kAbsentFlagX = 415;
inline constexpr double kCheaterFlagX = 330;
inline constexpr double kFlagSize = 32;
inline constexpr double kQrLeft = 102;
inline constexpr double kQrTop = 20;
inline constexpr double kQrSize = 160;
// Spreading of bubble sections on a page: largest step and the margin kept at the bottom.
inline constexpr double kMaxSpreadStep = 80;
inline constexpr double kSpreadMargin = 24;

} // namespace veskar::sheet::measures

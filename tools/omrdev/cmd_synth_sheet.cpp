// omrdev synth-sheet: a synthetic scanned answer sheet drawn with OpenCV from the
// sheet geometry (marks, bubble outlines, chosen fills, flags, grade strips and
// the student QR code), with the damage of a scan, so that recognition can be
// exercised without the painter.
#include "command.h"

#include "sheet/bubble_layout.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using veskar::sheet::BubbleLayout;
using veskar::sheet::BubbleLayoutResult;
using veskar::store::ExamCanvasConfig;

constexpr int kWidth = 1240;
constexpr int kHeight = 1754;

const char* const kUsage =
    "exam.json --fill SPEC --out page.png [--page N] [--student ID] [--rotate QUARTERS] [--skew DEGREES]\n"
    "      [--perspective PIXELS] [--blur SIGMA] [--noise SIGMA] [--seed N] [--jpeg QUALITY] [--mirror]\n"
    "    SPEC: 'none', 'key' (the content's answer key), or a comma-separated list of\n"
    "      <sectionId>-<questionIndex>:<option>[/KIND]   a question bubble\n"
    "      <sectionId>::grade::<number>::<row>:<value>[/KIND]   an essay grade bubble (value index)\n"
    "      absent | cheater[/KIND]   a flag bubble\n"
    "    KIND: full (default), partial=SHARE, light[=GREY], cross";

struct Fill {
  enum class Kind { full, partial, light, cross } kind = Kind::full;
  double share = 1;
  int grey = 120;
};

// Key "<sectionId>-<index>" -> option -> fill; grade strips "<id>::grade::<n>::<row>";
// "absent" / "cheater".
using FillMap = std::map<std::string, std::map<int, Fill>>;

std::string textOr(const Json& map, const char* key, const std::string& fallback) {
  const auto it = map.find(key);
  return it != map.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// exam.json is an exam record (content under "canvasConfig") or a bare content map.
ExamCanvasConfig readContent(const Json& file) {
  if (!file.is_object()) throw std::runtime_error("exam.json does not hold a map");
  const auto config = file.find("canvasConfig");
  const bool record = config != file.end() && config->is_object();
  const Json& map = record ? *config : file;
  double passingScore = 50;
  if (record && file.contains("passingScore") && file["passingScore"].is_number())
    passingScore = file["passingScore"].get<double>();
  return ExamCanvasConfig::fromContentMap(map, textOr(file, "id", ""), textOr(file, "name", ""),
                                          textOr(file, "courseName", ""), textOr(file, "className", ""),
                                          passingScore, record ? textOr(file, "language", "ar") : "ar");
}

Fill parseKind(const std::string& text) {
  Fill f;
  if (text.empty() || text == "full") return f;
  if (text == "cross") {
    f.kind = Fill::Kind::cross;
  } else if (text.rfind("partial=", 0) == 0) {
    f.kind = Fill::Kind::partial;
    f.share = std::stod(text.substr(8));
    if (!(f.share >= 0 && f.share <= 1)) throw std::runtime_error("partial share must lie in 0..1");
  } else if (text == "light" || text.rfind("light=", 0) == 0) {
    f.kind = Fill::Kind::light;
    if (text.size() > 6) f.grey = std::stoi(text.substr(6));
    if (f.grey < 0 || f.grey > 255) throw std::runtime_error("light grey must lie in 0..255");
  } else {
    throw std::runtime_error("unknown fill kind: " + text);
  }
  return f;
}

FillMap parseFills(const std::string& spec, const ExamCanvasConfig& content) {
  FillMap fills;
  if (spec == "none" || spec.empty()) return fills;
  if (spec == "key") {
    for (const auto& [key, option] : content.answerKey)
      fills[key][int(option)] = Fill{};
    return fills;
  }
  size_t start = 0;
  while (start <= spec.size()) {
    const size_t comma = std::min(spec.find(',', start), spec.size());
    std::string item = spec.substr(start, comma - start);
    start = comma + 1;
    if (item.empty()) continue;
    std::string kind;
    if (const size_t slash = item.find('/'); slash != std::string::npos) {
      kind = item.substr(slash + 1);
      item = item.substr(0, slash);
    }
    if (item == "absent" || item == "cheater") {
      fills[item][0] = parseKind(kind);
      continue;
    }
    const size_t colon = item.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= item.size())
      throw std::runtime_error("fill item needs <question>:<option>: " + item);
    fills[item.substr(0, colon)][std::stoi(item.substr(colon + 1))] = parseKind(kind);
  }
  return fills;
}

const Fill* findFill(const FillMap& fills, const std::string& key, int option) {
  const auto it = fills.find(key);
  if (it == fills.end()) return nullptr;
  const auto f = it->second.find(option);
  return f == it->second.end() ? nullptr : &f->second;
}

void drawBubble(cv::Mat& page, double cx, double cy, double diameter, const Fill* fill) {
  const cv::Point c(int(std::lround(cx)), int(std::lround(cy)));
  const int r = int(std::lround(diameter / 2));
  if (fill) {
    switch (fill->kind) {
    case Fill::Kind::full:
      cv::circle(page, c, r, cv::Scalar(20), cv::FILLED, cv::LINE_AA);
      break;
    case Fill::Kind::light:
      cv::circle(page, c, r - 1, cv::Scalar(fill->grey), cv::FILLED, cv::LINE_AA);
      break;
    case Fill::Kind::cross: {
      const int d = int(std::lround(r * 0.7));
      cv::line(page, c + cv::Point(-d, -d), c + cv::Point(d, d), cv::Scalar(20), std::max(2, r / 3),
               cv::LINE_AA);
      cv::line(page, c + cv::Point(-d, d), c + cv::Point(d, -d), cv::Scalar(20), std::max(2, r / 3),
               cv::LINE_AA);
      break;
    }
    case Fill::Kind::partial: {
      // The disc darkened from its bottom up to the given share of its area.
      const double target = fill->share * std::numbers::pi * r * r;
      double done = 0;
      for (int y = c.y + r; y >= c.y - r && done < target; --y) {
        const double dy = y - c.y;
        const int half = int(std::floor(std::sqrt(std::max(0.0, double(r) * r - dy * dy))));
        const int width = 2 * half + 1;
        const int take = int(std::min<double>(width, std::ceil((target - done))));
        cv::line(page, cv::Point(c.x - half, y), cv::Point(c.x - half + take - 1, y), cv::Scalar(20), 1);
        done += take;
      }
      break;
    }
    }
  }
  cv::circle(page, c, r - 1, cv::Scalar(0), 2, cv::LINE_AA);
}

void drawMarks(cv::Mat& page) {
  cv::rectangle(page, cv::Rect(15, 15, 30, 30), cv::Scalar(0), cv::FILLED);
  cv::rectangle(page, cv::Rect(1195, 15, 30, 30), cv::Scalar(0), cv::FILLED);
  cv::rectangle(page, cv::Rect(15, 1709, 30, 30), cv::Scalar(0), cv::FILLED);
  cv::circle(page, cv::Point(1210, 1724), 15, cv::Scalar(0), cv::FILLED, cv::LINE_AA);
}

void drawQr(cv::Mat& page, const std::string& text) {
  const auto qr = BubbleLayout::qrRectPx();
  const int side = int(qr.size) - 16;
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
  writer.setMargin(0).setEncoding(ZXing::CharacterSet::UTF8);
  const ZXing::BitMatrix bits = writer.encode(text, side, side);
  const int left = int(qr.left) + 8;
  const int top = int(qr.top) + 8;
  for (int y = 0; y < bits.height() && y < side; ++y)
    for (int x = 0; x < bits.width() && x < side; ++x)
      if (bits.get(x, y)) page.at<uint8_t>(top + y, left + x) = 0;
}

int drawSheet(cv::Mat& page, const ExamCanvasConfig& content, const FillMap& fills, int pageIndex,
              const std::string& student) {
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(content);
  int filled = 0;
  auto bubble = [&](double cx, double cy, double d, const Fill* f) {
    drawBubble(page, cx, cy, d, f);
    filled += f ? 1 : 0;
  };
  drawMarks(page);
  if (!student.empty()) drawQr(page, student);
  bubble(layout.absentFlag.centerX, layout.absentFlag.centerY, layout.absentFlag.size,
         findFill(fills, "absent", 0));
  bubble(layout.cheaterFlag.centerX, layout.cheaterFlag.centerY, layout.cheaterFlag.size,
         findFill(fills, "cheater", 0));
  for (const auto& section : layout.sectionsOnPage(pageIndex))
    for (const auto& column : section.columns)
      for (std::int64_t r = 0; r < column.rows; ++r) {
        const std::string key = section.sectionId + "-" + std::to_string(column.firstQuestionIndex + r);
        for (int k = 0; k < column.options; ++k)
          bubble(column.optionCenterX(k), column.rowCenterY(r), column.bubbleSize, findFill(fills, key, k));
      }
  for (const auto& block : layout.essaySectionsOnPage(pageIndex))
    for (const auto& question : block.questions)
      for (size_t row = 0; row < question.gradeRows.size(); ++row) {
        const auto& g = question.gradeRows[row];
        const std::string key =
            block.sectionId + "::grade::" + std::to_string(question.number) + "::" + std::to_string(row);
        for (size_t v = 0; v < g.values.size(); ++v)
          bubble(g.x + double(v) * (g.bubbleSize + 6) + g.bubbleSize / 2, g.y + g.bubbleSize / 2,
                 g.bubbleSize, findFill(fills, key, int(v)));
      }
  return filled;
}

struct Damage {
  int quarters = 0;
  double skew = 0;
  double perspective = 0;
  double blur = 0;
  double noise = 0;
  unsigned seed = 1;
  bool mirror = false;
};

cv::Mat damaged(const cv::Mat& sheet, const Damage& d) {
  cv::Mat page = sheet;
  if (d.mirror) cv::flip(page, page, 1);
  switch (((d.quarters % 4) + 4) % 4) {
  case 1:
    cv::rotate(page, page, cv::ROTATE_90_CLOCKWISE);
    break;
  case 2:
    cv::rotate(page, page, cv::ROTATE_180);
    break;
  case 3:
    cv::rotate(page, page, cv::ROTATE_90_COUNTERCLOCKWISE);
    break;
  default:
    break;
  }
  if (d.skew != 0 || d.perspective != 0) {
    // The scanner bed is larger than the sheet.
    const int margin = 60 + int(std::abs(d.perspective));
    cv::Mat bed;
    cv::copyMakeBorder(page, bed, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(255));
    page = bed;
  }
  if (d.skew != 0) {
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(page.cols / 2.0f, page.rows / 2.0f), d.skew, 1.0);
    cv::warpAffine(page, page, m, page.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  }
  if (d.perspective != 0) {
    const float w = float(page.cols);
    const float h = float(page.rows);
    const float p = float(d.perspective);
    const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const cv::Point2f to[4] = {{p, 0}, {w, p / 2}, {w - p / 2, h}, {0, h - p}};
    const cv::Mat m = cv::getPerspectiveTransform(from, to);
    cv::warpPerspective(page, page, m, page.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  }
  if (d.blur > 0) cv::GaussianBlur(page, page, cv::Size(0, 0), d.blur);
  if (d.noise > 0) {
    cv::Mat noise(page.size(), CV_16SC1);
    cv::RNG rng(d.seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, d.noise);
    cv::Mat wide;
    page.convertTo(wide, CV_16S);
    wide += noise;
    wide.convertTo(page, CV_8U);
  }
  return page;
}

int synthSheet(const omrdev::Args& args) {
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    std::cerr << "usage: omrdev synth-sheet " << kUsage << "\n";
    return 2;
  }
  std::string fillSpec = "none";
  std::string out;
  std::string student = "123456";
  int pageIndex = 0;
  std::optional<int> jpeg;
  Damage damage;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
      return args[++i];
    };
    if (a == "--fill")
      fillSpec = value();
    else if (a == "--out")
      out = value();
    else if (a == "--page")
      pageIndex = std::stoi(value());
    else if (a == "--student")
      student = value();
    else if (a == "--rotate")
      damage.quarters = std::stoi(value());
    else if (a == "--skew")
      damage.skew = std::stod(value());
    else if (a == "--perspective")
      damage.perspective = std::stod(value());
    else if (a == "--blur")
      damage.blur = std::stod(value());
    else if (a == "--noise")
      damage.noise = std::stod(value());
    else if (a == "--seed")
      damage.seed = unsigned(std::stoul(value()));
    else if (a == "--jpeg")
      jpeg = std::stoi(value());
    else if (a == "--mirror")
      damage.mirror = true;
    else {
      std::cerr << "unknown option: " << a << "\nusage: omrdev synth-sheet " << kUsage << "\n";
      return 2;
    }
  }
  if (out.empty()) {
    std::cerr << "synth-sheet: --out is required\n";
    return 2;
  }
  if (jpeg && (*jpeg < 0 || *jpeg > 100)) throw std::runtime_error("--jpeg takes a quality 0..100");
  if (std::abs(damage.perspective) > 400 || std::abs(damage.skew) > 45 || damage.blur > 50 ||
      damage.noise > 255)
    throw std::runtime_error(
        "damage out of range (perspective <= 400 px, skew <= 45 degrees, blur <= 50, noise <= 255)");

  const ExamCanvasConfig content = readContent(Json::parse(omrdev::readFile(args[0])));
  const FillMap fills = parseFills(fillSpec, content);
  cv::Mat sheet(kHeight, kWidth, CV_8UC1, cv::Scalar(255));
  const int filled = drawSheet(sheet, content, fills, pageIndex, student);
  cv::Mat page = damaged(sheet, damage);

  if (jpeg) {
    // Pass the page through JPEG at that quality; a .jpg output is written at it.
    std::vector<uint8_t> bytes;
    cv::imencode(".jpg", page, bytes, {cv::IMWRITE_JPEG_QUALITY, *jpeg});
    page = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
  }
  std::vector<int> params;
  if (jpeg) params = {cv::IMWRITE_JPEG_QUALITY, *jpeg};
  if (!cv::imwrite(out, page, params)) throw std::runtime_error("cannot write " + out);

  Json result;
  result["out"] = out;
  result["width"] = page.cols;
  result["height"] = page.rows;
  result["page"] = pageIndex;
  result["filledBubbles"] = filled;
  result["student"] = student;
  std::cout << result.dump(2) << "\n";
  return 0;
}

const omrdev::Registration synthSheetCommand("synth-sheet", kUsage, synthSheet);

} // namespace

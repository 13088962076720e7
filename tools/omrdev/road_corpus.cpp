#include "road_corpus.h"

#include "synthetic_scan.h"

#include "omr/layout/template_generator.h"
#include "sheet/bubble_layout.h"
#include "sheet/essay_key_marks.h"
#include "sheet/services/canvas_pdf_generator.h"
#include "sheet/services/omr_paper_widget.h"
#include "sheet/sheet_header_plan.h"
#include "sheet/sheet_student.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>

namespace omrdev::road {

namespace {

using veskar::model::ExamCanvasConfig;
using veskar::model::ExamSection;
using veskar::model::SectionType;
using veskar::model::Student;
using veskar::sheet::BubbleLayout;
using veskar::sheet::BubbleLayoutResult;
using veskar::sheet::FilledOptions;
using veskar::sheet::OmrHeaderLayer;
using veskar::sheet::OmrPaperWidget;

ExamSection roadCorpusSection(std::string id, SectionType type, std::string title, int start, int count,
                              int options, int columns) {
  ExamSection s;
  s.id = std::move(id);
  s.type = type;
  s.title = std::move(title);
  s.startNumber = start;
  s.count = count;
  s.options = options;
  s.columns = columns;
  return s;
}

// How the student's pencil (or the teacher's pen) meets one bubble.
enum class Mark { full, pencil, light, partial, cross, erased, dot };

const char* markName(Mark m) {
  switch (m) {
  case Mark::full:
    return "full";
  case Mark::pencil:
    return "pencil";
  case Mark::light:
    return "light";
  case Mark::partial:
    return "partial";
  case Mark::cross:
    return "cross";
  case Mark::erased:
    return "erased";
  case Mark::dot:
    return "dot";
  }
  return "";
}

struct BubbleMark {
  int option = 0;
  Mark mark = Mark::full;
};

// One question as drawn: the bubbles marked, the answer meant and how clear it is.
struct DrawnQuestion {
  std::string sectionId;
  int number = 0;
  std::vector<BubbleMark> marks;
  std::vector<std::string> expected; // labels; empty for blank, two for a double mark
  bool clear = true;
  // Marks beside a firm answer that a teacher reads past at a glance (an erased
  // first answer, a stray pencil dot), drawn after every other mark of the page
  // from a generator of their own.
  std::vector<BubbleMark> strays{};
};

// Marks are drawn on a white layer and multiplied into the page, so printed ink
// shows through pencil as it does on paper.
class MarkLayer {
public:
  MarkLayer(cv::Size size, double scale) : layer_(size, CV_8UC1, cv::Scalar(255)), scale_(scale) {}

  void draw(double cx, double cy, double diameter, Mark mark, std::mt19937& rng) {
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const double r = diameter / 2;
    const cv::Point2d c(cx + uniform(-0.8, 0.8), cy + uniform(-0.8, 0.8));
    switch (mark) {
    case Mark::full:
      ellipse(c, r * uniform(0.86, 1.0), r * uniform(0.86, 1.0), uniform(0, 180), int(uniform(15, 60)));
      break;
    case Mark::pencil:
      ellipse(c, r * uniform(0.85, 0.98), r * uniform(0.85, 0.98), uniform(0, 180), int(uniform(65, 100)));
      grain(c, r, 22, rng);
      break;
    case Mark::light:
      // Grey pencil, from a soft grey to a faint one.
      ellipse(c, r * uniform(0.85, 0.97), r * uniform(0.85, 0.97), uniform(0, 180), int(uniform(95, 165)));
      grain(c, r, 18, rng);
      break;
    case Mark::partial: {
      // The lower part of the disc, 40 to 80 % of its area.
      const double cut = c.y + r - 2 * r * segmentHeight(uniform(0.4, 0.8));
      cv::Mat disc(layer_.size(), CV_8UC1, cv::Scalar(0));
      cv::circle(disc, pt(c), len(r * 0.95), cv::Scalar(255), cv::FILLED, cv::LINE_AA, kShift);
      cv::rectangle(disc, cv::Point(0, 0), cv::Point(layer_.cols, int(std::lround(cut * scale_))),
                    cv::Scalar(0), cv::FILLED);
      layer_.setTo(cv::Scalar(int(uniform(20, 60))), disc);
      break;
    }
    case Mark::cross: {
      const double d = r * uniform(0.6, 0.8);
      const int grey = int(uniform(20, 60));
      const int thick = std::max(1, int(std::lround(uniform(2.0, 3.5) * scale_)));
      cv::line(layer_, pt({c.x - d, c.y - d}), pt({c.x + d, c.y + d}), cv::Scalar(grey), thick, cv::LINE_AA,
               kShift);
      cv::line(layer_, pt({c.x - d, c.y + d}), pt({c.x + d, c.y - d}), cv::Scalar(grey), thick, cv::LINE_AA,
               kShift);
      break;
    }
    case Mark::erased: {
      // What an eraser leaves: a grey ghost of the fill and a smudge beyond the bubble.
      cv::Mat smudge(layer_.size(), CV_8UC1, cv::Scalar(255));
      const cv::Point2d s(c.x + uniform(-6, 6), c.y + uniform(-4, 4));
      cv::ellipse(smudge, pt(s), cv::Size(len(r * uniform(1.2, 1.7)), len(r * uniform(0.8, 1.2))),
                  uniform(0, 180), 0, 360, cv::Scalar(int(uniform(205, 235))), cv::FILLED, cv::LINE_AA,
                  kShift);
      cv::circle(smudge, pt(c), len(r * 0.9), cv::Scalar(int(uniform(185, 215))), cv::FILLED, cv::LINE_AA,
                 kShift);
      cv::GaussianBlur(smudge, smudge, cv::Size(0, 0), 2.5 * scale_);
      cv::min(layer_, smudge, layer_);
      break;
    }
    case Mark::dot: {
      // A pencil tapped on the bubble: a small dark dot off its centre.
      const double angle = uniform(0, 2 * std::numbers::pi);
      const double off = r * uniform(0, 0.4);
      const cv::Point2d d(c.x + off * std::cos(angle), c.y + off * std::sin(angle));
      ellipse(d, r * uniform(0.25, 0.45), r * uniform(0.2, 0.4), uniform(0, 180), int(uniform(50, 120)));
      break;
    }
    }
  }

  // The page darkened by the layer (page * layer / 255).
  void applyTo(cv::Mat& page) const { cv::multiply(page, layer_, page, 1.0 / 255); }

private:
  static constexpr int kShift = 4;

  // The height (share of the diameter) of the lower segment of a disc holding
  // `area` (share of the disc's area).
  static double segmentHeight(double area) {
    double lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
      const double h = (lo + hi) / 2;
      const double d = 1 - 2 * h; // the cut's distance from the centre, radius 1
      const double segment = (std::acos(d) - d * std::sqrt(1 - d * d)) / std::numbers::pi;
      (segment < area ? lo : hi) = h;
    }
    return (lo + hi) / 2;
  }
  cv::Point pt(cv::Point2d p) const {
    return cv::Point(int(std::lround(p.x * scale_ * 16)), int(std::lround(p.y * scale_ * 16)));
  }
  int len(double v) const { return int(std::lround(v * scale_ * 16)); }

  void ellipse(cv::Point2d c, double rx, double ry, double angle, int grey) {
    cv::ellipse(layer_, pt(c), cv::Size(len(rx), len(ry)), angle, 0, 360, cv::Scalar(grey), cv::FILLED,
                cv::LINE_AA, kShift);
  }

  // Graphite is not even: lighten and darken the disc at random.
  void grain(cv::Point2d c, double r, double amount, std::mt19937& rng) {
    const cv::Rect box(int((c.x - r) * scale_), int((c.y - r) * scale_), int(2 * r * scale_) + 2,
                       int(2 * r * scale_) + 2);
    const cv::Rect inside = box & cv::Rect(0, 0, layer_.cols, layer_.rows);
    if (inside.empty()) return;
    cv::Mat roi = layer_(inside);
    cv::Mat noise(roi.size(), CV_16SC1);
    cv::RNG cvRng(rng());
    cvRng.fill(noise, cv::RNG::NORMAL, 0, amount);
    cv::Mat wide;
    roi.convertTo(wide, CV_16S);
    cv::Mat mask = roi < 250;
    cv::add(wide, noise, wide, mask);
    wide.convertTo(roi, CV_8U);
  }

  cv::Mat layer_;
  double scale_;
};

// The sheet of one page painted by the sheet painter at `dpi`, grey.
cv::Mat paintSheet(const ExamCanvasConfig& content, double dpi, std::optional<FilledOptions> filled,
                   bool essayKey) {
  const double scale = dpi / 150;
  QImage image(QSize(int(std::lround(1240 * scale)), int(std::lround(1754 * scale))), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    OmrPaperWidget(content, 0, OmrHeaderLayer::full, std::move(filled), essayKey).paint(painter);
  }
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                 size_t(grey.bytesPerLine()))
      .clone();
}

cv::Mat fromQImage(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                 size_t(grey.bytesPerLine()))
      .clone();
}

std::string labelOf(const ExamSection& s, const std::string& language, int option) {
  return BubbleLayout::optionLabelsFor(s, language).at(size_t(option));
}

const ExamSection& sectionById(const ExamCanvasConfig& exam, const std::string& id) {
  for (const ExamSection& s : exam.sections)
    if (s.id == id) return s;
  throw std::runtime_error("no section " + id);
}

// Where every bubble of page 1 is: question key -> option -> (centre, diameter).
struct BubbleSpot {
  double cx = 0, cy = 0, diameter = 0;
};
using BubbleSpots = std::map<std::string, std::map<int, BubbleSpot>>;

BubbleSpots spotsOf(const ExamCanvasConfig& exam) {
  BubbleSpots spots;
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(exam);
  for (const auto& s : layout.sectionsOnPage(0))
    for (const auto& column : s.columns)
      for (std::int64_t r = 0; r < column.rows; ++r)
        for (int k = 0; k < column.options; ++k)
          spots[s.sectionId + "-" + std::to_string(column.firstQuestionIndex + r)][k] =
              BubbleSpot{column.optionCenterX(k), column.rowCenterY(r), column.bubbleSize};
  for (const auto& block : layout.essaySectionsOnPage(0))
    for (const auto& q : block.questions)
      for (size_t row = 0; row < q.gradeRows.size(); ++row) {
        const auto& g = q.gradeRows[row];
        const std::string key =
            block.sectionId + "::grade::" + std::to_string(q.number) + "::" + std::to_string(row);
        for (size_t v = 0; v < g.values.size(); ++v)
          spots[key][int(v)] = BubbleSpot{g.x + double(v) * (g.bubbleSize + 6) + g.bubbleSize / 2,
                                          g.y + g.bubbleSize / 2, g.bubbleSize};
      }
  spots["flag_absent"][0] = {layout.absentFlag.centerX, layout.absentFlag.centerY, layout.absentFlag.size};
  spots["flag_cheater"][0] = {layout.cheaterFlag.centerX, layout.cheaterFlag.centerY,
                              layout.cheaterFlag.size};
  return spots;
}

// The student's answers: a question answered in 9 of 10 cases, mostly with a clear
// mark, `unclear` of them with one that a teacher would look at twice.
std::vector<DrawnQuestion> studentAnswers(const ExamCanvasConfig& exam, std::mt19937& rng, double unclear,
                                          bool absent, std::mt19937& strayRng, double strayShare) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string& language = exam.paperSettings.language;
  std::vector<DrawnQuestion> out;
  for (const ExamSection& s : exam.sections) {
    if (s.type == SectionType::essay) continue;
    for (int i = 0; i < int(s.count); ++i) {
      DrawnQuestion q;
      q.sectionId = s.id;
      q.number = int(s.startNumber) + i;
      const int options = int(s.options);
      if (absent || uniform(0, 1) < 0.1) {
        if (!absent && uniform(0, 1) < unclear * 0.3) {
          // A mark rubbed out and nothing put in its place.
          q.marks.push_back({integer(0, options - 1), Mark::erased});
          q.clear = false;
        }
        out.push_back(q);
        continue;
      }
      const int option = integer(0, options - 1);
      int other = integer(0, options - 2);
      if (other >= option) ++other;
      const double kind = uniform(0, 1);
      if (kind < unclear) {
        q.clear = false;
        const double which = uniform(0, 1);
        if (which < 0.25)
          q.marks.push_back({option, Mark::light});
        else if (which < 0.45)
          q.marks.push_back({option, Mark::partial});
        else if (which < 0.6)
          q.marks.push_back({option, Mark::cross});
        else {
          // Changed mind: the first answer rubbed out, the second filled in. A
          // teacher reads the firm mark at a glance.
          q.marks.push_back({other, Mark::erased});
          q.marks.push_back({option, uniform(0, 1) < 0.5 ? Mark::full : Mark::pencil});
          q.clear = true;
        }
        q.expected.push_back(labelOf(s, language, option));
      } else if (kind < unclear + 0.02) {
        // Two answers, both clearly filled: clearly two.
        q.marks.push_back({option, Mark::full});
        q.marks.push_back({other, Mark::full});
        q.expected.push_back(labelOf(s, language, std::min(option, other)));
        q.expected.push_back(labelOf(s, language, std::max(option, other)));
      } else {
        q.marks.push_back({option, uniform(0, 1) < 0.75 ? Mark::full : Mark::pencil});
        q.expected.push_back(labelOf(s, language, option));
        // Beside some firm answers: a rubbed-out first answer, or a stray dot.
        const double stray = std::uniform_real_distribution<double>(0, 1)(strayRng);
        if (stray < strayShare) {
          int beside = std::uniform_int_distribution<int>(0, options - 2)(strayRng);
          if (beside >= option) ++beside;
          q.strays.push_back({beside, stray < strayShare / 2 ? Mark::erased : Mark::dot});
        }
      }
      out.push_back(q);
    }
  }
  return out;
}

// The teacher's grades in the essay strips (pen, clear) and the flag bubbles.
std::vector<DrawnQuestion> teacherMarks(const ExamCanvasConfig& exam, std::mt19937& rng, bool absent,
                                        bool key) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  std::vector<DrawnQuestion> out;
  const BubbleLayoutResult layout = BubbleLayout::layoutFor(exam);
  for (const auto& block : layout.essaySectionsOnPage(0)) {
    const ExamSection& s = sectionById(exam, block.sectionId);
    for (const auto& q : block.questions)
      for (size_t row = 0; row < q.gradeRows.size(); ++row) {
        const auto& g = q.gradeRows[row];
        DrawnQuestion d;
        d.sectionId = block.sectionId + "::grade::" + std::to_string(q.number) + "::" + std::to_string(row);
        d.number = int(q.number);
        std::optional<size_t> bubble;
        if (key) {
          // The key sheet's own marks, painted by the painter.
          bubble = veskar::sheet::keyBubbleIndex(g, s.essayKeyGradeFor(q.index), s.essayMaxGradeFor(q.index));
        } else if (!absent && (!g.isFraction || uniform(0, 1) < 0.4)) {
          bubble = size_t(std::uniform_int_distribution<int>(0, int(g.values.size()) - 1)(rng));
          d.marks.push_back({int(*bubble), Mark::full});
        }
        if (bubble) d.expected.push_back(veskar::omr::TemplateGenerator::gradeValueLabel(g.values[*bubble]));
        out.push_back(d);
      }
  }
  DrawnQuestion a{"flag_absent", -1, {}, {}, true};
  if (absent) {
    a.marks.push_back({0, Mark::full});
    a.expected.push_back("X");
  }
  out.push_back(a);
  out.push_back(DrawnQuestion{"flag_cheater", -2, {}, {}, true});
  return out;
}

// The key sheet's answers: the painter fills the key.
std::vector<DrawnQuestion> keyAnswers(const ExamCanvasConfig& exam) {
  std::vector<DrawnQuestion> out;
  for (const ExamSection& s : exam.sections) {
    if (s.type == SectionType::essay) continue;
    for (int i = 0; i < int(s.count); ++i) {
      DrawnQuestion q;
      q.sectionId = s.id;
      q.number = int(s.startNumber) + i;
      if (const auto it = exam.answerKey.find(s.id + "-" + std::to_string(i)); it != exam.answerKey.end())
        q.expected.push_back(labelOf(s, exam.paperSettings.language, int(it->second)));
      out.push_back(q);
    }
  }
  return out;
}

Json questionsJson(const std::vector<DrawnQuestion>& questions) {
  Json list = Json::array();
  for (const DrawnQuestion& q : questions) {
    Json marks = Json::array();
    for (const BubbleMark& m : q.marks)
      marks.push_back(std::to_string(m.option) + ":" + markName(m.mark));
    for (const BubbleMark& m : q.strays)
      marks.push_back(std::to_string(m.option) + ":" + markName(m.mark));
    list.push_back(Json{{"sectionId", q.sectionId},
                        {"number", q.number},
                        {"expected", q.expected},
                        {"clarity", q.clear ? "clear" : "unclear"},
                        {"marks", marks}});
  }
  return list;
}

// The damage of one scan, drawn from the page's own generator.
struct Scan {
  double dpi = 150;
  std::optional<int> jpeg;
  ScanDamage damage;
  double lighting = 0; // darkening of one side, 0..1
  int missingCorner = -1;

  Json toJson() const {
    return Json{{"dpi", dpi},
                {"format", jpeg ? "jpeg " + std::to_string(*jpeg) : std::string("png")},
                {"quarterTurns", damage.quarters},
                {"skewDegrees", damage.skew},
                {"perspectivePx", damage.perspective},
                {"blur", damage.blur},
                {"noise", damage.noise},
                {"lighting", lighting},
                {"mirrored", damage.mirror},
                {"bed", damage.bed},
                {"missingCorner", missingCorner}};
  }
};

Scan drawPoorScan(std::mt19937& rng) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double p) { return uniform(0, 1) < p; };
  Scan s;
  s.dpi = std::round(uniform(120, 300));
  if (chance(0.85)) s.jpeg = int(uniform(35, 70));
  s.damage.seed = rng();
  s.damage.quarters = chance(0.35) ? std::uniform_int_distribution<int>(1, 3)(rng) : 0;
  s.damage.skew = uniform(-3, 3);
  s.damage.perspective = chance(0.6) ? uniform(0, 0.02) * 1240 * s.dpi / 150 : 0;
  s.damage.blur = chance(0.7) ? uniform(0.3, 1.3) * s.dpi / 150 : 0;
  s.damage.noise = chance(0.7) ? uniform(3, 10) : 0;
  s.damage.bed = int(uniform(110, 200));
  s.lighting = chance(0.7) ? uniform(0.05, 0.25) : 0;
  return s;
}

Scan drawScan(std::mt19937& rng, ScanProfile profile) {
  if (profile == ScanProfile::poor) return drawPoorScan(rng);
  const int level = profile == ScanProfile::gentle ? 0 : 1;
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto chance = [&](double p) { return uniform(0, 1) < p; };
  Scan s;
  static constexpr double kDpis[] = {150, 200, 300};
  s.dpi = level == 0 ? kDpis[chance(0.3) ? 1 : 0] : kDpis[std::uniform_int_distribution<int>(0, 2)(rng)];
  if (!chance(0.3)) s.jpeg = int(uniform(40, 90));
  s.damage.seed = rng();
  s.damage.quarters = level > 0 && chance(0.2) ? std::uniform_int_distribution<int>(1, 3)(rng) : 0;
  s.damage.skew = uniform(-2.5, 2.5);
  s.damage.perspective = chance(0.4) ? uniform(0, 0.012) * 1240 * s.dpi / 150 : 0;
  s.damage.blur = chance(0.4) ? uniform(0.3, 0.9) * s.dpi / 150 : 0;
  s.damage.noise = chance(0.5) ? uniform(2, 8) : 0;
  s.lighting = chance(0.4) ? uniform(0.05, 0.3) : 0;
  return s;
}

// Uneven lighting of the scanner lamp: one side of the page darker than the other.
void unevenLight(cv::Mat& page, double amount, unsigned seed) {
  if (amount <= 0) return;
  std::mt19937 rng(seed);
  const double angle = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(rng);
  const double ux = std::cos(angle), uy = std::sin(angle);
  cv::Mat gain(page.size(), CV_32FC1);
  const double w = page.cols, h = page.rows;
  for (int y = 0; y < page.rows; ++y) {
    float* row = gain.ptr<float>(y);
    for (int x = 0; x < page.cols; ++x) {
      const double t = ((x / w - 0.5) * ux + (y / h - 0.5) * uy) + 0.5; // about 0..1 across the page
      row[x] = float(1.0 - amount * std::clamp(t, 0.0, 1.0));
    }
  }
  cv::Mat f;
  page.convertTo(f, CV_32F);
  f = f.mul(gain);
  f.convertTo(page, CV_8U);
}

// A corner torn or folded away, taking its registration mark with it.
void tearCorner(cv::Mat& sheet, int corner, double scale) {
  const int side = int(std::lround(70 * scale));
  const int x = corner % 2 == 0 ? 0 : sheet.cols - side;
  const int y = corner < 2 ? 0 : sheet.rows - side;
  sheet(cv::Rect(x, y, side, side)).setTo(cv::Scalar(255));
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The page as scanned: marks drawn over the printed sheet, then the scan's damage.
std::vector<uint8_t> scanPage(cv::Mat sheet, const std::vector<DrawnQuestion>& questions,
                              const BubbleSpots& spots, const Scan& scan, std::mt19937& rng) {
  const double scale = double(sheet.cols) / 1240;
  MarkLayer layer(sheet.size(), scale);
  auto spotOf = [&](const DrawnQuestion& q, int option) -> const BubbleSpot& {
    const auto it = spots.find(q.sectionId);
    if (it == spots.end()) throw std::runtime_error("no bubbles for " + q.sectionId);
    return it->second.at(option);
  };
  for (const DrawnQuestion& q : questions) {
    for (const BubbleMark& m : q.marks) {
      const BubbleSpot& b = spotOf(q, m.option);
      layer.draw(b.cx, b.cy, b.diameter, m.mark, rng);
    }
  }
  std::mt19937 strayRng(scan.damage.seed ^ 0x5bd1e995u);
  for (const DrawnQuestion& q : questions)
    for (const BubbleMark& m : q.strays) {
      const BubbleSpot& b = spotOf(q, m.option);
      layer.draw(b.cx, b.cy, b.diameter, m.mark, strayRng);
    }
  layer.applyTo(sheet);
  if (scan.missingCorner >= 0) tearCorner(sheet, scan.missingCorner, scale);
  cv::Mat page = scanned(sheet, scan.damage);
  unevenLight(page, scan.lighting, scan.damage.seed + 7);
  return encodePage(page, scan.jpeg);
}

// Bubble questions are stored by their 0-based index in the spots map.
std::vector<DrawnQuestion> spotKeyed(const ExamCanvasConfig& exam, std::vector<DrawnQuestion> questions) {
  for (DrawnQuestion& q : questions) {
    if (q.sectionId.find("::") != std::string::npos || q.sectionId.rfind("flag_", 0) == 0) continue;
    const ExamSection& s = sectionById(exam, q.sectionId);
    q.sectionId = s.id + "-" + std::to_string(q.number - s.startNumber);
  }
  return questions;
}

std::vector<uint8_t> drawPage(const ExamCanvasConfig& exam, cv::Mat sheet,
                              const std::vector<DrawnQuestion>& questions, const Scan& scan,
                              std::mt19937& rng) {
  return scanPage(std::move(sheet), spotKeyed(exam, questions), spotsOf(exam), scan, rng);
}

std::string barcodeOf(const Student& s) {
  return s.scanBarcode();
}

ExamCanvasConfig studentContent(const ExamCanvasConfig& exam, const Student& student) {
  veskar::sheet::SheetStudent who;
  who.name = student.name;
  who.barcode = barcodeOf(student);
  who.classLabel = "الثالث المتوسط — شعبة ب";
  return who.applyTo(exam);
}

// The students' PDF of the given students, rasterised page by page at `dpi` with QtPdf.
class StudentsPdf {
public:
  StudentsPdf(const ExamCanvasConfig& exam, const std::vector<Student>& students) {
    if (students.empty()) return;
    std::vector<ExamCanvasConfig> contents;
    for (const Student& s : students)
      contents.push_back(studentContent(exam, s));
    ExamCanvasConfig base = exam;
    base.answerKey = {};
    const auto pdf = veskar::sheet::CanvasPdfGenerator().generateStudentsBatchPdf(
        base, [] { return false; }, [](int, int) {}, contents);
    if (!pdf) throw std::runtime_error("the students' PDF has no page");
    bytes_ = *pdf;
    buffer_.setData(bytes_);
    buffer_.open(QIODevice::ReadOnly);
    document_.load(&buffer_);
    if (document_.status() != QPdfDocument::Status::Ready)
      throw std::runtime_error("cannot read the students' PDF");
  }

  cv::Mat page(int index, double dpi) {
    const QSize size(int(std::lround(1240 * dpi / 150)), int(std::lround(1754 * dpi / 150)));
    QImage image = document_.render(index, size);
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
      QPainter p(&flat);
      p.drawImage(0, 0, image);
    }
    return fromQImage(flat);
  }

private:
  QByteArray bytes_;
  QBuffer buffer_;
  QPdfDocument document_;
};

Json studentJson(const Student& s) {
  return s.toJson();
}

} // namespace

const char* profileName(ScanProfile profile) {
  switch (profile) {
  case ScanProfile::gentle:
    return "gentle";
  case ScanProfile::office:
    return "office";
  case ScanProfile::poor:
    return "poor";
  }
  return "";
}

std::optional<ScanProfile> profileNamed(const std::string& name) {
  for (ScanProfile p : {ScanProfile::gentle, ScanProfile::office, ScanProfile::poor})
    if (name == profileName(p)) return p;
  return std::nullopt;
}

const ExamCanvasConfig& roadExam() {
  static const ExamCanvasConfig exam = [] {
    ExamCanvasConfig c = ExamCanvasConfig::blank("ar");
    c.examId = "5b0c6f4e-8d7a-4c1e-9a53-2f6e1d0b7c01";
    c.examName = "اختبار العلوم — الفترة الثانية";
    c.paperSettings.language = "ar";
    c.paperSettings.schoolName = "مدرسة الأمل المتوسطة";
    c.sections = {
        roadCorpusSection("mcq", SectionType::mcq, "القسم الأول: اختيار من متعدد", 1, 20, 4, 4),
        roadCorpusSection("tf", SectionType::trueFalse, "القسم الثاني: صواب أو خطأ", 21, 10, 2, 2),
        roadCorpusSection("match", SectionType::matching, "القسم الثالث: المزاوجة", 31, 6, 6, 1),
        roadCorpusSection("essay", SectionType::essay, "القسم الرابع: أسئلة مقالية", 37, 2, 0, 1),
    };
    ExamSection& essay = c.sections[3];
    essay.essayAnswerType = "lines";
    essay.essayIntegerCount = 5;
    essay.essayDecimalCount = 3;
    essay.essayMaxMark = 5;
    essay.essayConfig =
        Json{{"lineCount", 2},
             {"questions",
              {{"0", {{"questionText", "اشرح دورة الماء في الطبيعة."}, {"keyGrade", 4}}},
               {"1", {{"questionText", "قارن بين الخلية النباتية والحيوانية."}, {"keyGrade", 2.5}}}}}};
    std::mt19937 rng(2026);
    for (const ExamSection& s : c.sections) {
      if (s.type == SectionType::essay) continue;
      for (int i = 0; i < int(s.count); ++i)
        c.answerKey[s.id + "-" + std::to_string(i)] =
            std::uniform_int_distribution<int>(0, int(s.options) - 1)(rng);
    }
    c.sectionGrades = {{"mcq", 20}, {"tf", 5}, {"match", 6}};
    c.totalGrade = 41;
    if (BubbleLayout::layoutFor(c).pageCount() != 1) throw std::logic_error("the corpus exam needs one page");
    return c;
  }();
  return exam;
}

const ExamCanvasConfig& foreignExam() {
  static const ExamCanvasConfig exam = [] {
    ExamCanvasConfig c = ExamCanvasConfig::blank("en");
    c.examId = "e7f1d2c3-0a4b-4d5e-8f60-7a8b9c0d1e2f";
    c.examName = "Physics quiz";
    c.paperSettings.language = "en";
    c.sections = {roadCorpusSection("phy-mcq", SectionType::mcq, "Part A", 1, 15, 5, 1),
                  roadCorpusSection("phy-tf", SectionType::trueFalse, "Part B", 16, 8, 2, 1)};
    std::mt19937 rng(77);
    for (const ExamSection& s : c.sections)
      for (int i = 0; i < int(s.count); ++i)
        c.answerKey[s.id + "-" + std::to_string(i)] =
            std::uniform_int_distribution<int>(0, int(s.options) - 1)(rng);
    if (BubbleLayout::layoutFor(c).pageCount() != 1)
      throw std::logic_error("the foreign exam needs one page");
    return c;
  }();
  return exam;
}

std::vector<Student> roadStudents(int count, unsigned seed) {
  static const char* kFirst[] = {"أحمد", "فاطمة",    "يوسف", "مريم", "خالد",
                                 "نورة", "عبد الله", "سارة", "عمر",  "ليلى"};
  static const char* kLast[] = {"العتيبي", "الحربي", "القحطاني", "الزهراني", "الشمري", "الدوسري", "المطيري"};
  std::mt19937 rng(seed * 7919u + 13);
  std::vector<Student> students;
  std::set<std::string> numbers;
  for (int i = 0; i < count; ++i) {
    Student s;
    s.id = "road-school_" + std::to_string(100000 + i);
    s.nodeId = "road-school_class-3b";
    s.name = std::string(kFirst[rng() % 10]) + " " + kFirst[rng() % 10] + " " + kLast[rng() % 7];
    s.sortOrder = i;
    if (i % 7 == 3) {
      s.scanCode = "S-" + std::to_string(i + 1);
    } else {
      std::string number;
      do
        number = std::to_string(std::uniform_int_distribution<int>(40000000, 49999999)(rng));
      while (!numbers.insert(number).second);
      s.academicNumber = number;
    }
    students.push_back(std::move(s));
  }
  return students;
}

std::vector<Student> rosterOf(const Json& truth) {
  std::vector<Student> roster;
  for (const Json& s : truth.at("students"))
    roster.push_back(Student::fromJson(s));
  return roster;
}

Json writeCorpus(const std::filesystem::path& folder, const CorpusOptions& options,
                 const std::function<void(int, int)>& onPage) {
  std::filesystem::create_directories(folder);
  const ExamCanvasConfig& exam = roadExam();
  const std::vector<Student> students = roadStudents(options.students, options.seed);

  Json truth{{"seed", options.seed},
             {"profile", profileName(options.profile)},
             {"exam", exam.examId},
             {"students", Json::array()},
             {"folders", Json::array()}};
  for (const Student& s : students)
    truth["students"].push_back(studentJson(s));

  // Students whose page goes through the students' PDF.
  std::vector<Student> viaPdf;
  std::map<int, int> pdfPage; // student index -> page of the PDF
  if (options.pdfEvery > 0)
    for (int i = 0; i < int(students.size()); i += options.pdfEvery) {
      pdfPage[i] = int(viaPdf.size());
      viaPdf.push_back(students[size_t(i)]);
    }
  StudentsPdf pdf(exam, viaPdf);

  const int total = int(students.size()) + (options.specialPages ? 6 : 0);
  int done = 0;
  auto progress = [&] {
    ++done;
    if (onPage) onPage(done, total);
  };

  Json pages = Json::array();
  // The mirrored page and the page missing a corner: two students chosen by the seed.
  std::mt19937 pick(options.seed * 31u + 5);
  const int mirrored = options.specialPages && !students.empty() ? int(pick() % students.size()) : -1;
  int torn = options.specialPages && students.size() > 1 ? int(pick() % students.size()) : -1;
  if (torn >= 0 && torn == mirrored) torn = (torn + 1) % int(students.size());

  for (int i = 0; i < int(students.size()); ++i) {
    const Student& student = students[size_t(i)];
    std::mt19937 rng(options.seed * 1000003u + unsigned(i) * 7919u);
    Scan scan = drawScan(rng, options.profile);
    if (options.dpi) {
      scan.damage.perspective *= *options.dpi / scan.dpi;
      scan.damage.blur *= *options.dpi / scan.dpi;
      scan.dpi = *options.dpi;
    }
    if (options.jpeg) scan.jpeg = options.jpeg;
    if (options.fixturePages) {
      scan.damage.perspective *= 150 / scan.dpi;
      scan.damage.blur *= 150 / scan.dpi;
      scan.dpi = 150;
      scan.jpeg.reset();
      scan.damage.noise = 0;
    }
    if (i == mirrored) scan.damage.mirror = true;
    if (i == torn) scan.missingCorner = int(rng() % 4);
    const bool absent = i % 17 == 11;
    std::mt19937 strayRng(options.seed * 2654435761u + unsigned(i) * 40503u + 1);
    std::vector<DrawnQuestion> questions =
        studentAnswers(exam, rng, options.unclearShare, absent, strayRng, options.strayShare);
    for (DrawnQuestion& d : teacherMarks(exam, rng, absent, false))
      questions.push_back(std::move(d));

    const bool fromPdf = pdfPage.count(i) > 0;
    cv::Mat sheet = fromPdf ? pdf.page(pdfPage[i], scan.dpi)
                            : paintSheet(studentContent(exam, student), scan.dpi, std::nullopt, false);
    const std::string name = "scan_" +
                             std::string(i < 9     ? "000"
                                         : i < 99  ? "00"
                                         : i < 999 ? "0"
                                                   : "") +
                             std::to_string(i + 1) + (scan.jpeg ? ".jpg" : ".png");
    writeBytes(folder / name, drawPage(exam, sheet, questions, scan, rng));
    Json scanJson = scan.toJson();
    scanJson["source"] = fromPdf ? "studentsPdf" : "painter";
    pages.push_back(Json{{"file", name},
                         {"kind", "student"},
                         {"barcode", barcodeOf(student)},
                         {"studentId", student.id},
                         {"expectFailed", scan.missingCorner >= 0},
                         {"scan", scanJson},
                         {"questions", questionsJson(questions)}});
    progress();
  }

  if (options.specialPages) {
    // The key sheet, painted with the key filled in, scanned gently.
    std::mt19937 rng(options.seed * 17u + 1);
    ExamCanvasConfig keyContent = exam;
    keyContent.studentId = std::string(veskar::sheet::kKeySheetStudentId);
    Scan scan = drawScan(rng, ScanProfile::gentle);
    std::vector<DrawnQuestion> questions = keyAnswers(exam);
    for (DrawnQuestion& d : teacherMarks(exam, rng, false, true))
      questions.push_back(std::move(d));
    cv::Mat sheet =
        paintSheet(keyContent, scan.dpi, OmrPaperWidget::filledFromAnswerKey(exam.answerKey), true);
    const std::string name = std::string("scan_0000_key") + (scan.jpeg ? ".jpg" : ".png");
    writeBytes(folder / name, drawPage(exam, sheet, {}, scan, rng));
    pages.push_back(Json{{"file", name},
                         {"kind", "key"},
                         {"barcode", keyContent.studentId.value()},
                         {"studentId", nullptr},
                         {"expectFailed", false},
                         {"scan", scan.toJson()},
                         {"questions", questionsJson(questions)}});
    progress();

    // A file that is no image at all, named like one.
    const std::string junk = "scan_9999_notes.jpg";
    std::ofstream(folder / junk, std::ios::binary | std::ios::trunc) << "scanner log: paper jam on tray 2\n";
    pages.push_back(Json{{"file", junk},
                         {"kind", "notImage"},
                         {"barcode", nullptr},
                         {"studentId", nullptr},
                         {"expectFailed", true},
                         {"scan", nullptr},
                         {"questions", Json::array()}});
    progress();
  }
  truth["folders"].push_back(
      Json{{"path", "."}, {"examId", exam.examId}, {"expectSource", "examConfig"}, {"pages", pages}});

  if (options.specialPages) {
    // Another exam's key sheet among papers of this exam, in a folder of their own: the
    // papers are read with this exam's layout and the stray key sheet is only reported.
    const ExamCanvasConfig& other = foreignExam();
    const std::filesystem::path sub = folder / "foreign";
    std::filesystem::create_directories(sub);
    Json foreignPages = Json::array();
    std::mt19937 rng(options.seed * 23u + 3);
    {
      ExamCanvasConfig keyContent = other;
      keyContent.studentId = std::string(veskar::sheet::kKeySheetStudentId);
      Scan scan = drawScan(rng, ScanProfile::gentle);
      cv::Mat sheet =
          paintSheet(keyContent, scan.dpi, OmrPaperWidget::filledFromAnswerKey(other.answerKey), true);
      writeBytes(sub / "page_001.png", drawPage(other, sheet, {}, scan, rng));
      // Read with this exam's layout, only its flags stand where the truth knows them.
      std::vector<DrawnQuestion> questions;
      questions.push_back(DrawnQuestion{"flag_absent", -1, {}, {}, true});
      questions.push_back(DrawnQuestion{"flag_cheater", -2, {}, {}, true});
      foreignPages.push_back(Json{{"file", "page_001.png"},
                                  {"kind", "key"},
                                  {"barcode", "000000"},
                                  {"studentId", nullptr},
                                  {"expectFailed", false},
                                  {"scan", scan.toJson()},
                                  {"questions", questionsJson(questions)}});
      progress();
    }
    for (int i = 0; i < 3 && i < int(students.size()); ++i) {
      const Student& student = students[size_t(i)];
      Scan scan = drawScan(rng, options.profile);
      std::mt19937 strayRng(options.seed * 2246822519u + unsigned(i) * 40503u + 3);
      std::vector<DrawnQuestion> questions =
          studentAnswers(exam, rng, options.unclearShare, false, strayRng, options.strayShare);
      questions.push_back(DrawnQuestion{"flag_absent", -1, {}, {}, true});
      questions.push_back(DrawnQuestion{"flag_cheater", -2, {}, {}, true});
      cv::Mat sheet = paintSheet(studentContent(exam, student), scan.dpi, std::nullopt, false);
      const std::string name = "page_00" + std::to_string(i + 2) + (scan.jpeg ? ".jpg" : ".png");
      writeBytes(sub / name, drawPage(exam, sheet, questions, scan, rng));
      foreignPages.push_back(Json{{"file", name},
                                  {"kind", "student"},
                                  {"barcode", barcodeOf(student)},
                                  {"studentId", student.id},
                                  {"expectFailed", false},
                                  {"scan", scan.toJson()},
                                  {"questions", questionsJson(questions)}});
      progress();
    }
    truth["folders"].push_back(Json{{"path", "foreign"},
                                    {"examId", exam.examId},
                                    {"expectSource", "examConfig"},
                                    {"pages", foreignPages}});
  }

  std::ofstream(folder / "truth.json", std::ios::trunc) << truth.dump(1) << "\n";
  return truth;
}

} // namespace omrdev::road

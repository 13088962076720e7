// omrdev keyqr-scans: how long a key sheet's QR text may grow and still be read back
// from a scan. Exams of growing key QR text are printed by the program's painter at
// the resolutions schools scan at, damaged as a scanner does and read by the page
// pipeline; every scan either gives the key sheet's barcode or does not.
#include "command.h"
#include "exam_file.h"
#include "key_sheet_print.h"
#include "synthetic_scan.h"

#include "model/content/exam_canvas_config.h"
#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using veskar::model::ExamCanvasConfig;
using veskar::model::ExamSection;
using veskar::model::SectionType;
using veskar::sheet::KeyQrCodec;

const char* const kKeyQrScansUsage =
    "[--exam essays|name|sections|FILE.json]... [--dpi 200,250,300] [--shortest N] [--longest N]\n"
    "      [--name-step LETTERS] [--table] [--save-missed FOLDER]\n"
    "    essays: an exam of 20 choice questions and a growing essay section\n"
    "    name: 40 essay questions under a growing Arabic name\n"
    "    sections: choice, true/false and four essay sections of growing size\n"
    "    FILE.json: that exam under a growing Arabic name\n"
    "    every exam grows until its QR text passes --longest characters (1100 unless given); its\n"
    "      steps shorter than --shortest are not scanned; a name grows by --name-step letters a step\n"
    "      (8 unless given)\n"
    "    --save-missed writes every scan that was not read into FOLDER";

// The damage a scan may bring, one at a time and all together.
struct Damage {
  std::string name;
  omrdev::ScanDamage scan;
  std::optional<int> jpegQuality;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> all{
      {"clean", {}, std::nullopt},
      {"blur", {.blur = 0.6}, std::nullopt},
      {"noise", {.noise = 8}, std::nullopt},
      {"skew", {.skew = 0.3}, std::nullopt},
      {"jpeg", {}, 75},
      {"all", {.skew = -0.3, .blur = 0.6, .noise = 8}, 75},
  };
  return all;
}

ExamSection keyqrScansSection(std::string id, SectionType type, std::int64_t start, std::int64_t count,
                              std::int64_t options, std::int64_t columns) {
  ExamSection s;
  s.id = std::move(id);
  s.type = type;
  s.title = "القسم";
  s.startNumber = start;
  s.count = count;
  s.options = options;
  s.columns = columns;
  if (type == SectionType::essay) {
    s.essayAnswerType = "lines";
    s.essayIntegerCount = 2;
    s.essayDecimalCount = 1;
  }
  return s;
}

// Ids as the designer makes them: a UUID for the exam, a time in milliseconds per section.
ExamCanvasConfig keyqrScansExam(const std::string& name, std::vector<ExamSection> sections) {
  ExamCanvasConfig c;
  c.examId = "3f6c1a52-8e1d-4b7a-9c2e-5d4f6a7b8c9d";
  c.examName = name;
  c.sections = std::move(sections);
  std::int64_t number = 1;
  for (ExamSection& s : c.sections) {
    s.startNumber = number;
    number += s.count;
    if (s.type != SectionType::essay)
      for (std::int64_t q = 0; q < s.count; ++q)
        c.answerKey[s.id + "-" + std::to_string(q)] = static_cast<int>(q % s.options);
  }
  return c;
}

std::string arabicLetters(int count) {
  static const char* const kLetters[] = {"ا", "ل", "م", "ع", "ر", "ب", "ي", "ة", " "};
  std::string text;
  for (int i = 0; i < count; ++i)
    text += kLetters[i % 9];
  return text;
}

// The exams of one series, step by step; none once the series has ended.
using Series = std::function<std::optional<ExamCanvasConfig>(int step)>;

Series essaysSeries() {
  return [](int step) -> std::optional<ExamCanvasConfig> {
    const int essays = 10 + 3 * step;
    return keyqrScansExam("اختبار نهاية الفصل الأول في اللغة العربية",
                          {keyqrScansSection("1700000000001", SectionType::mcq, 0, 20, 4, 2),
                           keyqrScansSection("1700000000002", SectionType::essay, 0, essays, 0, 1)});
  };
}

Series nameSeries(ExamCanvasConfig exam, int lettersPerStep) {
  const std::string name = exam.examName;
  return [exam, name, lettersPerStep](int step) -> std::optional<ExamCanvasConfig> {
    ExamCanvasConfig c = exam;
    c.examName = name + arabicLetters(lettersPerStep * step);
    return c;
  };
}

Series sectionsSeries() {
  return [](int step) -> std::optional<ExamCanvasConfig> {
    const int perSection = 2 + step;
    std::vector<ExamSection> sections{
        keyqrScansSection("1700000000011", SectionType::mcq, 0, 30, 4, 3),
        keyqrScansSection("1700000000012", SectionType::trueFalse, 0, 10, 2, 2)};
    for (int i = 0; i < 4; ++i)
      sections.push_back(
          keyqrScansSection("17000000000" + std::to_string(20 + i), SectionType::essay, 0, perSection, 0, 1));
    return keyqrScansExam("الرياضيات - الصف الثالث", std::move(sections));
  };
}

// The names of the damages the key sheet of `exam`, printed at `dpi`, is not read back
// from; each such scan is written into `saveMissed` unless that is empty.
std::vector<std::string> missedScans(const ExamCanvasConfig& exam, omrdev::PrintedKeySheet& print, double dpi,
                                     const veskar::omr::PaperProcessor& processor, unsigned seed,
                                     const std::filesystem::path& saveMissed) {
  const veskar::model::PaperTemplate paperTemplate = veskar::omr::TemplateGenerator::generate(exam);
  const cv::Mat printed = print.at(dpi);
  std::vector<std::string> missed;
  for (const Damage& d : damages()) {
    omrdev::ScanDamage damage = d.scan;
    damage.seed = seed;
    const auto file = omrdev::encodePage(omrdev::scanned(printed, damage), d.jpegQuality);
    const auto result = processor.process(file, paperTemplate);
    if (result.detectedBarcode == KeyQrCodec::kKeySheetBarcode) continue;
    missed.push_back(std::to_string(int(dpi)) + "/" + d.name);
    if (!saveMissed.empty()) {
      const std::string name = std::to_string(KeyQrCodec::encodeKeyPayload(exam).size()) + "_" +
                               std::to_string(int(dpi)) + "_" + d.name + (d.jpegQuality ? ".jpg" : ".png");
      std::ofstream(saveMissed / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
  }
  return missed;
}

struct Row {
  std::size_t length = 0;
  std::vector<std::string> missed;
};

struct Lengths {
  std::size_t shortest = 0;
  std::size_t longest = 1100;
};

std::vector<Row> measureSeries(const Series& series, const std::vector<double>& dpis, Lengths lengths,
                               const std::filesystem::path& saveMissed) {
  const veskar::omr::PaperProcessor processor;
  std::vector<Row> rows;
  for (int step = 0;; ++step) {
    const std::optional<ExamCanvasConfig> exam = series(step);
    if (!exam) break;
    std::size_t length = 0;
    try {
      length = KeyQrCodec::encodeKeyPayload(*exam).size();
    } catch (const std::exception&) {
      break; // no sheet holds it
    }
    if (length > lengths.longest) break;
    if (length < lengths.shortest) continue;
    Row row{length, {}};
    omrdev::PrintedKeySheet print(*exam);
    for (double dpi : dpis) {
      const auto missed = missedScans(*exam, print, dpi, processor, unsigned(length), saveMissed);
      row.missed.insert(row.missed.end(), missed.begin(), missed.end());
    }
    std::cerr << "  " << length << " characters: " << row.missed.size() << " missed\n";
    rows.push_back(std::move(row));
  }
  return rows;
}

// The longest QR text of the rows up to which every scan of every row was read.
std::size_t longestAllRead(std::vector<Row> rows) {
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.length < b.length; });
  std::size_t longest = 0;
  for (const Row& r : rows) {
    if (!r.missed.empty()) break;
    longest = r.length;
  }
  return longest;
}

void printTable(const std::string& exam, const std::vector<Row>& rows, const std::vector<double>& dpis) {
  std::cout << "\n" << exam << "\n\n| characters |";
  for (double dpi : dpis)
    for (const Damage& d : damages())
      std::cout << " " << int(dpi) << " " << d.name << " |";
  std::cout << "\n|---|";
  for (std::size_t i = 0; i < dpis.size() * damages().size(); ++i)
    std::cout << "---|";
  std::cout << "\n";
  for (const Row& r : rows) {
    std::cout << "| " << r.length << " |";
    for (double dpi : dpis)
      for (const Damage& d : damages()) {
        const std::string name = std::to_string(int(dpi)) + "/" + d.name;
        const bool read = std::find(r.missed.begin(), r.missed.end(), name) == r.missed.end();
        std::cout << (read ? " ✓ |" : " ✗ |");
      }
    std::cout << "\n";
  }
}

std::vector<double> parseDpis(const std::string& list) {
  std::vector<double> dpis;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    const double dpi = std::stod(item);
    if (dpi < 75 || dpi > 600) throw std::runtime_error("dpi out of range: " + item);
    dpis.push_back(dpi);
  }
  return dpis;
}

int keyqrScans(const omrdev::Args& args) {
  std::vector<std::string> exams;
  std::vector<double> dpis{200, 250, 300};
  Lengths lengths;
  int nameStep = 8;
  bool table = false;
  std::filesystem::path saveMissed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--exam" && hasValue)
      exams.push_back(args[++i]);
    else if (args[i] == "--dpi" && hasValue)
      dpis = parseDpis(args[++i]);
    else if (args[i] == "--longest" && hasValue)
      lengths.longest = std::stoul(args[++i]);
    else if (args[i] == "--shortest" && hasValue)
      lengths.shortest = std::stoul(args[++i]);
    else if (args[i] == "--name-step" && hasValue)
      nameStep = std::max(1, std::stoi(args[++i]));
    else if (args[i] == "--save-missed" && hasValue)
      saveMissed = args[++i];
    else if (args[i] == "--table")
      table = true;
    else {
      std::cerr << "usage: omrdev keyqr-scans " << kKeyQrScansUsage << "\n";
      return 2;
    }
  }
  if (exams.empty()) exams = {"essays", "name", "sections"};
  if (!saveMissed.empty()) std::filesystem::create_directories(saveMissed);
  omrdev::ensureGuiApp();

  Json out;
  out["dpi"] = dpis;
  Json damageNames = Json::array();
  for (const Damage& d : damages())
    damageNames.push_back(d.name);
  out["damages"] = std::move(damageNames);
  out["exams"] = Json::array();
  std::vector<Row> everyRow;
  for (const std::string& name : exams) {
    Series series;
    if (name == "essays")
      series = essaysSeries();
    else if (name == "sections")
      series = sectionsSeries();
    else if (name == "name")
      series = nameSeries(
          keyqrScansExam("", {keyqrScansSection("1700000000001", SectionType::mcq, 0, 20, 4, 2),
                              keyqrScansSection("1700000000002", SectionType::essay, 0, 40, 0, 1)}),
          nameStep);
    else
      series = nameSeries(omrdev::readExamFile(name), nameStep);
    std::cerr << name << "\n";
    const std::vector<Row> rows = measureSeries(series, dpis, lengths, saveMissed);
    Json rowsJson = Json::array();
    for (const Row& r : rows)
      rowsJson.push_back({{"length", r.length}, {"missed", r.missed}});
    out["exams"].push_back({{"exam", name}, {"longestAllRead", longestAllRead(rows)}, {"rows", rowsJson}});
    if (table) printTable(name, rows, dpis);
    everyRow.insert(everyRow.end(), rows.begin(), rows.end());
  }
  out["longestAllRead"] = longestAllRead(everyRow);
  out["programLimit"] = KeyQrCodec::kLongestReadableText;
  if (table)
    std::cout << "\nevery scan read up to " << out["longestAllRead"] << " characters; the program warns past "
              << KeyQrCodec::kLongestReadableText << "\n";
  else
    std::cout << out.dump(2) << "\n";
  return 0;
}

const omrdev::Registration keyqrScansCommand("keyqr-scans", kKeyQrScansUsage, keyqrScans);

} // namespace

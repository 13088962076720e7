#include "command.h"

#include "sheet/bubble_layout.h"

#include <iostream>

namespace {

using Json = nlohmann::ordered_json;

std::string textOr(const Json& map, const char* key, const std::string& fallback) {
  const auto it = map.find(key);
  return it != map.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// exam.json is either an exam record (content under "canvasConfig", the record's own name,
// pass mark and language as fallbacks) or a bare content map.
veskar::store::ExamCanvasConfig readContent(const Json& file) {
  if (!file.is_object()) throw std::runtime_error("exam.json does not hold a map");
  const auto config = file.find("canvasConfig");
  const bool record = config != file.end() && config->is_object();
  const Json& map = record ? *config : file;
  double passingScore = 50;
  if (record && file.contains("passingScore") && file["passingScore"].is_number())
    passingScore = file["passingScore"].get<double>();
  return veskar::store::ExamCanvasConfig::fromContentMap(
      map, textOr(file, "id", ""), textOr(file, "name", ""), textOr(file, "courseName", ""),
      textOr(file, "className", ""), passingScore, record ? textOr(file, "language", "ar") : "ar");
}

int layout(const omrdev::Args& args) {
  if (args.size() != 1) {
    std::cerr << "usage: omrdev layout exam.json\n";
    return 2;
  }
  const veskar::store::ExamCanvasConfig content = readContent(Json::parse(omrdev::readFile(args[0])));
  using veskar::sheet::BubbleLayout;
  const veskar::sheet::BubbleLayoutResult result = BubbleLayout::layoutFor(content);
  const veskar::sheet::QrRect qr = BubbleLayout::qrRectPx();
  Json out;
  out["pageCount"] = result.pageCount();
  out["usagePercent"] = BubbleLayout::usagePercent(content);
  out["overflowsPage"] = BubbleLayout::overflowsPage(content);
  out["bubblesOnLaterPages"] = BubbleLayout::bubblesOnLaterPages(content);
  out["qrRect"] = Json{{"left", qr.left}, {"top", qr.top}, {"size", qr.size}};
  out["layout"] = result.toJson();
  std::cout << out.dump(2) << "\n";
  return 0;
}

const omrdev::Registration layoutCommand("layout", "exam.json", layout);

} // namespace

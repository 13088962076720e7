#include "command.h"
#include "exam_file.h"

#include "key_sheet_print.h"
#include "synthetic_scan.h"

#include "omr/layout/template_generator.h"
#include "omr/paper_processor.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <iostream>

namespace {

using Json = nlohmann::ordered_json;
using namespace veskar::sheet;

constexpr const char* kKeyQrLimitUsage = "exam.json [--dpi N]";

// Whether the key sheet of `content`, painted by the program at `dpi` and read by the
// page pipeline, is recognised as the key sheet.
bool keySheetReadsBack(const veskar::model::ExamCanvasConfig& content, int dpi) {
  const veskar::Bytes bytes = omrdev::encodePage(omrdev::PrintedKeySheet(content).at(dpi), std::nullopt);
  const auto result =
      veskar::omr::PaperProcessor().process(bytes, veskar::omr::TemplateGenerator::generate(content));
  return result.detectedBarcode == KeyQrCodec::kKeySheetBarcode;
}

// keyqr-limit exam.json [--dpi N]: lengthens the exam's name until its key sheet, printed
// and read back at N dpi (600 unless given), is no longer recognised, and prints the
// longest QR text that was.
int keyqrLimit(const omrdev::Args& args) {
  std::string examPath;
  int dpi = 600;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dpi" && i + 1 < args.size())
      dpi = std::stoi(args[++i]);
    else if (examPath.empty())
      examPath = args[i];
    else {
      std::cerr << "usage: omrdev keyqr-limit " << kKeyQrLimitUsage << "\n";
      return 2;
    }
  }
  if (examPath.empty() || dpi < 75 || dpi > 1200) {
    std::cerr << "usage: omrdev keyqr-limit " << kKeyQrLimitUsage << "\n";
    return 2;
  }
  omrdev::ensureGuiApp();
  const veskar::model::ExamCanvasConfig exam = omrdev::readExamFile(examPath);
  const auto named = [&](int extra) {
    veskar::model::ExamCanvasConfig c = exam;
    c.examName += std::string(static_cast<std::size_t>(extra), 'x');
    return c;
  };
  if (!keySheetReadsBack(named(0), dpi)) {
    std::cerr << "omrdev keyqr-limit: the exam's own key sheet does not read back\n";
    return 1;
  }
  // The name grows by whole characters; the QR text by about four thirds of them.
  int readable = 0, unreadable = 2048;
  if (keySheetReadsBack(named(unreadable), dpi)) {
    std::cerr << "omrdev keyqr-limit: still read with 2048 more letters\n";
    return 1;
  }
  while (unreadable - readable > 1) {
    const int middle = (readable + unreadable) / 2;
    (keySheetReadsBack(named(middle), dpi) ? readable : unreadable) = middle;
  }
  Json out{{"dpi", dpi},
           {"longestReadableText", KeyQrCodec::encodeKeyPayload(named(readable)).size()},
           {"shortestUnreadableText", KeyQrCodec::encodeKeyPayload(named(unreadable)).size()},
           {"programLimit", KeyQrCodec::kLongestReadableText}};
  std::cout << out.dump(2) << "\n";
  return 0;
}

const omrdev::Registration keyqrLimitCommand("keyqr-limit", kKeyQrLimitUsage, keyqrLimit);

} // namespace

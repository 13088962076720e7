#include "sheet/services/print_service.h"

#include "sheet/services/sheet_render_error.h"

#include "core/bidi.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>

namespace veskar::sheet {

std::string PrintService::jobNameFor(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string PrintService::unreadableForPrinting(const std::string& path) {
  return "تعذّر فتح الملف «" + mixedRun(jobNameFor(path)) + "» للطباعة";
}

bool PrintService::isPdfPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".pdf";
}

PrintOutcome PrintService::printFiles(const std::vector<std::string>& paths, const NonPdfAction& onNonPdf) {
  PrintOutcome outcome;
  std::vector<std::string> others;
  for (const std::string& path : paths) {
    if (!isPdfPath(path)) {
      others.push_back(path);
      continue;
    }
    const QString file = QString::fromStdString(path);
    if (!QFileInfo::exists(file)) {
      ++outcome.missing;
      continue;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw SheetRenderError(unreadableForPrinting(path));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) throw SheetRenderError(unreadableForPrinting(path));
    printer_.printPdf(bytes, QString::fromStdString(jobNameFor(path)));
    ++outcome.printed;
  }
  outcome.nonPdf = static_cast<int>(others.size());
  if (!others.empty()) onNonPdf(others);
  return outcome;
}

} // namespace veskar::sheet

// omrdev scan-folder: reads a folder of scanned sheets as the correction screen
// does (layout resolution, worker threads, scoring) and prints the session.
#include "command.h"
#include "exam_file.h"

#include "correction/services/scan_session_service.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>

#include <chrono>
#include <iostream>

namespace {

using Json = nlohmann::ordered_json;

Json sessionJson(const veskar::omr::ScanSession& session) {
  Json out = Json::object();
  out["folderPath"] = session.folderPath;
  out["template"] = session.paperTemplate.toJson();
  out["answerKey"] = session.answerKey ? session.answerKey->toJson() : Json();
  out["scoringConfig"] = session.scoringConfig ? session.scoringConfig->toJson() : Json();
  Json sections = Json::array();
  for (const auto& s : session.essayGradeSections)
    sections.push_back(
        Json{{"sectionId", s.sectionId}, {"startQuestion", s.startQuestion}, {"values", s.values}});
  out["essayGradeSections"] = sections;
  // Removed again when the command ends.
  out["previewDirectory"] = session.previewDirectory ? Json(*session.previewDirectory) : Json();
  Json papers = Json::array();
  for (const auto& p : session.papers) {
    Json paper = Json::object();
    paper["filePath"] = p.filePath;
    paper["fileName"] = p.fileName;
    paper["studentNumber"] = veskar::omr::studentNumberOf(p);
    paper["detection"] = p.detection.toJson();
    paper["scoring"] = p.scoring ? p.scoring->toJson() : Json();
    papers.push_back(paper);
  }
  out["papers"] = papers;
  return out;
}

int scanFolder(const omrdev::Args& args) {
  std::string folder, exam;
  int workers = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--exam" && i + 1 < args.size())
      exam = args[++i];
    else if (args[i] == "--workers" && i + 1 < args.size())
      workers = std::stoi(args[++i]);
    else
      folder = args[i];
  }
  if (folder.empty() || exam.empty() || workers < 0) {
    std::cerr << "usage: omrdev scan-folder DIR --exam exam.json [--workers N]\n";
    return 2;
  }
  const auto config = omrdev::readExamFile(exam);
  omrdev::ensureGuiApp();

  veskar::omr::ScanSessionService::Options options;
  // Workers are half the cores, at most four.
  if (workers > 0) options.processorCores = 2 * workers;
  veskar::omr::ScanSessionService service(options);
  veskar::omr::ScanCancelToken token;
  const auto started = std::chrono::steady_clock::now();
  auto future = service.scanFolder(token, config, folder, [](const veskar::omr::ScanProgress& p) {
    std::cerr << "\rscanned " << p.processed << "/" << p.total << " " << p.currentFile << "\x1b[K"
              << std::flush;
  });
  QEventLoop loop;
  QFutureWatcher<veskar::omr::ScanSession> watcher;
  QObject::connect(&watcher, &QFutureWatcher<veskar::omr::ScanSession>::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(future);
  if (!future.isFinished()) loop.exec();

  try {
    const veskar::omr::ScanSession session = future.result();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "\n"
              << session.papers.size() << " pages in " << seconds << " s ("
              << (seconds > 0 ? session.papers.size() / seconds : 0) << " pages/s)\n";
    std::cout << sessionJson(session).dump(2) << "\n";
    session.dispose();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "\n" << e.what() << "\n";
    return 1;
  }
}

const omrdev::Registration scanFolderCommand("scan-folder", "DIR --exam exam.json [--workers N]", scanFolder);

} // namespace

#pragma once

#include "committees/committee_roster.h"
#include "model/school/org_structure.h"
#include "store/app_directories.h"

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace veskar::committees {

// Desk stickers and door signs as one PNG picture each, in a new time-stamped folder
// under the school's reports folder. Pictures are painted and encoded on worker threads
// a few at a time; the files are written in order on the calling thread, which runs the
// event loop between two files.
class CommitteeDocsPngService {
public:
  // Turns a picture into PNG bytes; empty bytes mean the encoding failed. Called on
  // worker threads, several at once.
  using Encoder = std::function<QByteArray(const QImage&)>;
  // Hears the number of files written so far and the number to write, after each file.
  using Progress = std::function<void(int done, int total)>;

  // The resolution the pictures are drawn at, and stated in their files.
  static constexpr double kDotsPerInch = 200;
  // Pixels per logical unit (200 dots per inch when a unit is a point).
  static constexpr double kPixelRatio = kDotsPerInch / 72.0;
  static constexpr double kStickerWidth = 480, kStickerHeight = 260;
  static constexpr double kSignWidth = 595.28, kSignHeight = 841.89;

  explicit CommitteeDocsPngService(store::AppDirectories& dirs = store::AppDirectories::instance(),
                                   Encoder encoder = {});

  // One "ملصق_اللجنة_<committee>_مقعد_<seat>.png" per member, in committee and
  // membersByGroup order; a taken name gets "_2", "_3", ... Empty without members.
  // A stop asked for through `stop` is seen before each file: the files written so far
  // and the new folder are removed, and kit::JobCancelled is thrown.
  std::vector<std::filesystem::path> exportStickersPng(const std::vector<CommitteeRoster>& rosters,
                                                       const std::string& schoolName,
                                                       const model::OrgStructure& structure,
                                                       const Progress& progress = {},
                                                       std::stop_token stop = {}) const;
  // One "لافتة_اللجنة_<committee>.png" per roster.
  std::vector<std::filesystem::path> exportSignsPng(const std::vector<CommitteeRoster>& rosters,
                                                    const std::string& schoolName,
                                                    const Progress& progress = {},
                                                    std::stop_token stop = {}) const;

  // The pictures themselves, white, right to left.
  static QImage stickerImage(const CommitteeMember& member, const std::string& committeeNumber,
                             const model::OrgStructure& structure);
  static QImage signImage(const CommitteeRoster& roster);

private:
  std::filesystem::path resolveDir(const std::string& schoolName, const std::string& prefix) const;
  QByteArray encodePng(const QImage& image) const;

  store::AppDirectories* dirs_;
  Encoder encoder_;
};

} // namespace veskar::committees

#pragma once

#include "committees/committee_docs.h"
#include "committees/committee_roster.h"
#include "model/school/org_structure.h"
#include "store/app_directories.h"

#include <QByteArray>

#include <filesystem>
#include <stop_token>
#include <vector>

namespace veskar::committees {

// The committee documents as one A4 PDF: desk stickers, door signs, name rosters,
// signature sheets or the receipt of the committees. Holds no state; the fonts are
// loaded for every document.
class CommitteeDocsPdfService {
public:
  explicit CommitteeDocsPdfService(store::AppDirectories& dirs = store::AppDirectories::instance())
      : dirs_(&dirs) {}

  // The document's bytes. Throws CommitteeDocError for no rosters (except the receipt,
  // which keeps its one page) and for logo bytes that are not a picture (the list
  // documents show the logo); kit::pdf::ReportFontsError without the fonts.
  QByteArray buildPdf(const CommitteeDocHeader& header, const std::vector<CommitteeRoster>& rosters,
                      StickerSize size, const model::OrgStructure& structure, CommitteeDocType type,
                      std::stop_token stop = {}) const;

  // Builds the document and writes "<docFileStem>_<yyyy-MM-ddTHH-mm-ss>.pdf" (such as
  // "كشوف_أسماء_اللجان_2025-01-31T09-05-00.pdf") into the school's reports folder
  // ("School" for a blank school name), replacing a file of that name.
  // Nothing is written when the build fails or is stopped (kit::JobCancelled, checked at
  // every page). Returns the file's path.
  std::filesystem::path exportPdf(const CommitteeDocHeader& header,
                                  const std::vector<CommitteeRoster>& rosters, StickerSize size,
                                  const model::OrgStructure& structure, CommitteeDocType type,
                                  std::stop_token stop = {}) const;

  // The school folder name of the documents: the trimmed name, else "School".
  static std::string schoolFolderName(const std::string& schoolName);

private:
  store::AppDirectories* dirs_;
};

} // namespace veskar::committees

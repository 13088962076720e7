#pragma once

#include "model/library/exam_folder.h"
#include "store/library/library_repository.h"

#include <string>

namespace veskar::store {

// The exam folders of every school in the box "exam_folders", under "<schoolId>_<id>".
class ExamFolderRepository : public LibraryRepository<ExamFolder> {
public:
  explicit ExamFolderRepository(HiveService& hive = HiveService::instance())
      : LibraryRepository(hive, "exam_folders") {}

protected:
  std::string getId(const ExamFolder& r) const override { return r.id; }
  Json toJson(const ExamFolder& r) const override { return r.toJson(); }
  ExamFolder fromJson(const Json& map) const override { return ExamFolder::fromJson(map); }
};

} // namespace veskar::store

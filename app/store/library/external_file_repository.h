#pragma once

#include "model/library/external_file.h"
#include "store/library/library_repository.h"

#include <string>

namespace veskar::store {

// The external files of every school in the box "external_files", under "<schoolId>_<id>".
class ExternalFileRepository : public LibraryRepository<ExternalFile> {
public:
  explicit ExternalFileRepository(HiveService& hive = HiveService::instance())
      : LibraryRepository(hive, "external_files") {}

protected:
  std::string getId(const ExternalFile& r) const override { return r.id; }
  Json toJson(const ExternalFile& r) const override { return r.toJson(); }
  ExternalFile fromJson(const Json& map) const override { return ExternalFile::fromJson(map); }
};

} // namespace veskar::store

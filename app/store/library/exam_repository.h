#pragma once

#include "model/library/exam.h"
#include "store/library/library_repository.h"

#include <string>

namespace veskar::store {

// The exams of every school in the box "exams", under "<schoolId>_<id>".
class ExamRepository : public LibraryRepository<Exam> {
public:
  explicit ExamRepository(HiveService& hive = HiveService::instance()) : LibraryRepository(hive, "exams") {}

protected:
  std::string getId(const Exam& r) const override { return r.id; }
  Json toJson(const Exam& r) const override { return r.toJson(); }
  Exam fromJson(const Json& map) const override { return Exam::fromJson(map); }
};

} // namespace veskar::store

#pragma once

#include "core/date_time.h"
#include "store/record/record_store.h"
#include "store/school/org_structure_service.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veskar::students {

// An import the school data file service refuses; what() is the Arabic message.
class SchoolDataFileException : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The school data file: one school's records (tree, students, exam folders, exams, saved
// sessions, results, seats, committees) and its settings-box entries as one compact
// JSON object, exchanged between installations. Holds no state.
class SchoolDataFileService {
public:
  static constexpr const char* kFormat = "veskar-school-data";
  static constexpr std::int64_t kVersion = 1;
  // The largest file an import reads (128 MB): many school years of a large school,
  // while reading it whole and merging it stays within a school computer's memory.
  static constexpr std::uint64_t kMaxFileBytes = 128ull << 20;
  static constexpr const char* kTooLarge = "ملف البيانات أكبر من الحد المسموح به للاستيراد (128 ميجابايت)";
  // The record boxes of the file, in its order.
  static constexpr std::array<const char*, 8> kRecordBoxes = {
      "org_nodes",     "students",     "exam_folders",     "exams",
      "scan_sessions", "exam_results", "session_students", "committees"};

  // Writes "بيانات <name> <time stamp>.json" into the folder and gives its path. The file
  // is written beside its final name and renamed into place, so a failed export leaves
  // no file under that name. Store and file failures are thrown.
  static std::filesystem::path exportSchool(const std::string& schoolId, const std::filesystem::path& folder,
                                            const std::string& schoolName,
                                            store::RecordStore& recordStore = store::RecordStore::instance());

  // Merges the file into the current school: the file's school id becomes the current
  // one everywhere, the record boxes and the school's settings entries are written (one
  // write a box, nothing deleted), then the school's structure is loaded again. Gives
  // the number of students in the file. Every refusal (SchoolDataFileException), a
  // file larger than kMaxFileBytes among them, and every malformed member is raised
  // before the first write.
  static std::int64_t
  importSchool(const std::string& currentId, const std::filesystem::path& file, bool hasNodes,
               store::RecordStore& recordStore = store::RecordStore::instance(),
               store::OrgStructureService& structures = store::OrgStructureService::instance());

  // "بيانات " + the name with \ / : * ? " < > | as "_" + " " + the stamp + ".json".
  static std::string fileNameFor(const std::string& schoolName, const DateTime& now);
  // Text in the form of a school id: a lower-case UUID (8-4-4-4-12 hexadecimal digits).
  static bool isSchoolId(std::string_view text);
};

} // namespace veskar::students

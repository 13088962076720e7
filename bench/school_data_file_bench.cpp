// Importing a school data file of another school into a school of a real record store, as
// the students page runs it: a file of N students in 30 grades, three in four with the
// result of a finalised exam (about 1 KB of the file a student, so the 128 MB the import
// admits holds about 120,000). The whole import is timed: reading and checking the file,
// the school's id put in place of the file's, and the records written. Reported: the
// file's size and the megabytes read a second.
#include "model/school/org_node.h"
#include "model/school/student.h"
#include "model/session/exam_result_v2.h"
#include "store/key/secure_key_storage.h"
#include "store/record/record_store.h"
#include "store/school/org_structure_service.h"
#include "students/school_data_file_service.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace veskar;
using Json = nlohmann::ordered_json;

const std::string kFileSchool = "5c1f0e2a-7b3d-4c8e-9a61-2d4f8b0e6c17";
const std::string kImportingSchool = "a93e6d10-2c4b-4f7e-8d15-6b0c3e9f1a28";

// Adds a member to an object known not to hold its name (set up as a writer would, in
// time proportional to the members).
void addMember(Json& object, std::string name, Json value) {
  static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
      .emplace_back(std::move(name), std::move(value));
}

// The data file of `students` students, written to `path`; gives its size in bytes.
std::uintmax_t writeDataFile(const fs::path& path, int students) {
  Json nodes = Json::object();
  const auto node = [&](const std::string& id, std::optional<std::string> parent, int tier, int order,
                        std::string name) {
    model::OrgNode n;
    n.id = kFileSchool + "_" + id;
    n.parentId = parent ? std::optional(kFileSchool + "_" + *parent) : std::nullopt;
    n.tierIndex = tier;
    n.sortOrder = order;
    n.name = std::move(name);
    addMember(nodes, n.id, n.toJson());
  };
  node("stage", std::nullopt, 0, 0, "المرحلة الثانوية");
  for (int g = 0; g < 30; ++g) {
    node("g" + std::to_string(g), "stage", 1, g, "الصف " + std::to_string(g + 1));
    node("g" + std::to_string(g) + "a", "g" + std::to_string(g), 2, 0, "أ");
  }
  Json records = Json::object();
  Json results = Json::object();
  for (int i = 0; i < students; ++i) {
    model::Student s;
    s.id = kFileSchool + "_student-" + std::to_string(i);
    s.nodeId = kFileSchool + "_g" + std::to_string(i % 30) + "a";
    s.name = "عبد الرحمن الحربي " + std::to_string(i + 1);
    s.academicNumber = std::to_string(4410000 + i);
    s.sortOrder = i;
    addMember(records, s.id, s.toJson());
    if (i % 4 == 3) continue; // absent from the exam
    model::ExamResultV2 r;
    r.studentKey = s.id;
    r.examId = "exam-science";
    r.databaseId = kFileSchool;
    r.branchId = r.examId;
    r.studentId = s.id;
    r.studentName = s.name;
    r.barcode = s.academicNumber;
    r.paperFileName = "scan_" + std::to_string(i) + ".jpg";
    model::ScoringResult scoring;
    scoring.studentId = *s.academicNumber;
    scoring.sessionId = r.examId;
    scoring.paperId = "id-" + r.paperFileName;
    scoring.totalScore = i % 31;
    scoring.maxPossibleScore = 30;
    scoring.percentage = static_cast<double>(i % 31 * 100 / 30);
    scoring.passed = i % 31 >= 15;
    scoring.correctCount = i % 31;
    scoring.wrongCount = 30 - i % 31;
    r.effectiveScore = scoring.totalScore;
    r.effectivePercentage = scoring.percentage;
    r.effectivePassed = scoring.passed;
    r.scoring.emplace(std::move(scoring));
    addMember(results, kFileSchool + "_exam-science_" + s.id, r.toJson());
  }
  Json boxes = Json::object();
  boxes["org_nodes"] = std::move(nodes);
  boxes["students"] = std::move(records);
  boxes["exam_results"] = std::move(results);
  boxes["settings"] = Json::object();
  Json file = Json::object();
  file["format"] = students::SchoolDataFileService::kFormat;
  file["version"] = 1;
  file["createdAt"] = "2025-03-01T08:00:00.000Z";
  file["databaseId"] = kFileSchool;
  file["schoolName"] = "مدرسة الأمل";
  file["boxes"] = std::move(boxes);
  std::ofstream(path, std::ios::binary) << file.dump();
  return fs::file_size(path);
}

void BM_ImportSchoolDataFile(benchmark::State& state) {
  const int students = static_cast<int>(state.range(0));
  std::string pattern = (fs::temp_directory_path() / "veskar-bench-data-file-XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  const fs::path file = root / "school.json";
  const std::uintmax_t bytes = writeDataFile(file, students);
  std::int64_t read = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root / "hive");
    store::FileKeyStorage keys(root / "keys");
    auto records = std::make_unique<store::RecordStore>(root / "hive", keys);
    records->initialize();
    store::OrgStructureService structures(*records);
    state.ResumeTiming();
    read = students::SchoolDataFileService::importSchool(kImportingSchool, file, false, *records, structures);
    state.PauseTiming();
    if (records->getBox("students")->keysWithPrefix(kImportingSchool + "_").size() !=
        static_cast<std::size_t>(students))
      state.SkipWithError("the students were not written under the importing school");
    records.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (read != students) state.SkipWithError("the import counted another number of students");
  state.counters["file_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["mb_per_s"] = benchmark::Counter(static_cast<double>(bytes) / (1024.0 * 1024.0),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportSchoolDataFile)
    ->Arg(15000)
    ->Arg(30000)
    ->Arg(60000)
    ->Arg(120000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

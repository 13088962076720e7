#pragma once

#include "store/content/exam_canvas_config.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace layout_test {

using veskar::store::ExamCanvasConfig;
using veskar::store::ExamSection;
using veskar::store::SectionType;

inline ExamSection section(std::string id, SectionType type, std::int64_t start, std::int64_t count,
                           std::int64_t options = 4, std::int64_t columns = 1) {
  ExamSection s;
  s.id = std::move(id);
  s.type = type;
  s.title = "title " + s.id;
  s.startNumber = start;
  s.count = count;
  s.options = options;
  s.columns = columns;
  return s;
}

inline ExamSection essay(std::string id, std::int64_t start, std::int64_t count, std::int64_t wholeCells,
                         std::int64_t fractionCells) {
  ExamSection s = section(std::move(id), SectionType::essay, start, count, 0, 1);
  s.essayAnswerType = "lines";
  s.essayIntegerCount = wholeCells;
  s.essayDecimalCount = fractionCells;
  return s;
}

// A worked Arabic exam: a two-column multiple-choice section, a true/false section and
// one essay question with three whole-mark and two fraction cells; graded, keyed.
inline ExamCanvasConfig workedExam() {
  ExamCanvasConfig c;
  c.examId = "exam-7";
  c.examName = "رياضيات";
  c.sections = {section("mcq-a", SectionType::mcq, 1, 12, 4, 2),
                section("tf-b", SectionType::trueFalse, 13, 5), essay("essay-c", 18, 1, 3, 2)};
  c.answerKey = {{"mcq-a-0", 0}, {"mcq-a-1", 3}, {"mcq-a-11", 2}, {"tf-b-0", 0}, {"tf-b-4", 1}};
  c.sectionGrades = {{"mcq-a", 12.0}, {"tf-b", 5.0}};
  c.questionGrades = {{"mcq-a", {{1, 2.0}}}};
  c.totalGrade = 20;
  c.passingScore = 60;
  return c;
}

// A fresh folder under the system temporary folder, deleted with everything in it.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veskar-layout-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& text = "") const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }

private:
  std::filesystem::path path_;
};

inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace layout_test

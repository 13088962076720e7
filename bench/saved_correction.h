#pragma once

// A class and its saved correction, as the correction screen reopens it: the benches of
// the screens over a corrected class make them the same way.

#include "correction/answer_key_builder.h"
#include "correction/correction_ports.h"
#include "model/school/student.h"
#include "model/session/saved_scan_session.h"
#include "omr/layout/template_generator.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veskar::bench {

// `count` students of one class, numbered from 4410000 in their order.
inline std::vector<model::Student> classOf(const std::string& schoolId, const std::string& nodeId,
                                           int count) {
  std::vector<model::Student> students;
  students.reserve(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) {
    model::Student student;
    student.id = schoolId + "_student-" + std::to_string(s);
    student.nodeId = nodeId;
    student.name = "عبد الرحمن بن سليمان الحربي " + std::to_string(s + 1);
    student.academicNumber = std::to_string(4410000 + s);
    student.sortOrder = s;
    students.push_back(student);
  }
  return students;
}

// The stored correction of `papers`, scored with the key of `config`.
inline model::SavedScanSession savedCorrectionOf(const model::ExamCanvasConfig& config,
                                                 const std::string& schoolId, const std::string& label,
                                                 std::vector<model::ScannedPaper> papers) {
  const model::AnswerKey key = omr::TemplateGenerator::generateAnswerKey(
      config, omr::TemplateGenerator::keyByQuestionNumber(config, true));
  papers = correction::rescoreAll({}, config.examId, key, papers,
                                  omr::TemplateGenerator::generateScoringConfig(config));
  model::SavedScanSession saved;
  saved.id = saved.examId = config.examId;
  saved.databaseId = schoolId;
  saved.label = label;
  saved.templ = omr::TemplateGenerator::generate(config);
  for (const model::ScannedPaper& paper : papers)
    saved.papers.push_back(model::SavedScannedPaper::fromScannedPaper(paper, std::nullopt));
  return saved;
}

// The first `count` students' papers of a 30-question exam, each read whole and linked
// to its student, their scans in `scans`.
inline std::vector<model::ScannedPaper> readPapersOf(const std::vector<model::Student>& students, int count,
                                                     const std::filesystem::path& scans) {
  std::vector<model::ScannedPaper> papers;
  for (int p = 0; p < count; ++p) {
    model::ScannedPaper paper;
    paper.fileName = "scan_" + std::to_string(p) + ".jpg";
    paper.filePath = (scans / paper.fileName).string();
    paper.detection.paperId = "id-" + paper.fileName;
    paper.detection.status = model::ProcessingStatus::success;
    paper.detection.detectedBarcode = students[static_cast<std::size_t>(p)].academicNumber;
    for (int q = 1; q <= 30; ++q) {
      model::DetectedAnswer a;
      a.questionNumber = q;
      a.sectionId = "1";
      a.allMarkedOptions = {(q + p) % 3 == 0 ? "ب" : "أ"};
      a.selectedOption = a.allMarkedOptions.front();
      a.status = model::DetectedAnswerStatus::single;
      a.confidence = 1;
      paper.detection.answers.push_back(a);
    }
    paper.matchedStudent = students[static_cast<std::size_t>(p)];
    papers.push_back(std::move(paper));
  }
  return papers;
}

// A correction's exam folder that holds nothing, and results that are not kept: a bench
// times the screen, not the disk.
class NoExamDirectory : public correction::ExamDirectory {
public:
  std::string examFolderPath(const std::string&, const model::Exam&) const override { return {}; }
  std::string scansDirPath(const std::string&, const model::Exam&) const override { return {}; }
  std::vector<std::string> printedStudentIds(const std::string&, const model::Exam&) const override {
    return {};
  }
};

class DiscardedResults : public correction::ResultRecords {
public:
  void saveAll(const std::vector<model::ExamResultV2>&) override {}
};

} // namespace veskar::bench

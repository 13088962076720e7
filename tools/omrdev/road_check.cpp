// Reading a corpus folder on the road (through the scan session service: layout,
// pipeline on worker threads, scoring) and comparing the reading with the truth
// written beside the pages.
#include "road_corpus.h"

#include "core/gcc_string_warnings.h"
#include "correction/services/scan_session_service.h"
#include "model/scoring/essay_grade_section.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>

namespace omrdev::road {

namespace {

using veskar::model::DetectedAnswer;
using veskar::model::DetectedAnswerStatus;
using veskar::model::EssayGradeSection;
using veskar::model::PaperProcessingResult;
using veskar::model::ProcessingStatus;
using veskar::model::QuestionScoreStatus;

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The reading agrees with the answer drawn.
bool readAsDrawn(const DetectedAnswer& a, const std::vector<std::string>& expected) {
  if (expected.empty()) return a.status == DetectedAnswerStatus::blank;
  if (expected.size() == 1)
    return a.status == DetectedAnswerStatus::single && a.selectedOption == expected[0];
  return a.status == DetectedAnswerStatus::multiple && sorted(a.allMarkedOptions) == sorted(expected);
}

std::string describe(const DetectedAnswer& a) {
  std::ostringstream s;
  s << toString(a.status) << " " << a.selectedOption.value_or("-") << (a.needsReview ? " flagged" : "")
    << " fills";
  for (const auto& b : a.bubbleResults)
    s << " " << std::round(b.fillRatio * 1000) / 1000;
  return s.str();
}

std::string joined(const Json& list) {
  std::string out;
  for (const Json& v : list) {
    VESKAR_GCC12_STRING_COPY_BEGIN
    out += (out.empty() ? "" : " ") + v.get<std::string>();
    VESKAR_GCC12_STRING_COPY_END
  }
  return out.empty() ? "blank" : out;
}

} // namespace

ReadFolder scanFolder(const std::filesystem::path& folder, const veskar::model::ExamCanvasConfig& exam,
                      int processorCores) {
  veskar::correction::ScanSessionService::Options options;
  options.processorCores = processorCores;
  veskar::correction::ScanSessionService service(options);
  veskar::correction::ScanCancelToken token;
  ReadFolder out;
  out.layout = veskar::correction::ScanSessionService::resolveLayout(exam, folder.string());
  const auto start = std::chrono::steady_clock::now();
  auto future = service.scanFolder(token, exam, folder.string(),
                                   [&out](const veskar::correction::ScanProgress&) { ++out.progressCalls; });
  while (!future.isFinished())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const veskar::correction::ScanSession session = future.result();
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (out.layout.paperTemplate != session.paperTemplate ||
      out.layout.answerKey.has_value() != session.answerKey.has_value())
    throw std::runtime_error("the folder was read with another layout than it resolves to");
  for (const veskar::model::ScannedPaper& paper : session.papers)
    out.pages.push_back(ReadPage{paper.fileName, paper.detection, paper.scoring});
  session.dispose();
  return out;
}

Json CheckReport::toJson() const {
  const double share = questions ? double(flagged) / questions : 0.0;
  const double clearShare = clearOneOrNone ? double(clearFlagged) / clearOneOrNone : 0.0;
  return Json{{"source", source},
              {"wrongSource", wrongSource},
              {"pages", pages},
              {"failedPages", failedPages},
              {"failedUnexpected", failedUnexpected},
              {"failedMissing", failedMissing},
              {"wrongStudent", wrongStudent},
              {"unmatched", unmatched},
              {"questions", questions},
              {"clearQuestions", clearQuestions},
              {"flagged", flagged},
              {"flaggedShare", std::round(share * 10000) / 10000},
              {"clearOneOrNone", clearOneOrNone},
              {"clearFlagged", clearFlagged},
              {"clearFlaggedShare", std::round(clearShare * 10000) / 10000},
              {"clearWrong", clearWrong},
              {"wrongUnflagged", wrongUnflagged},
              {"faintReadBlank", faintReadBlank},
              {"weakReadBlank", weakReadBlank},
              {"wrongFlagged", wrongFlagged},
              {"scoredPapers", scoredPapers},
              {"scoreMismatch", scoreMismatch},
              {"problems", problems}};
}

bool CheckReport::ok() const {
  return wrongSource == 0 && wrongStudent == 0 && unmatched == 0 && clearWrong == 0 && wrongUnflagged == 0 &&
         failedUnexpected == 0 && failedMissing == 0 && scoreMismatch == 0;
}

void CheckReport::add(const CheckReport& o) {
  pages += o.pages;
  wrongSource += o.wrongSource;
  failedPages += o.failedPages;
  failedUnexpected += o.failedUnexpected;
  failedMissing += o.failedMissing;
  wrongStudent += o.wrongStudent;
  unmatched += o.unmatched;
  questions += o.questions;
  clearQuestions += o.clearQuestions;
  flagged += o.flagged;
  clearOneOrNone += o.clearOneOrNone;
  clearFlagged += o.clearFlagged;
  clearWrong += o.clearWrong;
  wrongUnflagged += o.wrongUnflagged;
  faintReadBlank += o.faintReadBlank;
  weakReadBlank += o.weakReadBlank;
  wrongFlagged += o.wrongFlagged;
  scoreMismatch += o.scoreMismatch;
  scoredPapers += o.scoredPapers;
  source += (source.empty() ? "" : " ") + o.source;
  problems.insert(problems.end(), o.problems.begin(), o.problems.end());
}

CheckReport checkFolder(const Json& folderTruth, const ReadFolder& read,
                        const std::vector<veskar::model::Student>& roster) {
  CheckReport report;
  const std::string folderPath = folderTruth.at("path").get<std::string>();
  report.source = toString(read.layout.source);
  const std::string wantSource = "OmrLayoutSource." + folderTruth.at("expectSource").get<std::string>();
  if (report.source != wantSource) {
    ++report.wrongSource;
    report.problems.push_back(folderPath + ": layout " + report.source);
  }

  std::map<std::string, const ReadPage*> byFile;
  for (const ReadPage& p : read.pages)
    byFile[p.file] = &p;

  const auto essays = EssayGradeSection::fromTemplate(read.layout.paperTemplate);
  for (const Json& page : folderTruth.at("pages")) {
    const std::string file = page.at("file");
    const std::string where = folderPath + "/" + file;
    const auto found = byFile.find(file);
    if (found == byFile.end()) {
      report.problems.push_back(where + ": not read");
      ++report.failedUnexpected;
      continue;
    }
    ++report.pages;
    const PaperProcessingResult& r = found->second->result;
    const std::string kind = page.at("kind");
    const bool expectFailed = page.at("expectFailed").get<bool>();
    if (r.status == ProcessingStatus::failed) {
      ++report.failedPages;
      if (!expectFailed) {
        ++report.failedUnexpected;
        report.problems.push_back(where + ": failed: " + (r.errors.empty() ? "" : r.errors.front().message));
      }
      continue;
    }
    if (expectFailed) {
      ++report.failedMissing;
      report.problems.push_back(where + ": read although it should fail");
    }

    const std::string want = page.at("barcode").is_string() ? page.at("barcode").get<std::string>() : "";
    if (!r.detectedBarcode) {
      ++report.unmatched;
      report.problems.push_back(where + ": no barcode read");
    } else if (kind == "key") {
      if (*r.detectedBarcode != "000000") {
        ++report.wrongStudent;
        report.problems.push_back(where + ": key sheet read as " + *r.detectedBarcode);
      }
    } else {
      const auto student = std::find_if(roster.begin(), roster.end(), [&](const veskar::model::Student& s) {
        return s.scanBarcode() == *r.detectedBarcode;
      });
      if (student == roster.end()) {
        ++report.unmatched;
        report.problems.push_back(where + ": barcode " + *r.detectedBarcode + " matches no student");
      } else if (student->id != page.at("studentId").get<std::string>() || *r.detectedBarcode != want) {
        ++report.wrongStudent;
        report.problems.push_back(where + ": read as student " + student->id);
      }
    }

    std::map<std::pair<std::string, int>, const DetectedAnswer*> answers;
    for (const DetectedAnswer& a : r.answers)
      answers[{a.sectionId, a.questionNumber}] = &a;
    bool allClearAndRight = true;
    std::map<std::pair<std::string, int>, const Json*> truthOf;
    for (const Json& q : page.at("questions")) {
      const std::string sectionId = q.at("sectionId");
      const int number = q.at("number");
      truthOf[{sectionId, number}] = &q;
      const bool clear = q.at("clarity") == "clear";
      const auto expected = q.at("expected").get<std::vector<std::string>>();
      const std::string name = where + " " + sectionId + "#" + std::to_string(number) + " (" +
                               joined(q.at("expected")) + ", " + q.at("marks").dump() + ")";
      ++report.questions;
      if (clear) ++report.clearQuestions;
      const auto it = answers.find({sectionId, number});
      if (it == answers.end()) {
        ++report.wrongUnflagged;
        allClearAndRight = false;
        report.problems.push_back(name + ": not read");
        continue;
      }
      const DetectedAnswer& a = *it->second;
      if (a.needsReview) ++report.flagged;
      // A clear double mark is flagged as it should be; the share that matters is
      // of the questions with one clear answer or none.
      if (clear && expected.size() <= 1) {
        ++report.clearOneOrNone;
        if (a.needsReview) ++report.clearFlagged;
      }
      if (readAsDrawn(a, expected)) {
        allClearAndRight = allClearAndRight && clear;
        continue;
      }
      allClearAndRight = false;
      if (clear) {
        ++report.clearWrong;
        report.problems.push_back(name + ": clear, read " + describe(a));
      }
      if (a.needsReview) {
        ++report.wrongFlagged;
        continue;
      }
      ++report.wrongUnflagged;
      const std::string marks = q.at("marks").dump();
      const bool light = marks.find(":light") != std::string::npos;
      const bool weak =
          marks.find(":partial") != std::string::npos || marks.find(":cross") != std::string::npos;
      if (light && a.status == DetectedAnswerStatus::blank) {
        ++report.faintReadBlank;
        report.problems.push_back(name + ": light pencil read blank without a flag, " + describe(a));
      } else if (weak && a.status == DetectedAnswerStatus::blank) {
        ++report.weakReadBlank;
        report.problems.push_back(name + ": part fill or cross read blank without a flag, " + describe(a));
      } else if (!clear) {
        report.problems.push_back(name + ": unclear, read " + describe(a) + " without a flag");
      }
    }

    // The score of a paper whose every question is clear and read as drawn.
    if (kind != "student" || !found->second->scoring) continue;
    ++report.scoredPapers;
    if (!allClearAndRight) continue;
    const auto& score = *found->second->scoring;
    double drawnTotal = 0;
    for (const auto& qs : score.questionScores) {
      const auto t = truthOf.find({qs.sectionId, int(qs.questionNumber)});
      if (t == truthOf.end()) continue;
      const auto expected = t->second->at("expected").get<std::vector<std::string>>();
      QuestionScoreStatus status = QuestionScoreStatus::blank;
      if (expected.size() == 1) {
        const bool right = std::find(qs.correctAnswers.begin(), qs.correctAnswers.end(), expected[0]) !=
                           qs.correctAnswers.end();
        status = right ? QuestionScoreStatus::correct : QuestionScoreStatus::wrong;
        if (right) drawnTotal += qs.maxScore;
      } else if (expected.size() == 2) {
        const bool any = std::any_of(expected.begin(), expected.end(), [&](const std::string& e) {
          return std::find(qs.correctAnswers.begin(), qs.correctAnswers.end(), e) != qs.correctAnswers.end();
        });
        status = any ? QuestionScoreStatus::duplicate : QuestionScoreStatus::wrong;
      }
      if (qs.status != status) {
        ++report.scoreMismatch;
        report.problems.push_back(where + " question " + std::to_string(qs.questionNumber) + ": scored " +
                                  toString(qs.status));
      }
    }
    // Essay marks: per question the sum of its rows, capped by its highest whole value.
    std::map<int, std::pair<double, double>> essay; // question -> (sum, cap)
    for (const EssayGradeSection& s : essays) {
      auto& [sum, cap] = essay[int(s.startQuestion)];
      for (double v : s.values)
        if (v >= 1 && v == std::trunc(v)) cap = std::max(cap, v);
      const auto t = truthOf.find({s.sectionId, int(s.startQuestion)});
      if (t == truthOf.end()) continue;
      for (const auto& label : t->second->at("expected").get<std::vector<std::string>>())
        sum += EssayGradeSection::parseNumber(label).value_or(0);
    }
    for (const auto& [q, sc] : essay)
      drawnTotal += std::min(sc.first, sc.second);
    if (std::abs(score.totalScore - drawnTotal) > 1e-6) {
      ++report.scoreMismatch;
      report.problems.push_back(where + ": total " + std::to_string(score.totalScore) + ", drawn " +
                                std::to_string(drawnTotal));
    }
  }
  return report;
}

} // namespace omrdev::road

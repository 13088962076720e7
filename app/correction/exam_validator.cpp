#include "correction/exam_validator.h"

#include "core/arabic_count.h"
#include "core/bidi.h"
#include "core/text.h"
#include "omr/layout/template_generator.h"
#include "sheet/bubble_layout.h"
#include "sheet/keyqr/key_qr_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace veskar::correction {

using veskar::model::ExamCanvasConfig;
using veskar::model::ExamSection;
using veskar::model::SectionType;

namespace {

// Questions enumerated one by one per section. A section beyond what a sheet can hold
// is already reported as a page overflow; its per-question issues stop here instead
// of growing without bound.
constexpr std::int64_t kEnumeratedQuestions = veskar::sheet::BubbleLayout::kMaxQuestionsPerSection;

// The questions a check names in its message: how many there are and the first six.
struct QuestionList {
  std::int64_t total = 0;
  std::vector<std::int64_t> firstNumbers;

  void add(std::int64_t number) {
    if (firstNumbers.size() < 6) firstNumbers.push_back(number);
    ++total;
  }
};

// The printed number of question j; absurd start numbers wrap instead of overflowing.
std::int64_t questionNumber(const ExamSection& section, std::int64_t j) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(section.startNumber) +
                                   static_cast<std::uint64_t>(j));
}

std::string arabic(std::int64_t n) {
  return veskar::toArabicDigits(std::to_string(n));
}

// "السؤال ١، ٢" for up to six questions, else "الأسئلة ١، ٢، ...، ٦ وغيرها".
std::string questionListText(const QuestionList& list) {
  std::string joined;
  for (std::size_t i = 0; i < list.firstNumbers.size(); ++i) {
    if (i > 0) joined += "، ";
    joined += arabic(list.firstNumbers[i]);
  }
  if (list.total <= 6) return "السؤال " + joined;
  return "الأسئلة " + joined + " وغيرها";
}

std::string twoDecimals(double value) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (ec != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

// A section's title as the teacher wrote it, in quotes, reading in its own direction
// inside the Arabic message ("Part A." keeps its period at its end).
std::string quoted(const ExamSection& section) {
  std::string text = "\"";
  text += userRun(section.title);
  text += '"';
  return text;
}

ValidationIssue sectionIssue(ValidationSeverity severity, std::string code, std::string message,
                             const ExamSection& section,
                             std::optional<std::int64_t> questionIndex = std::nullopt) {
  return {severity, std::move(code), std::move(message), section.id, section.title, questionIndex};
}

bool holdsBubbles(const ExamSection& section) {
  return section.type != SectionType::essay && section.count > 0;
}

// The key entries "<sectionId>-<j>" of the section's questions, by j. Only the exact
// decimal form of j is a key of question j.
std::map<std::int64_t, std::int64_t> keyedQuestions(const ExamCanvasConfig& config,
                                                    const ExamSection& section) {
  std::map<std::int64_t, std::int64_t> keyed;
  const std::string prefix = section.id + "-";
  for (auto it = config.answerKey.lower_bound(prefix);
       it != config.answerKey.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string_view rest = std::string_view(it->first).substr(prefix.size());
    std::int64_t j = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), j);
    if (ec != std::errc() || end != rest.data() + rest.size() || j < 0 || std::to_string(j) != rest) continue;
    if (j < section.count) keyed.emplace(j, it->second);
  }
  return keyed;
}

void zeroMarkIssues(const ExamCanvasConfig& config, const ExamSection& section,
                    std::vector<ValidationIssue>& out) {
  const auto sectionGrade = config.sectionGrades.find(section.id);
  const double fallback = sectionGrade != config.sectionGrades.end()
                              ? sectionGrade->second / static_cast<double>(section.count)
                              : 1.0;
  static const std::map<std::int64_t, double> kNone;
  const auto own = config.questionGrades.find(section.id);
  const auto& grades = own != config.questionGrades.end() ? own->second : kNone;

  auto report = [&](std::int64_t j) {
    out.push_back(sectionIssue(ValidationSeverity::high, "zero_mark_question",
                               "السؤال " + std::to_string(questionNumber(section, j)) + " في قسم " +
                                   quoted(section) + " درجته صفر.",
                               section, j));
  };
  if (!(fallback <= 0)) {
    // Only questions with a grade of their own can be at zero.
    for (const auto& [j, grade] : grades)
      if (j >= 0 && j < section.count && grade <= 0) report(j);
    return;
  }
  const std::int64_t last = std::min(section.count, kEnumeratedQuestions);
  for (std::int64_t j = 0; j < last; ++j) {
    const auto g = grades.find(j);
    if ((g != grades.end() ? g->second : fallback) <= 0) report(j);
  }
}

void answerKeyCheck(const ExamCanvasConfig& config, std::vector<ValidationIssue>& out) {
  for (const ExamSection& section : config.sections) {
    if (!holdsBubbles(section)) continue;
    const auto keyed = keyedQuestions(config, section);

    QuestionList missing;
    missing.total = section.count - static_cast<std::int64_t>(keyed.size());
    std::optional<std::int64_t> firstMissing;
    for (std::int64_t j = 0; j < section.count && missing.firstNumbers.size() < 6; ++j) {
      if (keyed.count(j)) continue;
      if (!firstMissing) firstMissing = j;
      missing.firstNumbers.push_back(questionNumber(section, j));
    }

    QuestionList outOfRange;
    std::optional<std::int64_t> firstOutOfRange;
    for (const auto& [j, option] : keyed) {
      if (option >= 0 && option < section.options) continue;
      if (!firstOutOfRange) firstOutOfRange = j;
      outOfRange.add(questionNumber(section, j));
    }

    zeroMarkIssues(config, section, out);

    if (missing.total > 0) {
      if (keyed.empty())
        out.push_back(sectionIssue(ValidationSeverity::high, "answer_key_missing",
                                   "قسم " + quoted(section) +
                                       " بدون مفتاح إجابة — لن تُحتسب درجاته حتى تحدّد الإجابات أو "
                                       "تُعتمد من ورقة نموذج الإجابة الممسوحة.",
                                   section));
      else
        out.push_back(sectionIssue(
            ValidationSeverity::high, "answer_key_missing",
            "قسم " + quoted(section) + ": " + arabic(missing.total) + " من " +
                toArabicDigits(countedNoun(section.count, nouns::question, ArabicCase::oblique)) +
                " بدون إجابة نموذجية (" + questionListText(missing) + ").",
            section, firstMissing));
    }
    if (outOfRange.total > 0)
      out.push_back(sectionIssue(
          ValidationSeverity::high, "answer_key_out_of_range",
          "قسم " + quoted(section) + ": " + toArabicDigits(countedNoun(outOfRange.total, nouns::answer)) +
              " خارج نطاق الخيارات المتاحة (" + arabic(section.options) + ") — " +
              questionListText(outOfRange) + ". غيّر عدد الخيارات أو أعد تحديد هذه الإجابات.",
          section, firstOutOfRange));
  }
}

void markTotalCheck(const ExamCanvasConfig& config, std::vector<ValidationIssue>& out) {
  if (config.totalGrade <= 0) return;
  double sum = ExamCanvasConfig::essayReservedFor(config.sections);
  for (const auto& [id, grade] : config.sectionGrades)
    sum += grade;
  const auto graded = std::count_if(config.sections.begin(), config.sections.end(),
                                    [](const ExamSection& s) { return holdsBubbles(s); });
  const double tolerance = std::max(0.01 * static_cast<double>(graded), 0.01);
  if (std::abs(sum - config.totalGrade) > tolerance)
    out.push_back({ValidationSeverity::high, "mark_total_mismatch",
                   "مجموع درجات الأقسام (" + twoDecimals(sum) + ") لا يطابق الدرجة الكلية للامتحان (" +
                       twoDecimals(config.totalGrade) + ").",
                   std::nullopt, std::nullopt, std::nullopt});
}

void essayCheck(const ExamCanvasConfig& config, std::vector<ValidationIssue>& out) {
  for (const ExamSection& section : config.sections) {
    if (section.type != SectionType::essay || section.count <= 0) continue;
    std::string numbers;
    const std::int64_t last = std::min(section.count, kEnumeratedQuestions);
    for (std::int64_t j = 0; j < last; ++j) {
      if (std::clamp<std::int64_t>(section.essayIntegerCountFor(j), 0, 20) != 0) continue;
      if (!numbers.empty()) numbers += "، ";
      numbers += std::to_string(questionNumber(section, j));
    }
    if (!numbers.empty())
      out.push_back(sectionIssue(ValidationSeverity::medium, "essay_config_incomplete",
                                 "أسئلة مقالية بدون إعداد درجات (عدد الفقاعات الصحيحة/الكسرية): " + numbers +
                                     " — لن تُحتسب لها درجة عند المسح.",
                                 section));
  }
}

void passingScoreCheck(const ExamCanvasConfig& config, std::vector<ValidationIssue>& out) {
  if (config.passingScore >= 0 && config.passingScore <= 100) return;
  if (std::isnan(config.passingScore)) return;
  out.push_back({ValidationSeverity::medium, "passing_score_out_of_range",
                 "درجة النجاح (" + veskar::textForm(config.passingScore) + ") يجب أن تكون بين 0 و100.",
                 std::nullopt, std::nullopt, std::nullopt});
}

void pageChecks(const ExamCanvasConfig& config, std::vector<ValidationIssue>& out) {
  using veskar::sheet::BubbleLayout;
  bool overflows = false;
  std::vector<std::int64_t> later;
  try {
    overflows = BubbleLayout::overflowsPage(config);
    later = BubbleLayout::bubblesOnLaterPages(config);
  } catch (const veskar::sheet::SheetContentError&) {
    // More questions or options than any sheet can hold: it cannot be printed whole.
    overflows = true;
  }
  if (overflows)
    out.push_back({ValidationSeverity::critical, "page_overflow",
                   "الأسئلة أكثر من المساحة المتاحة في الورقة — سيتم قصّها عند الطباعة بينما يبقى قالب "
                   "المسح يتوقعها، فتُصحَّح فارغة لكل الطلاب.",
                   std::nullopt, std::nullopt, std::nullopt});
  if (!later.empty()) {
    QuestionList list;
    for (std::int64_t n : later)
      list.add(n);
    out.push_back({ValidationSeverity::high, "bubbles_on_later_page",
                   questionListText(list) + " تقع في صفحة ثانية ولن تُصحَّح آليًا.", std::nullopt, std::nullopt,
                   std::nullopt});
  }
}

// Sum that stops at the largest value instead of overflowing.
std::int64_t addCapped(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return sum;
}

} // namespace

// The key sheet's QR text past what a scan can read back: the key sheet would be taken
// for a paper without a student. Said when the sheet is printed, not after the scan.
void keyQrCheck(const ExamCanvasConfig& config, std::vector<ValidationIssue>& out) {
  using veskar::sheet::KeyQrCodec;
  std::size_t length = 0;
  try {
    length = KeyQrCodec::encodeKeyPayload(config).size();
  } catch (const veskar::sheet::SheetContentError&) {
    return; // no sheet can hold the content: the overflow check says so
  }
  if (length <= KeyQrCodec::kLongestReadableText) return;
  out.push_back({ValidationSeverity::high, "key_qr_too_long",
                 "رمز ورقة نموذج الإجابة أطول مما يُقرأ بعد المسح (" + std::to_string(length) +
                     " حرفًا، والحد " + std::to_string(KeyQrCodec::kLongestReadableText) +
                     ") — لن تُعرَف ورقة النموذج عند التصحيح، فحدّد المفتاح يدويًا. قصّر اسم الامتحان أو قلّل "
                     "الأسئلة المقالية لتُقرأ.",
                 std::nullopt, std::nullopt, std::nullopt});
}

ValidationReport ExamValidator::validate(const ExamCanvasConfig& config) {
  ValidationReport report;
  answerKeyCheck(config, report.issues);
  markTotalCheck(config, report.issues);
  essayCheck(config, report.issues);
  passingScoreCheck(config, report.issues);
  pageChecks(config, report.issues);
  keyQrCheck(config, report.issues);
  return report;
}

ValidationReport ExamValidator::validateForScan(const std::optional<model::AnswerKey>& answerKey,
                                                const ExamCanvasConfig& config,
                                                const veskar::model::PaperTemplate& layout) {
  ValidationReport report;
  // The recognition template reads page 1 only: the scanned layout is compared with the
  // rows the current content puts on page 1, so a section printed on page 2 or later
  // (reported by the later-page check) is no change after printing.
  std::optional<veskar::model::PaperTemplate> current;
  try {
    current = omr::TemplateGenerator::generate(config);
  } catch (const veskar::sheet::SheetContentError&) {
    // No sheet could hold the content: every row counts, as printed in full.
  }
  const auto rowsOf = [](const veskar::model::PaperTemplate& t, const std::string& id) {
    std::int64_t sum = 0;
    for (const auto& grid : t.sections)
      if (grid.sectionId == id && grid.sectionType != "flag" && !grid.isEssayGrade())
        sum = addCapped(sum, grid.questionCount);
    return sum;
  };
  for (const ExamSection& section : config.sections) {
    if (!holdsBubbles(section)) continue;
    const std::int64_t sum = rowsOf(layout, section.id);
    // The message names the two numbers compared: a section that the current content
    // moves past page 1 has no rows (or fewer) there, whatever its count.
    const std::int64_t rows = current ? rowsOf(*current, section.id) : section.count;
    if (sum != rows)
      report.issues.push_back(sectionIssue(
          ValidationSeverity::critical, "layout_dimension_mismatch",
          "قسم " + quoted(section) + " يحتوي على " + countedNoun(rows, nouns::question, ArabicCase::oblique) +
              " في الإعداد الحالي، لكن " + std::to_string(sum) +
              " في تخطيط الأوراق الممسوحة — يبدو أن الامتحان عُدِّل بعد الطباعة. راجع الإعداد أو أعد طباعة "
              "الأوراق قبل المتابعة.",
          section));
  }

  if (!answerKey) {
    report.issues.push_back({ValidationSeverity::high, "no_answer_key",
                             "لا يوجد نموذج إجابة لهذا الامتحان — سيتم كشف الأوراق دون تصحيحها.",
                             std::nullopt, std::nullopt, std::nullopt});
    return report;
  }
  std::int64_t expected = 0;
  for (const ExamSection& section : config.sections)
    if (section.type != SectionType::essay && section.count > 0)
      expected = addCapped(expected, section.count);
  const auto answers = static_cast<std::int64_t>(answerKey->answers.size());
  if (answers != expected)
    report.issues.push_back({ValidationSeverity::critical, "answer_key_length_mismatch",
                             "عدد الأسئلة في نموذج الإجابة (" + std::to_string(answers) +
                                 ") لا يطابق عدد الأسئلة في تخطيط الأوراق (" + std::to_string(expected) +
                                 ").",
                             std::nullopt, std::nullopt, std::nullopt});
  return report;
}

} // namespace veskar::correction

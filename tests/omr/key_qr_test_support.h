#pragma once

#include "shell/codec.h"
#include "store/content/exam_canvas_config.h"

#include <cstdint>
#include <string>

namespace keyqr_test {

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

inline ExamSection essay(std::string id, std::int64_t start, std::int64_t count,
                         std::int64_t integerCount = 5, std::int64_t decimalCount = 0) {
  ExamSection s = section(std::move(id), SectionType::essay, start, count, 0, 1);
  s.essayAnswerType = "lines";
  s.essayIntegerCount = integerCount;
  s.essayDecimalCount = decimalCount;
  return s;
}

// The small exam of the format's worked example: one multiple-choice section.
inline ExamCanvasConfig goldenExam() {
  ExamCanvasConfig c;
  c.examId = "123e4567-e89b-42d3-a456-426614174000";
  c.examName = "T";
  c.sections = {section("1", SectionType::mcq, 1, 3)};
  return c;
}

// Builds binary payload bodies byte by byte.
struct Body {
  veskar::Bytes bytes;
  Body& byte(std::uint8_t b) {
    bytes.push_back(b);
    return *this;
  }
  Body& varint(std::uint64_t v) {
    while (v >= 0x80) {
      bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Body& string(const std::string& s) {
    varint(s.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A text id "x", language "ar", name "n".
  Body& header() { return byte(1).string("x").string("ar").string("n"); }
  std::string text(const std::string& version = "2") const {
    return "VSKRK" + version + ":" + veskar::base64UrlEncode(bytes);
  }
};

} // namespace keyqr_test

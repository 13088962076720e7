#include "library/stored_json_list.h"

#include "core/json_reader.h"

#include <nlohmann/json.hpp>

namespace veskar::library {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

} // namespace

std::optional<std::vector<std::string>> splitJsonList(std::string_view text) {
  // The parser decides validity; the walk below only cuts a valid list apart.
  nlohmann::ordered_json parsed;
  try {
    parsed = readJson(text);
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
  if (!parsed.is_array()) return std::nullopt;

  std::vector<std::string> elements;
  const std::string_view body = trimmed(text);
  // body is "[ ... ]"
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  size_t start = 1;
  for (size_t i = 1; i + 1 <= body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth == 0 && (c == ',' || c == ']')) {
      const std::string_view element = trimmed(body.substr(start, i - start));
      if (!element.empty() || c == ',') elements.emplace_back(element);
      start = i + 1;
      if (c == ']') break;
    }
  }
  return elements;
}

std::string joinJsonList(const std::vector<std::string>& elements) {
  std::string out = "[";
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) out += ',';
    out += elements[i];
  }
  out += ']';
  return out;
}

} // namespace veskar::library

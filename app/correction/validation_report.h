#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veskar::correction {

// How much an issue matters: critical ones block saving and exporting, the others warn.
enum class ValidationSeverity { critical, high, medium };

// One fault found in an exam's content or in the layout a scan will read.
struct ValidationIssue {
  ValidationSeverity severity = ValidationSeverity::medium;
  std::string code;    // fixed identifier of the check, e.g. "answer_key_missing"
  std::string message; // the Arabic text shown to the teacher
  std::optional<std::string> sectionId{};
  std::optional<std::string> sectionTitle{};
  std::optional<std::int64_t> questionIndex{}; // 0-based, first question concerned

  friend bool operator==(const ValidationIssue&, const ValidationIssue&) = default;
};

// The issues in the order in which the checks found them.
struct ValidationReport {
  std::vector<ValidationIssue> issues;

  bool hasIssues() const { return !issues.empty(); }
  bool hasCritical() const;
  std::vector<ValidationIssue> critical() const { return ofSeverity(ValidationSeverity::critical); }
  std::vector<ValidationIssue> high() const { return ofSeverity(ValidationSeverity::high); }
  std::vector<ValidationIssue> medium() const { return ofSeverity(ValidationSeverity::medium); }
  std::vector<ValidationIssue> ofSeverity(ValidationSeverity severity) const;

  friend bool operator==(const ValidationReport&, const ValidationReport&) = default;
};

} // namespace veskar::correction

#pragma once

// Names of every shape a school types that mixes Arabic with Latin words, digits, signs and
// brackets, as the fixtures give them to the screens and the documents
// (fixture_school.h seedMixedNames): each reads inside the program's lines exactly as it
// reads alone in a line of its own direction.

#include <array>

namespace veskar::testing {

// The school's names of each shape, one by one (UTF-8).
inline constexpr const char* kMixedStudent = "سلمى Baker-Lane (3)"; // a bracket pair at its end
inline constexpr const char* kLatinLedStudent = "Nour Saleh نور";   // Latin-led, an Arabic word
inline constexpr const char* kBracketLedStudent = "(Ali) حسن.";     // a Latin bracket first
inline constexpr const char* kLineBreakStudent = "منى\nKhalil";     // typed with Alt+Enter
inline constexpr const char* kCodeClass = "فصل 7C/2";               // a Latin code in Arabic
inline constexpr const char* kBracketClass = "شعبة 11 (ب)";         // digits and a bracket pair
inline constexpr const char* kDigitsClass = "305";                  // digits alone
inline constexpr const char* kLatinLedGrade = "Grade 2 الثاني";
inline constexpr const char* kCopyFile = "نموذج الإجابة (2).pdf"; // a browser's second copy
inline constexpr const char* kCodeCommittee = "لجنة 5C/3";
inline constexpr const char* kCodeRoom = "قاعة 5C/3.";
inline constexpr const char* kMixedFolder = "الوحدة Term 2 (B)";
inline constexpr const char* kLatinLedExam = "Physics فيزياء (Adv.)";
inline constexpr const char* kMixedCourse = "كيمياء Chem-2 (B)";
inline constexpr const char* kCodeExam = "اختبار 7C/2";

// The names a line of a screen or a page can be searched for: those of a line of their own
// that hold a letter (digits alone match too many other numbers to be told apart).
inline constexpr std::array<const char*, 13> kMixedNamesToRead = {
    kMixedStudent,  kLatinLedStudent, kBracketLedStudent, kCodeClass, kBracketClass,
    kLatinLedGrade, kCopyFile,        kCodeCommittee,     kCodeRoom,  kMixedFolder,
    kLatinLedExam,  kMixedCourse,     kCodeExam};

} // namespace veskar::testing

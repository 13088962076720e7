#pragma once

// The longest texts a school types, for the screens that show them: a student's name of
// seven words, a number of twenty digits, an exam's title of 120 letters, names of tiers,
// classes, stages, committees and objectives as long as a register holds them. Screens
// built with them show every text whole, wrapped, or cut with "…", and never scroll
// sideways.

#include "support/fixture_school.h"

#include <tuple>

namespace veskar::testing::longest {

// A student's name of seven words: three names joined by "بن", the family's after "آل".
inline constexpr const char* kStudent = "عبدالرحمن بن عبدالعزيز بن عبدالمحسن آل الخثلان";
// A student's number as some registers give it: twenty digits.
inline constexpr const char* kNumber = "20231104567890123456";
// An exam's full title: 120 letters.
inline constexpr const char* kExam = "اختبار نهاية الفترة الثانية في مادة العلوم الطبيعية والكيمياء العامة - "
                                     "الوحدة السادسة: التفاعلات الكيميائية والاتزان (أ)";
inline constexpr const char* kSubject = "العلوم الطبيعية والكيمياء العامة";
inline constexpr const char* kClass = "الصف الثالث المتوسط - شعبة العلوم الطبيعية المتقدمة (أ)";
inline constexpr const char* kStage = "المرحلة المتوسطة - الفترة المسائية للطلاب المنتسبين";
// Tier names a school chose for its structure, and the name of its students' number.
inline constexpr const char* kTopTier = "المرحلة الدراسية في التعليم العام ومدارس تحفيظ القرآن";
inline constexpr const char* kMiddleTier = "الصف الدراسي والمسار التعليمي";
inline constexpr const char* kLeafTier = "الشعبة الدراسية الفرعية للفترة المسائية - المنتسبون";
inline constexpr const char* kNumberLabel = "رقم السجل المدني للطالب في نظام نور";
inline constexpr const char* kCommittee =
    "لجنة قاعة المختبرات العلمية الكبرى - المبنى الشمالي - الدور الثالث";
// A learning objective as a teacher words it: it wraps over several lines.
inline constexpr const char* kObjective = "أن يحلل الطالب العلاقة بين الضغط والحجم ودرجة الحرارة في الغازات "
                                          "المثالية ويطبق قانون الغاز العام في مسائل من الحياة اليومية";

#ifdef VESKAR_TEST_DATA
// The fixture school with some of its names at their longest: the stage, class one-a, and
// its first student, now a home-study student of seven names and a twenty-digit number.
inline void seedLongestNames(store::RecordStore& recordStore) {
  const nlohmann::ordered_json school = readJsonFile(fixtureSchoolFile());
  nlohmann::ordered_json boxes;
  for (const auto& [box, local, name] :
       {std::tuple{"org_nodes", "stage1", kStage}, std::tuple{"org_nodes", "class1a", kClass},
        std::tuple{"students", "st01", kStudent}}) {
    nlohmann::ordered_json record = school.at(box).at(fixtureId(local));
    record["name"] = name;
    boxes[box][fixtureId(local)] = std::move(record);
  }
  auto& student = boxes["students"][fixtureId("st01")];
  student["academicNumber"] = kNumber;
  student["isExternal"] = true;
  seedBoxes(recordStore, boxes);
}
#endif

} // namespace veskar::testing::longest

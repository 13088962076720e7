#pragma once

// The fixture school of the students tests (fixture_school.json beside this file):
// one stage with two grades and a home-study grade; grade one holds two classes.
// Twelve students, some without numbers, one home-study student. The same file seeds a
// store from the shell: omrdev store seed --hive DIR --keys DIR fixture_school.json.

#include "store/record/record_store.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>

namespace veskar::testing {

inline constexpr const char* kFixtureSchoolId = "3f2a9c1e-7b4d-4e8a-9c2f-1d5e6a7b8c90";

// The school's record id of a local name ("class1a" -> "<school>_class1a").
inline std::string fixtureId(std::string_view local) {
  return std::string(kFixtureSchoolId) + "_" + std::string(local);
}

#ifdef VESKAR_TEST_DATA
inline std::filesystem::path fixtureSchoolFile() {
  return std::filesystem::path(VESKAR_TEST_DATA).parent_path().parent_path() / "support" /
         "fixture_school.json";
}
#endif

// Writes an object of boxes (each an object of keys and stored values; null deletes)
// into the store, one write per box.
inline void seedBoxes(store::RecordStore& recordStore, const nlohmann::ordered_json& boxes) {
  for (const auto& [boxName, records] : boxes.items()) {
    const auto box = recordStore.ensureBoxOpen(boxName);
    store::Box::Entries entries;
    for (const auto& [key, value] : records.items()) {
      if (value.is_null())
        box->remove(key);
      else
        entries.emplace_back(key, value);
    }
    if (!entries.empty()) box->putAll(std::move(entries));
  }
}

inline nlohmann::ordered_json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::ordered_json::parse(text.str());
}

#ifdef VESKAR_TEST_DATA
inline void seedFixtureSchool(store::RecordStore& recordStore) {
  seedBoxes(recordStore, readJsonFile(fixtureSchoolFile()));
}

// Some of the fixture school's names as a school types them in Latin letters, beside the
// Arabic ones kept (support/drawn_order.h): three students of class one-a ("Mr. Smith Jr.",
// "Smith, J.", "(Ali) Hassan."), class one-b "B-12." and the second grade "Grade 3.".
inline void seedLatinNames(store::RecordStore& recordStore) {
  const nlohmann::ordered_json school = readJsonFile(fixtureSchoolFile());
  nlohmann::ordered_json boxes;
  for (const auto& [box, local, name] :
       {std::tuple{"students", "st03", "Mr. Smith Jr."}, std::tuple{"students", "st05", "Smith, J."},
        std::tuple{"students", "st06", "(Ali) Hassan."}, std::tuple{"org_nodes", "class1b", "B-12."},
        std::tuple{"org_nodes", "grade2", "Grade 3."}}) {
    nlohmann::ordered_json record = school.at(box).at(fixtureId(local));
    record["name"] = name;
    boxes[box][fixtureId(local)] = std::move(record);
  }
  seedBoxes(recordStore, boxes);
}

// Some of the fixture school's names as schools type them mixing Arabic with Latin words,
// digits, signs and brackets (support/drawn_order.h, mixedNamesOfEveryShape): students of
// class one-a "سلمى Brown-Lee (3)", "Omar عمر Said." and one typed in a workbook cell of
// two lines, "هالة سمير" over "Hala Samir"; class one-b "فصل 11 (ج)" and the second grade
// "قاعة 5C/1".
inline void seedMixedNames(store::RecordStore& recordStore) {
  const nlohmann::ordered_json school = readJsonFile(fixtureSchoolFile());
  nlohmann::ordered_json boxes;
  for (const auto& [box, local, name] :
       {std::tuple{"students", "st03", "سلمى Brown-Lee (3)"},
        std::tuple{"students", "st05", "Omar عمر Said."},
        std::tuple{"students", "st06", "هالة سمير\nHala Samir"},
        std::tuple{"org_nodes", "class1b", "فصل 11 (ج)"}, std::tuple{"org_nodes", "grade2", "قاعة 5C/1"}}) {
    nlohmann::ordered_json record = school.at(box).at(fixtureId(local));
    record["name"] = name;
    boxes[box][fixtureId(local)] = std::move(record);
  }
  seedBoxes(recordStore, boxes);
}
#endif

} // namespace veskar::testing

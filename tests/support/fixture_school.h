#pragma once

// The fixture school of the students tests (fixture_school.json beside this file):
// one stage with two grades and a home-study grade; grade one holds two classes.
// Twelve students, some without numbers, one home-study student. The same file seeds a
// store from the shell: omrdev store seed --hive DIR --keys DIR fixture_school.json.

#include "store/record/record_store.h"
#include "support/mixed_names.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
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

// Gives records of the fixture school new names: each rename is the record's box, its local
// name and the name it takes.
inline void seedRenames(store::RecordStore& recordStore,
                        std::initializer_list<std::tuple<const char*, const char*, const char*>> renames) {
  const nlohmann::ordered_json school = readJsonFile(fixtureSchoolFile());
  nlohmann::ordered_json boxes;
  for (const auto& [box, local, name] : renames) {
    nlohmann::ordered_json record = school.at(box).at(fixtureId(local));
    record["name"] = name;
    boxes[box][fixtureId(local)] = std::move(record);
  }
  seedBoxes(recordStore, boxes);
}

// Some of the fixture school's names as a school types them in Latin letters, beside the
// Arabic ones kept (support/drawn_order.h): three students of class one-a ("Mr. Smith Jr.",
// "Smith, J.", "(Ali) Hassan."), class one-b "B-12." and the second grade "Grade 3.".
inline void seedLatinNames(store::RecordStore& recordStore) {
  seedRenames(recordStore, {{"students", "st03", "Mr. Smith Jr."},
                            {"students", "st05", "Smith, J."},
                            {"students", "st06", "(Ali) Hassan."},
                            {"org_nodes", "class1b", "B-12."},
                            {"org_nodes", "grade2", "Grade 3."}});
}

// The fixture school with names of every shape that mixes Arabic with Latin words, digits,
// signs and brackets (support/mixed_names.h), the same records as seedLatinNames renamed
// and three more: students of class one-a "سلمى Baker-Lane (3)" (Arabic, Latin and a
// bracket pair at its end), "Nour Saleh نور" (Latin-led with an Arabic word) and
// "(Ali) حسن." (a Latin bracket before Arabic words); a student of class two-a typed with a
// line break, "منى\nKhalil"; class one-a "فصل 7C/2" (a Latin code inside Arabic words),
// class one-b "شعبة 11 (ب)" (Arabic, digits and a bracket pair), class two-a "305" (digits
// alone) and the second grade "Grade 2 الثاني".
inline void seedMixedNames(store::RecordStore& recordStore) {
  seedRenames(recordStore, {{"students", "st03", kMixedStudent},
                            {"students", "st05", kLatinLedStudent},
                            {"students", "st06", kBracketLedStudent},
                            {"students", "st10", kLineBreakStudent},
                            {"org_nodes", "class1a", kCodeClass},
                            {"org_nodes", "class1b", kBracketClass},
                            {"org_nodes", "class2a", kDigitsClass},
                            {"org_nodes", "grade2", kLatinLedGrade}});
}
#endif

} // namespace veskar::testing

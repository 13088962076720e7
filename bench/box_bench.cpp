#include "store/box/box_frame.h"
#include "store/box/box_store.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;
using veskar::store::Box;
using veskar::store::BoxCipher;
using veskar::store::BoxStore;
using Json = nlohmann::ordered_json;

constexpr int recordCount = 20000;
constexpr int schoolCount = 20;

BoxCipher cipher() {
  veskar::Bytes key(32);
  for (int i = 0; i < 32; ++i)
    key[i] = static_cast<uint8_t>(i * 7);
  return BoxCipher(key);
}

// A student-like record of about 1 KB.
Json record(int i, std::mt19937& rng) {
  Json r = Json::object();
  r["id"] = "school" + std::to_string(i % schoolCount) + "_" + std::to_string(i);
  r["name"] = "\xd8\xb7\xd8\xa7\xd9\x84\xd8\xa8 " + std::to_string(i);
  r["number"] = static_cast<int64_t>(100000 + i);
  r["createdAt"] = "2024-05-01T10:20:30.123";
  r["average"] = std::uniform_real_distribution<double>(0, 100)(rng);
  Json marks = Json::array();
  for (int k = 0; k < 40; ++k)
    marks.push_back(static_cast<int64_t>(rng() % 100));
  r["marks"] = marks;
  Json answers = Json::object();
  static const char* const letters[] = {"A", "B", "C", "D"};
  for (int k = 0; k < 30; ++k) {
    std::string q = "q";
    q += std::to_string(k);
    answers[q] = letters[rng() % 4];
  }
  r["answers"] = answers;
  r["notes"] = std::string(60, 'n');
  return r;
}

// One box of 20,000 records across 20 schools, written once per run.
const fs::path& boxFolder() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("veskar-box-bench-" + std::to_string(::getpid()));
    fs::remove_all(f);
    BoxStore store;
    store.setFolder(f);
    auto box = store.open("students", cipher());
    std::mt19937 rng(42);
    Box::Entries entries;
    for (int i = 0; i < recordCount; ++i)
      entries.emplace_back(record(i, rng)["id"].get<std::string>(), record(i, rng));
    box->putAll(std::move(entries));
    store.closeAll();
    std::atexit([] { fs::remove_all(boxFolder()); });
    return f;
  }();
  return folder;
}

void BM_BoxOpen20000Records(benchmark::State& state) {
  const fs::path& folder = boxFolder();
  const BoxCipher c = cipher();
  for (auto _ : state) {
    BoxStore store;
    store.setFolder(folder);
    auto box = store.open("students", c);
    benchmark::DoNotOptimize(box->size());
    state.PauseTiming(); // closing (freeing the index) is not part of the open
    store.closeAll();
    box.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder / "students.hive"));
}
BENCHMARK(BM_BoxOpen20000Records)->Unit(benchmark::kMillisecond);

void BM_BoxListOneSchool(benchmark::State& state) {
  BoxStore store;
  store.setFolder(boxFolder());
  auto box = store.open("students", cipher());
  for (auto _ : state) {
    auto keys = box->keysWithPrefix("school7_");
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["keys"] = static_cast<double>(box->keysWithPrefix("school7_").size());
}
BENCHMARK(BM_BoxListOneSchool)->Unit(benchmark::kMicrosecond);

// The record store's way: every key in order, keeping those with the school prefix.
void BM_BoxScanAllKeysForOneSchool(benchmark::State& state) {
  BoxStore store;
  store.setFolder(boxFolder());
  auto box = store.open("students", cipher());
  for (auto _ : state) {
    std::vector<std::string> mine;
    for (const auto& k : box->keys())
      if (!k.isInteger() && k.text().starts_with("school7_")) mine.push_back(k.text());
    benchmark::DoNotOptimize(mine.data());
  }
}
BENCHMARK(BM_BoxScanAllKeysForOneSchool)->Unit(benchmark::kMicrosecond);

// A correction session of about 300 papers saved 61 times (the most a box keeps before
// it compacts): the open reads every frame and decodes the live one only.
void BM_BoxOpenASessionSavedSixtyOneTimes(benchmark::State& state) {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("veskar-box-bench-session-" + std::to_string(::getpid()));
    fs::remove_all(f);
    BoxStore store;
    store.setFolder(f);
    auto box = store.open("sessions", cipher());
    std::mt19937 rng(7);
    Json session = Json::object();
    Json papers = Json::array();
    for (int i = 0; i < 300; ++i)
      papers.push_back(record(i, rng));
    session["papers"] = std::move(papers);
    for (int save = 0; save < 61; ++save) {
      session["savedAt"] = save;
      box->put("school1_exam1", session);
    }
    store.closeAll();
    std::atexit([] { fs::remove_all(folder); });
    return f;
  }();
  const BoxCipher c = cipher();
  for (auto _ : state) {
    BoxStore store;
    store.setFolder(folder);
    auto box = store.open("sessions", c);
    benchmark::DoNotOptimize(box->size());
    state.PauseTiming();
    store.closeAll();
    box.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder / "sessions.hive"));
}
BENCHMARK(BM_BoxOpenASessionSavedSixtyOneTimes)->Unit(benchmark::kMillisecond);

// The search behind a broken frame when nothing valid follows it, over the whole box
// file: read with another key, every real frame header is a candidate whose checksum
// fails, the worst a file of this size gives short of one crafted to look like frames.
void BM_BoxSearchForAValidFrameThroughTheWholeFile(benchmark::State& state) {
  std::ifstream in(boxFolder() / "students.hive", std::ios::binary);
  const veskar::Bytes file((std::istreambuf_iterator<char>(in)), {});
  veskar::Bytes otherKey(32, 1);
  const BoxCipher other(otherKey);
  for (auto _ : state) {
    const auto found = veskar::store::box_frame::findValidFrame(file.data(), file.size(), 1, other);
    benchmark::DoNotOptimize(found);
  }
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_BoxSearchForAValidFrameThroughTheWholeFile)->Unit(benchmark::kMillisecond);

} // namespace

#include "box_test_support.h"
#include "random_value.h"
#include "reference_box.h"

#include "core/app_logger.h"
#include "store/box/box_errors.h"
#include "store/box/box_frame.h"
#include "store/box/box_store.h"
#include "store/box/box_value_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

namespace veskar::store {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Frame lengths of a file, walked by their length fields.
std::vector<uint32_t> frameLengths(const Bytes& file) {
  std::vector<uint32_t> out;
  for (size_t at = 0; at + 4 <= file.size();) {
    const uint32_t len = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t(file[at + 3]) << 24;
    out.push_back(len);
    at += len;
  }
  return out;
}

class BoxStoreTest : public ::testing::Test {
protected:
  BoxStoreTest() {
    store.setFolder(dir.path() / "hive");
    AppLogger::setSink([this](std::string_view line) { log.emplace_back(line); });
  }
  ~BoxStoreTest() override { AppLogger::setSink({}); }

  fs::path file(const std::string& name) const { return dir.path() / "hive" / name; }
  std::shared_ptr<Box> open(const BoxCipher& c) { return store.open("items", c); }
  std::shared_ptr<Box> reopen() {
    store.closeAll();
    return open(cipher);
  }
  // Writes a box with the given entries and closes it; returns the file's bytes.
  Bytes boxWith(const std::vector<std::pair<std::string, Json>>& entries) {
    auto box = open(cipher);
    for (const auto& [k, v] : entries)
      box->put(k, v);
    store.closeAll();
    return readBytes(file("items.hive"));
  }

  TempFolder dir;
  BoxStore store;
  BoxCipher cipher{keyBytes()};
  std::vector<std::string> log;
};

TEST_F(BoxStoreTest, NewBoxHasEmptyFileAndLockUntilClosed) {
  auto box = store.open("Items", cipher);
  EXPECT_TRUE(store.isOpen("items"));
  EXPECT_EQ(store.open("ITEMS", cipher), box);
  EXPECT_EQ(fs::file_size(file("items.hive")), 0u);
  EXPECT_TRUE(fs::exists(file("items.lock")));

  box->put("k", 1);
  // The first frame's checksum depends on the key.
  const Bytes bytes = readBytes(file("items.hive"));
  EXPECT_EQ(bytes.size(), 43u);
  EXPECT_EQ(reference_box::read(bytes, keyBytes())["live"].dump(), R"({"k":1})");
  EXPECT_THROW(reference_box::read(bytes, keyBytes(1)), std::runtime_error);

  box->close();
  box->close(); // closing a closed box does nothing
  EXPECT_FALSE(store.isOpen("items"));
  EXPECT_FALSE(fs::exists(file("items.lock")));
  EXPECT_THROW(store.box("items"), BoxNotOpen);
  EXPECT_THROW(box->put("k", 2), BoxNotOpen);
  EXPECT_THROW(box->compact(), BoxNotOpen);
  EXPECT_EQ(readBytes(file("items.hive")), bytes);
}

TEST_F(BoxStoreTest, LaterFrameWinsAndCountsAsSupersededAfterReopen) {
  auto box = open(cipher);
  box->put("k", "first");
  box->put("k", "second");
  box->put("gone", true);
  box->remove("gone");
  box = reopen();
  EXPECT_EQ(box->get("k"), Json("second"));
  EXPECT_FALSE(box->get("gone"));
  EXPECT_EQ(box->supersededCount(), 2u);
  EXPECT_EQ(box->size(), 1u);
}

TEST_F(BoxStoreTest, StoredNullIsAValueNotADeletion) {
  auto box = open(cipher);
  box->put("n", nullptr);
  box = reopen();
  ASSERT_TRUE(box->get("n"));
  EXPECT_TRUE(box->get("n")->is_null());
}

TEST_F(BoxStoreTest, DeletingKeysThatAreNotLiveWritesNothing) {
  auto box = open(cipher);
  box->put("a", 1);
  const auto length = fs::file_size(file("items.hive"));
  box->remove("missing");
  box->removeAll({"x", "y"});
  EXPECT_EQ(fs::file_size(file("items.hive")), length);
  // Only live keys get frames, once each, all in one write.
  box->removeAll({"a", "missing", "a"});
  EXPECT_EQ(fs::file_size(file("items.hive")), length + 11);
  EXPECT_EQ(box->size(), 0u);
}

TEST_F(BoxStoreTest, TornTailIsCutAndKeptAside) {
  const Bytes whole = boxWith({{"a", 1}, {"b", 2}});
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes badLastChecksum = whole;
  badLastChecksum.back() ^= 0x80;
  const Case cases[] = {
      {"seven bytes of garbage",
       [&] {
         Bytes f = whole;
         f.insert(f.end(), {0x40, 0, 0, 0, 1, 1, 'c'});
         return f;
       }()},
      {"last frame cut short", Bytes(whole.begin(), whole.end() - 5)},
      {"two bytes of a length",
       [&] {
         Bytes f = whole;
         f.insert(f.end(), {9, 0});
         return f;
       }()},
      {"last frame with a bad checksum", badLastChecksum},
  };
  for (const auto& c : cases) {
    for (const auto& e : fs::directory_iterator(dir.path() / "hive"))
      if (e.path().filename().string().starts_with("items.hive.torn-")) fs::remove(e.path());
    writeBytes(file("items.hive"), c.file);
    log.clear();
    const size_t keep = c.file.size() > whole.size() ? whole.size() : 43;

    auto box = open(cipher);
    EXPECT_EQ(fs::file_size(file("items.hive")), keep) << c.name;
    EXPECT_EQ(box->writePosition(), keep) << c.name;
    EXPECT_EQ(box->get("a"), Json(1)) << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_TRUE(log[0].starts_with("[error] ")) << log[0];

    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path() / "hive"))
      if (e.path().filename().string().starts_with("items.hive.torn-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << c.name;
    EXPECT_EQ(readBytes(aside[0]), Bytes(c.file.begin() + static_cast<long>(keep), c.file.end())) << c.name;
    store.closeAll();
  }
}

// The first write of a new box cut short (the program or the machine stopped inside it)
// is the end of a write, not damage: the box opens empty and the cut bytes are kept
// aside, so the program still starts.
TEST_F(BoxStoreTest, AFirstWriteCutShortOpensAnEmptyBoxWithTheBytesKeptAside) {
  const Bytes whole = boxWith({{"a", 1}});
  fs::remove(file("items.hive"));
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"three bytes of a length", Bytes(whole.begin(), whole.begin() + 3)},
      {"a length and a key kind", Bytes(whole.begin(), whole.begin() + 5)},
      {"a frame cut in its value", Bytes(whole.begin(), whole.end() - 9)},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir.path() / "hive");
    fs::create_directories(dir.path() / "hive");
    writeBytes(file("items.hive"), c.file);
    auto box = open(cipher);
    EXPECT_TRUE(box->keys().empty()) << c.name;
    EXPECT_EQ(fs::file_size(file("items.hive")), 0u) << c.name;
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir.path() / "hive"))
      if (e.path().filename().string().starts_with("items.hive.torn-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << c.name;
    EXPECT_EQ(readBytes(aside[0]), c.file) << c.name;
    store.closeAll();
  }
}

TEST_F(BoxStoreTest, BoxThatCannotBeOpenedStaysByteIdentical) {
  const Bytes key = keyBytes();
  const Bytes iv(16, 7);
  auto withMiddle = [&](const Bytes& middle) {
    Bytes f = boxWith({{"a", 1}});
    fs::remove(file("items.hive"));
    f.insert(f.end(), middle.begin(), middle.end());
    Bytes last;
    box_frame::appendValue(last, "z", Json(2), cipher);
    f.insert(f.end(), last.begin(), last.end());
    return f;
  };
  Bytes flipped = boxWith({{"a", 1}, {"b", 2}, {"c", 3}});
  flipped[43 + 20] ^= 0x04;
  Bytes badPadding = iv;
  const Bytes block = reference_box::encryptBlocks(key, iv, Bytes(16, 0x11));
  badPadding.insert(badPadding.end(), block.begin(), block.end());
  struct Case {
    const char* name;
    Bytes file;
    Bytes key;
  };
  const Case cases[] = {
      {"another key", boxWith({{"a", 1}, {"b", 2}}), keyBytes(1)},
      {"bit flip in a middle frame", flipped, key},
      {"bad padding", withMiddle(reference_box::frame(key, 1, reference_box::textKey("m"), badPadding)), key},
      {"unknown tag", withMiddle(reference_box::valueFrame(key, "m", {42}, iv)), key},
      {"malformed UTF-8", withMiddle(reference_box::valueFrame(key, "m", {4, 2, 0, 0, 0, 0xC3, 0x28}, iv)),
       key},
      {"key kind 2", withMiddle(reference_box::frame(key, 2, {1, 0, 0, 0}, {})), key},
      {"one damaged frame", Bytes(flipped.begin() + 43, flipped.begin() + 86), key},
      // Bytes without one valid frame: never taken for an empty box.
      {"garbage first frame", Bytes{0x13, 0x00, 0x00, 0x00, 0x07, 'g', 'a', 'r', 'b', 'a', 'g', 'e', 0x55},
       key},
      {"zero-filled", Bytes(4096, 0), key},
      {"length 0xFFFFFFFF",
       [&] {
         Bytes f = boxWith({{"a", 1}});
         fs::remove(file("items.hive"));
         f[0] = f[1] = f[2] = f[3] = 0xFF;
         return f;
       }(),
       key},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir.path() / "hive");
    fs::create_directories(dir.path() / "hive");
    writeBytes(file("items.hive"), c.file);
    EXPECT_THROW(open(BoxCipher(c.key)), BoxCannotOpen) << c.name;
    EXPECT_EQ(readBytes(file("items.hive")), c.file) << c.name;
    EXPECT_FALSE(store.isOpen("items")) << c.name;
    EXPECT_FALSE(fs::exists(file("items.lock"))) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "hive"), {}), 1) << c.name;
  }
}

// The checksums guard every frame; a value is decrypted and decoded only when its frame
// is still live after the whole file is read, so a record saved many times costs one
// decode at the open. A superseded frame is never decoded: one that the writer could
// not have made (its checksum whole, its value not) is left to the compaction to drop.
TEST_F(BoxStoreTest, OnlyTheLiveFrameOfAKeyIsDecodedAtTheOpen) {
  const Bytes key = keyBytes();
  const Bytes iv(16, 7);
  Bytes badPadding = iv;
  const Bytes block = reference_box::encryptBlocks(key, iv, Bytes(16, 0x11));
  badPadding.insert(badPadding.end(), block.begin(), block.end());
  Bytes f = boxWith({{"a", 1}});
  fs::remove(file("items.hive"));
  const Bytes unreadable = reference_box::frame(key, 1, reference_box::textKey("m"), badPadding);
  f.insert(f.end(), unreadable.begin(), unreadable.end());
  box_frame::appendValue(f, "m", Json("newer"), cipher);
  writeBytes(file("items.hive"), f);

  auto box = open(cipher);
  EXPECT_EQ(box->get("a"), Json(1));
  EXPECT_EQ(box->get("m"), Json("newer"));
  EXPECT_EQ(box->supersededCount(), 1u);
  EXPECT_EQ(box->writePosition(), f.size());
}

// An open reads the file a part at a time: records larger than a part, and frames that
// straddle where one part ends, read back whole, the last value of each key winning.
TEST_F(BoxStoreTest, LargeAndStraddlingFramesReadBackWhole) {
  const auto text = [](size_t bytes, char fill) { return std::string(bytes, fill); };
  std::map<std::string, Json> expected;
  {
    auto box = open(cipher);
    for (int round = 0; round < 3; ++round) {
      // A session of a few megabytes, saved again each round.
      Json session = Json::object();
      session["round"] = round;
      session["papers"] = Json::array();
      for (int paper = 0; paper < 40; ++paper)
        session["papers"].push_back(text(60'000 + paper * 7, static_cast<char>('a' + paper % 26)));
      box->put("session", session);
      expected["session"] = session;
      // Records of every size around them, some replaced, one deleted.
      for (int n = 0; n < 300; ++n) {
        const std::string key = "r" + std::to_string(n % 120);
        const Json value = text(static_cast<size_t>(n * 37 % 9'000), static_cast<char>('A' + n % 26));
        box->put(key, value);
        expected[key] = value;
      }
      box->remove("r7");
      expected.erase("r7");
    }
  }
  ASSERT_GT(fs::file_size(file("items.hive")), 2u << 20);
  auto box = reopen();
  EXPECT_EQ(box->size(), expected.size());
  for (const auto& [key, value] : expected)
    EXPECT_EQ(box->get(key), value) << key;
  EXPECT_FALSE(box->contains("r7"));
  EXPECT_EQ(box->writePosition(), fs::file_size(file("items.hive")));
}

// One changed byte in a frame's length: inside the file it is damage, and the box is
// refused untouched (cutting there would drop every later record and bring back a
// deleted or older one); in the last frame it is the end of the last write, cut off.
TEST_F(BoxStoreTest, ADamagedLengthInsideRefusesTheBoxAndInTheLastFrameIsATornTail) {
  auto box = open(cipher);
  for (int i = 0; i <= 10; ++i)
    box->put("k" + std::to_string(i), i);
  box->put("k3", "newer");
  box->remove("k5");
  box->put("k11", 11);
  store.closeAll();
  const Bytes whole = readBytes(file("items.hive"));
  const std::vector<uint32_t> lengths = frameLengths(whole);
  ASSERT_EQ(lengths.size(), 14u);

  size_t offset = 0;
  for (size_t frame = 0; frame < lengths.size(); offset += lengths[frame], ++frame) {
    for (size_t byte = 0; byte < 4; ++byte) {
      for (uint8_t flip : {0x01, 0x40, 0xFF}) {
        SCOPED_TRACE("frame " + std::to_string(frame) + ", length byte " + std::to_string(byte) + " ^ " +
                     std::to_string(flip));
        fs::remove_all(dir.path() / "hive");
        fs::create_directories(dir.path() / "hive");
        Bytes damaged = whole;
        damaged[offset + byte] ^= flip;
        writeBytes(file("items.hive"), damaged);
        if (frame + 1 < lengths.size()) {
          try {
            open(cipher);
            ADD_FAILURE() << "the damaged box opened";
          } catch (const BoxCannotOpen& e) {
            EXPECT_EQ(e.box, "items");
            EXPECT_EQ(e.file, file("items.hive"));
            EXPECT_EQ(e.offset, offset);
          }
          EXPECT_EQ(readBytes(file("items.hive")), damaged);
          EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "hive"), {}), 1);
        } else {
          auto reopened = open(cipher);
          EXPECT_EQ(fs::file_size(file("items.hive")), offset);
          EXPECT_EQ(reopened->size(), 10u);
          EXPECT_EQ(reopened->get("k3"), Json("newer"));
          EXPECT_FALSE(reopened->contains("k5"));
          EXPECT_FALSE(reopened->contains("k11"));
          store.closeAll();
        }
      }
    }
  }
}

// After a broken frame the search finds exactly the next frame that is really there,
// from any starting point, and nothing in bytes that hold no frame.
TEST_F(BoxStoreTest, TheSearchForAValidFrameFindsTheNextRealFrame) {
  const Bytes whole = boxWith({{"a", 1}, {"bb", std::string(200, 'x')}, {"c", Json::array({1, 2})}});
  store.closeAll();
  std::vector<size_t> starts;
  size_t at = 0;
  for (uint32_t length : frameLengths(whole)) {
    starts.push_back(at);
    at += length;
  }
  for (size_t from = 0; from < whole.size(); ++from) {
    const auto next = std::lower_bound(starts.begin(), starts.end(), from);
    const auto found = box_frame::findValidFrame(whole.data(), whole.size(), from, cipher);
    if (next == starts.end())
      EXPECT_EQ(found, std::nullopt) << from;
    else
      EXPECT_EQ(found, *next) << from;
  }
  // Another key finds nothing; neither do zeros or the tail of a frame.
  EXPECT_EQ(box_frame::findValidFrame(whole.data(), whole.size(), 0, BoxCipher(keyBytes(1))), std::nullopt);
  const Bytes zeros(4096, 0);
  EXPECT_EQ(box_frame::findValidFrame(zeros.data(), zeros.size(), 0, cipher), std::nullopt);
}

TEST_F(BoxStoreTest, KeysBeyondTheLimitsAreRefusedAndNothingIsWritten) {
  auto box = open(cipher);
  box->put(std::string(255, 'k'), 1);
  const auto length = fs::file_size(file("items.hive"));
  EXPECT_THROW(box->put(std::string(256, 'k'), 1), BoxRefused);
  EXPECT_THROW(box->put(int64_t{4294967296}, 1), BoxRefused);
  EXPECT_THROW(box->putAll({{"fine", 1}, {int64_t{-1}, 2}}), BoxRefused);
  EXPECT_THROW(box->put("big", int64_t{1} << 60), BoxRefused);
  EXPECT_THROW(box->remove(std::string(256, 'k')), BoxRefused);
  EXPECT_EQ(fs::file_size(file("items.hive")), length);
  EXPECT_EQ(box->keys(), std::vector<BoxKey>{std::string(255, 'k')});

  box->put(int64_t{4294967295}, "top");
  box = reopen();
  EXPECT_EQ(box->get(int64_t{4294967295}), Json("top"));
  EXPECT_TRUE(box->keys().front().isInteger());
}

TEST_F(BoxStoreTest, InterruptedCompactionIsResolvedAtOpen) {
  const Bytes content = boxWith({{"a", 1}, {"b", 2}});
  // Only the compaction file: it had replaced nothing yet, it becomes the box.
  fs::rename(file("items.hive"), file("items.hivec"));
  log.clear();
  auto box = open(cipher);
  EXPECT_EQ(box->get("b"), Json(2));
  EXPECT_FALSE(fs::exists(file("items.hivec")));
  EXPECT_EQ(readBytes(file("items.hive")), content);
  EXPECT_EQ(log.size(), 1u);
  store.closeAll();
  // Both: the box file is whole and the copy is dropped.
  writeBytes(file("items.hivec"), Bytes(10, 1));
  box = open(cipher);
  EXPECT_FALSE(fs::exists(file("items.hivec")));
  EXPECT_EQ(readBytes(file("items.hive")), content);
}

TEST_F(BoxStoreTest, CompactionStartsAboveSixtySupersededAndFifteenPercent) {
  auto fill = [&](int live) {
    store.closeAll();
    fs::remove_all(dir.path() / "hive");
    auto box = open(cipher);
    Box::Entries entries;
    for (int i = 0; i < live; ++i)
      entries.emplace_back("k" + std::to_string(i), i);
    box->putAll(entries);
    return box;
  };
  // 500 live keys: 61 overwrites are 12.2 %, no compaction.
  auto box = fill(500);
  for (int i = 0; i < 61; ++i)
    box->put("k" + std::to_string(i), -i);
  EXPECT_EQ(frameLengths(readBytes(file("items.hive"))).size(), 561u);
  EXPECT_EQ(box->supersededCount(), 61u);

  // 100 live keys: the 61st overwrite compacts.
  box = fill(100);
  for (int i = 0; i < 60; ++i)
    box->put("k" + std::to_string(i), -i);
  EXPECT_EQ(box->supersededCount(), 60u);
  box->put("k60", -60);
  EXPECT_EQ(box->supersededCount(), 0u);
  EXPECT_EQ(frameLengths(readBytes(file("items.hive"))).size(), 100u);
  EXPECT_FALSE(fs::exists(file("items.hivec")));
  // Offsets stay right: later writes and a reopen see every value.
  box->put("k0", "after");
  box = reopen();
  EXPECT_EQ(box->get("k0"), Json("after"));
  EXPECT_EQ(box->get("k99"), Json(99));
  EXPECT_EQ(box->get("k60"), Json(-60));
  EXPECT_EQ(box->supersededCount(), 1u);

  // With no live key, any count above 60 compacts: the file ends empty.
  box->removeAll(box->keys());
  EXPECT_EQ(box->supersededCount(), 0u);
  EXPECT_EQ(fs::file_size(file("items.hive")), 0u);
}

TEST_F(BoxStoreTest, CompactCopiesLiveFramesUnchanged) {
  auto box = open(cipher);
  box->put("a", 1);
  box->put("b", 2);
  box->put("a", 3);
  const Bytes before = readBytes(file("items.hive"));
  box->compact();
  const Bytes after = readBytes(file("items.hive"));
  // "b" (offset 43) then the second "a" (offset 86), byte for byte.
  EXPECT_EQ(after, Bytes(before.begin() + 43, before.end()));
  EXPECT_EQ(box->supersededCount(), 0u);
  box->compact(); // nothing superseded: nothing happens
  EXPECT_EQ(readBytes(file("items.hive")), after);
}

// A record layer's write of a value the box already holds appends nothing; a value that
// would be stored otherwise (another kind of number, another order of entries) is a
// change and gets its frame.
TEST_F(BoxStoreTest, AWriteOfTheStoredValueAppendsNoFrame) {
  struct Case {
    const char* what;
    Json stored;
    Json next;
    bool written;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"the same map", Json{{"b", 1}, {"a", Json::array({true, nullptr})}},
       Json{{"b", 1}, {"a", Json::array({true, nullptr})}}, false},
      {"an integer made unsigned", Json(7), Json(7u), false},
      {"the same not-a-number", Json(nan), Json(nan), false},
      {"an Arabic text", Json("هدى"), Json("هدى"), false},
      {"an integer made real", Json(1), Json(1.0), true},
      {"a real made integer", Json(2.0), Json(2), true},
      {"zero made negative zero", Json(0.0), Json(-0.0), true},
      {"the entries in another order", Json{{"a", 1}, {"b", 2}}, Json{{"b", 2}, {"a", 1}}, true},
      {"a list one longer", Json::array({1, 2}), Json::array({1, 2, 3}), true},
      {"a null made false", Json(nullptr), Json(false), true},
      {"a deep change", Json{{"p", Json::array({Json{{"q", "x"}}})}},
       Json{{"p", Json::array({Json{{"q", "y"}}})}}, true},
  };
  auto box = open(cipher);
  for (const Case& c : cases) {
    box->put(c.what, c.stored);
    const uint64_t before = box->writePosition();
    EXPECT_EQ(box->putChanged(c.what, c.next), c.written) << c.what;
    EXPECT_EQ(box->writePosition() > before, c.written) << c.what;
    EXPECT_TRUE(box_value::sameValue(*box->find(c.what), c.written ? c.next : c.stored)) << c.what;
  }
  // Many at once: only the changed entries are written, in one frame each.
  const uint64_t before = box->writePosition();
  Box::Entries entries;
  entries.emplace_back("an Arabic text", Json("هدى"));
  entries.emplace_back("a new key", Json(1));
  entries.emplace_back("an integer made unsigned", Json(8));
  EXPECT_EQ(box->putAllChanged(std::move(entries)), 2u);
  EXPECT_EQ(frameLengths(readBytes(file("items.hive"))).size(), cases.size() + 7 + 2);
  EXPECT_GT(box->writePosition(), before);
  box = reopen();
  EXPECT_EQ(box->get("an integer made real"), Json(1.0));
  EXPECT_TRUE(box->get("an integer made real")->is_number_float());
  EXPECT_EQ(box->get("an integer made unsigned"), Json(8));
}

TEST_F(BoxStoreTest, ClearEmptiesFileAndIndex) {
  auto box = open(cipher);
  box->putAll({{"a", 1}, {"b", 2}});
  box->clear();
  EXPECT_EQ(fs::file_size(file("items.hive")), 0u);
  EXPECT_TRUE(box->keys().empty());
  box->put("c", 3);
  box = reopen();
  EXPECT_EQ(box->keys(), std::vector<BoxKey>{"c"});
}

TEST_F(BoxStoreTest, KeysFollowStoredOrderAndPrefixesSelectOneSchool) {
  auto box = open(cipher);
  box->putAll({{"s2_b", 1}, {"s1_b", 2}, {"s1", 3}, {5, 4}, {"s1_a", 5}, {"s10_a", 6}});
  box = reopen();
  std::vector<std::string> shown;
  for (const auto& k : box->keys())
    shown.push_back(k.toString());
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "s1", "s10_a", "s1_a", "s1_b", "s2_b"}));
  EXPECT_EQ(box->keysWithPrefix("s1_"), (std::vector<std::string>{"s1_a", "s1_b"}));
  EXPECT_TRUE(box->keysWithPrefix("s3_").empty());
}

TEST_F(BoxStoreTest, MapValueReadsBackInOrderWithItsKinds) {
  auto box = open(cipher);
  box->put("m", Json::parse(R"({"b": 1, "a": 2.0, "c": [true, null]})"));
  box = reopen();
  const Json m = *box->get("m");
  EXPECT_EQ(m.dump(), R"({"b":1,"a":2.0,"c":[true,null]})");
  EXPECT_TRUE(m["b"].is_number_integer());
  EXPECT_TRUE(m["a"].is_number_float());
}

TEST_F(BoxStoreTest, RandomValuesSurviveReopenAndCompaction) {
  RandomValue random(7);
  std::vector<std::pair<std::string, Json>> expected;
  Box::Entries entries;
  for (int i = 0; i < 10000; ++i) {
    expected.emplace_back("v" + std::to_string(i), random.next());
    entries.emplace_back(expected.back().first, expected.back().second);
  }
  auto box = open(cipher);
  box->putAll(std::move(entries));
  // Supersede a tenth (below the automatic threshold) so the compaction has work.
  Box::Entries again;
  for (int i = 0; i < 10000; i += 10)
    again.emplace_back(expected[i].first, expected[i].second);
  box->putAll(std::move(again));
  auto check = [&](const char* stage) {
    ASSERT_EQ(box->size(), expected.size()) << stage;
    for (const auto& [k, v] : expected)
      ASSERT_EQ(box->find(k)->dump(), v.dump()) << stage << " " << k;
  };
  box = reopen();
  check("reopened");
  EXPECT_EQ(box->supersededCount(), 1000u);
  box->compact();
  check("compacted");
  box = reopen();
  check("reopened after compaction");
  EXPECT_EQ(box->supersededCount(), 0u);
}

} // namespace
} // namespace veskar::store

namespace veskar::store {
namespace {

class PreparedFrameTest : public ::testing::Test {
protected:
  PreparedFrameTest() { store.setFolder(dir.path() / "hive"); }
  testing::TempFolder dir;
  BoxStore store;
  BoxCipher cipher{testing::keyBytes()};
};

TEST_F(PreparedFrameTest, APreparedFrameIsWrittenAsPutWouldWriteIt) {
  auto box = store.open("items", cipher);
  box->put("k", "first");
  const Json big = Json{{"papers", Json::array({1, 2, 3})}, {"name", "عربي"}};
  Box::PreparedFrame frame = Box::prepareValue(BoxKey("k"), big, cipher);
  const auto replaced = box->putPrepared(std::move(frame));
  ASSERT_TRUE(replaced); // handed back to be freed by the caller
  EXPECT_EQ(*replaced, Json("first"));
  EXPECT_EQ(box->get("k"), big);
  EXPECT_FALSE(box->putPrepared(Box::prepareValue(BoxKey("new"), 7, cipher)));
  store.closeAll();
  box = store.open("items", cipher);
  EXPECT_EQ(box->get("k"), big);
  EXPECT_EQ(box->get("new"), Json(7));
  EXPECT_EQ(box->supersededCount(), 1u);

  // A frame made with another key is refused and nothing is written.
  const auto size = box->writePosition();
  EXPECT_THROW(box->putPrepared(Box::prepareValue(BoxKey("k"), 1, BoxCipher(testing::keyBytes(9)))),
               BoxRefused);
  EXPECT_EQ(box->writePosition(), size);
  EXPECT_EQ(box->get("k"), big);
}

} // namespace
} // namespace veskar::store

#include "core/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace veskar {
namespace {

// An object of `count` members "k0" … and, when `again` is not negative, "k<again>" once
// more at the end with the value -1.
std::string jsonReaderObject(int count, int again = -1) {
  std::string text = "{";
  for (int i = 0; i < count; ++i)
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  if (again >= 0) text += ",\"k" + std::to_string(again) + "\":-1";
  return text + "}";
}

// Small objects find their keys one way and large ones another: each size keeps the
// members in their written order, a key given twice at its first place with its last
// value, and refuses the second naming when asked.
TEST(JsonReader, ObjectsOfEverySizeKeepTheirOrderAndTheLastOfARepeatedKey) {
  for (const int count : {1, 2, 15, 16, 17, 40, 5000}) {
    for (const int again : {0, count / 2, count - 1}) {
      const auto read = readJson(jsonReaderObject(count, again));
      ASSERT_EQ(read.size(), static_cast<std::size_t>(count)) << count;
      int i = 0;
      for (const auto& [key, value] : read.items()) {
        EXPECT_EQ(key, "k" + std::to_string(i)) << count;
        EXPECT_EQ(value.get<int>(), i == again ? -1 : i) << count << " " << key;
        ++i;
      }
      EXPECT_THROW(readJson(jsonReaderObject(count, again), {.refuseDuplicateKeys = true}), JsonReadError)
          << count;
    }
    EXPECT_NO_THROW(readJson(jsonReaderObject(count), {.refuseDuplicateKeys = true})) << count;
  }
}

// Keys are counted per object: the same key in sibling and nested objects is no repeat,
// and a repeated key whose values are containers keeps the last container.
TEST(JsonReader, RepeatsAreCountedWithinOneObject) {
  const std::string text = R"({"a":{"a":1,"b":[{"a":2},{"a":3}]},"b":{"a":4},"c":[1,{"x":[]}]})";
  const auto read = readJson(text, {.refuseDuplicateKeys = true});
  EXPECT_EQ(read.dump(), text);
  EXPECT_EQ(readJson(R"({"a":[1,2],"b":0,"a":{"z":[3]}})").dump(), R"({"a":{"z":[3]},"b":0})");
  EXPECT_THROW(readJson(R"({"x":{"a":1,"a":2}})", {.refuseDuplicateKeys = true}), JsonReadError);
  // Every kind of value, at the top and inside.
  EXPECT_EQ(readJson("-7").get<int>(), -7);
  EXPECT_EQ(readJson(R"([null,true,18446744073709551615,-1.5,"س"])").dump(),
            R"([null,true,18446744073709551615,-1.5,"س"])");
}

} // namespace
} // namespace veskar

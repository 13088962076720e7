#pragma once

#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace veskar::store::testing {

// Seeded nested values over every kind the store writes: null, integers up to 2^53,
// reals (negative zero and tiny ones included), booleans, texts with Arabic and
// characters beyond U+FFFF, lists and maps with random entry order.
class RandomValue {
public:
  explicit RandomValue(uint32_t seed) : rng_(seed) {}

  nlohmann::ordered_json next(int depth = 0) {
    const int kind = pick(0, depth >= 4 ? 5 : 7);
    switch (kind) {
    case 0:
      return nullptr;
    case 1:
      return std::uniform_int_distribution<int64_t>(-(int64_t{1} << 53), int64_t{1} << 53)(rng_);
    case 2: {
      static const double specials[] = {0.0, -0.0, 1.0, -2.5, 1e-310, 1.7976931348623157e308, 0.1};
      if (pick(0, 3) == 0) return specials[pick(0, 6)];
      return std::uniform_real_distribution<double>(-1e12, 1e12)(rng_);
    }
    case 3:
      return pick(0, 1) == 1;
    case 4:
    case 5:
      return text();
    case 6: {
      auto a = nlohmann::ordered_json::array();
      for (int n = pick(0, 5); n > 0; --n)
        a.push_back(next(depth + 1));
      return a;
    }
    default: {
      auto m = nlohmann::ordered_json::object();
      for (int n = pick(0, 5); n > 0; --n)
        m[text()] = next(depth + 1);
      return m;
    }
    }
  }

  std::string text() {
    static const char* pieces[] = {
        "a",  "Z",  "0", " ", "_", "\xd8\xb7\xd8\xa7\xd9\x84\xd8\xa8", "\xf0\x9f\x98\x80", "\xef\xbf\xbd",
        "\"", "\\", "\n"};
    std::string s;
    for (int n = pick(0, 6); n > 0; --n)
      s += pieces[pick(0, 10)];
    return s;
  }

private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::mt19937 rng_;
};

} // namespace veskar::store::testing

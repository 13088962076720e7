#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace veskar::store {

// The key of a box entry: an integer (0 to 4,294,967,295 when stored) or a UTF-8 text
// of at most 255 bytes. Out-of-range keys can be built but are refused by every write.
class BoxKey {
public:
  static constexpr size_t maxTextBytes = 255;
  static constexpr int64_t maxInteger = 0xFFFFFFFFLL;

  BoxKey(std::string text) : v_(std::move(text)) {}
  BoxKey(std::string_view text) : v_(std::string(text)) {}
  BoxKey(const char* text) : v_(std::string(text)) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) BoxKey(T n) : v_(clampToInt64(n)) {}

  bool isInteger() const { return std::holds_alternative<int64_t>(v_); }
  int64_t integer() const { return std::get<int64_t>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }

  // The key as text: integers in decimal.
  std::string toString() const;

  // Throws BoxRefused for an integer outside 0..4,294,967,295, a text longer than 255
  // bytes or a text that is not well-formed UTF-8.
  void validate() const;

  friend bool operator==(const BoxKey&, const BoxKey&) = default;

private:
  template <typename T>
  static int64_t clampToInt64(T n) {
    if constexpr (std::is_unsigned_v<T>)
      return n > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                 ? std::numeric_limits<int64_t>::max()
                 : static_cast<int64_t>(n);
    else
      return static_cast<int64_t>(n);
  }

  std::variant<int64_t, std::string> v_;
};

// The stored key order: integer keys first, ascending; then text keys by their UTF-16
// code units, a key that is a prefix of a longer one first.
struct BoxKeyLess {
  bool operator()(const BoxKey& a, const BoxKey& b) const;
};

} // namespace veskar::store

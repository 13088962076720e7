#include "core/json_reader.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace veskar {

namespace {

using Json = nlohmann::ordered_json;
// An object's members in their order: the vector of (key, value) under the library's map.
using Members = Json::object_t::Container;

// Objects up to this many members find a key by looking through them; larger ones keep an
// index of their keys, so that an object of many members (a box of a school data file
// holds one per record) is read in time proportional to its size.
constexpr std::size_t kIndexFrom = 16;

// The positions of an object's members, looked up by key through the members themselves.
class KeyIndex {
public:
  explicit KeyIndex(const Members* members)
      : positions_(0, Hash{members}, Equal{members}), members_(members) {}

  // The position of the member named `key`, or the size of the members when none is.
  std::size_t find(std::string_view key) const {
    const auto it = positions_.find(key);
    return it != positions_.end() ? *it : members_->size();
  }
  void add(std::size_t position) { positions_.insert(position); }

private:
  struct Hash {
    using is_transparent = void;
    const Members* members;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    std::size_t operator()(std::size_t position) const {
      return (*this)(std::string_view((*members)[position].first));
    }
  };
  struct Equal {
    using is_transparent = void;
    const Members* members;
    std::string_view keyOf(std::size_t position) const { return (*members)[position].first; }
    bool operator()(std::size_t a, std::size_t b) const { return keyOf(a) == keyOf(b); }
    bool operator()(std::string_view a, std::size_t b) const { return a == keyOf(b); }
    bool operator()(std::size_t a, std::string_view b) const { return keyOf(a) == b; }
  };
  std::unordered_set<std::size_t, Hash, Equal> positions_;
  const Members* members_;
};

// Builds the value as the parser reads it: each container is made where its parent puts
// it and filled in place. A key met again in one object keeps its first place and takes
// the last value, as the library's own reader leaves it.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
  BoundedBuilder(Json& root, JsonReadOptions options) : root_(root), options_(options) {}

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(number_integer_t value) override { return put(value); }
  bool number_unsigned(number_unsigned_t value) override { return put(value); }
  bool number_float(number_float_t value, const string_t&) override { return put(value); }
  bool string(string_t& value) override { return put(std::move(value)); }
  bool binary(binary_t& value) override { return put(Json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return open(Json::value_t::object); }
  bool start_array(std::size_t) override { return open(Json::value_t::array); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& key) override {
    Open& object = open_.back();
    Members& members = *object.members;
    std::size_t at = members.size();
    if (object.index) {
      at = object.index->find(key);
    } else {
      for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == key) {
          at = i;
          break;
        }
    }
    if (at < members.size()) {
      if (options_.refuseDuplicateKeys)
        throw JsonReadError("JSON object names the key \"" + key + "\" twice");
      member_ = &members[at].second;
      return true;
    }
    members.emplace_back(std::move(key), nullptr);
    if (object.index) {
      object.index->add(at);
    } else if (members.size() >= kIndexFrom) {
      object.index = std::make_unique<KeyIndex>(&members);
      for (std::size_t i = 0; i < members.size(); ++i)
        object.index->add(i);
    }
    member_ = &members.back().second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    throw JsonReadError(error.what());
  }

private:
  struct Open {
    Json* value;
    Members* members = nullptr; // objects only
    std::unique_ptr<KeyIndex> index{};
  };

  // Where the next value goes: the root, the end of the open array, or the member whose
  // key came last.
  Json* place() {
    if (open_.empty()) return &root_;
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
      auto& items = parent.get_ref<Json::array_t&>();
      items.emplace_back();
      return &items.back();
    }
    return member_;
  }

  template <typename Value>
  bool put(Value&& value) {
    *place() = Json(std::forward<Value>(value));
    return true;
  }

  bool open(Json::value_t kind) {
    // The parser keeps its own stack; refusing here means nothing deeper is ever built.
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
      throw JsonReadError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json* value = place();
    *value = Json(kind);
    Open entry{value};
    if (kind == Json::value_t::object)
      entry.members = &static_cast<Members&>(value->get_ref<Json::object_t&>());
    open_.push_back(std::move(entry));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  Json& root_;
  JsonReadOptions options_;
  std::vector<Open> open_;
  Json* member_ = nullptr;
};

} // namespace

Json readJson(std::string_view text, JsonReadOptions options) {
  Json root;
  BoundedBuilder builder(root, options);
  try {
    Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const nlohmann::json::exception& e) {
    throw JsonReadError(e.what());
  }
  return root;
}

} // namespace veskar

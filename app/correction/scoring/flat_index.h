#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace veskar::correction {

// A fixed-capacity hash index with open addressing, built once per scoring call: one
// allocation for all its entries instead of one per entry.
template <class Key, class Value, class Hash = std::hash<Key>>
class FlatIndex {
public:
  explicit FlatIndex(std::size_t expected) {
    std::size_t capacity = 8;
    while (capacity < expected * 2)
      capacity *= 2;
    slots_.resize(capacity);
    mask_ = capacity - 1;
  }

  // Keeps the value already stored under the key unless `replace`.
  void put(const Key& key, const Value& value, bool replace) {
    for (std::size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = {true, key, value};
        return;
      }
      if (slot.key == key) {
        if (replace) slot.value = value;
        return;
      }
    }
  }

  const Value* find(const Key& key) const {
    for (std::size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

private:
  struct Slot {
    bool used = false;
    Key key{};
    Value value{};
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

} // namespace veskar::correction

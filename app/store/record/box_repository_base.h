#pragma once

#include "core/app_logger.h"
#include "store/record/quarantine_store.h"
#include "store/record/record_store.h"

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace veskar::store {

// The school's stored records as they are at one moment, read from memory: the values are
// shared with the box and never change, so they may be decoded on any thread.
struct RecordSnapshot {
  std::vector<std::pair<std::string, std::shared_ptr<const nlohmann::ordered_json>>> values;
};

// A stored record that could not be read: not a map (`error` empty), or one that fromJson
// rejected with `error`.
struct UnreadableRecord {
  std::string key;
  std::string error;
  std::shared_ptr<const nlohmann::ordered_json> value;
};

// The base of the record repositories: one box of maps, each record under a key that
// begins with its school's id and "_". A save of a record the box holds already as it
// is writes nothing.
template <typename T>
class BoxRepositoryBase {
public:
  using Json = nlohmann::ordered_json;

  // What decode() made of a snapshot: the readable records in key order, and the others.
  struct Decoded {
    std::vector<T> records;
    std::vector<UnreadableRecord> unreadable;
  };

  virtual ~BoxRepositoryBase() = default;

  const std::string& boxName() const { return boxName_; }

  // The school's decodable records in the box's key order. A record that is not a map
  // is logged and skipped; one that fromJson rejects is copied to the quarantine box and
  // skipped (it stays in its box). Other failures (the box not open) are logged and thrown.
  std::vector<T> getAll(const std::string& schoolId) const {
    Decoded decoded = decode(snapshot(schoolId));
    report(decoded.unreadable);
    return std::move(decoded.records);
  }

  // getAll in three steps, for a read that decodes away from the UI thread: the school's
  // values taken on the UI thread (shared, nothing copied or decoded), decoded on any
  // thread, and what could not be read reported on the UI thread (logged, quarantined).
  RecordSnapshot snapshot(const std::string& schoolId) const {
    try {
      const auto box = record_store_.getBox(boxName_);
      RecordSnapshot out;
      for (const std::string& key : box->keysWithPrefix(schoolId + "_"))
        if (auto value = box->share(key); value && !value->is_null())
          out.values.emplace_back(key, std::move(value));
      return out;
    } catch (const std::exception&) {
      AppLogger::error("Failed to read \"" + boxName_ + "\" records for database " + schoolId);
      throw;
    }
  }
  // Needs nothing of the store; fromJson reads the shared value and never changes it.
  Decoded decode(const RecordSnapshot& snapshot) const {
    Decoded out;
    out.records.reserve(snapshot.values.size());
    for (const auto& [key, value] : snapshot.values) {
      if (!value->is_object()) {
        out.unreadable.push_back({key, {}, value});
        continue;
      }
      try {
        out.records.push_back(fromJson(*value));
      } catch (const std::exception& e) {
        out.unreadable.push_back({key, e.what(), value});
      }
    }
    return out;
  }
  void report(const std::vector<UnreadableRecord>& unreadable) const {
    for (const UnreadableRecord& r : unreadable) {
      if (r.error.empty())
        AppLogger::error("Failed to read \"" + boxName_ + "\" record (key=" + r.key + ")");
      else
        QuarantineStore::quarantine(record_store_, boxName_, r.key, r.error, *r.value);
    }
  }

  // Writes the record unless the box holds it already as it is.
  void save(const T& item) const { record_store_.getBox(boxName_)->putChanged(getId(item), toJson(item)); }

  // One write per changed item, in order; the first failure stops the rest and is thrown.
  void saveAll(const std::vector<T>& items) const {
    for (const T& item : items)
      save(item);
  }

  // Every changed item under its own id in a single write: a failure writes none of them.
  void putAll(const std::vector<T>& items) const {
    Box::Entries entries;
    entries.reserve(items.size());
    for (const T& item : items)
      entries.emplace_back(getId(item), toJson(item));
    if (!entries.empty()) record_store_.getBox(boxName_)->putAllChanged(std::move(entries));
  }

  // A write of many records in two steps: their frames made ready on any thread with
  // the box's cipher (taken on the UI thread), then written on the UI thread, in one
  // write per call (a failure writes none of that call's frames).
  BoxCipher cipher() const { return record_store_.getBox(boxName_)->cipher(); }
  std::vector<Box::PreparedFrame> prepare(const std::vector<T>& items, const BoxCipher& cipher) const {
    std::vector<Box::PreparedFrame> frames;
    frames.reserve(items.size());
    for (const T& item : items)
      frames.push_back(Box::prepareValue(getId(item), toJson(item), cipher));
    return frames;
  }
  // Gives back the values the frames replaced (see Box::putPreparedAll).
  std::vector<std::shared_ptr<const Json>> putPrepared(std::vector<Box::PreparedFrame> frames) const {
    if (frames.empty()) return {};
    return record_store_.getBox(boxName_)->putPreparedAll(std::move(frames));
  }

  // Deletes the live keys among `keys` with a single write.
  void removeKeys(const std::vector<std::string>& keys) const {
    if (keys.empty()) return;
    record_store_.getBox(boxName_)->removeAll(std::vector<BoxKey>(keys.begin(), keys.end()));
  }

  // Deletes the key; nothing is written when it is absent.
  void remove(const std::string& key) const { record_store_.getBox(boxName_)->remove(key); }

  // Deletes every key of the school, one write each, in key order.
  void deleteAll(const std::string& schoolId) const {
    const auto box = record_store_.getBox(boxName_);
    for (const std::string& key : box->keysWithPrefix(schoolId + "_"))
      box->remove(key);
  }

  // The record under the key, or none; a decoding failure is thrown.
  std::optional<T> getById(const std::string& key) const {
    const Json* value = record_store_.getBox(boxName_)->find(key);
    if (!value) return std::nullopt;
    return fromJson(Json(*value));
  }

  // Makes `items` the school's whole content of the box: the changed ones in one write,
  // then every other key of the school deleted, except records that cannot be decoded
  // (kept, so that the next getAll quarantines them instead of losing them).
  void replaceForDatabase(const std::string& schoolId, const std::vector<T>& items) const {
    const auto box = record_store_.getBox(boxName_);
    const std::string prefix = schoolId + "_";
    Box::Entries entries;
    std::unordered_map<std::string, size_t> position;
    for (const T& item : items) {
      std::string key = RecordStore::generateKey(schoolId, getId(item));
      Json value = toJson(item);
      const auto [it, added] = position.try_emplace(key, entries.size());
      if (added)
        entries.emplace_back(std::move(key), std::move(value));
      else
        entries[it->second].second = std::move(value); // a later item with the same key wins
    }
    box->putAllChanged(std::move(entries));

    for (const std::string& key : box->keysWithPrefix(prefix)) {
      if (position.contains(key)) continue;
      if (const Json* value = box->find(key); value && !value->is_null() && !decodes(*value)) continue;
      box->remove(key);
    }
  }

protected:
  BoxRepositoryBase(RecordStore& recordStore, std::string boxName)
      : record_store_(recordStore), boxName_(std::move(boxName)) {}

  // The record's key in the box.
  virtual std::string getId(const T& item) const = 0;
  virtual Json toJson(const T& item) const = 0;
  // Throws when the map cannot be decoded.
  virtual T fromJson(const Json& map) const = 0;

  RecordStore& recordStore() const { return record_store_; }

private:
  bool decodes(const Json& value) const {
    try {
      (void)fromJson(Json(value));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  RecordStore& record_store_;
  std::string boxName_;
};

} // namespace veskar::store

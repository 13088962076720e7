#pragma once

#include "core/platform.h"
#include "store/box/box_cipher.h"
#include "store/box/box_key.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veskar::store {

// One open box: an append-only file of encrypted frames, a lock file held while it is
// open, and an index holding every live key with its decoded value. Reads come from the
// index; writes append frames. Boxes are opened through BoxStore. A box is used from
// one thread; every call that touches the disk finishes before it returns. A value, once
// stored, never changes: a write puts a new one in its place, so a value shared out
// (share()) can be read on any thread for as long as it is held.
class Box {
public:
  using Value = nlohmann::ordered_json;
  using Entries = std::vector<std::pair<BoxKey, Value>>;

  // Opens (and recovers) the box `name` in `folder`; see BoxStore::open.
  static std::unique_ptr<Box> open(const std::filesystem::path& folder, const std::string& name,
                                   const BoxCipher& cipher);

  // Reads every frame of a box file with `cipher` and changes nothing: BoxCannotOpen
  // when any frame fails, a cut-off end included; BoxIoError when it cannot be read.
  static void checkFile(const std::filesystem::path& file, const BoxCipher& cipher);
  // BoxRefused when the key or the value could not be stored; writes nothing.
  static void checkStorable(const BoxKey& key, const Value& value);

  Box(const Box&) = delete;
  Box& operator=(const Box&) = delete;
  ~Box();

  const std::string& name() const { return name_; }
  bool isOpen() const { return lockFile_.isOpen(); }

  // The value of a live key, or none. Never touches the disk.
  std::optional<Value> get(const BoxKey& key) const;
  // The value without a copy; null when the key is not live. Valid until the next write.
  const Value* find(const BoxKey& key) const;
  // The value, shared; null when the key is not live. It stays as it is, whatever is
  // written later, and may be read on any thread.
  std::shared_ptr<const Value> share(const BoxKey& key) const;
  bool contains(const BoxKey& key) const { return find(key) != nullptr; }
  // The live keys in the stored key order.
  std::vector<BoxKey> keys() const;
  // The live text keys that begin with `prefix`, in key order.
  std::vector<std::string> keysWithPrefix(std::string_view prefix) const;
  size_t size() const { return index_.size(); }

  // Appends one value frame.
  void put(BoxKey key, Value value);
  // A record's save: appends the value frame only when the key is not live or holds a
  // value that would be stored otherwise (box_value::sameValue); true when written.
  bool putChanged(BoxKey key, Value value);

  // A value frame made ready away from the box's thread: encoding and encryption, the
  // costly part of writing a large value, need only a copy of the box's cipher.
  struct PreparedFrame {
    BoxKey key;
    Value value;
    Bytes bytes;
    uint32_t keyChecksum = 0; // of the cipher that made it
  };
  // Safe on any thread. Throws BoxRefused for a key or value that cannot be stored.
  static PreparedFrame prepareValue(BoxKey key, Value value, const BoxCipher& cipher);
  // Appends a prepared frame as put() would. Throws BoxRefused (nothing written) when the
  // frame was made with another key than the box's. Gives back the value it replaced
  // (null when none), so that the caller can free a large one on another thread.
  std::shared_ptr<const Value> putPrepared(PreparedFrame frame);
  // Appends prepared frames, in their order, with a single file write; every frame is
  // checked first, and one made with another key writes none of them (BoxRefused). Gives
  // back the values the frames replaced, so that the caller can free large ones on another
  // thread.
  std::vector<std::shared_ptr<const Value>> putPreparedAll(std::vector<PreparedFrame> frames);
  const BoxCipher& cipher() const { return cipher_; }
  // Appends one value frame per entry, in the given order, with a single file write.
  void putAll(Entries entries);
  // putAll of the entries putChanged would write (a key given twice: its last value);
  // gives their number.
  size_t putAllChanged(Entries entries);
  // Appends a deletion frame when the key is live; nothing otherwise.
  void remove(const BoxKey& key);
  // Appends one deletion frame per live key with a single write; nothing when none is live.
  void removeAll(const std::vector<BoxKey>& keys);
  // Empties the box file and the index.
  void clear();
  // Rewrites the file with the live frames only; nothing when no frame is superseded.
  void compact();
  // Releases and deletes the lock file. Closing a closed box does nothing.
  void close();

  // Frames in the file that replaced or deleted a key that was live.
  size_t supersededCount() const { return superseded_; }
  // The box file's length.
  uint64_t writePosition() const { return writePos_; }
  const std::filesystem::path& path() const { return boxPath_; }

  // Called once when the box closes (the store unregisters it there).
  void setOnClose(std::function<void()> f) { onClose_ = std::move(f); }

private:
  struct Entry {
    std::shared_ptr<const Value> value;
    uint64_t offset;
    uint32_t length;
  };
  // One frame to append: a value (into the index on success) or, without one, a deletion.
  struct Pending {
    BoxKey key;
    std::shared_ptr<const Value> value;
    uint32_t length;
  };

  Box(std::filesystem::path folder, std::string name, const BoxCipher& cipher);
  void load();
  void cutTornTail(const Bytes& file, uint64_t at);
  void append(std::vector<Pending> frames, const Bytes& buffer);
  void compactIfDue();
  void ensureOpen() const;

  std::filesystem::path folder_;
  std::string name_;
  BoxCipher cipher_;
  std::filesystem::path boxPath_, lockPath_, compactPath_;
  platform::RandomAccessFile file_;     // the box file, read and written at explicit offsets
  platform::RandomAccessFile lockFile_; // the lock file, exclusively locked while open
  std::map<BoxKey, Entry, BoxKeyLess> index_;
  size_t superseded_ = 0;
  uint64_t writePos_ = 0;
  bool compacting_ = false;
  std::function<void()> onClose_;
};

} // namespace veskar::store

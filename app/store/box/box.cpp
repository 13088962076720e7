#include "store/box/box.h"

#include "core/app_logger.h"
#include "core/date_time.h"
#include "store/box/box_errors.h"
#include "store/box/box_frame.h"
#include "store/box/box_value_codec.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace veskar::store {
namespace fs = std::filesystem;

namespace {

constexpr size_t copyBufferSize = 64000;
constexpr size_t compactAbove = 60;
constexpr double compactRatio = 0.15;

using platform::RandomAccessFile;

[[noreturn]] void ioFailure(const std::string& what, const fs::path& path, const std::error_code& err) {
  throw BoxIoError(what + " " + path.string() + ": " + err.message());
}

void writeAll(RandomAccessFile& file, const uint8_t* data, size_t size, uint64_t offset,
              const fs::path& path) {
  if (const auto err = file.writeAt(data, size, offset)) ioFailure("Cannot write", path, err);
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
size_t readAt(const RandomAccessFile& file, uint8_t* data, size_t size, uint64_t offset,
              const fs::path& path) {
  size_t got = 0;
  if (const auto err = file.readAt(data, size, offset, got)) ioFailure("Cannot read", path, err);
  return got;
}

// The whole file, as far as it can be read.
Bytes readWholeBoxFile(const RandomAccessFile& file, const fs::path& path) {
  uint64_t size = 0;
  if (const auto err = file.size(size)) ioFailure("Cannot read", path, err);
  Bytes bytes(static_cast<size_t>(size));
  bytes.resize(readAt(file, bytes.data(), bytes.size(), 0, path));
  return bytes;
}

// A file read forward through a window of its bytes: an open checks every frame without
// holding the whole file, and a frame that later frames replace is dropped with the
// window it was read in.
class FileWindow {
public:
  FileWindow(const RandomAccessFile& file, const fs::path& path, uint64_t size)
      : file_(file), path_(path), size_(size) {}

  // The `n` bytes at `at` (at + n within the file), valid until the next call.
  const uint8_t* bytes(uint64_t at, size_t n) {
    if (at >= start_ && at + n <= start_ + held_) return buffer_.data() + (at - start_);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(std::max(n, windowSize), size_ - at));
    if (buffer_.size() < want) buffer_.resize(want);
    held_ = readAt(file_, buffer_.data(), want, at, path_);
    start_ = at;
    if (held_ < n)
      throw BoxIoError("Cannot read " + path_.string() + ": the file got shorter while it was read");
    return buffer_.data();
  }

private:
  static constexpr size_t windowSize = size_t{1} << 20;
  const RandomAccessFile& file_;
  const fs::path& path_;
  uint64_t size_;
  Bytes buffer_;
  uint64_t start_ = 0;
  size_t held_ = 0;
};

bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

} // namespace

Box::Box(fs::path folder, std::string name, const BoxCipher& cipher)
    : folder_(std::move(folder)), name_(std::move(name)), cipher_(cipher),
      boxPath_(folder_ / (name_ + ".hive")), lockPath_(folder_ / (name_ + ".lock")),
      compactPath_(folder_ / (name_ + ".hivec")) {}

Box::~Box() {
  close();
}

std::unique_ptr<Box> Box::open(const fs::path& folder, const std::string& name, const BoxCipher& cipher) {
  std::unique_ptr<Box> box(new Box(folder, name, cipher));
  box->load();
  return box;
}

void Box::checkFile(const fs::path& file, const BoxCipher& cipher) {
  RandomAccessFile in;
  if (const auto err = in.open(file, RandomAccessFile::Mode::read)) ioFailure("Cannot open", file, err);
  const Bytes bytes = readWholeBoxFile(in, file);
  in.close();
  for (size_t at = 0; at < bytes.size();) {
    try {
      at += box_frame::decode(bytes.data(), bytes.size(), at, cipher).length;
    } catch (const BoxTornTail& e) {
      throw BoxCannotOpen(std::string(e.what()) + " at offset " + std::to_string(at), file.stem().string(),
                          file, at);
    } catch (const BoxCannotOpen& e) {
      throw BoxCannotOpen(std::string(e.what()) + " at offset " + std::to_string(at), file.stem().string(),
                          file, at);
    }
  }
}

void Box::checkStorable(const BoxKey& key, const Value& value) {
  key.validate();
  (void)box_value::encode(value);
}

void Box::load() {
  // The lock comes first: a second process must never touch the first one's files, and
  // POSIX would let it delete or rename them.
  for (int attempt = 0;; ++attempt) {
    if (const auto err = lockFile_.open(lockPath_, RandomAccessFile::Mode::readWriteCreate))
      ioFailure("Cannot open the lock file", lockPath_, err);
    bool taken = false;
    if (const auto err = lockFile_.tryLock(taken)) {
      lockFile_.close();
      ioFailure("Cannot lock", lockPath_, err);
    }
    if (!taken) {
      lockFile_.close();
      throw BoxAccessRefused("Box \"" + name_ + "\" is held by another process (" + lockPath_.string() + ")");
    }
    // A closing process deletes its lock file while holding it; a lock taken on such a
    // deleted file protects nothing, so take the one now at the path.
    if (lockFile_.isFileAt(lockPath_)) break;
    lockFile_.close();
    if (attempt == 10) throw BoxAccessRefused("Box \"" + name_ + "\" lock file keeps changing");
  }
  std::optional<uint64_t> damageAt; // the offset of the frame being read
  try {
    if (const auto err = lockFile_.resize(0)) ioFailure("Cannot empty the lock file", lockPath_, err);

    // A compaction cut short: either the box file is whole (drop the copy) or it was
    // already replaced (the copy is the box).
    const bool hasBox = pathExists(boxPath_);
    if (hasBox && pathExists(compactPath_)) {
      std::error_code err;
      if (!fs::remove(compactPath_, err) && err) ioFailure("Cannot delete", compactPath_, err);
    } else if (!hasBox && pathExists(compactPath_)) {
      std::error_code err;
      fs::rename(compactPath_, boxPath_, err);
      if (err) ioFailure("Cannot restore", compactPath_, err);
      platform::syncFolder(folder_);
      AppLogger::warning("Box \"" + name_ + "\": restored the box file from its compaction file");
    }
    if (const auto err = file_.open(boxPath_, RandomAccessFile::Mode::readWriteCreate))
      ioFailure("Cannot open", boxPath_, err);
    uint64_t fileSize = 0;
    if (const auto err = file_.size(fileSize)) ioFailure("Cannot read", boxPath_, err);
    FileWindow window(file_, boxPath_, fileSize);

    // Every frame is checked and its key read; only the frames still live at the end
    // are decrypted and decoded: a record saved many times is decoded once.
    uint64_t at = 0;
    while (at < fileSize) {
      damageAt = at;
      std::optional<box_frame::FrameHead> head;
      try {
        const uint64_t left = fileSize - at;
        const uint8_t* frame = window.bytes(at, static_cast<size_t>(std::min<uint64_t>(left, 4)));
        if (left >= 4) {
          const uint32_t length = box_frame::frameLength(frame);
          if (length >= box_frame::minLength && length <= left) frame = window.bytes(at, length);
        }
        head = box_frame::decodeHeadAt(frame, static_cast<size_t>(left), static_cast<size_t>(at), cipher_);
      } catch (const BoxTornTail& broken) {
        // A broken frame is looked at with the whole file in hand.
        const Bytes file = readWholeBoxFile(file_, boxPath_);
        // A file with bytes but not one valid frame is damage (garbage, zeros, another
        // program's file), unless the bytes are the start of the first write, cut short:
        // cutting damage would show a damaged box as an empty one.
        if (at == 0 && !box_frame::isCutFirstWrite(file.data(), file.size()))
          throw BoxCannotOpen(std::string(broken.what()) + " at offset 0: the file holds " +
                              std::to_string(file.size()) + " bytes and no valid frame");
        // Only the end of the last write may be cut off: a valid frame behind the broken
        // one means the file is damaged inside, and cutting would lose every record after
        // it (or bring back deleted ones).
        if (const auto next = box_frame::findValidFrame(file.data(), file.size(), at + 1, cipher_))
          throw BoxCannotOpen(std::string(broken.what()) + " at offset " + std::to_string(at) +
                              ", and a valid frame follows at offset " + std::to_string(*next));
        cutTornTail(file, at);
        break;
      }
      auto it = index_.find(head->key);
      if (head->valueBytes > 0) {
        if (it != index_.end()) {
          ++superseded_;
          it->second = Entry{nullptr, at, head->length};
        } else {
          index_.emplace(std::move(head->key), Entry{nullptr, at, head->length});
        }
      } else if (it != index_.end()) {
        ++superseded_;
        index_.erase(it);
      }
      at += head->length;
    }
    // The live frames, read again in their order in the file.
    std::vector<Entry*> live;
    live.reserve(index_.size());
    for (auto& [key, entry] : index_)
      live.push_back(&entry);
    std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });
    for (Entry* entry : live) {
      damageAt = entry->offset;
      const uint8_t* frame = window.bytes(entry->offset, entry->length);
      const auto head =
          box_frame::decodeHeadAt(frame, entry->length, static_cast<size_t>(entry->offset), cipher_);
      entry->value = std::make_shared<const Value>(box_frame::decodeValue(frame, 0, head, cipher_));
    }
    writePos_ = at;
    damageAt.reset();
  } catch (const BoxCannotOpen& e) {
    index_.clear();
    file_.close();
    std::error_code ignored;
    fs::remove(lockPath_, ignored);
    lockFile_.close();
    throw BoxCannotOpen("Box \"" + name_ + "\" cannot be opened: " + e.what(), name_, boxPath_, damageAt);
  } catch (...) {
    index_.clear();
    file_.close();
    std::error_code ignored;
    fs::remove(lockPath_, ignored);
    lockFile_.close();
    throw;
  }
}

// The bytes after the last whole frame are copied aside (made durable) before the file
// is cut, so nothing is lost without a copy.
void Box::cutTornTail(const Bytes& file, uint64_t at) {
  const std::string base = name_ + ".hive.torn-" + DateTime::now().toFileNameStamp();
  fs::path aside = folder_ / base;
  RandomAccessFile out;
  for (int n = 1;; ++n) {
    const std::error_code err = out.open(aside, RandomAccessFile::Mode::writeNew);
    if (!err) break;
    if (err != std::errc::file_exists || n > 1000) ioFailure("Cannot keep the cut-off tail in", aside, err);
    aside = folder_ / (base + "-" + std::to_string(n));
  }
  try {
    writeAll(out, file.data() + at, file.size() - at, 0, aside);
    if (const auto err = out.syncData()) ioFailure("Cannot write", aside, err);
  } catch (...) {
    out.close();
    std::error_code ignored;
    fs::remove(aside, ignored);
    throw;
  }
  out.close();
  platform::syncFolder(folder_);
  if (const auto err = file_.resize(at)) ioFailure("Cannot cut the torn tail of", boxPath_, err);
  AppLogger::error("Box \"" + name_ + "\": the file ended inside a frame at offset " + std::to_string(at) +
                   "; " + std::to_string(file.size() - at) + " bytes were cut off and kept in " +
                   aside.string());
}

void Box::ensureOpen() const {
  if (!isOpen() || !file_.isOpen()) throw BoxNotOpen("Box \"" + name_ + "\" is not open");
}

const Box::Value* Box::find(const BoxKey& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second.value.get();
}

std::shared_ptr<const Box::Value> Box::share(const BoxKey& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second.value;
}

std::optional<Box::Value> Box::get(const BoxKey& key) const {
  if (const Value* v = find(key)) return *v;
  return std::nullopt;
}

std::vector<BoxKey> Box::keys() const {
  std::vector<BoxKey> out;
  out.reserve(index_.size());
  for (const auto& [k, e] : index_)
    out.push_back(k);
  return out;
}

std::vector<std::string> Box::keysWithPrefix(std::string_view prefix) const {
  // Texts that begin with the prefix follow each other in UTF-16 order, starting at the
  // prefix itself.
  std::vector<std::string> out;
  for (auto it = index_.lower_bound(BoxKey(prefix)); it != index_.end(); ++it) {
    const std::string& t = it->first.text();
    if (!t.starts_with(prefix)) break;
    out.push_back(t);
  }
  return out;
}

void Box::put(BoxKey key, Value value) {
  Entries one;
  one.emplace_back(std::move(key), std::move(value));
  putAll(std::move(one));
}

bool Box::putChanged(BoxKey key, Value value) {
  Entries one;
  one.emplace_back(std::move(key), std::move(value));
  return putAllChanged(std::move(one)) > 0;
}

void Box::putAll(Entries entries) {
  ensureOpen();
  Bytes buffer;
  std::vector<Pending> frames;
  frames.reserve(entries.size());
  for (auto& [key, value] : entries) {
    const size_t before = buffer.size();
    box_frame::appendValue(buffer, key, value, cipher_);
    frames.push_back({std::move(key), std::make_shared<const Value>(std::move(value)),
                      static_cast<uint32_t>(buffer.size() - before)});
  }
  append(std::move(frames), buffer);
}

size_t Box::putAllChanged(Entries entries) {
  ensureOpen();
  // A key given twice is written with its last value, as putAll would leave it.
  std::map<BoxKey, size_t, BoxKeyLess> last;
  for (size_t i = 0; i < entries.size(); ++i)
    last[entries[i].first] = i;
  Entries changed;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (last[entries[i].first] != i) continue;
    const Value* stored = find(entries[i].first);
    if (stored && box_value::sameValue(*stored, entries[i].second)) continue;
    changed.push_back(std::move(entries[i]));
  }
  const size_t count = changed.size();
  if (count > 0) putAll(std::move(changed));
  return count;
}

Box::PreparedFrame Box::prepareValue(BoxKey key, Value value, const BoxCipher& cipher) {
  PreparedFrame frame{std::move(key), std::move(value), {}, cipher.keyChecksum()};
  box_frame::appendValue(frame.bytes, frame.key, frame.value, cipher);
  return frame;
}

std::shared_ptr<const Box::Value> Box::putPrepared(PreparedFrame frame) {
  std::shared_ptr<const Value> replaced = share(frame.key);
  std::vector<PreparedFrame> one;
  one.push_back(std::move(frame));
  putPreparedAll(std::move(one));
  return replaced;
}

std::vector<std::shared_ptr<const Box::Value>> Box::putPreparedAll(std::vector<PreparedFrame> prepared) {
  ensureOpen();
  std::vector<std::shared_ptr<const Value>> replaced;
  for (const PreparedFrame& frame : prepared) {
    if (frame.keyChecksum != cipher_.keyChecksum())
      throw BoxRefused("Box \"" + name_ + "\": a frame prepared with another key");
    if (auto value = share(frame.key)) replaced.push_back(std::move(value));
  }
  Bytes buffer;
  if (prepared.size() == 1) {
    buffer = std::move(prepared.front().bytes);
  } else {
    size_t size = 0;
    for (const PreparedFrame& frame : prepared)
      size += frame.bytes.size();
    buffer.reserve(size);
    for (const PreparedFrame& frame : prepared)
      buffer.insert(buffer.end(), frame.bytes.begin(), frame.bytes.end());
  }
  std::vector<Pending> frames;
  frames.reserve(prepared.size());
  for (PreparedFrame& frame : prepared) {
    const auto length = static_cast<uint32_t>(prepared.size() == 1 ? buffer.size() : frame.bytes.size());
    frames.push_back({std::move(frame.key), std::make_shared<const Value>(std::move(frame.value)), length});
  }
  append(std::move(frames), buffer);
  return replaced;
}

void Box::remove(const BoxKey& key) {
  removeAll({key});
}

void Box::removeAll(const std::vector<BoxKey>& keys) {
  ensureOpen();
  Bytes buffer;
  std::vector<Pending> frames;
  std::set<BoxKey, BoxKeyLess> taken; // keys already deleted by this call
  for (const BoxKey& key : keys) {
    key.validate();
    if (!index_.contains(key) || !taken.insert(key).second) continue;
    const size_t before = buffer.size();
    box_frame::appendDeletion(buffer, key, cipher_);
    frames.push_back({key, nullptr, static_cast<uint32_t>(buffer.size() - before)});
  }
  append(std::move(frames), buffer);
}

// Every frame of the call is in `buffer`; it goes to the file with one write, and only
// then to the index, so a failed write leaves index and write position as they were.
void Box::append(std::vector<Pending> frames, const Bytes& buffer) {
  if (frames.empty()) return;
  try {
    writeAll(file_, buffer.data(), buffer.size(), writePos_, boxPath_);
  } catch (...) {
    // Drop whatever part of the buffer reached the file, so the next frames do not land
    // behind a broken one.
    if (file_.resize(writePos_))
      AppLogger::error("Box \"" + name_ + "\": cannot cut a failed write off " + boxPath_.string());
    throw;
  }
  uint64_t at = writePos_;
  for (Pending& f : frames) {
    auto it = index_.find(f.key);
    if (f.value) {
      if (it != index_.end()) {
        ++superseded_;
        it->second = Entry{std::move(f.value), at, f.length};
      } else {
        index_.emplace(std::move(f.key), Entry{std::move(f.value), at, f.length});
      }
    } else if (it != index_.end()) {
      ++superseded_;
      index_.erase(it);
    }
    at += f.length;
  }
  writePos_ = at;
  compactIfDue();
}

void Box::compactIfDue() {
  if (superseded_ <= compactAbove) return;
  if (!index_.empty() &&
      static_cast<double>(superseded_) / static_cast<double>(index_.size()) <= compactRatio)
    return;
  // The frames are written already: a failed compaction leaves a valid (longer) file.
  try {
    compact();
  } catch (const BoxError& e) {
    AppLogger::error("Box \"" + name_ + "\": compaction failed: " + e.what());
  }
}

void Box::compact() {
  ensureOpen();
  if (superseded_ == 0 || compacting_) return;
  compacting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{compacting_};

  std::vector<Entry*> live;
  live.reserve(index_.size());
  for (auto& [k, e] : index_)
    live.push_back(&e);
  std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

  RandomAccessFile out;
  if (const auto err = out.open(compactPath_, RandomAccessFile::Mode::writeTruncate))
    ioFailure("Cannot create", compactPath_, err);
  Bytes buffer(copyBufferSize);
  uint64_t written = 0;
  try {
    for (const Entry* e : live) {
      uint64_t from = e->offset;
      size_t left = e->length;
      while (left > 0) {
        const size_t want = std::min(left, buffer.size());
        const size_t got = readAt(file_, buffer.data(), want, from, boxPath_);
        if (got < want) throw BoxIoError("Box \"" + name_ + "\": the box file ends inside a live frame");
        writeAll(out, buffer.data(), got, written, compactPath_);
        from += got;
        written += got;
        left -= got;
      }
    }
    // The copy must be on disk before it replaces the box file.
    if (const auto err = out.syncData()) ioFailure("Cannot write", compactPath_, err);
  } catch (...) {
    out.close(); // left behind; the next open deletes it
    throw;
  }
  out.close();

  std::error_code renameError;
  fs::rename(compactPath_, boxPath_, renameError);
  if (renameError) ioFailure("Cannot replace", boxPath_, renameError);
  platform::syncFolder(folder_);
  if (const auto err = file_.open(boxPath_, RandomAccessFile::Mode::readWrite))
    ioFailure("Cannot reopen", boxPath_, err);

  uint64_t at = 0;
  for (Entry* e : live) {
    e->offset = at;
    at += e->length;
  }
  writePos_ = at;
  superseded_ = 0;
}

void Box::clear() {
  ensureOpen();
  if (const auto err = file_.resize(0)) ioFailure("Cannot empty", boxPath_, err);
  writePos_ = 0;
  index_.clear();
  superseded_ = 0;
}

void Box::close() {
  if (!lockFile_.isOpen()) return;
  file_.close();
  // The lock file is deleted while still held, so no other process can take a lock on a
  // file that is about to vanish.
  std::error_code ignored;
  fs::remove(lockPath_, ignored);
  lockFile_.close();
  index_.clear();
  superseded_ = 0;
  if (auto done = std::move(onClose_)) {
    onClose_ = nullptr;
    done(); // may destroy this box: nothing after this line
  }
}

} // namespace veskar::store

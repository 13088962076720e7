#include "store/record/record_store.h"

#include "core/app_logger.h"
#include "store/app_directories.h"
#include "store/box/box_errors.h"
#include "store/key/secure_key_store.h"
#include "store/record/store_swap.h"

#include <cstdint>
#include <thread>

namespace veskar::store {
namespace {

std::string versionKey(std::string_view box) {
  return "schema_version_" + std::string(box);
}

} // namespace

RecordStore& RecordStore::instance() {
  static RecordStore service;
  return service;
}

void RecordStore::resetForTesting() {
  RecordStore& store = instance();
  store.close();
  store.lock_.reset();
  store.folder_.reset();
  store.keys_ = nullptr;
  store.ownKeys_.reset();
  store.store_.setFolder({});
}

RecordStore::RecordStore(std::filesystem::path folder, SecureKeyStorage& keys, Options options)
    : folder_(std::move(folder)), keys_(&keys), options_(std::move(options)) {}

RecordStore::~RecordStore() = default;

void RecordStore::resolveDefaults() {
  if (!folder_) {
    auto& dirs = AppDirectories::instance();
    folder_ = dirs.recordStorePath();
    if (!keys_) {
      ownKeys_ = std::make_unique<FileKeyStorage>(dirs.appDataPath());
      keys_ = ownKeys_.get();
    }
  }
  if (!options_.sleep) options_.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  if (!options_.migrations) options_.migrations = &SchemaMigrations::standard();
  if (store_.folder().empty()) store_.setFolder(*folder_);
}

const std::filesystem::path& RecordStore::folder() {
  resolveDefaults();
  return *folder_;
}

const BoxCipher& RecordStore::cipher() {
  if (!cipher_) {
    resolveDefaults();
    SecureKeyStore keyStore(*keys_, *folder_);
    cipher_.emplace(keyStore.getRecordStoreCipher());
  }
  return *cipher_;
}

SecureKeyStorage& RecordStore::keyStorage() {
  resolveDefaults();
  return *keys_;
}

void RecordStore::close() {
  try {
    store_.closeAll();
  } catch (const std::exception& e) {
    AppLogger::warning(std::string("Could not close the record store: ") + e.what());
  }
  initialized_ = false;
  cipher_.reset();
}

void RecordStore::initialize() {
  if (initialized_) return;
  resolveDefaults();
  lockStore();
  // A swap interrupted by the end of its process is finished or undone first; the lock
  // makes sure no running process owns it.
  StoreSwap::recover(*folder_, *keys_);
  const BoxCipher& storeCipher = cipher();
  for (int attempt = 1;; ++attempt) {
    try {
      for (const char* name : kBoxNames)
        store_.open(name, storeCipher);
      break;
    } catch (const BoxAccessRefused&) {
      store_.closeAll();
      if (attempt >= kOpenAttempts) throw RecordStoreAlreadyRunningException();
      options_.sleep(std::chrono::milliseconds(250 * attempt));
    }
  }
  try {
    runVersionPass();
  } catch (const std::exception&) {
    AppLogger::error("Schema migration pass failed");
  }
  initialized_ = true;
}

void RecordStore::lockStore() {
  resolveDefaults();
  if (!lock_) lock_ = std::make_unique<StoreLock>(*folder_);
  for (int attempt = 1; !lock_->tryLock(); ++attempt) {
    if (attempt >= kOpenAttempts) throw RecordStoreAlreadyRunningException();
    options_.sleep(std::chrono::milliseconds(250 * attempt));
  }
}

void RecordStore::runVersionPass() {
  const auto settings = getSettingsBox();
  for (const char* name : kVersionedBoxes) {
    try {
      checkVersion(*settings, name);
    } catch (const std::exception&) {
      AppLogger::error(std::string("Schema version check failed for \"") + name + "\"");
    }
  }
}

void RecordStore::checkVersion(Box& settings, const char* boxName) {
  constexpr int64_t current = SchemaMigrations::kCurrentVersion;
  int64_t stored = current;
  if (const auto* value = settings.find(versionKey(boxName)); value && !value->is_null()) {
    if (!value->is_number_integer()) throw std::runtime_error("schema version is not an integer");
    // Versions beyond the signed range are simply "above the current one".
    stored = value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(INT64_MAX)
                 ? INT64_MAX
                 : value->get<int64_t>();
  }
  if (stored < current) {
    const auto box = getBox(boxName);
    for (const BoxKey& key : box->keys()) {
      try {
        const auto* value = box->find(key);
        if (!value || value->is_null()) continue;
        if (!value->is_object()) throw std::runtime_error("record is not a map");
        box->put(key, options_.migrations->migrate(boxName, *value, stored));
      } catch (const std::exception&) {
        AppLogger::error(std::string("Schema migration failed for \"") + boxName +
                         "\" (key=" + key.toString() + ")");
      }
    }
  }
  if (stored != current) settings.put(versionKey(boxName), current);
}

std::shared_ptr<Box> RecordStore::getBox(std::string_view name) const {
  return store_.box(name);
}

std::shared_ptr<Box> RecordStore::ensureBoxOpen(std::string_view name) {
  resolveDefaults();
  return store_.open(name, cipher());
}

std::string RecordStore::generateKey(std::string_view schoolId, std::string_view id) {
  std::string key(schoolId);
  key += '_';
  key += id;
  return key;
}

} // namespace veskar::store

#include "store/record/store_swap.h"

#include "core/app_logger.h"
#include "core/json_reader.h"
#include "core/platform.h"
#include "core/regex.h"
#include "store/key/secure_key_store.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace veskar::store {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

fs::path sibling(const fs::path& store, const std::string& suffix) {
  fs::path folder = store;
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder.string() + suffix;
}

void writeJournal(const fs::path& path, const Json& journal) {
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << journal.dump();
    out.flush();
    if (!out) throw StoreSwapError("could not write " + part.string());
  }
  platform::syncFile(part);
  fs::rename(part, path);
  platform::syncFolder(path.parent_path());
}

// Moves one file by renaming, else by copying and deleting.
void moveFile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::remove(from);
}

void removeQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Puts the previous files back: a new file in the store is one listed as new that has
// already left the staging folder.
void rollBack(const fs::path& store, const fs::path& staging, const fs::path& preRestore,
              const std::vector<std::string>& names) {
  std::error_code ec;
  for (const auto& name : names)
    if (fs::exists(store / name, ec) && !fs::exists(staging / name, ec)) fs::remove(store / name, ec);
  for (const auto& file : StoreSwap::listBoxFiles(preRestore)) {
    std::error_code moveEc;
    fs::rename(file, store / file.filename(), moveEc);
    if (moveEc) AppLogger::warning("Restore: could not move back " + file.string() + ": " + moveEc.message());
  }
}

std::string keyDigest(const Bytes& key) {
  return StoreSwap::sha256Hex(key.data(), key.size());
}

// The name of the store folder's own sibling with `suffix` and a time stamp, such as
// "hive.pre-restore-1700000000000".
bool isOwnSibling(const fs::path& store, const fs::path& candidate, const std::string& suffix) {
  const fs::path own = sibling(store, suffix);
  if (candidate.parent_path() != own.parent_path()) return false;
  const std::string name = candidate.filename().string();
  const std::string prefix = own.filename().string();
  return name.size() > prefix.size() && name.size() <= prefix.size() + 20 && name.starts_with(prefix) &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

bool isPlainBoxName(const std::string& name) {
  static const std::regex plain("[a-z0-9_]{1,64}\\.hive");
  return std::regex_match(name, plain);
}

// What ended swaps leave beside the store: staging folders (always unwanted once no
// swap runs) and pre-restore folders whose every box file is also in the store (the
// previous files of a finished swap). A pre-restore folder holding a box the store
// lacks is kept: it may be the only copy.
void removeSwapLeftovers(const fs::path& store) {
  std::error_code ec;
  fs::remove(StoreSwap::journalPath(store).string() + ".part", ec);
  const fs::path parent = sibling(store, "").parent_path();
  std::vector<fs::path> found;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec))
    found.push_back(it->path());
  for (const auto& path : found) {
    std::error_code typeEc;
    const bool folder = fs::symlink_status(path, typeEc).type() == fs::file_type::directory;
    if (isOwnSibling(store, path, ".restore-staging-")) {
      if (folder) removeQuietly(path);
    } else if (isOwnSibling(store, path, ".pre-restore-") && folder) {
      bool onlyCopy = false;
      for (const auto& file : StoreSwap::listBoxFiles(path))
        if (!fs::exists(store / file.filename(), typeEc)) onlyCopy = true;
      if (onlyCopy)
        AppLogger::warning("Restore: kept " + path.string() + ", it holds box files the store lacks");
      else
        removeQuietly(path);
    }
  }
}

} // namespace

fs::path StoreSwap::stagingFolderFor(const fs::path& storeFolder, long long epochMs) {
  return sibling(storeFolder, ".restore-staging-" + std::to_string(epochMs));
}

fs::path StoreSwap::journalPath(const fs::path& storeFolder) {
  return sibling(storeFolder, ".restore-journal.json");
}

std::string StoreSwap::sha256Hex(const uint8_t* data, size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::vector<fs::path> StoreSwap::listBoxFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeEc;
    if (name.size() > 5 && name.ends_with(".hive") && it->is_regular_file(typeEc))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
  return files;
}

void StoreSwap::run(const Plan& plan, SecureKeyStorage& keys, long long epochMs,
                    const std::function<void(Step)>& afterStep) {
  const auto step = [&](Step s) {
    if (afterStep) afterStep(s);
  };
  const fs::path& store = plan.storeFolder;
  const fs::path preRestore = sibling(store, ".pre-restore-" + std::to_string(epochMs));
  const fs::path journal = journalPath(store);
  fs::create_directories(store);
  fs::create_directories(preRestore);

  Json names = Json::array();
  for (const auto& name : plan.names)
    names.push_back(name);
  // The new files are on disk before the journal says they may be placed.
  for (const auto& name : plan.names)
    platform::syncFile(plan.stagingFolder / name);
  platform::syncFolder(plan.stagingFolder);
  Json record = {{"phase", "swapping"},
                 {"staging", plan.stagingFolder.string()},
                 {"preRestore", preRestore.string()},
                 {"names", names},
                 {"keySha256", keyDigest(plan.key)}};
  writeJournal(journal, record);
  step(journalWritten);

  try {
    for (const auto& file : listBoxFiles(store)) {
      moveFile(file, preRestore / file.filename());
      step(oldFileMovedAside);
    }
    for (const auto& name : plan.names)
      fs::rename(plan.stagingFolder / name, store / name);
    platform::syncFolder(store);
    record["phase"] = "placed";
    writeJournal(journal, record);
    step(newFilesPlaced);
    SecureKeyStore(keys, store).setRecordStoreKey(plan.key);
    step(keyWritten);
  } catch (const std::exception& e) {
    rollBack(store, plan.stagingFolder, preRestore, plan.names);
    std::error_code ec;
    fs::remove(journal, ec);
    removeQuietly(plan.stagingFolder);
    throw StoreSwapError(e.what());
  }
  // The folders go while the journal still names them, so an end of the process in
  // between leaves nothing the next start does not know of.
  removeQuietly(preRestore);
  removeQuietly(plan.stagingFolder);
  fs::remove(journal);
  step(journalRemoved);
}

bool StoreSwap::recover(const fs::path& storeFolder, SecureKeyStorage& keys) {
  const bool finished = [&] {
    const fs::path journal = journalPath(storeFolder);
    std::error_code ec;
    if (!fs::exists(journal, ec)) return false;
    Json record;
    try {
      std::ifstream in(journal, std::ios::binary);
      record = readJson(std::string(std::istreambuf_iterator<char>(in), {}));
      if (!record.is_object()) throw JsonReadError("not an object");
    } catch (const std::exception& e) {
      // Written whole and renamed into place, so only a foreign file can fail here.
      AppLogger::error(std::string("Restore journal unreadable, removed unheeded: ") + e.what());
      fs::remove(journal, ec);
      return false;
    }
    const auto text = [&](const char* key) {
      const auto it = record.find(key);
      return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const fs::path staging = text("staging");
    const fs::path preRestore = text("preRestore");
    std::vector<std::string> names;
    bool owned = isOwnSibling(storeFolder, staging, ".restore-staging-") &&
                 isOwnSibling(storeFolder, preRestore, ".pre-restore-");
    if (const auto list = record.find("names"); list != record.end() && list->is_array()) {
      for (const auto& name : *list)
        if (name.is_string() && isPlainBoxName(name.get<std::string>()))
          names.push_back(name.get<std::string>());
        else
          owned = false;
    } else {
      owned = false;
    }
    if (!owned) {
      // Only a journal a swap of this store wrote is acted on: a planted one must not
      // make the start move or delete anything.
      AppLogger::error("Restore journal names folders or files that are not the store's, removed unheeded");
      fs::remove(journal, ec);
      return false;
    }

    const auto key = SecureKeyStore(keys, storeFolder).currentRecordStoreKey();
    const bool done = text("phase") == "placed" && key && keyDigest(*key) == text("keySha256");
    if (done) {
      AppLogger::warning("Restore: finishing a restore interrupted after its key was stored");
    } else {
      AppLogger::warning("Restore: undoing a restore interrupted before its key was stored");
      rollBack(storeFolder, staging, preRestore, names);
    }
    // Previous files that could not be moved back stay in their folder.
    if (done || listBoxFiles(preRestore).empty()) removeQuietly(preRestore);
    removeQuietly(staging);
    fs::remove(journal, ec);
    return done;
  }();
  removeSwapLeftovers(storeFolder);
  return finished;
}

} // namespace veskar::store

#include "store/record/store_swap.h"

#include "core/app_logger.h"
#include "core/json_reader.h"
#include "store/key/secure_key_store.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace veskar::store {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

fs::path sibling(const fs::path& store, const std::string& suffix) {
  fs::path folder = store;
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder.string() + suffix;
}

void syncFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void writeJournal(const fs::path& path, const Json& journal) {
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << journal.dump();
    out.flush();
    if (!out) throw StoreSwapError("could not write " + part.string());
  }
  syncFile(part);
  fs::rename(part, path);
  syncFile(path.parent_path());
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

} // namespace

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
    syncFile(store);
    record["phase"] = "placed";
    writeJournal(journal, record);
    step(newFilesPlaced);
    SecureKeyStore(keys, store).setHiveKey(plan.key);
    step(keyWritten);
  } catch (const std::exception& e) {
    rollBack(store, plan.stagingFolder, preRestore, plan.names);
    std::error_code ec;
    fs::remove(journal, ec);
    removeQuietly(plan.stagingFolder);
    throw StoreSwapError(e.what());
  }
  fs::remove(journal);
  step(journalRemoved);
  removeQuietly(preRestore);
  removeQuietly(plan.stagingFolder);
}

bool StoreSwap::recover(const fs::path& storeFolder, SecureKeyStorage& keys) {
  const fs::path journal = journalPath(storeFolder);
  std::error_code ec;
  if (!fs::exists(journal, ec)) return false;
  Json record;
  try {
    std::ifstream in(journal, std::ios::binary);
    record = readJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  } catch (const std::exception& e) {
    // Written whole and renamed into place, so only a foreign file can fail here.
    AppLogger::error(std::string("Restore journal unreadable, left in place: ") + e.what());
    return false;
  }
  const fs::path staging = record.value("staging", std::string());
  const fs::path preRestore = record.value("preRestore", std::string());
  std::vector<std::string> names;
  for (const auto& name : record.value("names", Json::array()))
    if (name.is_string()) names.push_back(name.get<std::string>());

  const auto key = SecureKeyStore(keys, storeFolder).currentHiveKey();
  const bool placed = record.value("phase", std::string()) == "placed";
  const bool finished = placed && key && keyDigest(*key) == record.value("keySha256", std::string());
  if (finished) {
    AppLogger::warning("Restore: finishing a restore interrupted after its key was stored");
  } else {
    AppLogger::warning("Restore: undoing a restore interrupted before its key was stored");
    rollBack(storeFolder, staging, preRestore, names);
  }
  // Previous files that could not be moved back stay in their folder.
  if (!preRestore.empty() && (finished || listBoxFiles(preRestore).empty())) removeQuietly(preRestore);
  if (!staging.empty()) removeQuietly(staging);
  fs::remove(journal, ec);
  return finished;
}

} // namespace veskar::store

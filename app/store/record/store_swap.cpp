#include "store/record/store_swap.h"

#include "core/app_logger.h"
#include "core/platform.h"
#include "core/regex.h"
#include "store/key/secure_key_store.h"
#include "store/record/sha256.h"
#include "store/record/swap_files.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace veskar::store {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using namespace swap_files;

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

void renameLogged(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) AppLogger::warning("Restore: could not move back " + from.string() + ": " + ec.message());
}

// Undoes a swap that failed in this process, which knows what it moved: each previous
// file goes back over the new file of its name, and a new file without a previous one
// goes back to the staging folder.
void rollBack(const StoreSwap::Plan& plan, const fs::path& preRestore, const std::vector<std::string>& moved,
              const std::vector<std::string>& placed) {
  const auto wasMoved = [&](const std::string& name) {
    return std::find(moved.begin(), moved.end(), name) != moved.end();
  };
  for (const auto& name : placed)
    if (!wasMoved(name)) renameLogged(plan.storeFolder / name, plan.stagingFolder / name);
  for (const auto& name : moved)
    renameLogged(preRestore / name, plan.storeFolder / name);
}

std::string keyDigest(const Bytes& key) {
  return StoreSwap::sha256Hex(key.data(), key.size());
}

} // namespace

fs::path StoreSwap::stagingFolderFor(const fs::path& storeFolder, long long epochMs) {
  return swap_files::sibling(storeFolder, ".restore-staging-" + std::to_string(epochMs));
}

fs::path StoreSwap::journalPath(const fs::path& storeFolder) {
  return swap_files::sibling(storeFolder, ".restore-journal.json");
}

std::string StoreSwap::sha256Hex(const uint8_t* data, size_t size) {
  Sha256Stream digest;
  digest.add(data, size);
  return digest.hex();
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

  // The journal names the previous files and the digest of every new one, so that the
  // next start can tell a new file from a previous one without the staging folder.
  const auto previousFiles = listBoxFiles(store);
  Json previous = Json::array();
  for (const auto& file : previousFiles)
    previous.push_back(file.filename().string());
  Json names = Json::array();
  Json digests = Json::object();
  // The new files are on disk before the journal says they may be placed.
  for (const auto& name : plan.names) {
    platform::syncFile(plan.stagingFolder / name);
    const auto digest = fileSha256(plan.stagingFolder / name);
    if (!digest) throw StoreSwapError("could not read " + (plan.stagingFolder / name).string());
    names.push_back(name);
    digests[name] = *digest;
  }
  platform::syncFolder(plan.stagingFolder);
  Json record = {{"phase", "swapping"},
                 {"staging", plan.stagingFolder.string()},
                 {"preRestore", preRestore.string()},
                 {"names", names},
                 {"sha256", digests},
                 {"previous", previous},
                 {"keySha256", keyDigest(plan.key)}};
  writeJournal(journal, record);
  step(journalWritten);

  std::vector<std::string> moved;
  std::vector<std::string> placed;
  try {
    for (const auto& file : previousFiles) {
      moveFile(file, preRestore / file.filename());
      moved.push_back(file.filename().string());
      step(oldFileMovedAside);
    }
    for (const auto& name : plan.names) {
      fs::rename(plan.stagingFolder / name, store / name);
      placed.push_back(name);
      step(newFilePlaced);
    }
    platform::syncFolder(store);
    record["phase"] = "placed";
    writeJournal(journal, record);
    step(newFilesPlaced);
    SecureKeyStore(keys, store).setRecordStoreKey(plan.key);
    step(keyWritten);
  } catch (const std::exception& e) {
    rollBack(plan, preRestore, moved, placed);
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

} // namespace veskar::store

// The next start's part of a store swap: finishing or undoing what an ended process
// left, and removing what ended swaps left beside the store.
#include "store/record/store_swap.h"

#include "core/app_logger.h"
#include "core/bidi.h"
#include "core/json_reader.h"
#include "core/regex.h"
#include "store/key/secure_key_store.h"
#include "store/record/swap_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace veskar::store {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

StoreSwapUndecided::StoreSwapUndecided(const fs::path& storeFolder, const fs::path& preRestore,
                                       const fs::path& journal)
    : std::runtime_error(
          "توقفت استعادة سابقة للبيانات قبل أن تكتمل، ولا يمكن التأكد من أيّ ملفات البيانات هي السابقة، "
          "فلم يُفتح التطبيق ولم يُحذف أي ملف.\nملفات البيانات في:\n" +
          ltrRun(storeFolder.string()) + "\nالملفات السابقة في:\n" + ltrRun(preRestore.string()) +
          "\nسجل الاستعادة:\n" + ltrRun(journal.string()) +
          "\nانسخ هذه الملفات إلى مكان آمن واطلب المساعدة قبل تشغيل التطبيق من جديد.") {}

namespace {

using namespace swap_files;

// What an interrupted swap's journal says, once it is known to be this store's own.
struct Journal {
  std::string phase;
  fs::path staging;
  fs::path preRestore;
  std::vector<std::string> names;
  std::map<std::string, std::string> newDigests; // empty in a journal of an older version
  std::optional<std::set<std::string>> previous; // none in a journal of an older version
  std::string keySha256;
};

std::optional<Json> readJournalFile(const fs::path& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    Json record = readJson(std::string(std::istreambuf_iterator<char>(in), {}));
    if (!record.is_object()) throw JsonReadError("not an object");
    return record;
  } catch (const std::exception& e) {
    // Written whole and renamed into place, so only a foreign file can fail here.
    AppLogger::error(std::string("Restore journal unreadable, removed unheeded: ") + e.what());
    return std::nullopt;
  }
}

// The journal when a swap of this store wrote it: its folders are the store's own
// siblings and its names plain box file names.
std::optional<Journal> ownJournal(const fs::path& store, const Json& record) {
  const auto text = [&](const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  Journal journal{text("phase"), text("staging"), text("preRestore"), {}, {}, {}, text("keySha256")};
  if (!isOwnSibling(store, journal.staging, ".restore-staging-") ||
      !isOwnSibling(store, journal.preRestore, ".pre-restore-"))
    return std::nullopt;
  const auto list = record.find("names");
  if (list == record.end() || !list->is_array()) return std::nullopt;
  for (const auto& name : *list) {
    if (!name.is_string() || !isPlainBoxName(name.get<std::string>())) return std::nullopt;
    journal.names.push_back(name.get<std::string>());
  }
  if (const auto digests = record.find("sha256"); digests != record.end()) {
    static const std::regex digestForm("[0-9a-f]{64}");
    if (!digests->is_object()) return std::nullopt;
    for (const auto& [name, digest] : digests->items()) {
      if (!isPlainBoxName(name) || !digest.is_string() ||
          !std::regex_match(digest.get<std::string>(), digestForm))
        return std::nullopt;
      journal.newDigests[name] = digest.get<std::string>();
    }
  }
  if (const auto previous = record.find("previous"); previous != record.end()) {
    if (!previous->is_array()) return std::nullopt;
    journal.previous.emplace();
    for (const auto& name : *previous) {
      if (!name.is_string() || !isBoxFileName(name.get<std::string>())) return std::nullopt;
      journal.previous->insert(name.get<std::string>());
    }
  }
  return journal;
}

struct UndoStep {
  enum Kind { moveBack, removeNew } kind;
  std::string name;
};

// How to undo the swap, box file by box file, or none when a box file can be neither
// the previous one nor provably the new one. A file is new when its digest is the one
// the journal gives for its name; a previous file is one the store holds and the swap
// did not place, or one in the pre-restore folder.
std::optional<std::vector<UndoStep>> planUndo(const fs::path& store, const Journal& journal) {
  std::set<std::string> names(journal.names.begin(), journal.names.end());
  for (const auto& file : StoreSwap::listBoxFiles(journal.preRestore))
    names.insert(file.filename().string());
  std::vector<UndoStep> steps;
  for (const auto& name : names) {
    const fs::path current = store / name;
    const fs::path aside = journal.preRestore / name;
    std::error_code ec;
    const bool inStore = fs::exists(fs::symlink_status(current, ec));
    const bool putAside = isRegularFile(aside);
    const auto newDigest = journal.newDigests.find(name);
    const auto currentDigest = inStore && isRegularFile(current) ? fileSha256(current) : std::nullopt;
    const bool isNew = newDigest != journal.newDigests.end() && currentDigest == newDigest->second;
    if (putAside) {
      if (!inStore || isNew) {
        steps.push_back({UndoStep::moveBack, name});
      } else if (!currentDigest || fileSha256(aside) != currentDigest) {
        return std::nullopt; // two different files and neither provably new
      }
      // else: the same bytes in both places (a copy made before its original was deleted).
    } else if (isNew) {
      // The box had no previous file when the journal says so; else the store's file
      // is the previous one, with the same bytes as the new.
      if (!journal.previous) return std::nullopt;
      if (!journal.previous->contains(name)) steps.push_back({UndoStep::removeNew, name});
    }
  }
  return steps;
}

// Acts on the journal of an interrupted swap. Returns true when the swap was finished.
bool settleJournal(const fs::path& store, SecureKeyStorage& keys) {
  const fs::path journalFile = StoreSwap::journalPath(store);
  std::error_code ec;
  if (!fs::exists(journalFile, ec)) return false;
  const auto record = readJournalFile(journalFile);
  const auto journal = record ? ownJournal(store, *record) : std::nullopt;
  if (!journal) {
    // Only a journal a swap of this store wrote is acted on: a planted one must not
    // make the start move or delete anything.
    if (record)
      AppLogger::error("Restore journal names folders or files that are not the store's, removed unheeded");
    fs::remove(journalFile, ec);
    return false;
  }

  const auto key = SecureKeyStore(keys, store).currentRecordStoreKey();
  const bool done = journal->phase == "placed" && key &&
                    StoreSwap::sha256Hex(key->data(), key->size()) == journal->keySha256;
  if (done) {
    AppLogger::warning("Restore: finishing a restore interrupted after its key was stored");
    removeQuietly(journal->preRestore);
  } else {
    AppLogger::warning("Restore: undoing a restore interrupted before its key was stored");
    const auto steps = planUndo(store, *journal);
    if (!steps) {
      AppLogger::error("Restore: cannot tell the previous box files from the new ones; nothing changed");
      throw StoreSwapUndecided(store, journal->preRestore, journalFile);
    }
    bool allBack = true;
    for (const auto& step : *steps) {
      std::error_code stepEc;
      if (step.kind == UndoStep::moveBack)
        fs::rename(journal->preRestore / step.name, store / step.name, stepEc);
      else
        fs::remove(store / step.name, stepEc);
      if (stepEc) {
        AppLogger::error("Restore: could not undo for " + step.name + ": " + stepEc.message());
        allBack = false;
      }
    }
    // The journal stays until every previous file is back: the next start tries again.
    if (!allBack) throw StoreSwapUndecided(store, journal->preRestore, journalFile);
    if (StoreSwap::listBoxFiles(journal->preRestore).empty()) removeQuietly(journal->preRestore);
  }
  removeQuietly(journal->staging);
  fs::remove(journalFile, ec);
  return done;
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

bool StoreSwap::recover(const fs::path& storeFolder, SecureKeyStorage& keys) {
  const bool finished = settleJournal(storeFolder, keys);
  removeSwapLeftovers(storeFolder);
  return finished;
}

} // namespace veskar::store

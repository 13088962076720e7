/*
 * Keeps the open boxes of one folder in a map under their normalized names, so opening a name
 * again returns the same Box. The folder must be set before a box is first opened. Closing goes
 * through a callback that takes the box out of the map.
 */
#include "store/box/box_store.h"

#include "store/box/box_errors.h"

#include <system_error>
#include <vector>

namespace veskar::store {
namespace fs = std::filesystem;

BoxStore::~BoxStore() {
  closeAll();
}

std::string BoxStore::normalName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void BoxStore::setFolder(const fs::path& folder) {
  std::string text = folder.string();
  if (!text.empty() && text.back() == '\\') text.pop_back();
  folder_ = text;
}

std::shared_ptr<Box> BoxStore::open(std::string_view name, const BoxCipher& cipher) {
  const std::string key = normalName(name);
  // A box that is already open is returned as it is, without looking at `cipher`.
  if (auto it = boxes_.find(key); it != boxes_.end()) return it->second;
  // The explicit length 3 keeps the NUL in the searched set; without it the literal would end
  // there.
  if (key.empty() || key == "." || key == ".." ||
      key.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
    throw BoxRefused("Not a box name: \"" + key + "\"");
  if (folder_.empty()) throw BoxIoError("The box store folder is not set");
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) throw BoxIoError("Cannot create the box store folder " + folder_.string() + ": " + ec.message());

  std::shared_ptr<Box> box = Box::open(folder_, key, cipher);
  // `key` is captured by copy because the callback outlives this call; `this` is a raw pointer, so
  // the store must still exist when it runs.
  box->setOnClose([this, key] { boxes_.erase(key); });
  boxes_.emplace(key, box);
  return box;
}

bool BoxStore::isOpen(std::string_view name) const {
  return boxes_.contains(normalName(name));
}

std::shared_ptr<Box> BoxStore::box(std::string_view name) const {
  auto it = boxes_.find(normalName(name));
  if (it == boxes_.end()) throw BoxNotOpen("Box \"" + normalName(name) + "\" is not open");
  return it->second;
}

void BoxStore::closeAll() {
  // Works on a copy because close() can erase from boxes_ through the callback, which would
  // invalidate an iterator over the map.
  std::vector<std::shared_ptr<Box>> open;
  for (auto& [n, b] : boxes_)
    open.push_back(b);
  for (auto& b : open)
    b->close();
  boxes_.clear();
}

} // namespace veskar::store

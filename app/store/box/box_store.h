#pragma once

#include "store/box/box.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace veskar::store {

// The open boxes of one store folder, by name. Names are turned to lower case.
class BoxStore {
public:
  BoxStore() = default;
  BoxStore(const BoxStore&) = delete;
  BoxStore& operator=(const BoxStore&) = delete;
  ~BoxStore();

  // Set once before any box is opened. One trailing backslash is dropped; the folder is
  // created (with its parents) when the first box opens.
  void setFolder(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }

  // Opens the box, or returns it when it is open already. Throws BoxAccessRefused when
  // another process holds it, BoxCannotOpen for a damaged file or another key (the file
  // stays untouched), BoxIoError when a file cannot be read, written or created.
  std::shared_ptr<Box> open(std::string_view name, const BoxCipher& cipher);
  bool isOpen(std::string_view name) const;
  // Throws BoxNotOpen when the box is not open.
  std::shared_ptr<Box> box(std::string_view name) const;
  void closeAll();

  // The lower-case form under which a box name is kept.
  static std::string normalName(std::string_view name);

private:
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<Box>> boxes_;
};

} // namespace veskar::store

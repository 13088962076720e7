/*
 * Checks the path comparisons and the no-overwrite move on a real temporary folder. Paths are
 * compared after links and ".." are resolved, and a move onto a name already taken returns false
 * and leaves both sides as they were.
 */
#include "store/folder_moves.h"
#include "store/path_rules.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace veskar::testing;

namespace fs = std::filesystem;
using namespace veskar::store;

TEST(PathRules, ComparesAsLinuxDoes) {
  TempFolder tmp;
  const fs::path a = tmp / "data";
  fs::create_directories(a / "inner");
  // A second name for the same folder, so a comparison of the path texts alone would fail below.
  fs::create_directory_symlink(a, tmp / "link");

  EXPECT_TRUE(samePath(a, a / "inner" / ".."));
  EXPECT_TRUE(samePath(a, a.string() + "/"));
  EXPECT_TRUE(samePath(a, tmp / "link"));  // links resolved
  EXPECT_FALSE(samePath(a, tmp / "Data")); // letter case counts on Linux
  EXPECT_FALSE(samePath(a, tmp / "data2"));

  EXPECT_TRUE(isInsidePath(a / "inner", a));
  // "new" does not exist: the existing part is resolved through the link and the rest is kept as
  // written.
  EXPECT_TRUE(isInsidePath(tmp / "link" / "new", a));
  EXPECT_FALSE(isInsidePath(a, a));
  EXPECT_FALSE(isInsidePath(tmp / "data2", a)); // a shared prefix is not nesting
  EXPECT_FALSE(isInsidePath(tmp.path(), a));
}

TEST(FolderMoves, NeverRenamesOntoAnExistingName) {
  TempFolder tmp;
  writeText(tmp / "a.txt", "a");
  writeText(tmp / "b.txt", "b");
  fs::create_directories(tmp / "dir1" / "x");
  fs::create_directories(tmp / "dir2"); // empty: rename(2) would replace it

  // A plain rename would silently replace b.txt here.
  EXPECT_FALSE(moveEntryNoReplace(tmp / "a.txt", tmp / "b.txt"));
  EXPECT_FALSE(moveEntryNoReplace(tmp / "dir1", tmp / "dir2"));
  EXPECT_EQ(readText(tmp / "b.txt"), "b");
  EXPECT_TRUE(fs::exists(tmp / "a.txt"));
  EXPECT_TRUE(fs::exists(tmp / "dir1" / "x"));

  EXPECT_TRUE(moveEntryNoReplace(tmp / "dir1", tmp / "dir3"));
  EXPECT_TRUE(fs::exists(tmp / "dir3" / "x"));
  EXPECT_FALSE(fs::exists(tmp / "dir1"));
}

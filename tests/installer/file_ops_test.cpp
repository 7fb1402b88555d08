#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Makes `levels` nested folders below root through descriptors (their path grows past what a
// single path may be), with a file and a link to `outside` at the bottom.
void makeDeepTree(const fs::path& root, int levels, const fs::path& outside) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(::mkdirat(fd, "folder-000", 0755), 0);
    if (i % 7 == 0) ::close(::openat(fd, "file", O_WRONLY | O_CREAT, 0644));
    const int next = ::openat(fd, "folder-000", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  ASSERT_EQ(::symlinkat(outside.c_str(), fd, "link-out"), 0);
  ::close(fd);
}

TEST(FileOps, RemovingATreeDeeperThanAPathMayBeLong) {
  TempDir dir;
  writeFile(dir / "outside/keep", "keep");
  fs::create_directories(dir / "tree");
  makeDeepTree(dir / "tree", 600, dir / "outside"); // 600 × 11 bytes: beyond the 4,096 of a path
  installer::PosixFileOps ops;
  ASSERT_NO_THROW(ops.removeItem(dir / "tree"));
  EXPECT_FALSE(installer::exists(dir / "tree"));
  // The link at the bottom went, not what it points at.
  EXPECT_EQ(readFile(dir / "outside/keep"), "keep");
}

// A bundle may hold read-only folders, and its copies (backup, swapped-out item) hold them too:
// removing a copy makes each folder writable before emptying it. Root may write everywhere, so
// this runs as an unprivileged user.
TEST(FileOps, RemovingATreeWithReadOnlyFolders) {
  TempDir dir;
  const fs::path tree = dir / "tree";
  writeFile(tree / "ro/file", "x");
  writeFile(tree / "ro/closed/deep/file", "y");
  fs::create_symlink("ro", tree / "link");
  for (const auto& [folder, mode] : {std::pair{tree / "ro/closed/deep", 0}, std::pair{tree / "ro/closed", 0500},
                                     std::pair{tree / "ro", 0555}, std::pair{tree, 0555}})
    fs::permissions(folder, fs::perms(mode));
  auto items = treeItems(tree);
  items.push_back(dir.path());
  const auto status = inUnprivilegedChild(
      [&] {
        installer::PosixFileOps().removeItem(tree);
        return 0;
      },
      items);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(installer::exists(tree));
}

} // namespace

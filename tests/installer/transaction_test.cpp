#include <gtest/gtest.h>

#include "installer/helpers.hpp"
#include "installer/transaction.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using installer::Transaction;

TEST(Transaction, CreatesAPrivateBackupFolder) {
  TempDir dir;
  Transaction t(dir / "a/b/backup");
  EXPECT_EQ(modeOf(dir / "a/b/backup"), 0700u);
  writeFile(dir / "file", "x");
  EXPECT_THROW(Transaction(dir / "file/backup"), fs::filesystem_error);
}

TEST(Transaction, ReplacingNothingMakesNoBackupAndRollbackRemovesTheItem) {
  TempDir dir;
  writeFile(dir / "new", "n");
  Transaction t(dir / "backup");
  t.replace(dir / "new", dir / "dest/item", "item");
  ASSERT_EQ(t.changes().size(), 1u);
  EXPECT_FALSE(t.changes()[0].backup);
  EXPECT_EQ(readFile(dir / "dest/item"), "n");
  EXPECT_TRUE(t.rollback().empty());
  EXPECT_FALSE(installer::exists(dir / "dest/item"));
}

TEST(Transaction, ReplacingAFolderKeepsTheFormerOneInTheBackup) {
  TempDir dir;
  writeFile(dir / "old/a", "old");
  writeFile(dir / "src/b", "new");
  Transaction t(dir / "backup");
  t.replace(dir / "src", dir / "old", "Folder");
  EXPECT_EQ(readFile(dir / "backup/Folder/a"), "old");
  EXPECT_EQ(readFile(dir / "old/b"), "new");
  EXPECT_FALSE(installer::exists(dir / "old/a"));
  EXPECT_TRUE(itemsNamed(dir.path(), ".zeltrano-install-").empty());
  EXPECT_TRUE(t.rollback().empty());
  EXPECT_EQ(readFile(dir / "old/a"), "old");
  EXPECT_FALSE(installer::exists(dir / "old/b"));
}

TEST(Transaction, ModesOfNewItemAndBackup) {
  struct Case {
    mode_t mode, backupMode;
  };
  for (const Case c : {Case{0600, 0600}, Case{0644, 0640}}) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    writeFile(dir / "dest", "old", 0640);
    writeFile(dir / "src", "new", 0664);
    Transaction t(dir / "backup");
    t.replace(dir / "src", dir / "dest", "label", c.mode);
    EXPECT_EQ(modeOf(dir / "dest"), c.mode);
    EXPECT_EQ(modeOf(dir / "backup/label"), c.backupMode);
  }
}

TEST(Transaction, UncopyableSourceChangesNothing) {
  TempDir dir;
  writeFile(dir / "dest/item", "old");
  Transaction t(dir / "backup");
  EXPECT_THROW(t.replace(dir / "missing", dir / "dest/item", "item"), fs::filesystem_error);
  EXPECT_EQ(readFile(dir / "dest/item"), "old");
  EXPECT_TRUE(t.changes().empty());
  EXPECT_TRUE(itemsNamed(dir.path(), ".zeltrano-install-").empty());
  EXPECT_THROW(t.replace(dir / "missing", dir / "fresh/sub/item", "x"), fs::filesystem_error);
  EXPECT_TRUE(fs::is_directory(dir / "fresh/sub"));
}

TEST(Transaction, SecondReplacementFailingAtTheSwapKeepsItsFormerItemAndRollsBackBoth) {
  TempDir dir;
  writeFile(dir / "one", "old1");
  writeFile(dir / "two", "old2");
  writeFile(dir / "n1", "new1");
  writeFile(dir / "n2", "new2");
  const auto before = snapshot(dir.path());
  FaultyFileOps ops;
  UseFileOps use(&ops);
  Transaction t(dir / "backup");
  t.replace(dir / "n1", dir / "one", "one");
  const size_t callsSoFar = static_cast<size_t>(ops.calls);
  // createDirectories, copyItem (staging), copyItem (backup), exchangeItems
  ops.failAt = {ops.calls + 4};
  EXPECT_THROW(t.replace(dir / "n2", dir / "two", "two"), fs::filesystem_error);
  ASSERT_EQ(ops.faulted, std::vector<std::string>{"exchangeItems"});
  EXPECT_GT(static_cast<size_t>(ops.calls), callsSoFar);
  // The former item is swapped out in one step, so it is never missing from its place.
  EXPECT_EQ(readFile(dir / "two"), "old2");
  EXPECT_TRUE(t.rollback().empty());
  auto after = snapshot(dir.path());
  for (auto it = after.begin(); it != after.end();) it = it->first.rfind("backup", 0) == 0 ? after.erase(it) : ++it;
  EXPECT_EQ(after, before);
}

TEST(Transaction, BackupThatCannotBeCopiedBackIsReported) {
  TempDir dir;
  writeFile(dir / "dest", "old");
  writeFile(dir / "src", "new");
  FaultyFileOps ops;
  UseFileOps use(&ops);
  Transaction t(dir / "backup");
  t.replace(dir / "src", dir / "dest", "dest");
  ops.failAt = {ops.calls + 1}; // copying the backup beside the destination, before the swap back
  EXPECT_EQ(t.rollback(), std::vector<std::string>{(dir / "dest").string()});
  EXPECT_EQ(ops.faulted, std::vector<std::string>{"copyItem"});
  EXPECT_EQ(readFile(dir / "backup/dest"), "old");
  // The destination keeps the item it held, whole, and no staging item is left.
  EXPECT_EQ(readFile(dir / "dest"), "new");
  EXPECT_TRUE(itemsNamed(dir.path(), ".zeltrano-install-").empty());
}

TEST(Transaction, SameLabelTwiceFailsBeforeRecording) {
  TempDir dir;
  writeFile(dir / "a", "a");
  writeFile(dir / "b", "b");
  writeFile(dir / "src", "new");
  Transaction t(dir / "backup");
  t.replace(dir / "src", dir / "a", "same");
  EXPECT_THROW(t.replace(dir / "src", dir / "b", "same"), fs::filesystem_error);
  EXPECT_EQ(t.changes().size(), 1u);
  EXPECT_EQ(readFile(dir / "b"), "b");
  EXPECT_TRUE(itemsNamed(dir.path(), ".zeltrano-install-").empty());
}

TEST(Transaction, LinkAtTheDestinationIsBackedUpAsALink) {
  TempDir dir;
  writeFile(dir / "target", "keep");
  fs::create_symlink(dir / "target", dir / "dest");
  writeFile(dir / "src", "new");
  Transaction t(dir / "backup");
  t.replace(dir / "src", dir / "dest", "dest");
  EXPECT_TRUE(fs::is_symlink(dir / "backup/dest"));
  EXPECT_EQ(readFile(dir / "target"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir / "dest"));
  EXPECT_TRUE(t.rollback().empty());
  EXPECT_TRUE(fs::is_symlink(dir / "dest"));
  EXPECT_EQ(readFile(dir / "target"), "keep");
}

} // namespace

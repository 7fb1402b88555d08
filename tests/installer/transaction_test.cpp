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

// Another run's item at the destination, put there before this run's move or after its
// replacement: it is not this run's to take back, so it stays; where this run's former item is
// not back, the destination is reported and the backup kept.
TEST(Transaction, RollbackLeavesAnotherRunsItemInItsPlace) {
  struct Case {
    const char* name;
    bool former;           // an item was at the destination before
    bool beforeTheMove;    // the other item comes just before this run's move, else after the replacement
    bool reported;         // the rollback names the destination
  };
  const Case cases[] = {
      {"after the swap over a former item", true, false, true},
      {"after the move where nothing was", false, false, true},
      {"just before the move where nothing was", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "src", "new");
    writeFile(dir / "others", "another run's");
    if (c.former) writeFile(dir / "dest/item", "former");
    const fs::path destination = dir / "dest/item";
    const auto intrude = [&] { fs::rename(dir / "others", destination); };
    FaultyFileOps ops;
    ops.before = [&](const std::string& name, const fs::path& path) {
      if (c.beforeTheMove && name == "moveItem" && path == destination && installer::exists(dir / "others")) intrude();
    };
    UseFileOps use(&ops);
    Transaction t(dir / "backups/run");
    if (c.beforeTheMove) {
      // The move never replaces what came meanwhile.
      EXPECT_THROW(t.replace(dir / "src", destination, "item"), fs::filesystem_error);
    } else {
      t.replace(dir / "src", destination, "item");
      intrude();
    }
    const auto unrestored = t.rollback();
    EXPECT_EQ(unrestored, c.reported ? std::vector<std::string>{destination.string()} : std::vector<std::string>{});
    EXPECT_EQ(readFile(destination), "another run's");
    EXPECT_TRUE(itemsNamed(dir / "dest", ".zeltrano-install-").empty());
    if (c.former) {
      EXPECT_EQ(readFile(dir / "backups/run/item"), "former");
    }
  }
}

// A rollback that brought everything back removes the backup folder and the folders made for
// the run, but only empty ones, one by one: what someone else put there meanwhile stays.
TEST(Transaction, RollbackRemovesTheFoldersItMadeAsFarAsTheyAreEmpty) {
  for (const bool othersFile : {false, true}) {
    SCOPED_TRACE(othersFile);
    TempDir dir;
    writeFile(dir / "src", "new");
    fs::create_directories(dir / "Backups/earlier");
    Transaction t(dir / "Backups/run/now");
    t.replace(dir / "src", dir / "OFX/Plugins/item", "item");
    if (othersFile) writeFile(dir / "OFX/others", "someone's");
    EXPECT_TRUE(t.rollback().empty());
    EXPECT_FALSE(installer::exists(dir / "Backups/run"));
    EXPECT_TRUE(fs::is_directory(dir / "Backups/earlier"));
    EXPECT_FALSE(installer::exists(dir / "OFX/Plugins"));
    EXPECT_EQ(installer::exists(dir / "OFX"), othersFile);
  }
}

// A backup folder that cannot be made private leaves none of the folders made for it.
TEST(Transaction, FailedCreationLeavesNoFolders) {
  TempDir dir;
  const auto before = snapshot(dir.path());
  FaultyFileOps ops;
  ops.failAt = {2}; // createDirectories, then setPermissions
  UseFileOps use(&ops);
  EXPECT_THROW(Transaction(dir / "a/b/backup"), fs::filesystem_error);
  EXPECT_EQ(ops.faulted, std::vector<std::string>{"setPermissions"});
  EXPECT_EQ(snapshot(dir.path()), before);
}

} // namespace

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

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

namespace race {

// What another program does at the destination while a run works there.
enum class Act { putsItsOwn, removesAndMakesNew, movesAwayAndBack };

void act(Act what, const fs::path& destination, const fs::path& aside) {
  switch (what) {
  case Act::putsItsOwn:
    if (installer::exists(destination)) fs::rename(destination, aside);
    writeFile(destination / "theirs", "another program's");
    break;
  case Act::removesAndMakesNew:
    // A new item may get the inode number the removed one had.
    fs::remove_all(destination);
    writeFile(destination / "theirs", "another program's");
    break;
  case Act::movesAwayAndBack:
    fs::rename(destination, aside);
    fs::rename(aside, destination);
    break;
  }
}

} // namespace race

// Another program acts at the destination at the moment a run copies a backup beside it for the
// rollback, or just before the run's swap there. An item that is not the one the run placed (or
// the one it displaces) is swapped back at once and stays, and so does the backup; the run's own
// item, also when moved away and back meanwhile, is taken back as usual.
TEST(Transaction, ItemPutInPlaceMeanwhileStaysWithItsBackup) {
  using race::Act;
  struct Case {
    const char* name;
    const char* step;  // the file operation just before which the other program acts
    bool rollingBack;  // during the rollback, else during the replacement
    bool former;       // an item was at the destination before the run
    Act what;
  };
  const Case cases[] = {
      {"rollback stages its copy of the backup", "copyItem", true, true, Act::putsItsOwn},
      {"rollback stages its copy, a new item after a removal", "copyItem", true, true, Act::removesAndMakesNew},
      {"rollback swaps", "exchangeItems", true, true, Act::putsItsOwn},
      {"rollback removes where nothing was", "moveItem", true, false, Act::putsItsOwn},
      {"replacement swaps", "exchangeItems", false, true, Act::putsItsOwn},
      {"replacement moves where nothing was", "moveItem", false, false, Act::putsItsOwn},
      {"rollback stages its copy, own item moved away and back", "copyItem", true, true, Act::movesAwayAndBack},
      {"rollback swaps, own item moved away and back", "exchangeItems", true, true, Act::movesAwayAndBack},
      {"replacement swaps, former item moved away and back", "exchangeItems", false, true, Act::movesAwayAndBack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "src/new", "new");
    if (c.former) writeFile(dir / "OFX/item/former", "former");
    const fs::path destination = dir / "OFX/item";
    FaultyFileOps ops;
    bool armed = !c.rollingBack, acted = false;
    ops.before = [&](const std::string& name, const fs::path& path) {
      if (!armed || acted || name != c.step || path.parent_path() != destination.parent_path()) return;
      // The replacement's first copy is into its staging item too; the other program acts at the swap.
      acted = true;
      race::act(c.what, destination, dir / "aside");
    };
    UseFileOps use(&ops);
    Transaction t(dir / "backups/run");
    bool replaced = true;
    try {
      t.replace(dir / "src", destination, "item");
    } catch (const fs::filesystem_error&) {
      replaced = false;
    }
    armed = true;
    const auto unrestored = t.rollback();
    ASSERT_TRUE(acted);
    EXPECT_TRUE(itemsNamed(dir.path(), ".zeltrano-install-").empty());
    if (c.what == Act::movesAwayAndBack) {
      EXPECT_TRUE(replaced);
      EXPECT_EQ(unrestored, std::vector<std::string>{});
      EXPECT_EQ(t.leftToOthers(), std::vector<std::string>{});
      EXPECT_EQ(readFile(destination / "former"), "former");
      EXPECT_FALSE(installer::exists(destination / "new"));
      EXPECT_FALSE(installer::exists(dir / "backups/run"));
      continue;
    }
    EXPECT_EQ(replaced, c.rollingBack);
    // The other program's item stays where it put it, whole; so does the item it moved aside.
    EXPECT_EQ(snapshot(destination), (std::map<std::string, std::string>{{"theirs", "644 file another program's"}}));
    EXPECT_EQ(t.leftToOthers(), std::vector<std::string>{destination.string()});
    // Where a former item is not back, the destination is reported and its backup kept.
    const bool formerLost = c.former;
    const bool ownLeftAt = c.rollingBack && c.what == Act::putsItsOwn;
    EXPECT_EQ(unrestored, formerLost || (c.rollingBack && !c.former) ? std::vector<std::string>{destination.string()}
                                                                      : std::vector<std::string>{});
    if (c.former) {
      EXPECT_EQ(readFile(dir / "backups/run/item/former"), "former");
    }
    if (ownLeftAt) {
      EXPECT_EQ(readFile(dir / "aside/new"), "new");
    }
  }
}

// A former item's sparse file keeps its holes in the backup and when it is taken back, and files
// with two names inside the item stay one file with two names.
TEST(Transaction, BackupKeepsHolesAndLinksWithinTheItem) {
  TempDir dir;
  const fs::path destination = dir / "OFX/item";
  fs::create_directories(destination);
  constexpr off_t kSize = off_t{256} << 20;
  {
    std::ofstream sparse(destination / "sparse", std::ios::binary);
    sparse << "head";
    sparse.seekp(kSize / 2);
    sparse << "middle";
  }
  fs::resize_file(destination / "sparse", static_cast<std::uintmax_t>(kSize));
  writeFile(destination / "one", "linked");
  fs::create_directories(destination / "sub");
  fs::create_hard_link(destination / "one", destination / "sub/two");
  writeFile(dir / "src/new", "new");
  const auto blocksOf = [](const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_blocks;
  };
  const auto check = [&](const fs::path& item) {
    SCOPED_TRACE(item.string());
    EXPECT_EQ(fs::file_size(item / "sparse"), static_cast<std::uintmax_t>(kSize));
    // A few blocks of data, not the 512 KiB blocks of a full copy.
    EXPECT_LE(blocksOf(item / "sparse"), 64);
    std::ifstream in(item / "sparse", std::ios::binary);
    std::string head(4, '\0'), middle(6, '\0');
    in.read(head.data(), 4);
    in.seekg(kSize / 2);
    in.read(middle.data(), 6);
    EXPECT_EQ(head + middle, "headmiddle");
    EXPECT_EQ(installer::identityOf(item / "one"), installer::identityOf(item / "sub/two"));
    EXPECT_EQ(fs::hard_link_count(item / "one"), 2u);
  };
  check(destination);
  Transaction t(dir / "backups/run");
  t.replace(dir / "src", destination, "item");
  check(dir / "backups/run/item");
  EXPECT_TRUE(t.rollback().empty());
  check(destination);
}

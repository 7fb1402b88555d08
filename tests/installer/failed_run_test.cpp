// A failed run leaves the home folder exactly as it was, and no run leaves its hidden work items
// behind, also where the former bundle holds a read-only folder. The real program runs as an
// unprivileged user: root could empty read-only folders anyway.
#include <gtest/gtest.h>

#include "installer/helpers.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

class FailedRun : public ProgramRun {
protected:
  void SetUp() override {
    ProgramRun::SetUp();
    package("orbiterra");
  }

  // A run as the user who owns the home; none when that cannot be arranged.
  std::optional<installer::CommandResult> installAsUser() {
    auto items = treeItems(home);
    items.push_back(dir / "tmp");
    return runUnprivileged(dir / "pkg/installer", {"--test-home", home.string()}, items);
  }

  // A former installation whose bundle holds a read-only folder with a file in it.
  void installFormerWithReadOnlyFolder() {
    const auto former = installAsUser();
    ASSERT_TRUE(former && former->status == 0);
    const fs::path locked = home / "OFX/Orbiterra.ofx.bundle/Contents/Resources/locked";
    writeFile(locked / "file", "the user's");
    fs::permissions(locked, fs::perms(0555));
  }

  // A plain file where the agent's folder would be made.
  void configIsAFile() {
    fs::remove_all(home / ".config");
    writeFile(home / ".config", "not a folder");
  }
};

TEST_F(FailedRun, LeavesTheHomeAsItWas) {
  struct Case {
    const char* name;
    bool formerInstallation;
  };
  for (const Case c : {Case{"empty home", false}, Case{"former bundle with a read-only folder", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home);
    makeTestHome(home);
    if (c.formerInstallation) installFormerWithReadOnlyFolder();
    configIsAFile();
    const auto before = snapshot(home);
    // The agent's folder cannot be made: the run fails after the bundle was swapped in.
    const auto result = installAsUser();
    if (!result) GTEST_SKIP() << "setpriv is missing";
    EXPECT_EQ(result->status, 1);
    EXPECT_EQ(result->standardError, "Installation abgebrochen: Der Ordner " + (home / ".config/environment.d").string() +
                                         " konnte nicht angelegt werden: ist kein Ordner, oder ein Ordner darüber "
                                         "ist keiner.\n");
    // No ~/OFX made for the run, no backup folder of its own, no hidden work item, no lock file.
    EXPECT_EQ(snapshot(home), before);
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
}

TEST_F(FailedRun, SuccessfulRunOverAReadOnlyFolderLeavesNoWorkItem) {
  installFormerWithReadOnlyFolder();
  const auto result = installAsUser();
  if (!result) GTEST_SKIP() << "setpriv is missing";
  EXPECT_EQ(result->status, 0) << result->standardError;
  EXPECT_EQ(itemsNamed(home, ".zeltrano-install"), std::vector<std::string>{});
  EXPECT_FALSE(installer::exists(home / "OFX/Orbiterra.ofx.bundle/Contents/Resources/locked"));
  // The former bundle lies whole in the run's backup, read-only folder and all.
  const auto copies = itemsNamed(home / "Library", "locked");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readFile(home / "Library" / copies[0] / "file"), "the user's");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

} // namespace

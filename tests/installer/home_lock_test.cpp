// One installer at a time in a home folder: a second run waits for the first, or gives up after
// a while and changes nothing. Two runs at once would each back up and take back the other's
// items, and the user's former bundle could end up nowhere.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <thread>

#include "installer/error.hpp"
#include "installer/helpers.hpp"
#include "installer/home_lock.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using namespace std::chrono_literals;
using installer::HomeLock;

class TwoRuns : public ProgramRun {
protected:
  fs::path lockFile() const { return home / ".zeltrano-installer.lock"; }

  // A former installation with a file of the user's in its bundle.
  void installFormer() {
    package("orbiterra");
    ASSERT_EQ(install().status, 0);
    writeFile(home / "OFX/Orbiterra.ofx.bundle/Contents/Resources/mine.txt", "the user's", 0600);
  }
};

TEST_F(TwoRuns, SecondRunIsRefusedWhileTheFirstHoldsTheHome) {
  installFormer();
  const auto before = snapshot(home);
  {
    HomeLock first(home);
    const auto result = install();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "Installation abgebrochen: " + installer::homeBusyMessage(home) + "\n");
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
  // The former bundle with the user's file, the agent and the backups are as they were.
  EXPECT_EQ(snapshot(home), before);
}

TEST_F(TwoRuns, SecondRunWaitsForTheFirstToFinish) {
  installFormer();
  std::optional<HomeLock> first(std::in_place, home);
  std::thread finish([&] {
    std::this_thread::sleep_for(1s);
    first.reset();
  });
  const auto result = install();
  finish.join();
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_FALSE(installer::exists(home / "OFX/Orbiterra.ofx.bundle/Contents/Resources/mine.txt"));
  EXPECT_EQ(itemsNamed(home, "INSTALLATION.json").size(), 2u);
  EXPECT_FALSE(installer::exists(lockFile()));
}

TEST_F(TwoRuns, LockFileGoesWithTheLockAndKeepsOthersOutMeanwhile) {
  {
    HomeLock first(home);
    EXPECT_EQ(modeOf(lockFile()), 0600u);
    try {
      HomeLock second(home, 200ms);
      ADD_FAILURE() << "a second lock was taken";
    } catch (const installer::InstallError& error) {
      EXPECT_EQ(std::string(error.message()), installer::homeBusyMessage(home));
    }
  }
  EXPECT_FALSE(installer::exists(lockFile()));
  // A run killed while it held the lock leaves the file; the next one takes it and removes it.
  writeFile(lockFile(), "", 0600);
  { HomeLock next(home, 0ms); }
  EXPECT_FALSE(installer::exists(lockFile()));
}

// The refusal says which file it is and what to do about it.
TEST_F(TwoRuns, LockFileThatIsNoRegularFileIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  };
  const fs::path target = dir / "elsewhere";
  const Case cases[] = {
      {"link to a missing file", [&] { fs::create_symlink(target, lockFile()); }, "zu viele Verknüpfungsebenen"},
      {"link to a file", [&] { writeFile(target, "keep"), fs::create_symlink(target, lockFile()); },
       "zu viele Verknüpfungsebenen"},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile().c_str(), 0600), 0); }, "keine reguläre Datei"},
      {"folder", [&] { fs::create_directory(lockFile()); }, "ist ein Ordner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(target);
    fs::remove(lockFile());
    c.make();
    const auto before = snapshot(dir.path());
    try {
      HomeLock lock(home, 0ms);
      ADD_FAILURE() << "the lock was taken";
    } catch (const installer::InstallError& error) {
      EXPECT_EQ(std::string(error.message()),
                "Die Datei " + lockFile().string() + " ist die Sperrdatei des Installers für diesen Home-Ordner und "
                "kann nicht verwendet werden: " + c.reason + ". Wenn gerade kein Installer läuft, entferne diese "
                "Datei und öffne den Installer danach erneut. Es wurden keine Dateien installiert.");
    }
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

} // namespace

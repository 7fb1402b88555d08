// A run stopped at any step, by SIGKILL or by SIGINT/SIGTERM, leaves the plug-in bundle whole:
// each run goes in a child process that is signalled just before its Nth file operation.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "installer/interrupt.hpp"
#include "installer/verify.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// The real file system, with a signal raised before the call numbered `signalAt` (1-based).
class SignallingFileOps : public installer::FileOps {
public:
  int signalAt = 0;
  int signal = SIGKILL;
  int calls = 0;

  std::optional<struct stat> attributes(const fs::path& path) const noexcept override { return real_.attributes(path); }
  void createDirectories(const fs::path& p) override { step(), real_.createDirectories(p); }
  void createDirectory(const fs::path& p, mode_t m) override { step(), real_.createDirectory(p, m); }
  void setPermissions(const fs::path& p, mode_t m) override { step(), real_.setPermissions(p, m); }
  void copyItem(const fs::path& a, const fs::path& b) override { step(), real_.copyItem(a, b); }
  void removeItem(const fs::path& p) override { step(), real_.removeItem(p); }
  void removeFolder(const fs::path& p) override { step(), real_.removeFolder(p); }
  void moveItem(const fs::path& a, const fs::path& b) override { step(), real_.moveItem(a, b); }
  void exchangeItems(const fs::path& a, const fs::path& b) override { step(), real_.exchangeItems(a, b); }
  std::string readFile(const fs::path& p, std::size_t n) override { return step(), real_.readFile(p, n); }
  void writeFileAtomically(const fs::path& p, std::string_view d, mode_t m) override {
    step(), real_.writeFileAtomically(p, d, m);
  }

private:
  void step() {
    if (++calls == signalAt) ::raise(signal);
  }
  installer::PosixFileOps real_;
};

// Exit codes of a child run.
constexpr int kCompleted = 0, kStoppedBySignal = 3, kOtherFailure = 4;

class InterruptedRun : public ::testing::Test {
protected:
  void SetUp() override {
    run = prepareRun(dir.path(), "orbiterra");
    // An earlier installation whose bundle holds a file of the user's.
    installer::install(run.product, run.payload, dir / "temp", run.home, true, settings);
    writeFile(bundle() / "Contents/Resources/mine.txt", "the user's", 0600);
    formerBundle = snapshot(bundle());
    newBundle = snapshot(run.payload / "Orbiterra.ofx.bundle");
  }

  fs::path bundle() const { return run.home / "OFX/Orbiterra.ofx.bundle"; }

  // The home without the backups, which stay by design.
  std::map<std::string, std::string> homeState() {
    auto items = snapshot(run.home);
    const std::string backups = "Library/Application Support/Orbiterra/Installer-Backups/";
    for (auto it = items.begin(); it != items.end();) it = it->first.rfind(backups, 0) == 0 ? items.erase(it) : ++it;
    return items;
  }

  // The number of file operations of a run from the present home, which the run leaves as it was
  // when it fails.
  int countCalls() {
    SignallingFileOps probe;
    UseFileOps use(&probe);
    try {
      installer::install(run.product, run.payload, dir / "temp", run.home, true, settings);
    } catch (...) {
    }
    return probe.calls;
  }

  // One run in a child, signalled before its Nth operation; gives how the child ended.
  int runSignalled(int n, int signal, bool catching) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (catching) installer::catchInterrupts();
      SignallingFileOps ops;
      ops.signalAt = n;
      ops.signal = signal;
      installer::setFileOps(&ops);
      try {
        installer::install(run.product, run.payload, dir / "temp", run.home, true, settings);
        ::_exit(kCompleted);
      } catch (const std::exception& error) {
        const bool bySignal = std::strstr(error.what(), "durch ein Signal") != nullptr;
        ::_exit(bySignal ? kStoppedBySignal : kOtherFailure);
      }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  TempDir dir;
  PreparedRun run;
  installer::InstallSettings settings;
  std::map<std::string, std::string> formerBundle, newBundle;
};

// A run that must roll back (the agent's folder is a file) killed before each of its steps: the
// bundle is the former one or the new one, whole, never missing or partial.
TEST_F(InterruptedRun, KilledAtAnyStepLeavesABundleWhole) {
  fs::remove_all(run.home / ".config/environment.d");
  writeFile(run.home / ".config/environment.d", "a file");
  const fs::path pristine = dir / "pristine";
  fs::copy(run.home, pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const int calls = countCalls();
  ASSERT_GT(calls, 10);
  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(run.home);
    fs::copy(pristine, run.home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const int status = runSignalled(n, SIGKILL, false);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const auto left = snapshot(bundle());
    EXPECT_TRUE(left == formerBundle || left == newBundle) << left.size() << " items";
  }
}

// SIGTERM or SIGINT before any step of a run that would succeed: the run stops, says so, and the
// home is as it was before.
TEST_F(InterruptedRun, SignalAtAnyStepEndsInTheFormerStateWithAMessage) {
  const fs::path pristine = dir / "pristine";
  fs::copy(run.home, pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const auto before = homeState();
  const int calls = countCalls();
  ASSERT_GT(calls, 10);
  for (int n = 1; n <= calls; ++n) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::to_string(n) + " " + strsignal(signal));
      fs::remove_all(run.home);
      fs::copy(pristine, run.home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
      const int status = runSignalled(n, signal, true);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), kStoppedBySignal);
      EXPECT_EQ(homeState(), before);
      EXPECT_TRUE(itemsNamed(run.home, ".zeltrano-install-").empty());
    }
  }
}

} // namespace

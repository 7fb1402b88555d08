#pragma once
// Fixtures for the installer tests: temporary folders, tree snapshots, fakes for the file
// operations, child processes and prompts, and small payloads made with the packaging tool.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "installer/command.hpp"
#include "installer/file_ops.hpp"
#include "installer/product.hpp"
#include "installer/road.hpp"

namespace testing_support {

namespace fs = std::filesystem;

// A fresh folder below /tmp, removed with everything in it at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

private:
  fs::path path_;
};

void writeFile(const fs::path& path, const std::string& content, mode_t mode = 0644);
std::string readFile(const fs::path& path);
mode_t modeOf(const fs::path& path);

// Every item below root (relative path -> kind, mode, content or link target), links not followed.
// With `digests` a file stands for its SHA-256 instead of its content (for large trees).
std::map<std::string, std::string> snapshot(const fs::path& root, bool digests = false);
// Relative paths below root whose names start with the prefix, at any depth.
std::vector<std::string> itemsNamed(const fs::path& root, const std::string& prefix);

// File operations that fail at chosen call numbers (1-based), counting every call but the
// attribute query that never fails.
class FaultyFileOps : public installer::FileOps {
public:
  std::set<int> failAt;
  int calls = 0;
  std::vector<std::string> faulted; // names of the operations made to fail
  std::vector<std::string> log;     // names of every counted call, in order
  // Runs before each counted call, as another program acting just then would.
  std::function<void(const std::string& name, const fs::path& path)> before;

  std::optional<struct stat> attributes(const fs::path& path) const noexcept override;
  void createDirectories(const fs::path& path) override;
  void createDirectory(const fs::path& path, mode_t mode) override;
  void setPermissions(const fs::path& path, mode_t mode) override;
  void copyItem(const fs::path& from, const fs::path& to) override;
  void removeItem(const fs::path& path) override;
  void removeFolder(const fs::path& path) override;
  void moveItem(const fs::path& from, const fs::path& to) override;
  void exchangeItems(const fs::path& a, const fs::path& b) override;
  std::string readFile(const fs::path& path, std::size_t maxBytes) override;
  void writeFileAtomically(const fs::path& path, std::string_view data, mode_t mode) override;

private:
  void step(const char* name, const fs::path& path);
  installer::PosixFileOps real_;
};

// Installs a FileOps as `fm` for one scope.
class UseFileOps {
public:
  explicit UseFileOps(installer::FileOps* ops) : before_(installer::setFileOps(ops)) {}
  ~UseFileOps() { installer::setFileOps(before_); }

private:
  installer::FileOps* before_;
};

// A systemctl stand-in: records every call and answers through `answer`.
class FakeRunner : public installer::CommandRunner {
public:
  std::vector<std::vector<std::string>> calls; // tool first, then the arguments
  bool present = true;
  std::function<installer::CommandResult(const std::vector<std::string>& args)> answer;

  bool has(const std::string&) const override { return present; }
  installer::CommandResult run(const std::string& tool, const std::vector<std::string>& args) override;
};

// A fake user manager: keeps its environment and fails set-environment on request.
struct FakeUserManager {
  std::map<std::string, std::string> environment;
  bool running = true;
  int failSetWith = 0; // exit status for set-environment of a new value; 0 succeeds
  std::string failValue; // only this value fails (empty: every value)
  FakeRunner runner;
  FakeUserManager();
};

class FakePrompter : public installer::Prompter {
public:
  struct Shown {
    std::string title, body;
    bool installButton;
  };
  std::vector<Shown> shown;
  bool confirm = true;
  bool alert(const std::string& title, const std::string& body, bool installButton) override;
};

// A small plug-in bundle: an executable module, a resource file and a link inside.
fs::path makeBundle(const fs::path& folder);
// A small runtime of the other product with its script.
fs::path makeRuntime(const fs::path& folder);

installer::Product baseProduct(const std::string& id);
// Lays out Resources (payload.zip, manifest, product.json) for the items; returns the product.
installer::Product makeResources(const fs::path& resources, const std::string& id, const std::vector<fs::path>& items);
// Unpacks and verifies like the installer; the payload root lies in temp.
fs::path verifiedPayload(const fs::path& resources, const installer::Product& product, const fs::path& temp);

// A payload of the product's small item verified into dir/temp, and an empty home dir/home.
struct PreparedRun {
  installer::Product product;
  fs::path payload, home;
};
PreparedRun prepareRun(const fs::path& dir, const std::string& id);

// A marked test home.
fs::path makeTestHome(const fs::path& folder);

// Runs the program with the arguments in a new session (no controlling terminal, as under CI),
// from the working folder when one is given. A run that still goes after a minute is killed, so
// that a hang fails the test instead of holding it.
installer::CommandResult runProgram(const fs::path& program, const std::vector<std::string>& args,
                                    const std::string& workingFolder = "");

// The folder and every item below it, for handing a whole tree over to another user.
std::vector<fs::path> treeItems(const fs::path& root);

// Runs the program (TMPDIR as set) as a user without root's right to write everywhere: under
// root as nobody through setpriv, after handing that user the given items. None when setpriv is
// missing under root.
std::optional<installer::CommandResult> runUnprivileged(const fs::path& program, const std::vector<std::string>& args,
                                                        const std::vector<fs::path>& handOver);

// Runs body in a child process, under root as nobody after handing that user the given items;
// gives the child's exit status (body's result), or none when the child ended otherwise.
std::optional<int> inUnprivilegedChild(const std::function<int()>& body, const std::vector<fs::path>& handOver);

} // namespace testing_support

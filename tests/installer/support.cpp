/*
 * Provides the installer tests' fixtures: temporary folders that are removed even when read-only,
 * tree snapshots for comparing before and after, fakes for file operations, commands and prompts,
 * and helpers that build small payloads and run programs in a new session or as another user.
 * FaultyFileOps passes each call to a real PosixFileOps after `step`, which counts it, logs it and
 * throws at the chosen call numbers. FakeUserManager answers its own runner's calls from a map it
 * keeps.
 */
#include "support.hpp"

#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "installer/helpers.hpp"
#include "installer/verify.hpp"
#include "package.hpp"

namespace testing_support {

// mkdtemp fills in the XXXXXX in place and creates the folder 0700. Widening it to 0755 lets
// another user, such as nobody in the unprivileged runs, reach the items below it.
TempDir::TempDir() {
  std::string pattern = "/tmp/installer-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
  fs::permissions(path_, fs::perms(0755));
}

TempDir::~TempDir() {
  // Only error_code overloads are used here, so the destructor never throws, and a failed walk or
  // removal is ignored.
  std::error_code ec;
  // Read-only folders made by a test must not stop the clean-up.
  for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    // Asked without following links: a link that leads back to itself is no folder.
    std::error_code itemError;
    if (it->symlink_status(itemError).type() == fs::file_type::directory)
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, itemError);
  }
  fs::remove_all(path_, ec);
}

// The mode is set after writing, so a read-only mode doesn't block the write, and the umask has no
// say in the result.
void writeFile(const fs::path& path, const std::string& content, mode_t mode) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  fs::permissions(path, fs::perms(mode));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat gives a link's own mode. Masking with 07777 keeps the permission, setuid, setgid and
// sticky bits and drops the type. A failed lstat, such as on a missing item, gives 0.
mode_t modeOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The map is ordered by relative path, so two snapshots compare with ==. A 0644 file holding "x"
// becomes "644 file x", since the mode is written in octal without a leading zero. Iteration
// errors end the walk quietly, and folder links are listed but not entered.
std::map<std::string, std::string> snapshot(const fs::path& root, bool digests) {
  std::map<std::string, std::string> items;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string relative = it->path().lexically_relative(root).string();
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::ostringstream entry;
    entry << std::oct << (st.st_mode & 07777) << " ";
    if (S_ISLNK(st.st_mode)) entry << "link -> " << fs::read_symlink(it->path()).string();
    else if (S_ISDIR(st.st_mode)) entry << "folder";
    else if (!S_ISREG(st.st_mode)) entry << "special " << (st.st_mode & S_IFMT); // never opened: a FIFO would block
    else entry << "file " << (digests ? installer::sha256(it->path()) : readFile(it->path()));
    items[relative] = entry.str();
  }
  return items;
}

// rfind(prefix, 0) == 0 is a starts-with test on the file name alone. Matches at any depth are
// returned relative to root.
std::vector<std::string> itemsNamed(const fs::path& root, const std::string& prefix) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(prefix, 0) == 0) found.push_back(it->path().lexically_relative(root).string());
  return found;
}

// The hook runs before counting, so it also runs for the call that then fails. Calls are 1-based:
// failAt = {calls + 4} fails the fourth call from now. The throw comes before the forwarded
// operation, so a faulted call changes nothing on disk.
void FaultyFileOps::step(const char* name, const fs::path& path) {
  if (before) before(name, path);
  ++calls;
  log.push_back(name);
  if (failAt.count(calls)) {
    faulted.push_back(name);
    throw fs::filesystem_error(std::string("injected fault in ") + name, path, std::make_error_code(std::errc::io_error));
  }
}

// Not routed through step, so it is never counted, logged or failed.
std::optional<struct stat> FaultyFileOps::attributes(const fs::path& path) const noexcept { return real_.attributes(path); }
void FaultyFileOps::createDirectories(const fs::path& path) {
  step("createDirectories", path);
  real_.createDirectories(path);
}
void FaultyFileOps::createDirectory(const fs::path& path, mode_t mode) {
  step("createDirectory", path);
  real_.createDirectory(path, mode);
}
void FaultyFileOps::setPermissions(const fs::path& path, mode_t mode) {
  step("setPermissions", path);
  real_.setPermissions(path, mode);
}
void FaultyFileOps::copyItem(const fs::path& from, const fs::path& to) {
  // Copies, moves and exchanges report their destination (b for exchanges) to step, so the hook
  // and log see where the item lands.
  step("copyItem", to);
  real_.copyItem(from, to);
}
void FaultyFileOps::removeItem(const fs::path& path) {
  step("removeItem", path);
  real_.removeItem(path);
}
void FaultyFileOps::removeFolder(const fs::path& path) {
  step("removeFolder", path);
  real_.removeFolder(path);
}
void FaultyFileOps::moveItem(const fs::path& from, const fs::path& to) {
  step("moveItem", to);
  real_.moveItem(from, to);
}
void FaultyFileOps::exchangeItems(const fs::path& a, const fs::path& b) {
  step("exchangeItems", b);
  real_.exchangeItems(a, b);
}
std::string FaultyFileOps::readFile(const fs::path& path, std::size_t maxBytes) {
  step("readFile", path);
  return real_.readFile(path, maxBytes);
}
void FaultyFileOps::writeFileAtomically(const fs::path& path, std::string_view data, mode_t mode) {
  step("writeFileAtomically", path);
  real_.writeFileAtomically(path, data, mode);
}

installer::CommandResult FakeRunner::run(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> call{tool};
  call.insert(call.end(), args.begin(), args.end());
  calls.push_back(call);
  // Without an answer, every call gives a value-initialised CommandResult.
  return answer ? answer(args) : installer::CommandResult{};
}

FakeUserManager::FakeUserManager() {
  // The lambda captures this, so a copy of the manager would still answer from the original's
  // state. args[0] is never inspected.
  runner.answer = [this](const std::vector<std::string>& args) {
    installer::CommandResult result;
    // While not running, every call fails with status 1.
    if (!running) return installer::CommandResult{1, "", "Failed to connect to bus: No medium found\n"};
    if (args.size() == 2 && args[1] == "show-environment") {
      for (const auto& [key, value] : environment) result.standardOutput += key + "=" + value + "\n";
    } else if (args.size() == 3 && args[1] == "set-environment") {
      // The split is at the first '=': "A=b=c" gives key "A" and value "b=c". Without '=', find
      // gives npos, and npos + 1 wraps to 0, so key and value are both the whole argument.
      const size_t equals = args[2].find('=');
      const std::string key = args[2].substr(0, equals), value = args[2].substr(equals + 1);
      // With failValue empty, every set fails; otherwise only a set of that exact value fails, and
      // the environment is left unchanged.
      if (failSetWith != 0 && (failValue.empty() || value == failValue))
        return installer::CommandResult{failSetWith, "", "Failed to set environment\n"};
      environment[key] = value;
    } else if (args.size() == 3 && args[1] == "unset-environment") {
      environment.erase(args[2]);
    } else {
      // Any other command fails with status 1.
      result.status = 1;
    }
    return result;
  };
}

bool FakePrompter::alert(const std::string& title, const std::string& body, bool installButton) {
  shown.push_back({title, body, installButton});
  // Only alerts with the install button take their answer from confirm; the others always count as
  // accepted.
  return installButton ? confirm : true;
}

fs::path makeBundle(const fs::path& folder) {
  const fs::path bundle = folder / "Orbiterra.ofx.bundle";
  writeFile(bundle / "Contents/Linux-x86-64/Orbiterra.ofx", "module", 0755);
  writeFile(bundle / "Contents/Resources/fonts/Inter.ttf", "font data", 0644);
  writeFile(bundle / "Contents/Resources/tools/Orbiterra-Orte", "app", 0755);
  // The link is relative: from Contents/Resources it resolves to
  // Contents/Linux-x86-64/Orbiterra.ofx, so it stays valid wherever the bundle is copied.
  fs::create_symlink("../Linux-x86-64/Orbiterra.ofx", bundle / "Contents/Resources/module-link");
  return bundle;
}

fs::path makeRuntime(const fs::path& folder) {
  const fs::path runtime = folder / "Runtime";
  writeFile(runtime / "resolve/Huevane_DeepSeek.py", "print('huevane')\n", 0644);
  writeFile(runtime / "runtime/huevane-engine", "engine", 0755);
  return runtime;
}

installer::Product baseProduct(const std::string& id) {
  // Any id other than "huevane" gets the name "Orbiterra".
  return installer::Product{id, id == "huevane" ? "Huevane" : "Orbiterra", "0.5.3", "Payload", "", "Testprodukt."};
}

installer::Product makeResources(const fs::path& resources, const std::string& id, const std::vector<fs::path>& items) {
  return orbiterra_package::writePayload(baseProduct(id), items, resources);
}

fs::path verifiedPayload(const fs::path& resources, const installer::Product& product, const fs::path& temp) {
  return installer::verifyPayload(product, resources, temp);
}

PreparedRun prepareRun(const fs::path& dir, const std::string& id) {
  PreparedRun run;
  // "huevane" gets the runtime and every other id the bundle, each built under dir/src before
  // packing into dir/Resources.
  run.product = makeResources(dir / "Resources", id, {id == "huevane" ? makeRuntime(dir / "src") : makeBundle(dir / "src")});
  run.payload = installer::verifyPayload(run.product, dir / "Resources", dir / "temp");
  run.home = dir / "home";
  fs::create_directories(run.home);
  return run;
}

fs::path makeTestHome(const fs::path& folder) {
  fs::create_directories(folder);
  writeFile(folder / ".ZELTRANO-INSTALLER-TEST-HOME", "");
  return folder;
}

installer::CommandResult runProgram(const fs::path& program, const std::vector<std::string>& args,
                                    const std::string& workingFolder) {
  installer::PosixCommandRunner runner;
  // The folder and program are passed as bash positional parameters, not spliced into the script,
  // so spaces or quotes in them need no escaping. $0 is the folder (or an unused "."), $1 the
  // program, and "${@:2}" the remaining arguments.
  std::string script = workingFolder.empty() ? "" : "cd \"$0\" && ";
  // setsid -w starts a new session with no controlling terminal and waits, passing on the
  // program's status. timeout sends SIGKILL after 60 seconds.
  script += "exec timeout -s KILL 60 setsid -w \"$1\" \"${@:2}\"";
  std::vector<std::string> argv{"-c", script, workingFolder.empty() ? "." : workingFolder, program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runner.run("/bin/bash", argv);
}

std::vector<fs::path> treeItems(const fs::path& root) {
  std::vector<fs::path> items{root};
  for (const auto& entry : fs::recursive_directory_iterator(root)) items.push_back(entry.path());
  return items;
}

namespace {

constexpr uid_t kNobody = 65534;

// Gives the items to the user an unprivileged run is made as: nobody under root, else this user.
void handOverItems(const std::vector<fs::path>& items) {
  // The group is set to the same number as the user.
  const uid_t user = ::getuid() == 0 ? kNobody : ::getuid();
  for (const fs::path& p : items)
    if (::lchown(p.c_str(), user, user) != 0) throw std::runtime_error("cannot hand over " + p.string());
}

} // namespace

std::optional<installer::CommandResult> runUnprivileged(const fs::path& program, const std::vector<std::string>& args,
                                                        const std::vector<fs::path>& handOver) {
  const bool root = ::getuid() == 0;
  // Under root without setpriv there is no way to drop privileges, so the caller gets none and can
  // skip. A non-root caller runs the program directly as itself.
  if (root && ::access("/usr/bin/setpriv", X_OK) != 0) return std::nullopt;
  handOverItems(handOver);
  std::vector<std::string> argv;
  std::string tool = program.string();
  if (root) {
    // setpriv sets real and effective user and group to nobody and clears the supplementary groups
    // before executing the program.
    argv = {"--reuid=65534", "--regid=65534", "--clear-groups", tool};
    tool = "/usr/bin/setpriv";
  }
  argv.insert(argv.end(), args.begin(), args.end());
  installer::PosixCommandRunner runner;
  return runner.run(tool, argv);
}

std::optional<int> inUnprivilegedChild(const std::function<int()>& body, const std::vector<fs::path>& handOver) {
  const bool root = ::getuid() == 0;
  handOverItems(handOver);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    // Groups and gid are dropped before the uid, because once the uid is nobody the process may no
    // longer change them. A failed drop exits with 126.
    if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                 ::setresuid(kNobody, kNobody, kNobody) != 0))
      ::_exit(126);
    // 125 stands for a body that threw. _exit skips the atexit handlers and stdio flushing
    // inherited from the test process.
    int status = 125;
    try {
      status = body();
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = 0;
  // A child ended by a signal, or a failed waitpid, gives none. WEXITSTATUS keeps only the low 8
  // bits, so a body returning 256 reads as 0.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

} // namespace testing_support

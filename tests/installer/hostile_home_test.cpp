// The real program against what a hostile package or home folder can hold: a product name that
// names another folder, special files at the settings paths, and what killed runs left behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "installer/product.hpp"
#include "installer/run_folder.hpp"
#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

class HostileHome : public ProgramRun {};

TEST_F(HostileHome, ProductNameThatIsNoPlainFolderNameIsRefusedBeforeAnythingIsWritten) {
  const std::string names[] = {(dir / "elsewhere").string(), "../../../../../../.." + (dir / "escaped").string(),
                               "../../x", "a/b", "..", ".", std::string(256, 'n')};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    package("orbiterra", name);
    const auto before = snapshot(dir.path(), true);
    const auto result = install();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "Installation abgebrochen: Der Produktname im Installationspaket ist kein "
                                    "einfacher Ordnername. Es wurden keine Dateien installiert.\n");
    EXPECT_EQ(snapshot(dir.path(), true), before);
  }
}

TEST_F(HostileHome, SpecialFileAtASettingsPathIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* product;
    fs::path path;
    std::function<void(const fs::path&)> make;
  };
  const auto fifo = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); };
  const auto zero = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
  const auto loop = [](const fs::path& p) { fs::create_symlink(p.filename(), p); };
  const fs::path agent = installer::agentFilePath(home);
  const fs::path settings = home / ".huevane_deepseek.json";
  const Case cases[] = {{"orbiterra", agent, fifo},    {"orbiterra", agent, zero}, {"orbiterra", agent, loop},
                        {"huevane", settings, fifo},   {"huevane", settings, zero}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " " + c.path.string());
    fs::remove_all(home);
    makeTestHome(home);
    fs::create_directories(c.path.parent_path());
    c.make(c.path);
    package(c.product);
    const auto before = snapshot(home);
    const auto result = install();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "Installation abgebrochen: Keine reguläre Datei: " + c.path.string() + "\n");
    // Only the run's empty backup folder (and the folders above it) is new; the special file is
    // where and what it was.
    auto after = snapshot(home);
    EXPECT_EQ(itemsNamed(home, "INSTALLATION.json"), std::vector<std::string>{});
    for (auto it = after.begin(); it != after.end();)
      it = !before.count(it->first) && it->first.rfind("Library", 0) == 0 && it->second.find("folder") != std::string::npos
               ? after.erase(it)
               : ++it;
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  }
}

// Makes a run folder with a staging item beside the plug-in folder in a child process that is
// killed then, as by a user or a time-out; gives the folder and the staging item.
std::pair<fs::path, fs::path> killedRun(const fs::path& tmp, const fs::path& home) {
  const fs::path folder = tmp / ("zeltrano-installer-" + installer::newUuid());
  const fs::path staging = home / "OFX" / (".zeltrano-install-" + installer::newUuid());
  const pid_t child = ::fork();
  if (child == 0) {
    installer::RunFolder run(folder);
    run.noteStaging(staging);
    fs::create_directories(staging / "Contents");
    writeFile(staging / "Contents/half-copied", "x");
    ::raise(SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  return {folder, staging};
}

TEST_F(HostileHome, NextRunRemovesWhatKilledRunsLeftAndNothingElse) {
  package("orbiterra");
  const auto [deadFolder, deadStaging] = killedRun(dir / "tmp", home);
  ASSERT_TRUE(fs::is_directory(deadFolder));
  ASSERT_TRUE(fs::is_directory(deadStaging));

  // A run that is still going, a folder named like ours without our marker, and a staging name
  // that no run listed: none of them is ours to remove.
  installer::RunFolder live(dir / "tmp" / ("zeltrano-installer-" + installer::newUuid()));
  const fs::path liveStaging = home / "OFX" / (".zeltrano-install-" + installer::newUuid());
  live.noteStaging(liveStaging);
  writeFile(liveStaging, "being copied");
  const fs::path unmarked = dir / "tmp" / ("zeltrano-installer-" + installer::newUuid());
  writeFile(unmarked / "data", "someone's");
  const fs::path unlisted = home / "OFX" / (".zeltrano-install-" + installer::newUuid());
  writeFile(unlisted, "someone's");
  // A marker that lists a path outside the staging names: that path stays too.
  const fs::path precious = home / "precious";
  writeFile(precious, "keep");
  {
    const fs::path forged = dir / "tmp" / ("zeltrano-installer-" + installer::newUuid());
    fs::create_directories(forged);
    writeFile(forged / ".zeltrano-installer-run", "zeltrano-installer-run\n" + precious.string() + std::string(1, '\0'));
  }

  const auto result = install();
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_FALSE(installer::exists(deadFolder));
  EXPECT_FALSE(installer::exists(deadStaging));
  EXPECT_TRUE(fs::is_directory(live.path()));
  EXPECT_EQ(readFile(liveStaging), "being copied");
  EXPECT_EQ(readFile(unmarked / "data"), "someone's");
  EXPECT_EQ(readFile(unlisted), "someone's");
  EXPECT_EQ(readFile(precious), "keep");
  EXPECT_TRUE(fs::is_regular_file(home / "OFX/Orbiterra.ofx.bundle/Contents/Linux-x86-64/Orbiterra.ofx"));
  // Only the live run's folder and the unmarked one are left in the temporary folder.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir / "tmp")) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{live.path().filename().string(), unmarked.filename().string()}));
}

// A test home whose path is no UTF-8 is refused before anything is written, in German, the path
// shown with the byte as a code.
TEST_F(HostileHome, HomePathThatIsNoUtf8IsRefusedFirst) {
  package("orbiterra");
  const fs::path odd = makeTestHome(dir / "home\xff");
  const auto result = runProgram(dir / "pkg/installer", {"--test-home", odd.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "Installation abgebrochen: Der Pfad des Home-Ordners ist kein gültiges UTF-8: " +
                                      (dir / "home").string() + "\\xFF. Es wurden keine Dateien installiert.\n");
  EXPECT_EQ(snapshot(odd).size(), 1u); // the marker only
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// A name from the package reaches the terminal with its control characters as codes: no escape
// sequence acts, no second line is forged.
TEST_F(HostileHome, ControlCharactersInNamesAreShownAsCodes) {
  const fs::path bundle = makeBundle(dir / "src");
  // The packaging tool refuses such a name, so the archive gets a stand-in of the same length,
  // patched afterwards, and the product its new digest; the file stays unlisted.
  const std::string standIn = "xQ[2JQInstallation erfolgreich";
  const std::string name = "x\x1b[2J\nInstallation erfolgreich";
  writeFile(bundle / standIn, "unlisted");
  orbiterra_package::writePackage(baseProduct("orbiterra"), {bundle}, INSTALLER_EXECUTABLE, dir / "pkg");
  const fs::path resources = dir / "pkg/Resources";
  auto listed = nlohmann::json::parse(readFile(resources / "payload-manifest.json"));
  ASSERT_EQ(listed["files"].erase("Orbiterra.ofx.bundle/" + standIn), 1u);
  writeFile(resources / "payload-manifest.json", listed.dump());
  std::string zip = readFile(resources / "payload.zip");
  for (size_t at = zip.find(standIn); at != std::string::npos; at = zip.find(standIn, at)) zip.replace(at, name.size(), name);
  writeFile(resources / "payload.zip", zip);
  auto product = installer::decodeProduct(readFile(resources / "product.json"));
  product.payloadSHA256 = installer::sha256(resources / "payload.zip");
  writeFile(resources / "product.json", installer::encodeProduct(product));
  const auto result = runProgram(dir / "pkg/installer", {"--verify-payload"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "Installation abgebrochen: Die Paketprüfung ist fehlgeschlagen: "
                                  "Orbiterra.ofx.bundle/x\\x1B[2J\\x0AInstallation erfolgreich\n");
}

// The system's failures are told as German sentences naming the path and the reason.
TEST_F(HostileHome, FileInThePlaceOfTheplugInFolderIsNamedInGerman) {
  package("orbiterra");
  writeFile(home / "OFX", "a file");
  const auto result = install();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "Installation abgebrochen: Der Ordner " + (home / "OFX").string() +
                                      " konnte nicht angelegt werden: ist kein Ordner, oder ein Ordner darüber ist "
                                      "keiner.\n");
  EXPECT_EQ(readFile(home / "OFX"), "a file");
}

// A home the user may not write into: the folder that cannot be made is named, with the reason.
TEST_F(HostileHome, ReadOnlyHomeIsNamedInGerman) {
  package("orbiterra");
  fs::permissions(home, fs::perms(0555));
  const auto run = runUnprivileged(dir / "pkg/installer", {"--test-home", home.string()}, {home, dir / "tmp"});
  fs::permissions(home, fs::perms(0755));
  if (!run) GTEST_SKIP() << "setpriv is missing";
  EXPECT_EQ(run->status, 1);
  // The lock that keeps a second run out is the first thing a run makes in the home.
  EXPECT_EQ(run->standardError, "Installation abgebrochen: Die Datei " + (home / ".zeltrano-installer.lock").string() +
                                    " konnte nicht angelegt werden: keine Berechtigung.\n");
  EXPECT_EQ(snapshot(home).size(), 1u); // the marker only
}

// Settings nested far deeper than any real ones are refused with a message and left as they are;
// writing them back would recurse once per level.
TEST_F(HostileHome, DeeplyNestedSettingsAreRefused) {
  package("huevane");
  const fs::path settings = home / ".huevane_deepseek.json";
  const std::string nested = "{\"a\":" + std::string(500000, '[') + std::string(500000, ']') + "}";
  writeFile(settings, nested);
  const auto result = install();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "Installation abgebrochen: Die vorhandenen Huevane-Einstellungen sind zu tief "
                                  "verschachtelt (höchstens 64 Ebenen): " +
                                      settings.string() + ". Sie wurden nicht verändert.\n");
  EXPECT_EQ(readFile(settings), nested);
  EXPECT_TRUE(itemsNamed(home, "Runtime-").empty());
}

// In test mode nothing is written outside the test home: not a LUT folder named by its settings,
// not through a link in it.
TEST_F(HostileHome, TestModeWritesNothingOutsideTheTestHome) {
  const fs::path outside = dir / "outside";
  struct Case {
    const char* product;
    std::function<void()> prepare;
    fs::path written; // the path the installer would have written
  };
  const Case cases[] = {
      {"huevane",
       [&] { writeFile(home / ".huevane_deepseek.json", nlohmann::json{{"lut_dir", (outside / "LUT").string()}}.dump()); },
       outside / "LUT"},
      {"orbiterra", [&] { fs::create_directory_symlink(outside, home / "OFX"); }, home / "OFX/Orbiterra.ofx.bundle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product);
    fs::remove_all(home);
    makeTestHome(home);
    fs::remove_all(outside);
    fs::create_directories(outside);
    c.prepare();
    package(c.product);
    const auto before = snapshot(home);
    const auto result = install();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(snapshot(home), before);  // no backup folder either
    EXPECT_EQ(result.standardError, "Installation abgebrochen: Im Testmodus schreibt der Installer nur in den "
                                    "Testordner " + home.string() + ", aber " + c.written.string() +
                                        " liegt außerhalb. Es wurden keine Dateien installiert.\n");
    EXPECT_TRUE(fs::is_empty(outside));
  }
}

} // namespace

/*
 * Tests the installer's top-level flow in two ways. InstallerProgram builds a real package and
 * runs the real executable as a child process, with TMPDIR pointed at a folder of the test's own
 * so that anything a run leaves behind can be seen. Road calls runInstaller in-process through a
 * RunContext wired to fake prompter, user manager and host check, with its output captured in
 * string streams. HostCheck feeds hostIsRunning a made-up proc tree.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <sstream>

#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "installer/road.hpp"
#include "package.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// The real program, laid out beside a Resources folder of a small bundle, run in a temporary
// folder of its own so that leftovers of the run are seen.
class InstallerProgram : public ::testing::Test {
protected:
  // The package is written first; TMPDIR is redirected only afterwards, so only the program's own
  // runs count toward the emptiness check.
  void SetUp() override {
    product = orbiterra_package::writePackage(baseProduct("orbiterra"), {makeBundle(dir / "src")},
                                              INSTALLER_EXECUTABLE, dir / "pkg");
    fs::create_directories(dir / "tmp");
    // Whether TMPDIR was set is kept apart from its value, so TearDown can unset it again rather
    // than leave an empty variable behind.
    const char* old = std::getenv("TMPDIR");
    if (old) formerTmp = old;
    hadTmp = old != nullptr;
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp) ::setenv("TMPDIR", formerTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  installer::CommandResult run(const std::vector<std::string>& args, const std::string& workingFolder = "") {
    return runProgram(dir / "pkg/installer", args, workingFolder);
  }

  bool tmpIsEmpty() { return fs::is_empty(dir / "tmp"); }

  TempDir dir;
  installer::Product product;
  std::string formerTmp;
  bool hadTmp = false;
};

// The expected text fixes the exact output: keys in alphabetical order, two-space indentation and
// a trailing newline.
TEST_F(InstallerProgram, VerifyPrintsTheFourMembers) {
  const auto result = run({"--verify-payload"});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "{\n  \"payloadSHA256\": \"" + product.payloadSHA256 +
                                       "\",\n  \"product\": \"Orbiterra\",\n  \"verified\": true,\n  \"version\": "
                                       "\"0.5.3\"\n}\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(tmpIsEmpty());
}

// The manifest names a file the payload lacks, with a wrong digest, so verification must fail with
// status 1, print nothing on standard output and still remove its temporary folder.
TEST_F(InstallerProgram, BrokenPayloadFailsOnStandardErrorAndLeavesNoTemporaryFolder) {
  writeFile(dir / "pkg/Resources/payload-manifest.json",
            R"({"files":{"Orbiterra.ofx.bundle/x":{"sha256":"00","size":1}},"symlinks":{}})");
  const auto result = run({"--verify-payload"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError.rfind("Installation abgebrochen: Die Paketprüfung ist fehlgeschlagen: ", 0), 0u)
      << result.standardError;
  EXPECT_TRUE(tmpIsEmpty());
}

// Even an unknown option reports the missing product.json rather than the usage text, so the
// product is read before the arguments are judged.
TEST_F(InstallerProgram, MissingProductFailsEveryMode) {
  fs::remove(dir / "pkg/Resources/product.json");
  for (const auto& args : {std::vector<std::string>{"--verify-payload"}, std::vector<std::string>{"--bogus"}}) {
    SCOPED_TRACE(args[0]);
    const auto result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError.rfind("Installation abgebrochen: ", 0), 0u);
    EXPECT_NE(result.standardError.find("product.json"), std::string::npos) << result.standardError;
  }
}

TEST_F(InstallerProgram, WrongCommandLinesGiveTheUsage) {
  // In order: an extra argument after --verify-payload, --test-home without a folder, an unknown
  // option, an option in the wrong case, and one argument too many.
  const std::vector<std::vector<std::string>> cases = {
      {"--verify-payload", "x"}, {"--test-home"}, {"--bogus"}, {"--TEST-HOME", "x"}, {"--test-home", "a", "b"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + std::to_string(args.size()));
    const auto result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
              "Installation abgebrochen: Unterstützt: --verify-payload oder --test-home <markierter Testordner>.\n");
    EXPECT_EQ(result.standardOutput, "");
  }
}

// Both spellings print the usage on standard output and exit 0, with no abort wording.
TEST_F(InstallerProgram, HelpPrintsTheUsageAndSucceeds) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const auto result = run({option});
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    for (const char* mode : {"  installer      ", "installer --verify-payload", "installer --test-home ORDNER",
                             "installer --help, -h"})
      EXPECT_NE(result.standardOutput.find(mode), std::string::npos) << mode << "\n" << result.standardOutput;
    EXPECT_EQ(result.standardOutput.find("abgebrochen"), std::string::npos);
  }
  // Without its Resources folder the program still explains itself.
  installer::PosixCommandRunner runner;
  // The bare executable, outside any package, still answers -h with a text starting "Aufruf:".
  const auto bare = runner.run(INSTALLER_EXECUTABLE, {"-h"});
  EXPECT_EQ(bare.status, 0);
  EXPECT_EQ(bare.standardOutput.rfind("Aufruf:\n", 0), 0u);
}

// Three folders are refused: the user's real home, a symlink that leads to it, and a folder
// without the marker.
TEST_F(InstallerProgram, TestFoldersThatAreRefused) {
  const std::string home = installer::userHomeFolder().string();
  fs::create_symlink(home, dir / "home-link");
  fs::create_directories(dir / "unmarked");
  for (const std::string& folder : {home, (dir / "home-link").string(), (dir / "unmarked").string()}) {
    SCOPED_TRACE(folder);
    const auto result = run({"--test-home", folder});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError,
              "Installation abgebrochen: Der Test benötigt einen getrennten, ausdrücklich markierten Testordner.\n");
  }
  EXPECT_TRUE(tmpIsEmpty());
}

// The marker name counts whether it is a file, a folder or a dangling symlink, so only its
// presence as a name is checked. A relative folder is resolved against the working folder, and the
// reported path is normalized, so "./c/../c" becomes c.
TEST_F(InstallerProgram, AnyKindOfMarkerIsAcceptedAndRelativeFoldersCountFromTheWorkingFolder) {
  fs::create_directories(dir / "a");
  writeFile(dir / "a/.ZELTRANO-INSTALLER-TEST-HOME", "");
  fs::create_directories(dir / "b/.ZELTRANO-INSTALLER-TEST-HOME");
  fs::create_directories(dir / "c");
  fs::create_symlink("missing", dir / "c/.ZELTRANO-INSTALLER-TEST-HOME");
  for (const char* folder : {"a", "b", "./c/../c"}) {
    SCOPED_TRACE(folder);
    const auto result = run({"--test-home", folder}, dir.path().string());
    EXPECT_EQ(result.status, 0) << result.standardError;
    const auto summary = nlohmann::json::parse(result.standardOutput);
    EXPECT_EQ(summary.at("plugin"), (dir / folder / "OFX/Orbiterra.ofx.bundle").lexically_normal().string());
  }
  EXPECT_TRUE(tmpIsEmpty());
}

// The printed summary equals the INSTALLATION.json kept in the backup folder plus one newline, and
// the plug-in binary is installed with mode 0755.
TEST_F(InstallerProgram, TestHomeInstallPrintsWhatItWrites) {
  const fs::path home = makeTestHome(dir / "home");
  const auto result = run({"--test-home", home.string()});
  ASSERT_EQ(result.status, 0) << result.standardError;
  const auto summary = nlohmann::json::parse(result.standardOutput);
  const fs::path backup = summary.at("backupDirectory").get<std::string>();
  EXPECT_EQ(result.standardOutput, readFile(backup / "INSTALLATION.json") + "\n");
  EXPECT_EQ(modeOf(home / "OFX/Orbiterra.ofx.bundle/Contents/Linux-x86-64/Orbiterra.ofx"), 0755u);
  EXPECT_EQ(readFile(home / ".config/environment.d/com.zeltrano.ofxpath.conf"),
            "OFX_PLUGIN_PATH=\"" + (home / "OFX").string() + "\"\n");
  EXPECT_TRUE(tmpIsEmpty());
}

// With no arguments and no terminal the program declines, which still counts as success (status 0)
// and writes nothing to standard output.
TEST_F(InstallerProgram, WithoutATerminalTheConfirmationCountsAsDeclined) {
  const auto result = run({});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "Orbiterra 0.5.3 installieren: Ohne Terminal ist keine Rückfrage möglich. Es wurden "
                                  "keine Dateien installiert.\n");
  EXPECT_TRUE(tmpIsEmpty());
}

// The road with fakes in place of the terminal, the home folder and the user manager.
class Road : public ::testing::Test {
protected:
  // Every path the installer touches lies inside the test folder, including the system plug-in
  // folder. The lambda reads the hostRunning member at call time, so a test can set it before
  // calling runInstaller.
  void SetUp() override {
    makeResources(dir / "Resources", "orbiterra", {makeBundle(dir / "src")});
    fs::create_directories(dir / "tmp");
    fs::create_directories(dir / "home");
    context.resource = dir / "Resources";
    context.realHome = dir / "home";
    context.tempFolder = dir / "tmp";
    context.install.systemPluginFolder = dir / "system";
    context.install.runner = &manager.runner;
    context.prompter = &prompter;
    context.hostRunning = [this] { return hostRunning; };
    context.out = &out;
    context.err = &err;
  }

  TempDir dir;
  FakeUserManager manager;
  FakePrompter prompter;
  bool hostRunning = false;
  std::ostringstream out, err;
  installer::RunContext context;
};

// A confirmation alert with an install button comes first, then a closing report. The backup path
// is read after the last "\n\nSicherung: " marker, and OFX_PLUGIN_PATH is set through the fake
// user manager.
TEST_F(Road, InteractiveInstallReportsInAnAlert) {
  EXPECT_EQ(installer::runInstaller({}, context), 0);
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[0].title, "Orbiterra 0.5.3 installieren");
  EXPECT_EQ(prompter.shown[0].body, "Testprodukt.\n\nVorhandene Dateien werden gesichert. Deine Einstellungen und "
                                    "eigenen Daten bleiben erhalten. Der Installer benötigt keine "
                                    "Administratorrechte.");
  EXPECT_TRUE(prompter.shown[0].installButton);
  EXPECT_EQ(prompter.shown[1].title, "Orbiterra ist installiert");
  const std::string& body = prompter.shown[1].body;
  EXPECT_EQ(body.rfind("Resolve neu starten. In Fusion Orbiterra hinzufügen", 0), 0u);
  // What the bundle holds, and the import runtime named as missing since the bundle has none.
  EXPECT_NE(body.find("Installiert: das Plugin mit Weltkarten, Schriften und dem Suchfenster Orbiterra-Orte, in " +
                      (dir / "home/OFX/Orbiterra.ofx.bundle").string() + "."),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("Das Importprogramm Orbiterra-Ortsimport ist nicht enthalten"), std::string::npos) << body;
  EXPECT_EQ(body.find("Importlaufzeit"), std::string::npos) << body;
  const std::string marker = "\n\nSicherung: ";
  const std::string backup = body.substr(body.rfind(marker) + marker.size());
  EXPECT_TRUE(fs::exists(fs::path(backup) / "INSTALLATION.json"));
  EXPECT_TRUE(fs::exists(dir / "home/OFX/Orbiterra.ofx.bundle"));
  EXPECT_EQ(manager.environment["OFX_PLUGIN_PATH"], (dir / "home/OFX").string());
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// A running host ends the run with status 0 after a single alert without an install button, and it
// leaves both home and tmp empty.
TEST_F(Road, RunningHostIsRefusedWithoutTrace) {
  hostRunning = true;
  EXPECT_EQ(installer::runInstaller({}, context), 0);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Resolve bitte beenden");
  EXPECT_EQ(prompter.shown[0].body, "Beende DaVinci Resolve regulär und öffne den Installer danach erneut. Es wurden "
                                    "keine Dateien installiert.");
  EXPECT_FALSE(prompter.shown[0].installButton);
  EXPECT_TRUE(fs::is_empty(dir / "home"));
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// Declining leaves no files and makes no call to the user manager.
TEST_F(Road, DeclinedConfirmationWritesNothing) {
  prompter.confirm = false;
  EXPECT_EQ(installer::runInstaller({}, context), 0);
  EXPECT_EQ(prompter.shown.size(), 1u);
  EXPECT_TRUE(fs::is_empty(dir / "home"));
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
  EXPECT_TRUE(manager.runner.calls.empty());
}

// Without command-line arguments, errors are shown as an alert and nothing goes to standard error.
TEST_F(Road, ErrorsWithoutArgumentsGoToAnAlert) {
  fs::remove(dir / "Resources/product.json");
  EXPECT_EQ(installer::runInstaller({}, context), 1);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Installation abgebrochen");
  EXPECT_NE(prompter.shown[0].body.find("product.json"), std::string::npos);
  EXPECT_EQ(err.str(), "");
}

// An empty or relative home is refused. The working folder is moved into the test folder so that a
// wrongly accepted relative home would show up as dir/OFX, and it is restored before any assertion
// can end the test early.
TEST_F(Road, WithoutAnAbsoluteHomeFolderNothingIsInstalled) {
  for (const char* home : {"", "OFX-home", "./home"}) {
    SCOPED_TRACE(home);
    prompter.shown.clear();
    context.realHome = home;
    const fs::path formerWorkingFolder = fs::current_path();
    fs::current_path(dir.path());
    const int status = installer::runInstaller({}, context);
    fs::current_path(formerWorkingFolder);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Installation abgebrochen");
    EXPECT_EQ(prompter.shown[0].body, "Für diesen Benutzer ist kein Home-Ordner bekannt. Es wurden keine Dateien "
                                      "installiert.");
    EXPECT_FALSE(fs::exists(dir / "OFX"));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_TRUE(manager.runner.calls.empty());
  }
}

// A user manager that is not running does not fail the installation; only a note goes to standard
// error.
TEST_F(Road, NoteWithoutAUserManagerGoesToStandardError) {
  manager.running = false;
  EXPECT_EQ(installer::runInstaller({}, context), 0);
  EXPECT_NE(err.str().find("Kein systemd-Benutzerdienst"), std::string::npos);
  EXPECT_EQ(out.str(), "");
}

// Only entries with numeric names count as processes, so "self" is skipped. A process matches by
// its comm name in any case ("Resolve") or by an exe symlink that points to the host's binary.
TEST(HostCheck, FindsTheHostByNameOrExecutable) {
  TempDir proc;
  writeFile(proc / "1/comm", "systemd\n");
  writeFile(proc / "self/comm", "resolve\n"); // not a process number
  EXPECT_FALSE(installer::hostIsRunning(proc.path()));
  writeFile(proc / "77/comm", "Resolve\n");
  EXPECT_TRUE(installer::hostIsRunning(proc.path()));
  fs::remove_all(proc / "77");
  fs::create_directories(proc / "78");
  fs::create_symlink("/opt/resolve/bin/resolve", proc / "78/exe");
  EXPECT_TRUE(installer::hostIsRunning(proc.path()));
}

} // namespace

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "installer/error.hpp"
#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "installer/session.hpp"
#include "installer/verify.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using nlohmann::json;

// A verified payload of a small bundle, a home folder and a fake user manager.
class PluginInstall : public ::testing::Test {
protected:
  void SetUp() override {
    const PreparedRun prepared = prepareRun(dir.path(), "orbiterra");
    product = prepared.product;
    payload = prepared.payload;
    home = prepared.home;
    fs::create_directories(dir / "system");
    settings.systemPluginFolder = dir / "system";
    settings.runner = &manager.runner;
    settings.notes = &notes;
  }

  json run(bool testing) { return installer::install(product, payload, dir / "temp", home, testing, settings); }

  std::string failureOf(bool testing) {
    failedPaths.clear();
    try {
      run(testing);
    } catch (const fs::filesystem_error& e) {
      failedPaths = {e.path1(), e.path2()};
      return e.what();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no failure)";
  }

  // Whether the paths of the last failure can be found when it is shown: each is there, or is an
  // item that could not be made in a folder that is there, and none lies in a staging item.
  bool failedPathsAreThere() const {
    for (const auto& path : failedPaths) {
      if (path.empty() || installer::exists(path)) continue;
      if (path.string().find("/.zeltrano-install-") != std::string::npos) return false;
      if (!installer::exists(path.parent_path())) return false;
    }
    return true;
  }

  std::string agentValue() { return installer::agentFileValue(readFile(installer::agentFilePath(home))).value_or("-"); }
  std::string ofx() const { return (home / "OFX").string(); }

  // The home tree without the backups, which stay by design.
  std::map<std::string, std::string> homeState() {
    auto items = snapshot(home);
    const std::string backups = "Library/Application Support/Orbiterra/Installer-Backups/";
    for (auto it = items.begin(); it != items.end();) it = it->first.rfind(backups, 0) == 0 ? items.erase(it) : ++it;
    return items;
  }

  TempDir dir;
  installer::Product product;
  fs::path payload, home;
  FakeUserManager manager;
  std::vector<std::string> notes;
  installer::InstallSettings settings;
  std::vector<fs::path> failedPaths; // of the last failure of the file system
};

TEST_F(PluginInstall, TestModeInstallsBundleAgentAndSummary) {
  const json summary = run(true);
  const fs::path bundle = home / "OFX/Orbiterra.ofx.bundle";
  EXPECT_EQ(modeOf(bundle / "Contents/Linux-x86-64/Orbiterra.ofx"), 0755u);
  EXPECT_EQ(readFile(bundle / "Contents/Resources/fonts/Inter.ttf"), "font data");
  EXPECT_EQ(fs::read_symlink(bundle / "Contents/Resources/module-link"), "../Linux-x86-64/Orbiterra.ofx");
  EXPECT_EQ(readFile(home / ".config/environment.d/com.zeltrano.ofxpath.conf"), "OFX_PLUGIN_PATH=\"" + ofx() + "\"\n");
  EXPECT_EQ(modeOf(installer::agentFilePath(home)), 0644u);
  EXPECT_TRUE(manager.runner.calls.empty());

  const std::string backup = summary.at("backupDirectory");
  EXPECT_EQ(summary, (json{{"product", "Orbiterra"},
                           {"version", "0.5.3"},
                           {"testHome", true},
                           {"backupDirectory", backup},
                           {"plugin", bundle.string()},
                           {"launchAgent", installer::agentFilePath(home).string()},
                           {"existingSearchPathsPreserved", true}}));
  EXPECT_EQ(fs::path(backup).parent_path(), home / "Library/Application Support/Orbiterra/Installer-Backups");
  EXPECT_EQ(readFile(fs::path(backup) / "INSTALLATION.json"), installer::jsonData(summary));
  EXPECT_EQ(modeOf(backup), 0700u);
}

TEST_F(PluginInstall, SecondRunBacksUpTheFirstAndKeepsOnePathEntry) {
  run(true);
  writeFile(home / "OFX/Orbiterra.ofx.bundle/marker", "first");
  const json second = run(true);
  const fs::path backup = second.at("backupDirectory").get<std::string>();
  EXPECT_EQ(readFile(backup / "Orbiterra.ofx.bundle/marker"), "first");
  EXPECT_EQ(readFile(backup / "com.zeltrano.ofxpath.conf"), "OFX_PLUGIN_PATH=\"" + ofx() + "\"\n");
  EXPECT_FALSE(installer::exists(home / "OFX/Orbiterra.ofx.bundle/marker"));
  EXPECT_EQ(agentValue(), ofx());
}

TEST_F(PluginInstall, SessionGetsTheJoinedPath) {
  manager.environment["OFX_PLUGIN_PATH"] = "  /A:/B";
  settings.environmentSearchPath = "/B:/C";
  writeFile(installer::agentFilePath(home), "# former\nOFX_PLUGIN_PATH=\"/C:/D\"\n");
  run(false);
  const std::string joined = "/A:/B:/C:/D:" + ofx();
  EXPECT_EQ(manager.environment["OFX_PLUGIN_PATH"], joined);
  EXPECT_EQ(agentValue(), joined);
  EXPECT_EQ(manager.runner.calls.back(),
            (std::vector<std::string>{"/usr/bin/systemctl", "--user", "set-environment", "OFX_PLUGIN_PATH=" + joined}));
  EXPECT_TRUE(notes.empty());
}

TEST_F(PluginInstall, FormerPathComesFromStandardOutputOfASuccessfulCommandOnly) {
  struct Case {
    const char* name;
    installer::CommandResult answer;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"error text on standard error", {0, "OFX_PLUGIN_PATH=/A\n", "Warnung: /x:/y\n"}, "/A:"},
      {"failed command", {1, "OFX_PLUGIN_PATH=/Z\n", "Failed to connect to bus\n"}, ""},
      {"quoted value", {0, "HOME=/root\n$'OFX_PLUGIN_PATH=/mit Leer/x'\n", ""}, "/mit Leer/x:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRunner runner;
    runner.answer = [&](const std::vector<std::string>& args) {
      return args[1] == "show-environment" ? c.answer : installer::CommandResult{};
    };
    settings.runner = &runner;
    fs::remove_all(home);
    fs::create_directories(home);
    run(false);
    EXPECT_EQ(agentValue(), c.expected + ofx());
  }
}

TEST_F(PluginInstall, WithoutAUserManagerTheSessionIsLeftAloneWithANote) {
  manager.running = false;
  const json summary = run(false);
  EXPECT_EQ(agentValue(), ofx());
  ASSERT_EQ(manager.runner.calls.size(), 1u);
  EXPECT_EQ(manager.runner.calls[0][2], "show-environment");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Kein systemd-Benutzerdienst"), std::string::npos);
  EXPECT_EQ(summary.at("plugin"), (home / "OFX/Orbiterra.ofx.bundle").string());
}

TEST_F(PluginInstall, FailureAfterSetEnvironmentRestoresTheFormerValue) {
  for (const std::string former : {"/A:/B", ""}) {
    SCOPED_TRACE(former);
    manager.environment.clear();
    if (!former.empty()) manager.environment["OFX_PLUGIN_PATH"] = former;
    manager.runner.calls.clear();
    FaultyFileOps ops;
    {
      UseFileOps use(&ops);
      run(false); // counts the calls of a whole run
    }
    fs::remove_all(home);
    fs::create_directories(home);
    // The summary is the last thing written: its failure comes after set-environment.
    FaultyFileOps failing;
    failing.failAt = {ops.calls};
    UseFileOps use(&failing);
    manager.environment.clear();
    if (!former.empty()) manager.environment["OFX_PLUGIN_PATH"] = former;
    EXPECT_NE(failureOf(false).find("injected fault in writeFileAtomically"), std::string::npos);
    // Parent folders made on the way stay; nothing else does.
    for (const auto& [path, item] : homeState()) EXPECT_NE(item.find(" folder"), std::string::npos) << path;
    EXPECT_FALSE(installer::exists(installer::agentFilePath(home)));
    EXPECT_EQ(manager.environment.count("OFX_PLUGIN_PATH") ? manager.environment["OFX_PLUGIN_PATH"] : "", former);
    EXPECT_EQ(manager.runner.calls.back()[2], former.empty() ? "unset-environment" : "set-environment");
  }
}

TEST_F(PluginInstall, FailingSetEnvironmentRollsBackAndRestores) {
  manager.environment["OFX_PLUGIN_PATH"] = "/A";
  manager.failSetWith = 1;
  manager.failValue = "/A:" + ofx();
  run(true); // a former installation to restore
  const auto before = homeState();
  EXPECT_EQ(failureOf(false),
            "Ein Systemschritt ist fehlgeschlagen (systemctl, Code 1). Die Installation wird zurückgesetzt.");
  EXPECT_EQ(homeState(), before);
  EXPECT_EQ(manager.environment["OFX_PLUGIN_PATH"], "/A");
}

TEST_F(PluginInstall, OtherCopiesBlockTheInstallation) {
  writeFile(dir / "system/Orbiterra.ofx.bundle/x", "");
  EXPECT_EQ(failureOf(false), "Es gibt bereits eine Orbiterra-Kopie unter " + (dir / "system").string() +
                                  ". Dieser Benutzer-Installer legt keine zweite aktive Kopie daneben an. Bitte die "
                                  "bestehende Installation zuerst sichern und ihre Verwendung klären.");
  EXPECT_TRUE(run(true).at("testHome")); // test mode looks at no other copy
  fs::remove_all(dir / "system/Orbiterra.ofx.bundle");

  writeFile(dir / "elsewhere/Orbiterra.ofx.bundle/x", "");
  settings.environmentSearchPath = (dir / "elsewhere").string();
  EXPECT_EQ(failureOf(false), "Ein anderer OFX-Suchordner enthält bereits Orbiterra. Bitte nur eine aktive "
                              "Orbiterra-Kopie behalten und die bisherige Installation sichern.");

  fs::remove_all(dir / "elsewhere");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(home / "OFX/Orbiterra.ofx.bundle", dir / "elsewhere/Orbiterra.ofx.bundle");
  EXPECT_NO_THROW(run(false));
}

TEST_F(PluginInstall, ValuesTheUserEnvironmentCannotHoldAreRefused) {
  settings.environmentSearchPath = "$HOME/OFX";
  EXPECT_NE(failureOf(false).find("Der OFX-Suchpfad enthält Zeichen"), std::string::npos);
  EXPECT_FALSE(installer::exists(home / "OFX"));
}

TEST(AgentFile, TextAndReadingBack) {
  EXPECT_EQ(installer::agentFileText("/a b/\"q\":/c#d"), "OFX_PLUGIN_PATH=\"/a b/\\\"q\\\":/c#d\"\n");
  EXPECT_EQ(installer::agentFileValue(installer::agentFileText("/a b/\"q\"`x`")), "/a b/\"q\"`x`");
  for (const char* bad : {"/a$b", "/a\\b", "/a\nb", "/a\tb"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(installer::agentFileText(bad), installer::InstallError);
  }
  const std::pair<const char*, std::optional<std::string>> reads[] = {
      {"OFX_PLUGIN_PATH=/x:/y\n", "/x:/y"},
      {"# c\n\nOTHER=1\nOFX_PLUGIN_PATH=\"/x\"\n", "/x"},
      {"OFX_PLUGIN_PATH=${HOME}/x\n", std::nullopt},
      {"OFX_PLUGIN_PATH=\"/x\n", std::nullopt},
      {"not an assignment\n", std::nullopt},
      {"OTHER=1\n", std::nullopt},
  };
  for (const auto& [text, expected] : reads) {
    SCOPED_TRACE(text);
    EXPECT_EQ(installer::agentFileValue(text), expected);
  }
}

// Every entry of a former agent file reaches the new one, with its other lines; a value whose
// meaning the installer cannot know, or a file it cannot read, stops the run before anything
// changes.
TEST_F(PluginInstall, FormerAgentEntriesAreAllKeptOrTheFileIsRefused) {
  struct Case {
    const char* name;
    std::string former;
    std::string expected; // the new file with "@" for the plug-in folder; "" when refused
    mode_t mode = 0644;
  };
  const std::string h = home.string();
  const std::vector<Case> cases = {
      {"home reference and a line of another form", "export FOO\nOFX_PLUGIN_PATH=${HOME}/ofx:/opt/b\n",
       "export FOO\nOFX_PLUGIN_PATH=\"" + h + "/ofx:/opt/b:@\"\n"},
      {"single quotes", "OFX_PLUGIN_PATH='/opt/a b'\n", "OFX_PLUGIN_PATH=\"/opt/a b:@\"\n"},
      {"pieces, comments and other variables", "# mine\nOFX_PLUGIN_PATH=\"/x\":'/y':$HOME\nOTHER=1\nOFX_PLUGIN_PATH=/z\n",
       "# mine\nOFX_PLUGIN_PATH=\"/x:/y:" + h + ":/z:@\"\nOTHER=1\n"},
      {"unknown variable", "OFX_PLUGIN_PATH=$OLD:/x\n", ""},
      {"default form", "OFX_PLUGIN_PATH=${OLD:-/x}\n", ""},
      {"exported", "export OFX_PLUGIN_PATH=/x\n", ""},
      {"unreadable", "OFX_PLUGIN_PATH=/x\n", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode == 0 && ::geteuid() == 0) continue; // root reads every file
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path agent = installer::agentFilePath(home);
    writeFile(agent, c.former, c.mode);
    if (c.expected.empty()) {
      const std::string error = failureOf(true);
      EXPECT_NE(error.find(agent.string()), std::string::npos) << error;
      EXPECT_FALSE(installer::exists(home / "OFX"));
      fs::permissions(agent, fs::perms(0644));
      EXPECT_EQ(readFile(agent), c.former);
      continue;
    }
    const json summary = run(true);
    std::string expected = c.expected;
    expected.replace(expected.find('@'), 1, ofx());
    EXPECT_EQ(readFile(agent), expected);
    EXPECT_EQ(summary.at("existingSearchPathsPreserved"), true);
  }
}

// A refused run leaves no backup folder, nor the folders made for it; folders that were there stay.
TEST_F(PluginInstall, RefusedRunLeavesNoBackupFolder) {
  product.id = "other";
  const auto before = snapshot(home);
  EXPECT_EQ(failureOf(true), "Unbekanntes Produkt.");
  EXPECT_EQ(snapshot(home), before);

  const fs::path backups = home / "Library/Application Support/Orbiterra/Installer-Backups";
  fs::create_directories(backups / "earlier");
  EXPECT_EQ(failureOf(true), "Unbekanntes Produkt.");
  EXPECT_TRUE(fs::is_directory(backups / "earlier"));
  EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
}

// Every single file operation of a normal run is made to fail in turn: each failing run leaves
// the home folder as it was, without a backup folder of its own, leaves no staging item, reports
// the injected error and sets the session back.
TEST_F(PluginInstall, SingleFaultSweepRestoresEverything) {
  manager.environment["OFX_PLUGIN_PATH"] = "/A";
  run(false); // a former installation, so every replacement has a backup to restore
  writeFile(home / "OFX/Orbiterra.ofx.bundle/marker", "former", 0600);
  const fs::path pristine = dir / "pristine";
  fs::copy(home, pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

  int failures = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(home);
    fs::copy(pristine, home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    manager.environment["OFX_PLUGIN_PATH"] = "/A";
    const auto before = snapshot(home);
    FaultyFileOps ops;
    ops.failAt = {n};
    std::string error;
    {
      UseFileOps use(&ops);
      error = failureOf(false);
    }
    if (ops.faulted.empty()) break; // the run had fewer calls than n
    if (error == "(no failure)") {
      // Only reading the former agent, and removing a former item once the new one has taken its
      // place, may fail without ending the run.
      EXPECT_TRUE(ops.faulted[0] == "readFile" || ops.faulted[0] == "removeItem") << ops.faulted[0];
      continue;
    }
    ++failures;
    EXPECT_NE(error.find("injected fault in " + ops.faulted[0]), std::string::npos) << error;
    EXPECT_TRUE(failedPathsAreThere()) << error;
    EXPECT_EQ(snapshot(home), before);
    EXPECT_TRUE(itemsNamed(home, ".zeltrano-install-").empty());
    EXPECT_EQ(manager.environment["OFX_PLUGIN_PATH"], "/A");
  }
  EXPECT_GT(failures, 8);
}

TEST_F(PluginInstall, DoubleFaultNamesTheBackupFolder) {
  run(true);
  FaultyFileOps probe;
  {
    UseFileOps use(&probe);
    run(true);
  }
  // The swap of the agent, the second of a run over a former installation, fails; so does copying
  // its backup back.
  int move = 0, seen = 0;
  for (size_t i = 0; i < probe.log.size(); ++i)
    if (probe.log[i] == "exchangeItems" && ++seen == 2) move = static_cast<int>(i) + 1;
  ASSERT_GT(move, 0);
  FaultyFileOps single;
  single.failAt = {move};
  {
    UseFileOps use(&single);
    failureOf(true);
  }
  int copyBack = 0;
  for (size_t i = static_cast<size_t>(move); i < single.log.size() && !copyBack; ++i)
    if (single.log[i] == "copyItem") copyBack = static_cast<int>(i) + 1;
  ASSERT_GT(copyBack, 0);

  const std::string formerAgent = readFile(installer::agentFilePath(home));
  FaultyFileOps twice;
  twice.failAt = {move, copyBack};
  UseFileOps use(&twice);
  const std::string error = failureOf(true);
  const std::string prefix = "Installation abgebrochen. Einige Dateien konnten nicht automatisch wiederhergestellt "
                             "werden. Die Sicherung liegt hier: " +
                             (home / "Library/Application Support/Orbiterra/Installer-Backups/").string();
  EXPECT_EQ(error.substr(0, prefix.size()), prefix);
  // The swap failed, and the copy of the backup never reached the agent's place: the former agent
  // is still there whole, not removed first.
  EXPECT_EQ(readFile(installer::agentFilePath(home)), formerAgent);
}

} // namespace

namespace {

// Calls the action once, just before the nth call of the named file operation.
struct OnceAt {
  std::string step;
  int nth;
  std::function<void()> action;
  int seen = 0;
  void operator()(const std::string& name, const fs::path&) {
    if (name == step && ++seen == nth) action();
  }
};

} // namespace

// The run fails after the bundle was swapped in; while the rollback stages its copy of the former
// bundle, or just before it swaps that copy in, another program moves the bundle aside and puts
// its own folder there. That folder stays, the backup stays, and the message says so.
TEST_F(PluginInstall, BundlePutInPlaceDuringTheRollbackStays) {
  struct Case {
    const char* step;
    int nth; // of that step in the whole run
  };
  // copyItem: staging, backup, agent staging, agent backup, then the rollback's copies; the
  // exchanges: the bundle's, the agent's, then the rollback's.
  for (const Case c : {Case{"copyItem", 6}, Case{"exchangeItems", 3}}) {
    SCOPED_TRACE(c.step);
    fs::remove_all(home);
    fs::create_directories(home);
    run(true);
    FaultyFileOps probe;
    {
      UseFileOps use(&probe);
      run(true);
    }
    const fs::path bundle = home / "OFX/Orbiterra.ofx.bundle";
    writeFile(bundle / "Contents/Resources/mine.txt", "the user's former bundle");
    FaultyFileOps ops;
    ops.failAt = {probe.calls}; // the summary, the run's last step
    ops.before = OnceAt{c.step, c.nth, [&] {
                          fs::rename(bundle, home / "moved-aside");
                          writeFile(bundle / "theirs", "another program's");
                        }};
    std::string error;
    {
      UseFileOps use(&ops);
      error = failureOf(true);
    }
    ASSERT_TRUE(installer::exists(home / "moved-aside"));
    EXPECT_EQ(snapshot(bundle), (std::map<std::string, std::string>{{"theirs", "644 file another program's"}}));
    const auto backups = itemsNamed(home / "Library", "mine.txt");
    ASSERT_EQ(backups.size(), 1u);
    // .../Installer-Backups/<time>/Orbiterra.ofx.bundle/Contents/Resources/mine.txt
    const std::string kept = (home / "Library" / backups[0]).parent_path().parent_path().parent_path().parent_path();
    EXPECT_EQ(error, "Installation abgebrochen. Unter " + bundle.string() +
                         " hat während der Installation ein anderes Programm etwas abgelegt oder geändert; das bleibt "
                         "so, wie es ist. Einige Dateien konnten nicht automatisch wiederhergestellt werden. Die "
                         "Sicherung liegt hier: " + kept);
    EXPECT_EQ(readFile(fs::path(kept) / "Orbiterra.ofx.bundle/Contents/Resources/mine.txt"), "the user's former bundle");
    EXPECT_TRUE(itemsNamed(home, ".zeltrano-install-").empty());
  }
}

// A line added to the agent file while the run works survives a successful run and a rollback.
TEST_F(PluginInstall, LineAddedToTheAgentFileMeanwhileIsKept) {
  struct Case {
    const char* name;
    const char* step;
    int nth;
    bool formerAgent;
    bool fails; // the run fails at its last step and is rolled back
  };
  const Case cases[] = {
      {"while the bundle is copied", "copyItem", 1, true, false},
      {"between the check and the swap", "exchangeItems", 1, true, false},
      {"while the bundle is copied, no agent before", "copyItem", 1, false, false},
      {"after the swap, then a rollback", "writeFileAtomically", 2, true, true},
      {"after the swap, then a rollback, no agent before", "writeFileAtomically", 2, false, true},
  };
  const std::string added = "# added meanwhile\nEDITOR=vi\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path agent = installer::agentFilePath(home);
    const std::string former = "# former\nOFX_PLUGIN_PATH=\"/C\"\n";
    if (c.formerAgent) writeFile(agent, former);
    const auto append = [&] {
      fs::create_directories(agent.parent_path());
      std::ofstream(agent, std::ios::app) << added;
    };
    FaultyFileOps probe;
    if (c.fails) {
      UseFileOps use(&probe);
      run(true);
      fs::remove_all(home);
      fs::create_directories(home);
      if (c.formerAgent) writeFile(agent, former);
    }
    FaultyFileOps ops;
    if (c.fails) ops.failAt = {probe.calls};
    ops.before = OnceAt{c.step, c.nth, append};
    UseFileOps use(&ops);
    if (c.fails) {
      EXPECT_NE(failureOf(true).find("injected fault"), std::string::npos);
      EXPECT_EQ(readFile(agent), (c.formerAgent ? former : "") + added);
      continue;
    }
    run(true);
    const std::string ours = "OFX_PLUGIN_PATH=\"" + std::string(c.formerAgent ? "/C:" : "") + ofx() + "\"\n";
    EXPECT_EQ(readFile(agent), c.formerAgent ? "# former\n" + ours + added : added + ours);
  }
}

#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "installer/helpers.hpp"
#include "installer/install.hpp"
#include "installer/road.hpp"
#include "installer/verify.hpp"
#include "package.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using nlohmann::json;

const char* kUnreadable = "Die vorhandenen Huevane-Einstellungen sind unlesbar. Sie wurden nicht verändert. Bitte "
                          "die JSON-Datei zuerst reparieren.";
const char* kRelative = "Der vorhandene LUT-Ordner ist kein absoluter Pfad. Einstellungen wurden nicht verändert.";
const char* kNotWritable = "Der vorhandene LUT-Ordner ist nicht schreibbar. Bitte die Ordnerrechte prüfen oder einen "
                           "eigenen LUT-Ordner in Huevane einrichten. Bestehende Einstellungen bleiben erhalten.";

class HuevaneInstall : public ::testing::Test {
protected:
  void SetUp() override {
    const PreparedRun prepared = prepareRun(dir.path(), "huevane");
    product = prepared.product;
    payload = prepared.payload;
    home = prepared.home;
  }

  json run() { return installer::install(product, payload, dir / "temp", home, true, settings); }
  std::string failureOf() {
    try {
      run();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no failure)";
  }

  fs::path settingsFile() const { return home / ".huevane_deepseek.json"; }
  fs::path runtime() const { return home / "Library/Application Support/Huevane/Runtime-1.2.0b1"; }
  fs::path script() const {
    return home / ".local/share/DaVinciResolve/Fusion/Scripts/Color/Huevane_DeepSeek.py";
  }
  fs::path defaultLut() const { return home / "Library/Application Support/Huevane/LUT"; }

  TempDir dir;
  installer::Product product;
  fs::path payload, home;
  installer::InstallSettings settings;
};

TEST_F(HuevaneInstall, FreshInstallWritesEveryKeyPrivately) {
  const json summary = run();
  const json stored = json::parse(readFile(settingsFile()));
  EXPECT_EQ(stored, (json{{"engine_dir", runtime().string()},
                          {"python", (runtime() / "runtime/huevane-engine").string()},
                          {"lut_dir", defaultLut().string()},
                          {"use_ai", true},
                          {"ai_backend", "api"},
                          {"ai_provider", "deepseek"},
                          {"use_vision", true},
                          {"node_index", 1},
                          {"strength", 0.65},
                          {"method", "banded"},
                          {"mode", "color"}}));
  EXPECT_EQ(readFile(settingsFile()), installer::jsonData(stored));
  EXPECT_EQ(modeOf(settingsFile()), 0600u);
  EXPECT_TRUE(fs::is_directory(defaultLut()));
  EXPECT_EQ(readFile(script()), "print('huevane')\n");
  EXPECT_EQ(readFile(runtime() / "resolve/Huevane_DeepSeek.py"), "print('huevane')\n");
  EXPECT_EQ(modeOf(runtime() / "runtime/huevane-engine"), 0755u);
  EXPECT_EQ(summary.at("lutDirectory"), defaultLut().string());
  EXPECT_EQ(summary.at("runtime"), runtime().string());
  EXPECT_EQ(summary.at("script"), script().string());
  EXPECT_EQ(summary.at("lutFolderRegistrationMayBeRequired"), true);
  EXPECT_EQ(fs::path(summary.at("backupDirectory").get<std::string>()).parent_path(),
            home / "Library/Application Support/Huevane/Installer-Backups");
}

TEST_F(HuevaneInstall, SettingsMergeTable) {
  struct Case {
    const char* name;
    std::string former;                // "" for no file
    std::string error;                 // expected failure, "" for success
    std::function<json(const fs::path& home)> expectSome; // keys that must hold these values
  };
  const std::vector<Case> cases = {
      {"own keys and overrides", R"({"strength":0.8,"own":"x","engine_dir":"/old","use_ai":null})", "",
       [](const fs::path& h) {
         return json{{"strength", 0.8}, {"own", "x"}, {"use_ai", nullptr}, {"method", "banded"},
                     {"engine_dir", (h / "Library/Application Support/Huevane/Runtime-1.2.0b1").string()}};
       }},
      {"home-relative LUT folder", R"({"lut_dir":"~/Grading/LUTs"})", "",
       [](const fs::path& h) { return json{{"lut_dir", (h / "Grading/LUTs").string()}}; }},
      {"absolute LUT folder", "", "", nullptr},
      {"number as LUT folder", R"({"lut_dir":5})", "",
       [](const fs::path& h) { return json{{"lut_dir", (h / "Library/Application Support/Huevane/LUT").string()}}; }},
      {"empty LUT folder", R"({"lut_dir":""})", "",
       [](const fs::path& h) { return json{{"lut_dir", (h / "Library/Application Support/Huevane/LUT").string()}}; }},
      {"relative LUT folder", R"({"lut_dir":"LUTs"})", kRelative, nullptr},
      {"tilde of another user", R"({"lut_dir":"~other/LUTs"})", kRelative, nullptr},
      {"array", R"([1,2])", kUnreadable, nullptr},
      {"not JSON", "{nope", kUnreadable, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home);
    fs::create_directories(home);
    std::string former = c.former;
    // Inside the test home: in test mode nothing is written elsewhere.
    if (std::string(c.name) == "absolute LUT folder") former = json{{"lut_dir", (home / "abs/LUT").string()}}.dump();
    if (!former.empty()) writeFile(settingsFile(), former, 0644);
    if (!c.error.empty()) {
      EXPECT_EQ(failureOf(), c.error);
      EXPECT_EQ(readFile(settingsFile()), former);
      EXPECT_EQ(modeOf(settingsFile()), 0644u);
      EXPECT_FALSE(installer::exists(runtime()));
      continue;
    }
    const json summary = run();
    const json stored = json::parse(readFile(settingsFile()));
    EXPECT_EQ(modeOf(settingsFile()), 0600u);
    EXPECT_EQ(summary.at("lutDirectory"), stored.at("lut_dir"));
    EXPECT_TRUE(fs::is_directory(stored.at("lut_dir").get<std::string>()));
    if (c.expectSome) {
      const json expected = c.expectSome(home);
      for (const auto& [key, value] : expected.items()) EXPECT_EQ(stored.at(key), value) << key;
    }
  }
}

TEST_F(HuevaneInstall, InstallingOverAnEarlierInstallationBacksUpEveryItem) {
  run();
  writeFile(runtime() / "marker", "first");
  writeFile(script(), "first script");
  const std::string firstSettings = readFile(settingsFile());
  const json second = run();
  const fs::path backup = second.at("backupDirectory").get<std::string>();
  EXPECT_EQ(readFile(backup / "Runtime-1.2.0b1/marker"), "first");
  EXPECT_EQ(readFile(backup / "Huevane_DeepSeek.py"), "first script");
  EXPECT_EQ(readFile(backup / "huevane-config.json"), firstSettings);
  EXPECT_EQ(modeOf(backup / "huevane-config.json"), 0600u);
  EXPECT_FALSE(installer::exists(runtime() / "marker"));
}

TEST_F(HuevaneInstall, FaultAtTheThirdReplacementRollsBackScriptAndRuntime) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier);
    fs::remove_all(home);
    fs::create_directories(home);
    if (earlier) {
      run();
      writeFile(script(), "earlier script");
      writeFile(runtime() / "marker", "earlier");
    }
    const std::string formerSettings = earlier ? readFile(settingsFile()) : "";
    FaultyFileOps probe;
    {
      UseFileOps use(&probe);
      run();
    }
    if (earlier) { // the probe run replaced them; put the earlier state back
      fs::remove_all(home);
      fs::create_directories(home);
      run();
      writeFile(script(), "earlier script");
      writeFile(runtime() / "marker", "earlier");
    } else {
      fs::remove_all(home);
      fs::create_directories(home);
    }
    // The third replacement's last step: a move, or a swap where an item was there before.
    int third = 0, moves = 0;
    for (size_t i = 0; i < probe.log.size() && !third; ++i)
      if ((probe.log[i] == "moveItem" || probe.log[i] == "exchangeItems") && ++moves == 3)
        third = static_cast<int>(i) + 1;
    ASSERT_GT(third, 0);
    FaultyFileOps failing;
    failing.failAt = {third};
    {
      UseFileOps use(&failing);
      EXPECT_NE(failureOf().find("injected fault in " + probe.log[static_cast<size_t>(third) - 1]), std::string::npos);
    }
    EXPECT_TRUE(fs::is_directory(defaultLut()));
    if (earlier) {
      EXPECT_EQ(readFile(script()), "earlier script");
      EXPECT_EQ(readFile(runtime() / "marker"), "earlier");
      EXPECT_EQ(readFile(settingsFile()), formerSettings);
    } else {
      EXPECT_FALSE(installer::exists(script()));
      EXPECT_FALSE(installer::exists(runtime()));
      EXPECT_FALSE(installer::exists(settingsFile()));
    }
    EXPECT_TRUE(itemsNamed(home, ".zeltrano-install-").empty());
  }
}

// Every file operation of a run over an earlier installation fails in turn: each failing run
// leaves the home folder as it was, backups aside.
TEST_F(HuevaneInstall, SingleFaultSweepRestoresEverything) {
  run();
  writeFile(runtime() / "marker", "earlier");
  const fs::path pristine = dir / "pristine";
  fs::copy(home, pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::string backups = "Library/Application Support/Huevane/Installer-Backups/";
  auto state = [&] {
    auto items = snapshot(home);
    for (auto it = items.begin(); it != items.end();) it = it->first.rfind(backups, 0) == 0 ? items.erase(it) : ++it;
    return items;
  };
  int failures = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(home);
    fs::copy(pristine, home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const auto before = state();
    FaultyFileOps ops;
    ops.failAt = {n};
    std::string error;
    {
      UseFileOps use(&ops);
      error = failureOf();
    }
    if (ops.faulted.empty()) break;
    if (error == "(no failure)") {
      // Only removing a former item once the new one has taken its place may fail without ending the run.
      EXPECT_EQ(ops.faulted[0], "removeItem");
      continue;
    }
    ++failures;
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(itemsNamed(home, ".zeltrano-install-").empty());
  }
  EXPECT_GT(failures, 8);
}

TEST_F(HuevaneInstall, InteractiveResultNamesTheLutFolder) {
  FakePrompter prompter;
  std::ostringstream out, err;
  installer::RunContext context;
  context.resource = dir / "Resources";
  context.realHome = home;
  context.tempFolder = dir / "tmp";
  fs::create_directories(context.tempFolder);
  context.prompter = &prompter;
  context.hostRunning = [] { return false; };
  FakeRunner runner;
  context.install.runner = &runner;
  context.out = &out;
  context.err = &err;
  EXPECT_EQ(installer::runInstaller({}, context), 0) << err.str();
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[1].title, "Huevane ist installiert");
  const std::string& body = prompter.shown[1].body;
  EXPECT_EQ(body.rfind("Resolve neu starten, dann Arbeitsbereich → Skripte → Color → Huevane_DeepSeek.", 0), 0u);
  EXPECT_NE(body.find("registriert ist:\n" + defaultLut().string() + "\n\nFalls nötig"), std::string::npos);
  EXPECT_TRUE(runner.calls.empty()); // this product never touches the session
}

// Root may write everywhere, so the read-only case runs the program as an unprivileged user.
TEST(HuevaneProgram, ReadOnlyAncestorOfTheLutFolderStopsBeforeInstalling) {
  TempDir dir;
  orbiterra_package::writePackage(baseProduct("huevane"), {makeRuntime(dir / "src")}, INSTALLER_EXECUTABLE,
                                  dir / "pkg");
  const fs::path home = makeTestHome(dir / "home");
  fs::create_directories(home / "ro");
  fs::create_directories(dir / "tmp");
  const std::string settingsText = json{{"lut_dir", (home / "ro/sub/LUT").string()}}.dump();
  writeFile(home / ".huevane_deepseek.json", settingsText, 0644);
  fs::permissions(home / "ro", fs::perms(0555));
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  const auto run = runUnprivileged(dir / "pkg/installer", {"--test-home", home.string()},
                                   {home, home / "ro", home / ".huevane_deepseek.json", dir / "tmp"});
  ::unsetenv("TMPDIR");
  if (!run) GTEST_SKIP() << "setpriv is missing";
  const auto& result = *run;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, std::string("Installation abgebrochen: ") + kNotWritable + "\n");
  EXPECT_EQ(readFile(home / ".huevane_deepseek.json"), settingsText);
  EXPECT_FALSE(fs::exists(home / "ro/sub"));
  // Not even a backup folder remains.
  EXPECT_FALSE(fs::exists(home / "Library/Application Support/Huevane/Installer-Backups"));
  EXPECT_FALSE(fs::exists(home / "Library/Application Support/Huevane/Runtime-1.2.0b1"));
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// The script is installed away from its folder as well, where a link would point elsewhere.
TEST(HuevaneScript, ScriptThatIsALinkIsNotInstalled) {
  TempDir dir;
  const fs::path runtime = makeRuntime(dir / "src");
  fs::remove(runtime / "resolve/Huevane_DeepSeek.py");
  fs::create_symlink("../runtime/huevane-engine", runtime / "resolve/Huevane_DeepSeek.py");
  const auto product = makeResources(dir / "Resources", "huevane", {runtime});
  const fs::path payload = installer::verifyPayload(product, dir / "Resources", dir / "temp");
  const fs::path home = dir / "home";
  fs::create_directories(home);
  std::string failure = "(no failure)";
  try {
    installer::install(product, payload, dir / "temp", home, true, {});
  } catch (const std::exception& e) {
    failure = e.what();
  }
  EXPECT_EQ(failure, "Ungültige Dateiverknüpfung im Paket.");
  EXPECT_EQ(itemsNamed(home, "Huevane_DeepSeek.py"), std::vector<std::string>{});
  EXPECT_EQ(itemsNamed(home, "Runtime-1.2.0b1"), std::vector<std::string>{});
}

} // namespace

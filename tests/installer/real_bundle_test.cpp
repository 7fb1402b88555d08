// The packaged installer of the built plug-in bundle, run as a user runs it: verification, an
// installation into a marked test home, a second installation over it, and the installed bundle
// loaded by the render tool.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "installer/command.hpp"
#include "installer/helpers.hpp"
#include "installer/product.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const fs::path kPackage = ORBITERRA_PACKAGE_DIR;
const std::string kBundleName = "Orbiterra.ofx.bundle";
// The bundle carries the search app whenever its window is built; a build without Qt has none.
constexpr bool kBundleHasSearchApp = ORBITERRA_BUNDLE_HAS_SEARCH_APP;
const std::string kSearchApp = "Contents/Resources/tools/Orbiterra-Orte";

// The whole tree with modes; files by their digests (the bundle holds some 35 MB).
std::map<std::string, std::string> treeOf(const fs::path& root) { return snapshot(root, true); }

// The render tool finds the effect in the bundle.
void expectListed(const fs::path& bundle) {
  const auto list = installer::PosixCommandRunner().run(ORBITERRA_RENDER, {bundle.string(), "--list"});
  EXPECT_EQ(list.status, 0) << list.standardError;
  EXPECT_EQ(list.standardOutput.rfind("com.zeltrano.orbiterra\t", 0), 0u) << list.standardOutput;
}

class RealPackage : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(dir / "tmp");
    product = installer::decodeProduct(readFile(kPackage / "Resources/product.json"));
  }

  // The packaged program with a temporary folder of the test's own, so that leftovers are seen.
  installer::CommandResult runInstaller(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"TMPDIR=" + (dir / "tmp").string(), (kPackage / "installer").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return installer::PosixCommandRunner().run("/usr/bin/env", argv);
  }

  // Installs into the marked test home and checks the run's own output; returns the summary.
  nlohmann::json installIntoTestHome() {
    const auto result = runInstaller({"--test-home", home.string()});
    EXPECT_EQ(result.status, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    const nlohmann::json summary = nlohmann::json::parse(result.standardOutput);
    const fs::path backup = summary.value("backupDirectory", "");
    EXPECT_EQ(backup.parent_path(), home / "Library/Application Support/Orbiterra/Installer-Backups");
    EXPECT_EQ(readFile(backup / "INSTALLATION.json") + "\n", result.standardOutput);
    return summary;
  }

  std::string agentText() { return readFile(home / ".config/environment.d/com.zeltrano.ofxpath.conf"); }

  TempDir dir;
  fs::path home = makeTestHome(dir / "home");
  installer::Product product;
};

TEST_F(RealPackage, VerificationReportsTheFourMembers) {
  EXPECT_EQ(product.payloadSHA256, installer::sha256(kPackage / "Resources/payload.zip"));
  const auto result = runInstaller({"--verify-payload"});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "{\n  \"payloadSHA256\": \"" + product.payloadSHA256 +
                                       "\",\n  \"product\": \"Orbiterra\",\n  \"verified\": true,\n  \"version\": \"" +
                                       product.version + "\"\n}\n");
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

TEST_F(RealPackage, TestHomeReceivesTheBundleAsBuilt) {
  const nlohmann::json summary = installIntoTestHome();
  const fs::path installed = home / "OFX" / kBundleName;
  EXPECT_EQ(summary, nlohmann::json({{"backupDirectory", summary.value("backupDirectory", "")},
                                     {"existingSearchPathsPreserved", true},
                                     {"launchAgent", (home / ".config/environment.d/com.zeltrano.ofxpath.conf").string()},
                                     {"plugin", installed.string()},
                                     {"product", "Orbiterra"},
                                     {"testHome", true},
                                     {"version", product.version}}));

  EXPECT_EQ(treeOf(installed), treeOf(ORBITERRA_BUNDLE_DIR));
  // The manual, its pictures and the credits guide come with the plug-in.
  for (const char* document : {"handbuch.md", "quellenhinweis.md", "handbuch/daten-infobox.png"})
    EXPECT_TRUE(fs::is_regular_file(installed / "Contents/Resources/Handbuch" / document)) << document;
  // The credits file the help text and the credits guide name, staged and installed alike, naming
  // every source and licence the bundle carries, every font with its licence text among them.
  for (const fs::path& bundle : {fs::path(ORBITERRA_BUNDLE_DIR), installed}) {
    SCOPED_TRACE(bundle.string());
    const fs::path resources = bundle / "Contents/Resources";
    ASSERT_TRUE(fs::is_regular_file(resources / "CREDITS"));
    const std::string credits = readFile(resources / "CREDITS");
    for (const char* source : {"Natural Earth", "GeoNames", "CC BY 4.0", "Ortsnamen: GeoNames (https://www.geonames.org/), "
                               "CC BY 4.0, bearbeitet", "Unicode CLDR", "Unicode, Inc.", "SIL Open Font License"})
      EXPECT_NE(credits.find(source), std::string::npos) << source;
    int fonts = 0;
    for (const auto& entry : fs::directory_iterator(resources / "fonts")) {
      const std::string name = "fonts/" + entry.path().filename().string();
      EXPECT_NE(credits.find(name), std::string::npos) << name;
      ++fonts;
    }
    EXPECT_GE(fonts, 10);  // five fonts, each with its licence text
  }
  std::vector<std::string> programs = {"Contents/Linux-x86-64/Orbiterra.ofx"};
  if (kBundleHasSearchApp) programs.push_back(kSearchApp);
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    EXPECT_EQ(modeOf(installed / program) & 0111, 0111u);
  }
  EXPECT_EQ(agentText(), "OFX_PLUGIN_PATH=\"" + (home / "OFX").string() + "\"\n");
}

TEST_F(RealPackage, SecondRunBacksUpTheFirstAndAddsThePathOnce) {
  const nlohmann::json first = installIntoTestHome();
  const auto firstBundle = treeOf(home / "OFX" / kBundleName);
  const std::string firstAgent = agentText();

  const nlohmann::json second = installIntoTestHome();
  const fs::path backup = second.value("backupDirectory", "");
  EXPECT_NE(backup, fs::path(first.value("backupDirectory", "")));
  EXPECT_EQ(treeOf(backup / kBundleName), firstBundle);
  EXPECT_EQ(readFile(backup / "com.zeltrano.ofxpath.conf"), firstAgent);
  EXPECT_EQ(agentText(), firstAgent);
  EXPECT_EQ(treeOf(home / "OFX" / kBundleName), firstBundle);
}

TEST_F(RealPackage, InstalledBundleLoads) {
  installIntoTestHome();
  const fs::path installed = home / "OFX" / kBundleName;
  installer::PosixCommandRunner runner;

  expectListed(installed);

  const auto describe = runner.run(ORBITERRA_RENDER, {installed.string(), "--describe"});
  ASSERT_EQ(describe.status, 0) << describe.standardError;
  const nlohmann::json description = nlohmann::json::parse(describe.standardOutput);
  EXPECT_EQ(description.value("bundle", ""), (installed / "Contents/Linux-x86-64/Orbiterra.ofx").string());
  EXPECT_EQ(description["plugin"].value("identifier", ""), "com.zeltrano.orbiterra");
  EXPECT_FALSE(description["plugin"]["params"].empty());
}

// `cmake --install` gives the same bundle as the build stages and the package carries.
TEST(InstallRules, PrefixReceivesTheBundleAsStaged) {
  TempDir dir;
  const auto result = installer::PosixCommandRunner().run(
      CMAKE_COMMAND, {"--install", ORBITERRA_BINARY_DIR, "--prefix", (dir / "prefix").string()});
  ASSERT_EQ(result.status, 0) << result.standardError;
  const fs::path installed = dir / "prefix" / ORBITERRA_OFX_INSTALL_DIR / kBundleName;
  EXPECT_EQ(treeOf(installed), treeOf(ORBITERRA_BUNDLE_DIR));
  EXPECT_EQ(fs::is_regular_file(installed / kSearchApp), kBundleHasSearchApp);
  expectListed(installed);
}

} // namespace

// A host whose search path includes the build tree must find each plug-in identifier once: the
// test bundles built from the plug-in's own factory carry identifiers of their own.
#include <gtest/gtest.h>
#include <ofxhost/Host.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "plugin_test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Every bundle under `root` with the identifiers of its plug-ins, one line each.
std::string identifiersUnder(const fs::path& root) {
    std::string out;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (!it->is_directory() || name.size() < 11 || name.compare(name.size() - 11, 11, ".ofx.bundle") != 0)
            continue;
        it.disable_recursion_pending();
        std::string error;
        const std::unique_ptr<ofxhost::Bundle> bundle = ofxhost::Bundle::open(it->path().string(), &error);
        if (!bundle) {
            out += "unreadable " + it->path().string() + ": " + error + "\n";
            continue;
        }
        for (std::size_t i = 0; i < bundle->pluginCount(); ++i)
            out += bundle->plugin(i).identifier() + "\t" + it->path().string() + "\n";
    }
    return out;
}

TEST(BundleIds, EveryBundleInTheBuildTreeHasIdentifiersOfItsOwn) {
    const plugintest::TempHome home;
    const std::string listing = plugintest::runInChild(
        home.path(), [](std::string& out) { out = identifiersUnder(ORBITERRA_TEST_BUILD_DIR); });
    std::map<std::string, std::string> seen;  // identifier -> bundle
    int bundles = 0;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        ASSERT_NE(line.rfind("unreadable ", 0), 0u);
        const std::vector<std::string> parts = plugintest::splitTabs(line);
        ASSERT_EQ(parts.size(), 2u);
        const auto [at, fresh] = seen.emplace(parts[0], parts[1]);
        EXPECT_TRUE(fresh) << "also in " << at->second;
        ++bundles;
    }
    // The plug-in itself and the five test bundles.
    EXPECT_GE(bundles, 6) << listing;
    ASSERT_TRUE(seen.count("com.zeltrano.orbiterra")) << listing;
    EXPECT_TRUE(fs::equivalent(seen["com.zeltrano.orbiterra"], plugintest::bundlePath())) << listing;
}

}  // namespace

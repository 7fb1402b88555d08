/*
 * Tests how resourcePathFromModule builds a resource path from a module path. It drops the module
 * file and the folder holding it, then appends "/Resources/" and the name. A relative module path
 * is resolved against the current folder. resourcePath finds the module holding the calling code,
 * here the test program, and builds the path from it.
 */
#include "resources/resource_path.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

TEST(ResourcePath, CutsTheModuleFileAndItsFolder) {
    struct Case {
        const char* module;
        const char* name;
        const char* expected;
    };
    // Example: "/a/b/c" loses "c" and "b", leaving "/a", so "x" becomes "/a/Resources/x". "/c" has
    // no folder to drop and gives "", as does an empty module.
    const Case cases[] = {
        {"/a/b/c", "x", "/a/Resources/x"},
        {"/a/b/c", "", "/a/Resources/"},
        {"/a/b/c", "maps/world-route/route.otd", "/a/Resources/maps/world-route/route.otd"},
        {"/opt/OFX/Orbiterra.ofx.bundle/Contents/Linux-x86-64/Orbiterra.ofx", "tools/Orbiterra-Orte",
         "/opt/OFX/Orbiterra.ofx.bundle/Contents/Resources/tools/Orbiterra-Orte"},
        {"/b/c", "x", "/Resources/x"},
        {"/c", "x", ""},
        {"", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " + " + c.name);
        EXPECT_EQ(resourcePathFromModule(c.module, c.name), c.expected);
    }
}

TEST(ResourcePath, RelativeModulePathIsTakenFromTheCurrentFolder) {
    const std::string cwd = std::filesystem::current_path().string();
    const std::string expected = cwd + "/Orbiterra.ofx.bundle/Contents/Resources/fonts/Inter.ttf";
    EXPECT_EQ(resourcePathFromModule("Orbiterra.ofx.bundle/Contents/Linux-x86-64/Orbiterra.ofx", "fonts/Inter.ttf"),
              expected);
}

TEST(ResourcePath, FindsTheFileThatHoldsTheCode) {
    // Linked into this test program, the module is the program itself.
    const auto program = std::filesystem::canonical("/proc/self/exe");
    // Two levels up from the program file, then "/Resources/" for the empty name.
    const std::string expected = program.parent_path().parent_path().string() + "/Resources/";
    const std::string found = resourcePath("");
    ASSERT_FALSE(found.empty());
    // The trailing slash is cut before weakly_canonical resolves links and "..", then put back to
    // match the expected path.
    EXPECT_EQ(std::filesystem::weakly_canonical(found.substr(0, found.size() - 1)).string() + "/", expected);
}

} // namespace

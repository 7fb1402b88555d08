// scripts/sanitize with named test folders, run against stand-ins for cmake, make and ctest that
// only record their calls: every named folder is run or reported.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.hpp"
#include "tool_run.hpp"

namespace {

namespace fs = std::filesystem;

// The shebang and the 0755 mode let the shell run the file as a command found through PATH.
void writeScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms(0755));
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SanitizeScript, EveryNamedFolderIsRunOrReported) {
    const char* source = std::getenv("ORBITERRA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    ot::test::TempFolder tmp;
    const fs::path bin = tmp.file("bin"), build = tmp.file("build"), log = tmp.file("calls");
    fs::create_directories(bin);
    writeScript(bin / "cmake", "exit 0\n");
    writeScript(bin / "make", "[ -d \"$2\" ] || { echo \"make: $2: No such file or directory\"; exit 2; }\n"
                              "echo \"make $2\" >> '" + log.string() + "'\n");
    writeScript(bin / "ctest", "echo \"ctest $PWD\" >> '" + log.string() + "'\n");
    // Only engine and installer get a build folder with a Makefile; support and nosuch get none.
    for (const char* area : {"engine", "installer"}) {
        fs::create_directories(build / "tests" / area);
        std::ofstream(build / "tests" / area / "Makefile") << "all:\n";
    }
    const std::string run = "env PATH='" + bin.string() + ":/usr/bin:/bin' ORBITERRA_BUILD_DIR='" + build.string() +
                            "' '" + std::string(source) + "/scripts/sanitize'";

    const ot::test::ToolRun all = ot::test::runTool("/bin/sh", "-c \"" + run + " installer support engine nosuch\"");
    EXPECT_EQ(all.status, 1) << all.output;
    EXPECT_NE(all.output.find("sanitize: tests/support has no tests of its own"), std::string::npos) << all.output;
    EXPECT_NE(all.output.find("sanitize: no test folder tests/nosuch"), std::string::npos) << all.output;
    // Only the end of the log is compared: the two ctest calls must come last and in the order the
    // folders were named, installer before engine.
    const std::string ctests = "ctest " + (build / "tests/installer").string() + "\nctest " +
                               (build / "tests/engine").string() + "\n";
    const std::string calls = readAll(log);
    ASSERT_GE(calls.size(), ctests.size()) << calls;
    EXPECT_EQ(calls.substr(calls.size() - ctests.size()), ctests);

    // Removing the log makes the second run's calls the whole file; support is reported, yet this
    // run still exits 0.
    fs::remove(log);
    const ot::test::ToolRun known = ot::test::runTool("/bin/sh", "-c \"" + run + " support installer\"");
    EXPECT_EQ(known.status, 0) << known.output;
    EXPECT_EQ(readAll(log), "make " + (build / "tests/installer").string() + "\nctest " +
                                (build / "tests/installer").string() + "\n");
}

}  // namespace

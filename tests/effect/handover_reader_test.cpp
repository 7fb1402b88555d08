// Reading a hand-over file: only an absolute path to an existing regular file with the right
// last component counts.
#include "instance/handover.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class HandOverReader : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "handover.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "pkg");
        std::ofstream(dir / "pkg" / "origin.otd") << "x";
        std::ofstream(dir / "pkg" / "route.otd") << "x";
        fs::create_directories(dir / "folder" / "origin.otd");
        fs::create_symlink(dir / "pkg" / "origin.otd", dir / "link-origin.otd");
        fs::create_directories(dir / "linked");
        fs::create_symlink(dir / "pkg" / "origin.otd", dir / "linked" / "origin.otd");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& content) const {
        const std::string file = (dir / "last-import.txt").string();
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

    fs::path dir;
};

TEST_F(HandOverReader, AcceptsOnlyUsableFirstLines) {
    const std::string origin = (dir / "pkg" / "origin.otd").string();
    const std::string linked = (dir / "linked" / "origin.otd").string();
    struct Case {
        const char* what;
        std::string content;
        const char* wanted;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"path and line feed", origin + "\n", "origin.otd", origin},
        {"no final line feed", origin, "origin.otd", origin},
        {"only the first line", origin + "\nsecond\n", "origin.otd", origin},
        {"a link is kept, not resolved", linked + "\n", "origin.otd", linked},
        {"route file", (dir / "pkg" / "route.otd").string() + "\n", "route.otd", (dir / "pkg" / "route.otd").string()},
        {"empty file", "", "origin.otd", std::nullopt},
        {"empty line", "\n" + origin + "\n", "origin.otd", std::nullopt},
        {"carriage return", origin + "\r\n", "origin.otd", std::nullopt},
        {"trailing space", origin + " \n", "origin.otd", std::nullopt},
        {"relative path", "pkg/origin.otd\n", "origin.otd", std::nullopt},
        {"wrong last component", (dir / "pkg" / "route.otd").string() + "\n", "origin.otd", std::nullopt},
        {"upper case", (dir / "pkg" / "ORIGIN.OTD").string() + "\n", "origin.otd", std::nullopt},
        {"not a regular file", (dir / "folder" / "origin.otd").string() + "\n", "origin.otd", std::nullopt},
        {"missing target", (dir / "gone" / "origin.otd").string() + "\n", "origin.otd", std::nullopt},
        {"NUL byte", (dir / "pkg").string() + std::string("\0/x/", 4) + "origin.otd\n", "origin.otd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handover::readHandOver(write(c.content), c.wanted), c.expected);
    }
}

TEST_F(HandOverReader, FirstLineOfAtMost4096Bytes) {
    // Long paths padded with runs of "/", which name the same file. The system takes paths below
    // 4096 bytes, so the longest usable line has 4095.
    const std::string origin = (dir / "pkg" / "origin.otd").string();
    const auto padded = [&](std::size_t length) { return std::string(length - origin.size(), '/') + origin; };
    EXPECT_EQ(handover::readHandOver(write(padded(4095) + "\n"), "origin.otd"), padded(4095));
    EXPECT_EQ(handover::readHandOver(write(padded(4095)), "origin.otd"), padded(4095));
    EXPECT_EQ(handover::readHandOver(write(padded(4097) + "\n"), "origin.otd"), std::nullopt);
    EXPECT_EQ(handover::readHandOver(write(padded(5000)), "origin.otd"), std::nullopt);
}

TEST_F(HandOverReader, MissingOrUnreadableFile) {
    EXPECT_EQ(handover::readHandOver((dir / "absent.txt").string(), "origin.otd"), std::nullopt);
    EXPECT_EQ(handover::readHandOver((dir / "folder").string(), "origin.otd"), std::nullopt);
}

// Whether readHandOver(file) comes back with no hand-over within a few seconds. It runs in a child
// process, so that a read that blocks ends with the child's alarm instead of hanging the test.
bool refusedPromptly(const std::string& file, std::string_view wanted) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        ::_exit(handover::readHandOver(file, wanted) ? 1 : 0);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(HandOverReader, SpecialFilesAreNotOpenedAndCountAsNoHandOver) {
    // Either hand-over file as a named pipe that nobody writes, directly or through a link.
    for (const char* name : {"last-import.txt", "last-route.txt"}) {
        SCOPED_TRACE(name);
        const std::string fifo = (dir / name).string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        const std::string link = fifo + ".link";
        fs::create_symlink(fifo, link);
        const std::string_view wanted = std::string_view(name) == "last-import.txt" ? "origin.otd" : "route.otd";
        EXPECT_TRUE(refusedPromptly(fifo, wanted));
        EXPECT_TRUE(refusedPromptly(link, wanted));
    }
    // A device that never ends holds no line feed within the limit either, and is not read at all.
    EXPECT_TRUE(refusedPromptly("/dev/zero", "origin.otd"));
}

TEST(HandOverPath, UnderHomesApplicationSupport) {
    const char* saved = std::getenv("HOME");
    const std::string keep = saved ? saved : "";
    ::setenv("HOME", "/home/someone/", 1);
    EXPECT_EQ(handover::handOverPath(handover::kRouteFile),
              "/home/someone/Library/Application Support/Orbiterra/last-route.txt");
    ::setenv("HOME", "", 1);
    EXPECT_EQ(handover::handOverPath(handover::kPlaceFile), "");
    ::unsetenv("HOME");
    EXPECT_EQ(handover::handOverPath(handover::kPlaceFile), "");
    // Relative to whatever folder the host runs in: no home at all.
    ::setenv("HOME", "home/someone", 1);
    EXPECT_EQ(handover::handOverPath(handover::kRouteFile), "");
    if (saved) ::setenv("HOME", keep.c_str(), 1);
}

}  // namespace

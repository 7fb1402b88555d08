// Starting a program detached: new session, no inherited descriptors, a failed start reported,
// the ended child reaped.
#include "instance/search_app_launch.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A stand-in program that records its arguments, its session and whether it holds the marker file.
const char* kStandIn = R"SH(#!/bin/sh
out="$(dirname "$0")/record.txt"
{
  for a in "$@"; do echo "arg:$a"; done
  echo "pid:$$"
  set -- $(cat /proc/$$/stat)
  echo "sid:$6"
  echo "marker:$(ls -l /proc/$$/fd | grep -c marker)"
} > "$out.tmp" && mv "$out.tmp" "$out"
)SH";

class DetachedLaunch : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "launch.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        program = (dir / "Orbiterra-Orte").string();
        std::ofstream(program) << kStandIn;
        fs::permissions(program, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string waitForRecord() const {
        const fs::path record = dir / "record.txt";
        for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    std::string program;
};

TEST_F(DetachedLaunch, ArgumentsOfBothModes) {
    EXPECT_EQ(searchapp::launchArguments("/b/tools/Orbiterra-Orte", false),
              (std::vector<std::string>{"/b/tools/Orbiterra-Orte"}));
    EXPECT_EQ(searchapp::launchArguments("/b/tools/Orbiterra-Orte", true),
              (std::vector<std::string>{"/b/tools/Orbiterra-Orte", "--route"}));
}

TEST_F(DetachedLaunch, NewSessionWithoutInheritedDescriptorsAndReaped) {
    // A descriptor the test leaves open across exec, as a host might.
    const int marker = ::open((dir / "marker").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(marker, 0);
    ASSERT_TRUE(searchapp::launchDetached({program, "--route"}));
    const std::string record = waitForRecord();
    ::close(marker);
    EXPECT_NE(record.find("arg:--route\n"), std::string::npos) << record;
    EXPECT_NE(record.find("marker:0\n"), std::string::npos) << record;
    const auto pid = record.substr(record.find("pid:") + 4, record.find('\n', record.find("pid:")) - record.find("pid:") - 4);
    EXPECT_NE(record.find("sid:" + pid + "\n"), std::string::npos) << record;

    // Once it has ended, the child is collected without the test waiting for it.
    bool reaped = false;
    for (int i = 0; i < 500 && !reaped; ++i) {
        searchapp::reapLaunched();
        errno = 0;
        reaped = ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(reaped);
}

TEST_F(DetachedLaunch, FailedStartIsReported) {
    EXPECT_FALSE(searchapp::launchDetached({(dir / "absent").string()}));
    const std::string plain = (dir / "plain").string();
    std::ofstream(plain) << "no program";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(searchapp::launchDetached({plain}));
    EXPECT_FALSE(searchapp::launchDetached({}));
}

}  // namespace

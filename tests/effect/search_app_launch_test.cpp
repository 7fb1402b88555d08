// Starting a program detached: new session, no inherited descriptors, default signal handling,
// a failed start reported, no child left to reap.
#include "instance/search_app_launch.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A stand-in program that records its arguments, its session, whether it holds the marker file
// and its blocked and ignored signals.
const char* kStandIn = R"SH(#!/bin/sh
out="$(dirname "$0")/record.txt"
{
  for a in "$@"; do echo "arg:$a"; done
  set -- $(cat /proc/$$/stat)
  echo "sid:$6"
  echo "marker:$(ls -l /proc/$$/fd | grep -c marker)"
  grep -E '^Sig(Blk|Ign):' /proc/$$/status | tr -d '\t'
} > "$out.tmp" && mv "$out.tmp" "$out"
)SH";

// The value after "key:" in the record.
std::string recorded(const std::string& record, const std::string& key) {
    const auto at = record.find(key + ":");
    if (at == std::string::npos) return {};
    const auto start = at + key.size() + 1;
    return record.substr(start, record.find('\n', start) - start);
}

// True when the calling process has no child, running or ended.
bool hasNoChild() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

bool holdsSignal(const std::string& hexMask, int signal) {
    return ((std::stoull(hexMask, nullptr, 16) >> (signal - 1)) & 1u) != 0;
}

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

TEST_F(DetachedLaunch, NewSessionNoInheritedDescriptorsDefaultSignalsNothingToReap) {
    // A descriptor left open across exec, a blocked and an ignored signal, as a host might have.
    const int marker = ::open((dir / "marker").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(marker, 0);
    sigset_t usr1;
    sigset_t before;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &usr1, &before), 0);
    const auto oldUsr2 = std::signal(SIGUSR2, SIG_IGN);

    const bool started = searchapp::launchDetached({program, "--route"});
    const bool noChild = hasNoChild();

    std::signal(SIGUSR2, oldUsr2);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started);
    // Right after the start the test process has no child, ended or running.
    EXPECT_TRUE(noChild);

    const std::string record = waitForRecord();
    ::close(marker);
    EXPECT_NE(record.find("arg:--route\n"), std::string::npos) << record;
    EXPECT_EQ(recorded(record, "marker"), "0") << record;
    EXPECT_NE(recorded(record, "sid"), "") << record;
    EXPECT_NE(recorded(record, "sid"), std::to_string(::getsid(0))) << record;
    ASSERT_FALSE(recorded(record, "SigBlk").empty() || recorded(record, "SigIgn").empty()) << record;
    EXPECT_FALSE(holdsSignal(recorded(record, "SigBlk"), SIGUSR1)) << record;
    EXPECT_FALSE(holdsSignal(recorded(record, "SigIgn"), SIGUSR2)) << record;
}

TEST_F(DetachedLaunch, FailedStartIsReported) {
    EXPECT_FALSE(searchapp::launchDetached({(dir / "absent").string()}));
    const std::string plain = (dir / "plain").string();
    std::ofstream(plain) << "no program";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(searchapp::launchDetached({plain}));
    EXPECT_FALSE(searchapp::launchDetached({}));
    EXPECT_TRUE(hasNoChild());
}

}  // namespace

#include "instance/search_app_launch.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

extern char** environ;

namespace searchapp {

namespace {

// Processes started here that have not been reaped yet. The search app outlives the action that
// started it, so its exit status is collected later instead of being waited for.
std::mutex launchedMutex;
std::vector<pid_t> launched;

void reapLocked() {
    launched.erase(std::remove_if(launched.begin(), launched.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      pid_t done;
                                      do {
                                          done = ::waitpid(pid, &status, WNOHANG);
                                      } while (done < 0 && errno == EINTR);
                                      // Ended, or no longer ours to wait for.
                                      return done == pid || done < 0;
                                  }),
                   launched.end());
}

class SpawnSetup {
public:
    SpawnSetup() {
        okay_ = ::posix_spawnattr_init(&attr_) == 0;
        if (!okay_) return;
        attrReady_ = true;
        okay_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        if (!okay_) return;
        actionsReady_ = true;
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        okay_ = ::posix_spawnattr_setsigmask(&attr_, &none) == 0 && ::posix_spawnattr_setsigdefault(&attr_, &all) == 0 &&
                ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) ==
                    0 &&
                // The host's files, sockets and pipes stay with the host.
                ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    }
    ~SpawnSetup() {
        if (actionsReady_) ::posix_spawn_file_actions_destroy(&actions_);
        if (attrReady_) ::posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool okay() const { return okay_; }
    const posix_spawnattr_t* attr() const { return &attr_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attr_{};
    posix_spawn_file_actions_t actions_{};
    bool attrReady_ = false;
    bool actionsReady_ = false;
    bool okay_ = false;
};

}  // namespace

std::vector<std::string> launchArguments(const std::string& app, bool route) {
    std::vector<std::string> arguments{app};
    if (route) arguments.emplace_back("--route");
    return arguments;
}

bool launchDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front().empty()) return false;
    SpawnSetup setup;
    if (!setup.okay()) return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::lock_guard<std::mutex> lock(launchedMutex);
    reapLocked();
    pid_t pid = 0;
    // The C library reports a failed exec of the child here, so a missing or broken program is
    // a failed start rather than a child that ends at once.
    if (::posix_spawn(&pid, argv[0], setup.actions(), setup.attr(), argv.data(), environ) != 0) return false;
    launched.push_back(pid);
    return true;
}

void reapLaunched() {
    std::lock_guard<std::mutex> lock(launchedMutex);
    reapLocked();
}

}  // namespace searchapp

#include "instance/search_app_launch.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace searchapp {

namespace {

// Exit status of the intermediate process when the app could not be started.
constexpr int kSpawnFailed = 127;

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
                ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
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
    // Everything the forked process needs is made before the fork: in a host with other threads
    // a lock (the allocator's among them) may be copied held into the child.
    SpawnSetup setup;
    if (!setup.okay()) return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char** const envp = environ;

    // The app runs as a grandchild: the intermediate process leaves the host's session, starts
    // the app and ends at once. The host waits only for that one; the app, orphaned, is reaped by
    // the system and never stays a zombie of the host.
    const pid_t intermediate = ::fork();
    if (intermediate < 0) return false;
    if (intermediate == 0) {
        if (::setsid() < 0) ::_exit(kSpawnFailed);
        pid_t app = 0;
        // The C library reports a failed exec of the app here, so a missing or broken program
        // is a failed start rather than a child that ends at once.
        const int failed = ::posix_spawn(&app, argv[0], setup.actions(), setup.attr(), argv.data(), envp);
        ::_exit(failed == 0 ? 0 : kSpawnFailed);
    }
    // A wait that fails for a reason other than a signal (the host ignores SIGCHLD, or its own
    // handler took the status) leaves the status at 0: the start counts as made.
    int status = 0;
    while (::waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace searchapp

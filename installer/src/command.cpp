/*
 * Runs external tools directly through posix_spawn, without a shell, and collects what they write.
 * run gives the child two close-on-exec pipes as standard output and error, an empty signal mask
 * and no other descriptor from 3 up. It then closes its own write ends, drains both pipes with
 * poll until each ends, and reaps the child. process calls any CommandRunner, throws the error
 * fail builds when a required step gives a nonzero status, and keeps each stream only when it is
 * valid UTF-8.
 */
#include "installer/command.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "installer/error.hpp"
#include "installer/helpers.hpp"

extern char** environ;

namespace installer {
namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    // Close-on-exec keeps these ends out of other children, while the duplicates that dup2 makes
    // for stdout and stderr lose the flag and so survive the exec.
    if (::pipe2(fd, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() { closeBoth(); }
  void closeEnd(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
  void closeBoth() {
    closeEnd(0);
    closeEnd(1);
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

} // namespace

bool PosixCommandRunner::has(const std::string& tool) const { return ::access(tool.c_str(), X_OK) == 0; }

CommandResult PosixCommandRunner::run(const std::string& tool, const std::vector<std::string>& args) {
  Pipe out, err;
  SpawnActions spawn;
  posix_spawn_file_actions_adddup2(&spawn.actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.fd[1], STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, 3);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, tool.c_str(), &spawn.actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself rather than setting errno.
  if (rc != 0) throw std::system_error(rc, std::generic_category(), tool);
  // The parent's write ends must go, or the reads below would never see end of file after the
  // child exits.
  out.closeEnd(1);
  err.closeEnd(1);

  // Both pipes are drained together, so a child that fills one of them never blocks.
  CommandResult result;
  pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.standardOutput, &result.standardError};
  int open = 2;
  char buffer[1 << 16];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal gives that signal's number, for example 9 for SIGKILL, so a
  // required step fails then too.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : status;
  return result;
}

ProcessOutput process(CommandRunner& runner, const std::string& tool, const std::vector<std::string>& args,
                      bool required) {
  CommandResult raw = runner.run(tool, args);
  if (required && raw.status != 0)
    throw fail("Ein Systemschritt ist fehlgeschlagen (" + lastComponent(tool) + ", Code " + std::to_string(raw.status) +
               "). Die Installation wird zurückgesetzt.");
  ProcessOutput output;
  output.status = raw.status;
  // A stream that is not valid UTF-8 is left empty.
  if (isValidUtf8(raw.standardOutput)) output.standardOutput = std::move(raw.standardOutput);
  if (isValidUtf8(raw.standardError)) output.standardError = std::move(raw.standardError);
  return output;
}

} // namespace installer

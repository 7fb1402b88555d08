#include "installer/home_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "installer/error.hpp"
#include "installer/file_ops.hpp"
#include "installer/interrupt.hpp"
#include "unique_fd.hpp"

namespace installer {
namespace {

[[noreturn]] void throwErrno(const char* what, const fs::path& path, int error = errno) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Whether the open file is still the one at the path.
bool isAtPath(int fd, const fs::path& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

} // namespace

std::string homeBusyMessage(const fs::path& home) {
  return "Ein anderer Installer arbeitet gerade im Home-Ordner " + home.string() +
         ". Warte, bis er fertig ist, und öffne den Installer danach erneut. Es wurden keine Dateien installiert.";
}

HomeLock::HomeLock(const fs::path& home, std::chrono::milliseconds patience) : path_(home / kHomeLockName) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Never through a link, and without waiting on a FIFO put in its place.
    UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd.fd < 0) throwErrno("cannot create file", path_);
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) throwErrno("cannot lock file", path_);
    if (!S_ISREG(st.st_mode)) throw fail(notRegularMessage(path_));
    // Another user's file could be held by that user for good.
    if (st.st_uid != ::geteuid()) throwErrno("cannot lock file", path_, EPERM);
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) == 0) {
      // The run before removes the file as it lets go: a lock on a file no longer at the path
      // keeps nobody out, so the next try takes the one there now.
      if (isAtPath(fd.fd, path_)) {
        fd_ = std::exchange(fd.fd, -1);
        return;
      }
    } else if (errno != EWOULDBLOCK) {
      throwErrno("cannot lock file", path_);
    }
    if (std::chrono::steady_clock::now() >= deadline) throw fail(homeBusyMessage(home));
    stopIfInterrupted();
    const timespec pause{0, 100'000'000};
    ::nanosleep(&pause, nullptr);
    stopIfInterrupted();
  }
}

HomeLock::~HomeLock() {
  if (isAtPath(fd_, path_)) ::unlink(path_.c_str());
  ::close(fd_);
}

} // namespace installer

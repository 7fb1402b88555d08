#include "installer/home_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "installer/error.hpp"
#include "installer/failure_text.hpp"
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

std::string unusableLockMessage(const fs::path& lockFile, const std::string& reason) {
  return "Die Datei " + lockFile.string() + " ist die Sperrdatei des Installers für diesen Home-Ordner und kann nicht verwendet "
         "werden: " + reason + ". Wenn gerade kein Installer läuft, entferne diese Datei und öffne den Installer "
         "danach erneut. Es wurden keine Dateien installiert.";
}

std::string homeBusyMessage(const fs::path& home) {
  return "Ein anderer Installer arbeitet gerade im Home-Ordner " + home.string() +
         ". Warte, bis er fertig ist, und öffne den Installer danach erneut. Es wurden keine Dateien installiert.";
}

HomeLock::HomeLock(const fs::path& home, std::chrono::milliseconds patience) : path_(home / kHomeLockName) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Never through a link, and without waiting on a FIFO put in its place.
    UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (fd.fd < 0) {
      const int error = errno;
      // Where no item is, the home itself refused it: the system's error names the home's problem.
      if (fm().attributes(path_)) throw fail(unusableLockMessage(path_, reasonText(error)));
      throwErrno("cannot create file", path_, error);
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) throwErrno("cannot lock file", path_);
    if (!S_ISREG(st.st_mode)) throw fail(unusableLockMessage(path_, "keine reguläre Datei"));
    // Another user's file could be held by that user for good.
    if (st.st_uid != ::geteuid()) throw fail(unusableLockMessage(path_, "gehört einem anderen Benutzer"));
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) == 0) {
      // The run before removes the file as it lets go: a lock on a file no longer at the path
      // keeps nobody out, so the next try takes the one there now.
      if (isAtPath(fd.fd, path_)) {
        fd_ = std::exchange(fd.fd, -1);
        return;
      }
    } else if (errno != EWOULDBLOCK) {
      throw fail(unusableLockMessage(path_, reasonText(errno)));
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

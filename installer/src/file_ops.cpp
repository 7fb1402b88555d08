#include "installer/file_ops.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "installer/error.hpp"
#include "installer/interrupt.hpp"
#include "ot/regular_file.hpp"
#include "unique_fd.hpp"

namespace installer {
namespace {

[[noreturn]] void throwErrno(const char* what, const fs::path& path, int error = errno) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}
[[noreturn]] void throwErrno(const char* what, const fs::path& a, const fs::path& b, int error = errno) {
  throw fs::filesystem_error(what, a, b, std::error_code(error, std::generic_category()));
}

using Fd = UniqueFd;

// Copies bytes [from, to) of the open file at the same place in the other.
void copyRange(int in, int out, off_t from, off_t to, const fs::path& source, const fs::path& target) {
  if (::lseek(in, from, SEEK_SET) < 0 || ::lseek(out, from, SEEK_SET) < 0) throwErrno("cannot copy", source, target);
  std::vector<char> buffer(1 << 16);
  while (from < to) {
    const size_t want = static_cast<size_t>(std::min<off_t>(to - from, static_cast<off_t>(buffer.size())));
    const ssize_t n = ::read(in, buffer.data(), want);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot copy", source, target);
    }
    if (n == 0) break; // the file got shorter meanwhile
    writeAll(out, std::string_view(buffer.data(), static_cast<size_t>(n)), target);
    from += n;
  }
}

// Copies only the parts that hold data: a hole stays a hole, so a sparse file takes no more room
// in a backup than at its place.
void copyFile(const fs::path& from, const fs::path& to, mode_t mode) {
  Fd in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.fd < 0) throwErrno("cannot copy", from, to);
  Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.fd < 0) throwErrno("cannot copy", from, to);
  struct stat st {};
  if (::fstat(in.fd, &st) != 0) throwErrno("cannot copy", from, to);
  for (off_t offset = 0; offset < st.st_size;) {
    const off_t data = ::lseek(in.fd, offset, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break; // only a hole up to the end
    if (data < 0) throwErrno("cannot copy", from, to);
    off_t hole = ::lseek(in.fd, data, SEEK_HOLE);
    if (hole < 0) throwErrno("cannot copy", from, to);
    hole = std::min(hole, st.st_size);
    copyRange(in.fd, out.fd, data, hole, from, to);
    offset = hole;
  }
  // A hole at the end has no data to write: the size makes it.
  if (::ftruncate(out.fd, st.st_size) != 0) throwErrno("cannot copy", from, to);
  if (::fchmod(out.fd, mode) != 0) throwErrno("cannot copy", from, to);
}

std::string readLinkText(const fs::path& path) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) throwErrno("cannot read symlink", path);
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// The first copy of each file with more than one name met in one item, by the original's device
// and inode: its other names in the item become names of that copy.
using CopiedLinks = std::map<std::pair<dev_t, ino_t>, fs::path>;

void copyTree(const fs::path& from, const fs::path& to, CopiedLinks& links) {
  // A large bundle takes a while: a signal stops the copy at the next item.
  stopIfInterrupted();
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) throwErrno("cannot copy", from, to);
  const mode_t mode = st.st_mode & 07777;
  if (S_ISLNK(st.st_mode)) {
    const std::string target = readLinkText(from);
    if (::symlink(target.c_str(), to.c_str()) != 0) throwErrno("cannot copy", from, to);
  } else if (S_ISREG(st.st_mode)) {
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    const auto first = st.st_nlink > 1 ? links.find(key) : links.end();
    if (first != links.end()) {
      if (::link(first->second.c_str(), to.c_str()) != 0) throwErrno("cannot copy", from, to);
      return;
    }
    copyFile(from, to, mode);
    if (st.st_nlink > 1) links.emplace(key, to);
  } else if (S_ISDIR(st.st_mode)) {
    // Owner access while filling it; the folder's own mode is set once it is complete.
    if (::mkdir(to.c_str(), 0700) != 0) throwErrno("cannot copy", from, to);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(from.c_str()), ::closedir);
    if (!dir) throwErrno("cannot copy", from, to);
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(dir.get())) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    if (errno != 0) throwErrno("cannot copy", from, to);
    for (const auto& name : names) copyTree(from / name, to / name, links);
    if (::chmod(to.c_str(), mode) != 0) throwErrno("cannot copy", from, to);
  } else {
    throwErrno("cannot copy", from, to, ENOTSUP);
  }
}

// Empties the open folder of everything but one folder that still holds items; gives that
// folder's name, or "" when the folder is empty now.
std::string emptyAllButOneFolder(int folder, const fs::path& shown) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(::dup(folder)), ::closedir);
  if (!dir) throwErrno("cannot remove", shown);
  // The duplicate shares the reading position with earlier passes over the same folder.
  ::rewinddir(dir.get());
  errno = 0;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      throwErrno("cannot remove", shown);
    }
    if (!S_ISDIR(st.st_mode)) {
      if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) throwErrno("cannot remove", shown);
      errno = 0;
      continue;
    }
    // A read-only folder (copied so from a bundle) could be neither read nor emptied.
    if ((st.st_mode & S_IRWXU) != S_IRWXU &&
        ::fchmodat(folder, name.c_str(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT)
      throwErrno("cannot remove", shown);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0) {
      if (errno == ENOTEMPTY || errno == EEXIST) return name;
      if (errno != ENOENT) throwErrno("cannot remove", shown);
    }
    errno = 0;
  }
  if (errno != 0) throwErrno("cannot remove", shown);
  return {};
}

// Removes a tree through folder descriptors, one level at a time: neither its depth nor the
// length of its paths stops it, no link is followed, and only a few descriptors are open at once.
void removeTree(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throwErrno("cannot remove", path);
  }
  if (!S_ISDIR(st.st_mode)) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throwErrno("cannot remove", path);
    return;
  }
  if ((st.st_mode & S_IRWXU) != S_IRWXU &&
      ::fchmodat(AT_FDCWD, path.c_str(), (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
    throwErrno("cannot remove", path);
  Fd current(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (current.fd < 0) throwErrno("cannot remove", path);
  // The folders above the current one, to know ".." for the folder it was entered from.
  std::vector<std::pair<dev_t, ino_t>> above;
  for (;;) {
    const std::string inner = emptyAllButOneFolder(current.fd, path);
    if (!inner.empty()) {
      if (::fstat(current.fd, &st) != 0) throwErrno("cannot remove", path);
      Fd next(::openat(current.fd, inner.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (next.fd < 0) throwErrno("cannot remove", path);
      above.emplace_back(st.st_dev, st.st_ino);
      current = std::move(next);
      continue;
    }
    if (above.empty()) break;
    Fd up(::openat(current.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (up.fd < 0 || ::fstat(up.fd, &st) != 0) throwErrno("cannot remove", path);
    // A folder moved away meanwhile: its ".." is no longer where the walk came from.
    if (std::make_pair(st.st_dev, st.st_ino) != above.back()) throwErrno("cannot remove", path, ESTALE);
    above.pop_back();
    current = std::move(up);
  }
  if (::rmdir(path.c_str()) != 0 && errno != ENOENT) throwErrno("cannot remove", path);
}

} // namespace

std::optional<struct stat> PosixFileOps::attributes(const fs::path& path) const noexcept {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return st;
}

void PosixFileOps::createDirectories(const fs::path& path) { fs::create_directories(path); }

void PosixFileOps::createDirectory(const fs::path& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) != 0) throwErrno("cannot create directory", path);
  if (::chmod(path.c_str(), mode) != 0) throwErrno("cannot set permissions", path);
}

void PosixFileOps::setPermissions(const fs::path& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) != 0) throwErrno("cannot set permissions", path);
}

void PosixFileOps::copyItem(const fs::path& from, const fs::path& to) {
  CopiedLinks links;
  copyTree(from, to, links);
}

void PosixFileOps::removeItem(const fs::path& path) { removeTree(path); }

void PosixFileOps::removeFolder(const fs::path& path) {
  if (::rmdir(path.c_str()) != 0) throwErrno("cannot remove", path);
}

void PosixFileOps::moveItem(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
    throwErrno("cannot move", from, to);
}

void PosixFileOps::exchangeItems(const fs::path& a, const fs::path& b) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) throwErrno("cannot exchange", a, b);
}

std::string PosixFileOps::readFile(const fs::path& path, std::size_t maxBytes) {
  Fd in(openRegularFile(path));
  std::string data;
  char piece[1 << 16];
  for (;;) {
    const ssize_t n = ot::files::readUpTo(in.fd, piece, sizeof piece);
    if (n < 0) throwErrno("cannot read file", path);
    if (n == 0) return data;
    // A byte past the limit tells a file that is too large from one that just fits.
    if (static_cast<std::size_t>(n) > maxBytes - data.size()) throw fail(tooLargeMessage(path, maxBytes));
    data.append(piece, static_cast<std::size_t>(n));
  }
}

void PosixFileOps::writeFileAtomically(const fs::path& path, std::string_view data, mode_t mode) {
  std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throwErrno("cannot write file", path);
  Fd file(fd);
  try {
    writeAll(file.fd, data, path);
    if (::fchmod(file.fd, mode) != 0) throwErrno("cannot write file", path);
    if (::fsync(file.fd) != 0) throwErrno("cannot write file", path);
    if (::rename(pattern.c_str(), path.c_str()) != 0) throwErrno("cannot write file", path);
  } catch (...) {
    ::unlink(pattern.c_str());
    throw;
  }
}

void writeAll(int fd, std::string_view data, const fs::path& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno("cannot write file", path);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
}

std::string notRegularMessage(const fs::path& path) { return "Keine reguläre Datei: " + path.string(); }

std::string tooLargeMessage(const fs::path& path, std::size_t maxBytes) {
  return "Datei zu groß (höchstens " + std::to_string(maxBytes) + " Bytes): " + path.string();
}

int openRegularFile(const fs::path& path) {
  int failure = 0;
  const int fd = ot::files::openRegular(path.string(), O_RDONLY | O_NOCTTY, 0, nullptr, &failure);
  if (fd >= 0) return fd;
  if (ot::files::isNotRegular(failure)) throw fail(notRegularMessage(path));
  throwErrno("cannot read file", path, failure);
}

namespace {
PosixFileOps realFileOps;
FileOps* currentFileOps = &realFileOps;
} // namespace

FileOps& fm() { return *currentFileOps; }

FileOps* setFileOps(FileOps* ops) {
  FileOps* before = currentFileOps;
  currentFileOps = ops ? ops : &realFileOps;
  return before;
}

mode_t defaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

} // namespace installer

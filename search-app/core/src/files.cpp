/*
 * Holds the POSIX file helpers used by the app and its jobs: atomic writes through a temporary
 * file and rename, folder creation with or without private mode, whole-file reads, existence and
 * executable checks, and path joining. Failures come back as false or are ignored, never thrown;
 * the std::filesystem calls use their error_code overloads.
 */
#include "otsearch/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

bool OTWriteFileAtomically(const std::string& path, std::string_view bytes) {
  // A new file beside the target, opened exclusively with 0666 so that the umask gives the usual mode.
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string temp;
  int fd = -1;
  // Each name gets 6 characters drawn from the 62 letters and digits. Only a name clash (EEXIST)
  // leads to another try, for up to 100 tries; any other open error ends the write at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp.";
    for (int i = 0; i < 6; ++i) temp += letters[random() % (sizeof letters - 1)];
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  std::size_t written = 0;
  // Handles partial writes and retries on EINTR. A write returning 0 counts as failure, so the
  // loop cannot spin.
  while (ok && written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += static_cast<std::size_t>(n);
  }
  // The data reaches the disk before the rename makes it visible under the target name.
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  // Because the temporary file sits beside the target, rename replaces it in one step, and readers
  // see either the old or the new content. On any failure the temporary file is removed.
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool OTMakeFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // An existing folder counts as success: the result comes from is_directory, not from
  // create_directories.
  return std::filesystem::is_directory(path, ec);
}

bool OTMakePrivateFolder(const std::string& path, bool withParents) {
  std::filesystem::path p(path);
  if (withParents && p.has_parent_path() && !OTMakeFolders(p.parent_path().string())) return false;
  // mkdir fails on an existing path, so only a newly made folder is accepted.
  if (mkdir(path.c_str(), 0700) != 0) return false;
  // The umask may have taken bits away; 0700 is what the folder must have.
  return chmod(path.c_str(), 0700) == 0;
}

void OTRemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

bool OTExists(const std::string& path) {
  struct stat st;
  // lstat does not follow symbolic links, so a dangling link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

bool OTIsExecutableFile(const std::string& path) {
  struct stat st;
  // stat follows links; the target must be a regular file that this process may execute.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Joins with exactly one slash between the two parts. For example, ("/a", "/b") gives "/a/b", and
// an empty folder with "x" gives "/x".
std::string OTJoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || out.back() != '/') out += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += name;
  return out;
}

bool OTReadFile(const std::string& path, std::string& bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // bytes is cleared only once the file is open. On a read error it keeps what was read so far,
  // although the result is false.
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

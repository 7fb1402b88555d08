#pragma once
// Every file operation of the installer goes through one FileOps object, so that tests can
// replace it (for example with one that fails its Nth call).
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace installer {

namespace fs = std::filesystem;

class FileOps {
public:
  virtual ~FileOps() = default;

  // Attributes of the item itself (a final symbolic link is not followed); none when they cannot
  // be read. A query that never fails, so it is not an operation a test makes fail.
  virtual std::optional<struct stat> attributes(const fs::path& path) const noexcept = 0;

  // Every operation below throws std::filesystem::filesystem_error with the system's description.
  virtual void createDirectories(const fs::path& path) = 0;           // missing parents too; existing ok
  virtual void createDirectory(const fs::path& path, mode_t mode) = 0; // exactly one, fails when present
  virtual void setPermissions(const fs::path& path, mode_t mode) = 0;  // the item itself only
  // Recursive, symbolic links as links, holes of sparse files as holes, files with several names
  // inside the item as one file with those names; `to` must not exist.
  virtual void copyItem(const fs::path& from, const fs::path& to) = 0;
  // Recursive, never follows links; a folder inside that is not writable is made so first.
  virtual void removeItem(const fs::path& path) = 0;
  virtual void removeFolder(const fs::path& path) = 0;                 // one empty folder; fails when it holds anything
  virtual void moveItem(const fs::path& from, const fs::path& to) = 0; // `to` must not exist
  // Swaps two existing items in one step, so that neither path is ever without an item.
  virtual void exchangeItems(const fs::path& a, const fs::path& b) = 0;
  // The whole regular file (a link to one is followed) when it holds at most maxBytes. A FIFO, a
  // device, a folder or a link loop at the path is refused by its type before anything is read,
  // a larger file after maxBytes + 1 bytes; both throw InstallError (notRegularMessage,
  // tooLargeMessage). A missing or unreadable file throws the file system's error.
  virtual std::string readFile(const fs::path& path, std::size_t maxBytes) = 0;
  // Writes into a new file beside `path` and renames it into place; the file gets `mode`.
  virtual void writeFileAtomically(const fs::path& path, std::string_view data, mode_t mode) = 0;
};

// The real file system.
class PosixFileOps : public FileOps {
public:
  std::optional<struct stat> attributes(const fs::path& path) const noexcept override;
  void createDirectories(const fs::path& path) override;
  void createDirectory(const fs::path& path, mode_t mode) override;
  void setPermissions(const fs::path& path, mode_t mode) override;
  void copyItem(const fs::path& from, const fs::path& to) override;
  void removeItem(const fs::path& path) override;
  void removeFolder(const fs::path& path) override;
  void moveItem(const fs::path& from, const fs::path& to) override;
  void exchangeItems(const fs::path& a, const fs::path& b) override;
  std::string readFile(const fs::path& path, std::size_t maxBytes) override;
  void writeFileAtomically(const fs::path& path, std::string_view data, mode_t mode) override;
};

// Limits for the files the installer reads whole: its own JSON and the user's small settings files.
inline constexpr std::size_t kSmallFileBytes = std::size_t{1} << 20;
// The payload manifest lists every file of the bundle (a few hundred); this bound keeps reading it
// within a second and a few hundred megabytes.
inline constexpr std::size_t kManifestBytes = std::size_t{16} << 20;

// The messages for a path that holds something other than a regular file, or a file too large.
std::string notRegularMessage(const fs::path& path);
std::string tooLargeMessage(const fs::path& path, std::size_t maxBytes);

// Writes all of data to the descriptor; throws the file system's error naming path.
void writeAll(int fd, std::string_view data, const fs::path& path);

// Opens a regular file for reading, without waiting on a FIFO or device. Throws like readFile;
// the caller owns the descriptor.
int openRegularFile(const fs::path& path);

// The process-wide file manager `fm`; the real file system unless a test set another.
FileOps& fm();
// Replaces `fm` (nullptr restores the real one); returns the one that was set before.
FileOps* setFileOps(FileOps* ops);

// Mode of a new file under the process's umask (what a plain new file would get).
mode_t defaultFileMode();

} // namespace installer

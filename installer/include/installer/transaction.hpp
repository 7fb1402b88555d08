#pragma once
// Replaces installed items so that every replacement can be undone: the new item is staged
// beside its destination, a former item is copied into the backup folder, then swapped.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/made_folders.hpp"

namespace installer {

namespace fs = std::filesystem;

// Which item a path holds: its device and inode, which a rename keeps.
struct ItemIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const ItemIdentity&) const = default;
};
// None when nothing is at the path (a final link is not followed).
std::optional<ItemIdentity> identityOf(const fs::path& path);

class Transaction {
public:
  struct Change {
    fs::path destination;
    std::optional<fs::path> backup;
    std::optional<ItemIdentity> former; // the item that was at the destination, when there was one
    std::optional<ItemIdentity> placed; // the item this run put there, once it is there
  };

  // Told each staging item's path before the item is made, so that a run killed meanwhile can be
  // cleaned up after; what it throws fails that replacement before anything is made.
  using StagingNote = std::function<void(const fs::path&)>;

  // Creates the backup folder (mode 0700); its error is thrown, after the folders made for it
  // are removed again.
  explicit Transaction(fs::path backupRoot, StagingNote noteStaging = {});

  // Throws the file system's error of the step that failed.
  void replace(const fs::path& source, const fs::path& destination, const std::string& label,
               std::optional<mode_t> mode = std::nullopt);
  // Takes back, in reverse order, what this run put in place, each item swapped back in one
  // step. An item that is no longer the one this run placed is someone else's and stays. Returns
  // the destinations whose former state is not back in place. When all are, the backup folder
  // goes; then the folders the transaction made, as far as they are empty. Never throws; a
  // signal meanwhile does not stop it.
  std::vector<std::string> rollback() noexcept;

  const std::vector<Change>& changes() const { return changes_; }
  const fs::path& backupRoot() const { return backupRoot_; }

private:
  // A new name beside the destination, told to the staging note.
  fs::path newStaging(const fs::path& destination);
  // Whether the destination holds its former state afterwards.
  bool takeBack(const Change& change) noexcept;

  std::vector<Change> changes_;
  fs::path backupRoot_;
  StagingNote noteStaging_;
  MadeFolders folders_;
};

} // namespace installer

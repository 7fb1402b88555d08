#pragma once
// Replaces installed items so that every replacement can be undone: the new item is staged
// beside its destination, a former item is copied into the backup folder, then swapped.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace installer {

namespace fs = std::filesystem;

class Transaction {
public:
  struct Change {
    fs::path destination;
    std::optional<fs::path> backup;
  };

  // Told each staging item's path before the item is made, so that a run killed meanwhile can be
  // cleaned up after; what it throws fails that replacement before anything is made.
  using StagingNote = std::function<void(const fs::path&)>;

  // Creates the backup folder (mode 0700); its error is thrown.
  explicit Transaction(fs::path backupRoot, StagingNote noteStaging = {});

  // Throws the file system's error of the step that failed.
  void replace(const fs::path& source, const fs::path& destination, const std::string& label,
               std::optional<mode_t> mode = std::nullopt);
  // Restores in reverse order, each item swapped back in one step; returns the destinations that
  // could not be restored. Never throws; a signal meanwhile does not stop it.
  std::vector<std::string> rollback() noexcept;

  const std::vector<Change>& changes() const { return changes_; }
  const fs::path& backupRoot() const { return backupRoot_; }

private:
  // A new name beside the destination, told to the staging note.
  fs::path newStaging(const fs::path& destination);

  std::vector<Change> changes_;
  fs::path backupRoot_;
  StagingNote noteStaging_;
};

} // namespace installer

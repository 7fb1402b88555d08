#pragma once
// Replaces installed items so that every replacement can be undone: the new item is staged
// beside its destination, a former item is copied into the backup folder, then swapped.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer/held_item.hpp"
#include "installer/made_folders.hpp"

namespace installer {

namespace fs = std::filesystem;

class Transaction {
public:
  // A small text file made from the one at the destination: the text read (none: no file there)
  // and the text made from it.
  struct TextEdit {
    std::optional<std::string> read;
    std::string written;
  };

  struct Change {
    fs::path destination;
    std::optional<fs::path> backup;
    std::optional<HeldItem> former; // the item that was at the destination, when there was one
    std::optional<HeldItem> placed; // the item this run put there, once it is there
    std::optional<TextEdit> edit;
  };

  // Thrown by a replacement with a text edit when the destination no longer holds the text read:
  // nothing was replaced and nothing recorded; the caller reads the file again.
  class DestinationChanged : public std::runtime_error {
  public:
    DestinationChanged() : std::runtime_error("destination changed") {}
  };

  // Told each staging item's path before the item is made, so that a run killed meanwhile can be
  // cleaned up after; what it throws fails that replacement before anything is made.
  using StagingNote = std::function<void(const fs::path&)>;

  // Creates the backup folder (mode 0700); its error is thrown, after the folders made for it
  // are removed again.
  explicit Transaction(fs::path backupRoot, StagingNote noteStaging = {});

  // Throws the file system's error of the step that failed. The former item is swapped out in
  // one step; when what came out is not the item that was backed up, it goes back at once and
  // the replacement fails. With an edit, the destination must still hold the text read.
  void replace(const fs::path& source, const fs::path& destination, const std::string& label,
               std::optional<mode_t> mode = std::nullopt, std::optional<TextEdit> edit = std::nullopt);
  // Takes back, in reverse order, what this run put in place, each item swapped back in one
  // step. An item that is no longer the one this run placed is someone else's and stays, as does
  // a file edited since in any way but lines added at its end (those are kept). Returns the
  // destinations whose former state is not back in place. When all are, the backup folder goes;
  // then the folders the transaction made, as far as they are empty. Never throws; a signal
  // meanwhile does not stop it.
  std::vector<std::string> rollback() noexcept;

  // The destinations where the rollback found another's item or edit and left it.
  const std::vector<std::string>& leftToOthers() const { return leftToOthers_; }
  const std::vector<Change>& changes() const { return changes_; }
  const fs::path& backupRoot() const { return backupRoot_; }

private:
  enum class Swap { done, changed, foreign };

  // A new name beside the destination, told to the staging note.
  fs::path newStaging(const fs::path& destination);
  // Puts the staged item in the place of `expected` at the destination (of nothing there when
  // none) in one step; with `text`, only while the item there holds that text. What came out is
  // checked after the swap and swapped back at once when it is not what was expected.
  Swap swapIn(const fs::path& staging, const fs::path& destination, const std::optional<HeldItem>& expected,
              const std::string* text);
  // Whether the destination holds its former state afterwards.
  bool takeBack(const Change& change) noexcept;
  Swap takeBackOnce(const Change& change, bool& restored);

  std::vector<Change> changes_;
  std::vector<std::string> leftToOthers_;
  fs::path backupRoot_;
  StagingNote noteStaging_;
  MadeFolders folders_;
};

} // namespace installer

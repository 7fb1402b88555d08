#pragma once
// The folders one run made, so that a run that is taken back leaves none of them behind. Only
// empty ones go, each by itself: a folder someone else filled or made anew meanwhile stays.
#include <filesystem>
#include <vector>

namespace installer {

namespace fs = std::filesystem;

class MadeFolders {
public:
  // Makes the folder and its missing parents, noting each one that was missing and is a folder
  // afterwards, also when making them fails partway. Throws the file system's error.
  void make(const fs::path& folder);
  // Whether this run made the folder.
  bool made(const fs::path& folder) const;
  // Removes the noted folders that are empty, the deepest first. Never fails.
  void removeEmpty() noexcept;

private:
  std::vector<fs::path> folders_; // in the order they were made, parents before their children
};

} // namespace installer

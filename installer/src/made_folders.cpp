/*
 * Records which folders a run itself creates, so that only those are taken away again. make notes
 * the missing ancestors of a folder, outermost first, and removeEmpty walks the list backwards, so
 * each child is tried before its parent.
 */
#include "installer/made_folders.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "installer/file_ops.hpp"

namespace installer {

void MadeFolders::make(const fs::path& folder) {
  std::vector<fs::path> missing;
  // Climbs until a path exists: for /a/b/c with only /a present, missing becomes /a/b then /a/b/c.
  for (fs::path path = folder; !path.empty() && !fm().attributes(path); path = path.parent_path()) {
    missing.insert(missing.begin(), path);
    if (path == path.parent_path()) break;
  }
  const auto note = [&] {
    for (const auto& path : missing) {
      const auto attributes = fm().attributes(path);
      if (attributes && S_ISDIR(attributes->st_mode)) folders_.push_back(path);
    }
  };
  try {
    fm().createDirectories(folder);
  } catch (...) {
    // Folders made before a failure are still noted, so removeEmpty can take them away too.
    note();
    throw;
  }
  note();
}

bool MadeFolders::made(const fs::path& folder) const {
  return std::find(folders_.begin(), folders_.end(), folder) != folders_.end();
}

void MadeFolders::removeEmpty() noexcept {
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
    try {
      // rmdir, never a recursive removal: what lies in the folder now is not this run's.
      if (fm().attributes(*it)) fm().removeFolder(*it);
    } catch (...) {
    }
  }
  folders_.clear();
}

} // namespace installer

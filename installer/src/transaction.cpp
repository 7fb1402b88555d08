#include "installer/transaction.hpp"

#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/run_folder.hpp"

namespace installer {

Transaction::Transaction(fs::path backupRoot, StagingNote noteStaging)
    : backupRoot_(std::move(backupRoot)), noteStaging_(std::move(noteStaging)) {
  makeDir(backupRoot_, true);
}

void Transaction::replace(const fs::path& source, const fs::path& destination, const std::string& label,
                          std::optional<mode_t> mode) {
  fm().createDirectories(destination.parent_path());
  const fs::path staging = destination.parent_path() / (std::string(kStagingPrefix) + newUuid());
  if (noteStaging_) noteStaging_(staging);
  // The staging item goes on every way out (after a swap it holds the former item); a failure to
  // remove it is ignored.
  const auto discardStaging = [&staging]() noexcept {
    try {
      if (installer::exists(staging)) fm().removeItem(staging);
    } catch (...) {
    }
  };
  try {
    fm().copyItem(source, staging);
    if (mode) fm().setPermissions(staging, *mode);
    std::optional<fs::path> backup;
    if (installer::exists(destination)) {
      backup = backupRoot_ / label;
      fm().copyItem(destination, *backup);
      // A private file (settings) keeps its backup private too.
      if (mode && *mode == 0600) fm().setPermissions(*backup, 0600);
    }
    changes_.push_back(Change{destination, backup});
    // A former item is swapped out in one step rather than removed first: a run killed at any
    // moment leaves a whole item at the destination. The former item then lies at the staging
    // path, which the run's marker lists.
    if (installer::exists(destination)) fm().exchangeItems(staging, destination);
    else fm().moveItem(staging, destination);
  } catch (...) {
    discardStaging();
    throw;
  }
  discardStaging();
}

std::vector<std::string> Transaction::rollback() noexcept {
  std::vector<std::string> unrestored;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    try {
      if (installer::exists(it->destination)) {
        try {
          fm().removeItem(it->destination);
        } catch (...) {
          unrestored.push_back(it->destination.string());
          continue;
        }
      }
      if (it->backup) {
        try {
          fm().copyItem(*it->backup, it->destination);
        } catch (...) {
          unrestored.push_back(it->destination.string());
        }
      }
    } catch (...) {
      unrestored.push_back(it->destination.string());
    }
  }
  return unrestored;
}

} // namespace installer

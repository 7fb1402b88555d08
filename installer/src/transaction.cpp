#include "installer/transaction.hpp"

#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/interrupt.hpp"
#include "installer/run_folder.hpp"

namespace installer {

Transaction::Transaction(fs::path backupRoot, StagingNote noteStaging)
    : backupRoot_(std::move(backupRoot)), noteStaging_(std::move(noteStaging)) {
  makeDir(backupRoot_, true);
}

namespace {

// The staging item goes on every way out (after a swap it holds the item that was replaced); a
// failure to remove it is ignored.
void discard(const fs::path& staging) noexcept {
  try {
    if (installer::exists(staging)) fm().removeItem(staging);
  } catch (...) {
  }
}

} // namespace

fs::path Transaction::newStaging(const fs::path& destination) {
  const fs::path staging = destination.parent_path() / (std::string(kStagingPrefix) + newUuid());
  if (noteStaging_) noteStaging_(staging);
  return staging;
}

void Transaction::replace(const fs::path& source, const fs::path& destination, const std::string& label,
                          std::optional<mode_t> mode) {
  stopIfInterrupted();
  fm().createDirectories(destination.parent_path());
  const fs::path staging = newStaging(destination);
  try {
    fm().copyItem(source, staging);
    if (mode) fm().setPermissions(staging, *mode);
    stopIfInterrupted();
    std::optional<fs::path> backup;
    if (installer::exists(destination)) {
      backup = backupRoot_ / label;
      fm().copyItem(destination, *backup);
      // A private file (settings) keeps its backup private too.
      if (mode && *mode == 0600) fm().setPermissions(*backup, 0600);
    }
    changes_.push_back(Change{destination, backup});
    stopIfInterrupted();
    // A former item is swapped out in one step rather than removed first: a run killed at any
    // moment leaves a whole item at the destination. The former item then lies at the staging
    // path, which the run's marker lists.
    if (installer::exists(destination)) fm().exchangeItems(staging, destination);
    else fm().moveItem(staging, destination);
  } catch (...) {
    discard(staging);
    throw;
  }
  discard(staging);
}

std::vector<std::string> Transaction::rollback() noexcept {
  // A signal now must not leave half of it undone.
  Uninterruptible whole;
  std::vector<std::string> unrestored;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    // Like a replacement, each step is one rename: the destination holds the new item or the
    // former one whole at every moment, also when the run is killed meanwhile.
    std::optional<fs::path> staging;
    try {
      staging = newStaging(it->destination);
      if (it->backup) {
        fm().copyItem(*it->backup, *staging);
        if (installer::exists(it->destination)) fm().exchangeItems(*staging, it->destination);
        else fm().moveItem(*staging, it->destination);
      } else if (installer::exists(it->destination)) {
        fm().moveItem(it->destination, *staging);
      }
    } catch (...) {
      unrestored.push_back(it->destination.string());
    }
    if (staging) discard(*staging);
  }
  return unrestored;
}

} // namespace installer

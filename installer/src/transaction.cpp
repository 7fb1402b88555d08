#include "installer/transaction.hpp"

#include <cerrno>
#include <system_error>

#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/interrupt.hpp"
#include "installer/run_folder.hpp"

namespace installer {

std::optional<ItemIdentity> identityOf(const fs::path& path) {
  const auto attributes = fm().attributes(path);
  if (!attributes) return std::nullopt;
  return ItemIdentity{attributes->st_dev, attributes->st_ino};
}

Transaction::Transaction(fs::path backupRoot, StagingNote noteStaging)
    : backupRoot_(std::move(backupRoot)), noteStaging_(std::move(noteStaging)) {
  try {
    folders_.make(backupRoot_);
    fm().setPermissions(backupRoot_, 0700);
  } catch (...) {
    folders_.removeEmpty();
    throw;
  }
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

ItemIdentity requiredIdentity(const fs::path& path) {
  const auto identity = identityOf(path);
  if (!identity)
    throw fs::filesystem_error("cannot read attributes", path, std::error_code(ENOENT, std::generic_category()));
  return *identity;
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
  folders_.make(destination.parent_path());
  const fs::path staging = newStaging(destination);
  try {
    fm().copyItem(source, staging);
    if (mode) fm().setPermissions(staging, *mode);
    // A rename keeps the item's identity: this is the item the destination holds after the swap.
    const ItemIdentity staged = requiredIdentity(staging);
    stopIfInterrupted();
    Change change{destination, std::nullopt, identityOf(destination), std::nullopt};
    if (change.former) {
      change.backup = backupRoot_ / label;
      fm().copyItem(destination, *change.backup);
      // A private file (settings) keeps its backup private too.
      if (mode && *mode == 0600) fm().setPermissions(*change.backup, 0600);
    }
    changes_.push_back(change);
    stopIfInterrupted();
    // A former item is swapped out in one step rather than removed first: a run killed at any
    // moment leaves a whole item at the destination. The former item then lies at the staging
    // path, which the run's marker lists. Only the item that was backed up is swapped out; one
    // that came meanwhile, without a backup, stays (the move fails rather than replace it).
    if (!change.former) {
      fm().moveItem(staging, destination);
    } else if (identityOf(destination) == change.former) {
      fm().exchangeItems(staging, destination);
    } else {
      throw fs::filesystem_error("cannot exchange", staging, destination,
                                 std::error_code(ESTALE, std::generic_category()));
    }
    changes_.back().placed = staged;
  } catch (...) {
    discard(staging);
    throw;
  }
  discard(staging);
}

bool Transaction::takeBack(const Change& change) noexcept {
  const std::optional<ItemIdentity> there = identityOf(change.destination);
  // This run's item never got there: the destination still holds what it held, unless another
  // has put its own item there since, which is not this run's to touch.
  if (!change.placed) return !change.backup || there == change.former;
  if (there && *there != *change.placed) return false;
  // Like a replacement, each step is one rename: the destination holds the new item or the
  // former one whole at every moment, also when the run is killed meanwhile.
  std::optional<fs::path> staging;
  bool restored = true;
  try {
    staging = newStaging(change.destination);
    if (change.backup) {
      fm().copyItem(*change.backup, *staging);
      const ItemIdentity copy = requiredIdentity(*staging);
      if (there) fm().exchangeItems(*staging, change.destination);
      else fm().moveItem(*staging, change.destination);
      // The backup is needed as long as its copy is not what the destination holds.
      restored = identityOf(change.destination) == copy;
    } else if (there) {
      fm().moveItem(change.destination, *staging);
    }
  } catch (...) {
    restored = false;
  }
  if (staging) discard(*staging);
  return restored;
}

std::vector<std::string> Transaction::rollback() noexcept {
  // A signal now must not leave half of it undone.
  Uninterruptible whole;
  std::vector<std::string> unrestored;
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it)
    if (!takeBack(*it)) unrestored.push_back(it->destination.string());
  // Nothing can need the backups any more once every former item is back in its place.
  if (unrestored.empty() && folders_.made(backupRoot_)) {
    try {
      fm().removeItem(backupRoot_);
    } catch (...) {
    }
  }
  folders_.removeEmpty();
  return unrestored;
}

} // namespace installer

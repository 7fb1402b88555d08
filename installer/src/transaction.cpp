#include "installer/transaction.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "installer/interrupt.hpp"
#include "installer/run_folder.hpp"

namespace installer {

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

// A file changed again and again by someone else is read anew this many times at most.
constexpr int kTextTries = 8;

// The staging item goes on every way out (after a swap it holds the item that was replaced), but
// only while it holds nothing that is not proven to be this run's; a failure to remove it is
// ignored.
void discard(const fs::path& staging, bool own) noexcept {
  if (!own) return;
  try {
    if (installer::exists(staging)) fm().removeItem(staging);
  } catch (...) {
  }
}

bool holdsText(const fs::path& path, const std::string& text) { return fm().readFile(path, kSmallFileBytes) == text; }

mode_t modeAt(const fs::path& path) {
  const auto attributes = fm().attributes(path);
  return attributes ? attributes->st_mode & 07777 : defaultFileMode();
}

} // namespace

fs::path Transaction::newStaging(const fs::path& destination) {
  const fs::path staging = destination.parent_path() / (std::string(kStagingPrefix) + newUuid());
  if (noteStaging_) noteStaging_(staging);
  return staging;
}

Transaction::Swap Transaction::swapIn(const fs::path& staging, const fs::path& destination,
                                      const std::optional<HeldItem>& expected, const std::string* text) {
  if (!expected) {
    try {
      fm().moveItem(staging, destination);
    } catch (const fs::filesystem_error& error) {
      // The move never replaces an item that came meanwhile; that item stays.
      if (error.code().value() == EEXIST && installer::exists(destination)) return Swap::foreign;
      throw;
    }
    return Swap::done;
  }
  if (!expected->isAt(destination)) return Swap::foreign;
  if (text && !holdsText(destination, *text)) return Swap::changed;
  // Swapped first, then checked: an item put there between the check above and the swap comes
  // out here, and goes back.
  fm().exchangeItems(staging, destination);
  Swap swap = Swap::done;
  try {
    if (!expected->isAt(staging)) swap = Swap::foreign;
    else if (text && !holdsText(staging, *text)) swap = Swap::changed;
  } catch (...) {
    swap = Swap::changed;
  }
  if (swap != Swap::done) fm().exchangeItems(staging, destination);
  return swap;
}

void Transaction::replace(const fs::path& source, const fs::path& destination, const std::string& label,
                          std::optional<mode_t> mode, std::optional<TextEdit> edit) {
  stopIfInterrupted();
  folders_.make(destination.parent_path());
  const fs::path staging = newStaging(destination);
  std::optional<HeldItem> staged, former;
  bool recorded = false;
  const auto stagingIsOwn = [&] {
    // Before the staged item is complete nothing has been swapped: the staging item is all this run's.
    return !staged || staged->isAt(staging) || (former && former->isAt(staging));
  };
  try {
    fm().copyItem(source, staging);
    if (mode) fm().setPermissions(staging, *mode);
    // A rename keeps the item's identity: this is the item the destination holds after the swap.
    staged = HeldItem::required(staging);
    stopIfInterrupted();
    former = HeldItem::at(destination);
    if (edit && edit->read.has_value() != former.has_value()) throw DestinationChanged();
    Change change{destination, std::nullopt, former, std::nullopt, edit};
    if (former) {
      change.backup = backupRoot_ / label;
      fm().copyItem(destination, *change.backup);
      // A private file (settings) keeps its backup private too.
      if (mode && *mode == 0600) fm().setPermissions(*change.backup, 0600);
    }
    changes_.push_back(change);
    recorded = true;
    stopIfInterrupted();
    // A former item is swapped out in one step rather than removed first: a run killed at any
    // moment leaves a whole item at the destination. The former item then lies at the staging
    // path, which the run's marker lists.
    const Swap swap = swapIn(staging, destination, former, edit && edit->read ? &*edit->read : nullptr);
    if (swap == Swap::done) {
      changes_.back().placed = staged;
    } else if (edit) {
      // Made from a text that is no longer there: undone, to be made again from the file as it is now.
      if (changes_.back().backup) fm().removeItem(*changes_.back().backup);
      changes_.pop_back();
      recorded = false;
      throw DestinationChanged();
    } else {
      // Another's item came meanwhile; it stays, and so does the backup of the item it displaced.
      throw fs::filesystem_error("cannot exchange", destination, std::error_code(ESTALE, std::generic_category()));
    }
  } catch (...) {
    // A swap back that failed leaves this run's item at the destination: the rollback takes it.
    if (recorded && staged && staged->isAt(destination)) changes_.back().placed = staged;
    discard(staging, stagingIsOwn());
    throw;
  }
  discard(staging, stagingIsOwn());
}

Transaction::Swap Transaction::takeBackOnce(const Change& change, bool& restored) {
  restored = false;
  const fs::path& destination = change.destination;
  const bool somethingThere = installer::exists(destination);
  if (!change.placed) {
    // This run's item never got there: the destination still holds what it held, unless another
    // has put its own item there since, which is not this run's to touch.
    const bool formerThere = change.former ? change.former->isAt(destination) : !somethingThere;
    restored = !change.backup || formerThere;
    return formerThere || !somethingThere ? Swap::done : Swap::foreign;
  }
  if (somethingThere && !change.placed->isAt(destination)) return Swap::foreign;
  // Lines someone added at the end of this run's file since are kept; any other edit keeps the
  // file as it is.
  std::optional<std::string> current, rebuilt;
  if (somethingThere && change.edit) {
    current = fm().readFile(destination, kSmallFileBytes);
    const std::string& written = change.edit->written;
    if (*current != written) {
      if (current->compare(0, written.size(), written) != 0) return Swap::foreign;
      rebuilt = change.edit->read.value_or("") + current->substr(written.size());
    }
  }
  // Like a replacement, each step is one rename: the destination holds the new item or the
  // former one whole at every moment, also when the run is killed meanwhile.
  const fs::path staging = newStaging(destination);
  std::optional<HeldItem> copy;
  bool swapped = false;
  Swap swap = Swap::done;
  try {
    if (rebuilt || change.backup) {
      if (rebuilt) fm().writeFileAtomically(staging, *rebuilt, change.backup ? modeAt(*change.backup) : modeAt(destination));
      else fm().copyItem(*change.backup, staging);
      copy = HeldItem::required(staging);
      swapped = true;
      swap = swapIn(staging, destination, somethingThere ? change.placed : std::nullopt,
                    current ? &*current : nullptr);
      // The backup is needed as long as its copy is not what the destination holds.
      restored = swap == Swap::done && copy->isAt(destination);
    } else if (somethingThere) {
      // Nothing was there before: this run's item goes, once what came out proves to be it.
      swapped = true;
      fm().moveItem(destination, staging);
      if (!change.placed->isAt(staging)) swap = Swap::foreign;
      else if (current && !holdsText(staging, *current)) swap = Swap::changed;
      if (swap != Swap::done) fm().moveItem(staging, destination);
      restored = swap == Swap::done;
    } else {
      restored = true;
    }
  } catch (...) {
    restored = false;
  }
  discard(staging, !swapped || (copy && copy->isAt(staging)) || change.placed->isAt(staging));
  return swap;
}

bool Transaction::takeBack(const Change& change) noexcept {
  for (int attempt = 0; attempt < kTextTries; ++attempt) {
    bool restored = false;
    Swap swap = Swap::done;
    try {
      swap = takeBackOnce(change, restored);
    } catch (...) {
      return false;
    }
    if (swap == Swap::changed) continue;
    if (swap == Swap::foreign) {
      try {
        leftToOthers_.push_back(change.destination.string());
      } catch (...) {
      }
    }
    return restored;
  }
  return false;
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

/*
 * Keeps a private folder for each installer run whose marker file lists the run's staging paths
 * and holds an exclusive flock for as long as the run lives. The RunFolder constructor creates the
 * folder and the locked marker. noteStaging appends each staging path to the marker before that
 * path is used. The destructor removes the whole folder when no noted staging item is left;
 * otherwise it empties the folder but keeps the marker. removeLeftovers looks for run folders
 * whose marker lock can be taken, meaning their run has ended, and removes the listed staging
 * items and then the folder.
 */
#include "installer/run_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "installer/file_ops.hpp"
#include "installer/helpers.hpp"
#include "ot/regular_file.hpp"
#include "unique_fd.hpp"

namespace installer {
namespace {

// The marker's first line; staging paths follow, each ended by a NUL byte (no path holds one).
constexpr std::string_view kMarkerHeader = "zeltrano-installer-run\n";
// Cap on the marker bytes read back (1 MiB): anything past it is ignored, and a record cut off at
// the cap has no NUL and is never processed.
constexpr std::size_t kMarkerBytes = std::size_t{1} << 20;

// Wraps an errno value in fs::filesystem_error with the generic category, so the path travels with
// the error.
[[noreturn]] void throwErrno(const char* what, const fs::path& path, int error = errno) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// True only when name is the prefix followed by exactly 36 characters of UUID text; for a
// two-character prefix the name must be 38 characters long.
bool namedWithUuid(const std::string& name, std::string_view prefix) {
  return name.size() == prefix.size() + 36 && name.compare(0, prefix.size(), prefix) == 0 &&
         isUuidText(std::string_view(name).substr(prefix.size()));
}

// Removes one run folder when it is ours and its run has ended; the staging items it lists first.
bool removeEndedRun(const fs::path& folder) {
  // Every ownership check below compares against the effective uid.
  const uid_t me = ::geteuid();
  // O_NOFOLLOW refuses a symlink at the folder's name, and the later checks run on this descriptor
  // rather than on the path.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (dir.fd < 0 || ::fstat(dir.fd, &st) != 0 || st.st_uid != me) return false;
  const std::string markerName(kRunMarker);
  // Opened relative to the folder descriptor; O_NONBLOCK keeps a FIFO here from blocking the open,
  // and the S_ISREG check then refuses it.
  UniqueFd marker(::openat(dir.fd, markerName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (marker.fd < 0 || ::fstat(marker.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) return false;
  // A running installer holds this lock until its folder is gone; the lock ends with its process.
  if (::flock(marker.fd, LOCK_EX | LOCK_NB) != 0) return false;
  // Sized to the cap; readUpTo fills at most that many bytes, and the resize below drops the
  // unused tail.
  std::string text(kMarkerBytes, '\0');
  const ssize_t filled = ot::files::readUpTo(marker.fd, text.data(), text.size());
  if (filled < 0) return false;
  text.resize(static_cast<std::size_t>(filled));
  // A file without the header is not taken for a run marker; the constructor writes the header
  // before the marker gets its name.
  if (text.compare(0, kMarkerHeader.size(), kMarkerHeader) != 0) return false;

  std::size_t start = kMarkerHeader.size();
  // Each record runs from start to the next NUL; once find returns npos the loop ends, so an
  // unterminated tail is skipped.
  for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1) {
    const fs::path staging = text.substr(start, end - start);
    // Only absolute paths whose last name is the staging prefix plus UUID text are considered for
    // removal.
    if (!staging.is_absolute() || !namedWithUuid(staging.filename().string(), kStagingPrefix)) continue;
    const auto attributes = fm().attributes(staging);
    // Items that are missing, or owned by another uid, are left in place.
    if (!attributes || attributes->st_uid != me) continue;
    // A staging item that cannot be removed does not stop the others or the folder's removal.
    try {
      fm().removeItem(staging);
    } catch (...) {
    }
  }
  // Removed with the marker still open and locked; the lock goes when marker closes on return, and
  // a throw here is caught by removeLeftovers.
  fm().removeItem(folder);
  return true;
}

} // namespace

RunFolder::RunFolder(fs::path path) : path_(std::move(path)) {
  fm().createDirectory(path_, 0700);
  try {
    // Locked before it carries the marker's name, so that no other run ever finds it unlocked
    // while this one lives.
    const fs::path fresh = path_ / (std::string(kRunMarker) + ".new");
    // O_EXCL with O_NOFOLLOW makes a new file and never reuses one; O_APPEND makes each later
    // noteStaging write land after the header.
    UniqueFd fd(::open(fresh.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.fd < 0) throwErrno("cannot create file", fresh);
    if (::flock(fd.fd, LOCK_EX) != 0) throwErrno("cannot lock file", fresh);
    writeAll(fd.fd, kMarkerHeader, fresh);
    // The rename gives the marker its name only once it is locked and holds the header.
    if (::rename(fresh.c_str(), (path_ / kRunMarker).c_str()) != 0) throwErrno("cannot move", fresh);
    // The descriptor, and so the lock, stays with this object; noteStaging appends through it.
    marker_ = std::exchange(fd.fd, -1);
  } catch (...) {
    try {
      // The half-made folder goes; an error from that removal is swallowed so that the original
      // exception is the one rethrown.
      fm().removeItem(path_);
    } catch (...) {
    }
    throw;
  }
}

RunFolder::~RunFolder() {
  try {
    bool stagingLeft = false;
    // If any noted staging item still exists, the folder and its marker are kept so that a later
    // removeLeftovers can clear the item after this process ends.
    for (const auto& staging : staged_) stagingLeft = stagingLeft || installer::exists(staging);
    if (!stagingLeft) {
      if (installer::exists(path_)) fm().removeItem(path_);
    } else {
      // Collected before removing, so the folder is not changed while it is being iterated.
      std::vector<fs::path> rest;
      for (const auto& entry : fs::directory_iterator(path_))
        if (entry.path().filename().string() != kRunMarker) rest.push_back(entry.path());
      for (const auto& item : rest) fm().removeItem(item);
    }
  } catch (...) {
  }
  // Closing the marker releases its lock, which lets removeLeftovers take over anything still
  // listed.
  if (marker_ >= 0) ::close(marker_);
}

// The record is the path followed by NUL, the form removeEndedRun parses; it is written before
// staged_ grows, so a failing write throws without noting the path.
void RunFolder::noteStaging(const fs::path& staging) {
  std::string record = staging.string();
  record += '\0';
  writeAll(marker_, record, path_ / kRunMarker);
  staged_.push_back(staging);
}

// Collects matching names first, then removes each ended run; an iteration error ends the scan
// quietly, and any throw is swallowed, so the count covers only folders actually removed.
int removeLeftovers(const fs::path& temporaryFolder) noexcept {
  int removed = 0;
  try {
    std::vector<fs::path> runs;
    std::error_code ec;
    for (fs::directory_iterator it(temporaryFolder, ec), end; !ec && it != end; it.increment(ec))
      if (namedWithUuid(it->path().filename().string(), kRunFolderPrefix)) runs.push_back(it->path());
    for (const auto& run : runs) {
      try {
        if (removeEndedRun(run)) ++removed;
      } catch (...) {
      }
    }
  } catch (...) {
  }
  return removed;
}

// Accepts the 8-4-4-4-12 layout: hyphens at offsets 8, 13, 18 and 23, and uppercase hex digits
// everywhere else; lowercase letters are refused.
bool isUuidText(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

} // namespace installer

#pragma once
// One installer at a time in a home folder: a run holds an exclusive lock on a file in the home
// for as long as it may change anything there. Two runs at once would each back up and take back
// the other's items, and a user's former bundle could end up nowhere.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace installer {

namespace fs = std::filesystem;

inline constexpr std::string_view kHomeLockName = ".zeltrano-installer.lock";
// How long a run waits for another one in the same home before it gives up.
inline constexpr std::chrono::milliseconds kHomeLockPatience{5000};

// The refusal while another run holds the lock.
std::string homeBusyMessage(const fs::path& home);
// The refusal of a lock file that is there but cannot be used (a link, a folder, another user's
// file, …), with the reason in German.
std::string unusableLockMessage(const fs::path& lockFile, const std::string& reason);

class HomeLock {
public:
  // Takes the lock, waiting up to `patience` for a run that holds it. Throws InstallError
  // (homeBusyMessage) when it is still held then, InstallError (unusableLockMessage) when an item
  // at the lock file's path cannot be opened or locked, or is no regular file of this user (a
  // link is not followed), the file system's error when the lock file cannot be made.
  HomeLock(const fs::path& home, std::chrono::milliseconds patience = kHomeLockPatience);
  // Removes the lock file, then lets go of the lock: the home is left without it.
  ~HomeLock();
  HomeLock(const HomeLock&) = delete;
  HomeLock& operator=(const HomeLock&) = delete;

private:
  fs::path path_;
  int fd_ = -1;
};

} // namespace installer

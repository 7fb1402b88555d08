#pragma once
// The run's private temporary folder: "zeltrano-installer-" and a UUID below the temporary folder,
// marked as the installer's own by a marker file that the run keeps locked while it lives. The
// marker also lists the staging items the run makes beside installed items, so that a later run
// can take away what a killed run left behind, and nothing else.
#include <filesystem>
#include <string_view>
#include <vector>

namespace installer {

namespace fs = std::filesystem;

inline constexpr std::string_view kRunFolderPrefix = "zeltrano-installer-";
inline constexpr std::string_view kStagingPrefix = ".zeltrano-install-";
inline constexpr std::string_view kRunMarker = ".zeltrano-installer-run";

class RunFolder {
public:
  // Creates the folder (mode 0700; an item already at the path fails) and its locked marker.
  // Throws the file system's error.
  explicit RunFolder(fs::path path);
  // Removes the folder with everything in it, then lets go of the lock; failures are ignored.
  // While a staging item it lists is still there, the marker stays, so that a later run takes
  // that item away.
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const fs::path& path() const { return path_; }
  // Records a staging item in the marker before the item is made. Throws the file system's error.
  void noteStaging(const fs::path& staging);

private:
  fs::path path_;
  int marker_ = -1;
  std::vector<fs::path> staged_;
};

// Removes, below `temporaryFolder`, the run folders of earlier runs that have ended, and the
// staging items their markers list. A run folder counts only when its name is ours with a UUID,
// it is a folder of this user holding our marker, and no running installer holds the marker's
// lock; a listed item only when its name is a staging name with a UUID and it belongs to this
// user. Never fails; gives the number of run folders removed.
int removeLeftovers(const fs::path& temporaryFolder) noexcept;

// Whether the text is a UUID as newUuid writes it (36 characters, upper-case, 8-4-4-4-12).
bool isUuidText(std::string_view text);

} // namespace installer

// A run's temporary folder goes when the run ends, unless a staging item it listed could not be
// removed: then its marker stays, and the next run takes the item away.
#include <gtest/gtest.h>

#include <set>

#include "installer/helpers.hpp"
#include "installer/run_folder.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(RunFolder, StagingItemLeftBehindIsTakenAwayByTheNextRun) {
  for (const bool stagingLeft : {false, true}) {
    SCOPED_TRACE(stagingLeft);
    TempDir dir;
    const fs::path folder = dir / ("zeltrano-installer-" + installer::newUuid());
    const fs::path staging = dir / "OFX" / (".zeltrano-install-" + installer::newUuid());
    {
      installer::RunFolder run(folder);
      run.noteStaging(staging);
      writeFile(folder / "Payload/big", "unpacked");
      if (stagingLeft) writeFile(staging / "Contents/file", "could not be removed");
    }
    if (!stagingLeft) {
      EXPECT_FALSE(installer::exists(folder));
      continue;
    }
    EXPECT_EQ(namesIn(folder), std::set<std::string>{".zeltrano-installer-run"});
    EXPECT_EQ(installer::removeLeftovers(dir.path()), 1);
    EXPECT_FALSE(installer::exists(staging));
    EXPECT_FALSE(installer::exists(folder));
  }
}

} // namespace

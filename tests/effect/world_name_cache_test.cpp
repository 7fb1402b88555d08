// The world names' ranges kept for the process: by the font cache's face, so a font file replaced
// at the same path gets ranges of its own, and made without holding up threads that ask for
// other ranges.
#include "instance/world_name_cache.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "instance/font_cache.hpp"
#include "ot/log.hpp"
#include "world_fixture.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kFonts = std::string(ORBITERRA_TEST_RESOURCES_DIR) + "/fonts/";

// A temporary folder for the font files, and the log's home.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "namecache.XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        path = pattern;
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

class WorldNameCacheTest : public testing::Test {
protected:
    // The log keeps its path for the whole process: every test here logs into one temporary home.
    static void SetUpTestSuite() {
        home = std::make_unique<TempDir>();
        ::setenv("HOME", home->path.c_str(), 1);
    }
    static void TearDownTestSuite() {
        ot::logClose();
        home.reset();
    }
    static std::unique_ptr<TempDir> home;
};

std::unique_ptr<TempDir> WorldNameCacheTest::home;

ot::FontFace bundledFace(const std::string& file) {
    ot::FontFace face;
    EXPECT_TRUE(face.createFromFile(kFonts + file));
    return face;
}

using WorldNameRangeCacheFonts = WorldNameCacheTest;

TEST_F(WorldNameRangeCacheFonts, AFontFileReplacedAtTheSamePathGivesNewRanges) {
    const TempDir dir;
    const std::string path = (dir.path / "eigene.ttf").string();
    fs::copy_file(kFonts + "ArchivoNarrow.ttf", path);
    // A country far larger than its name.
    ot::OtdItem landia;
    landia.name = "Landia";
    landia.rank = 1;
    landia.rings.push_back(ot::test::box(-60, -60, 60, 60));
    const ot::Dataset countries = ot::test::loadItems({landia});
    ot::WorldNameSettings s;
    s.labelsOn = true;
    s.countryLevels = {{&countries, 0.0, std::numeric_limits<double>::infinity()}};

    FontFaceCache fonts(1ull << 30, 8);
    WorldNameRangeCache ranges(8);
    const auto widthIn = [](ot::WorldNameRangeWork& work) {
        work.workOut({0});
        const ot::WorldName* name = work.name(0);
        return name ? name->box.width() : 0.0;
    };
    const std::optional<ot::FontFace> narrow = fonts.face(path);
    ASSERT_TRUE(narrow);
    const std::shared_ptr<ot::WorldNameRangeWork> before = ranges.work(s, *narrow);
    const double narrowWidth = widthIn(*before);
    EXPECT_GT(narrowWidth, 0.0);
    EXPECT_EQ(ranges.work(s, *fonts.face(path)), before) << "the same file keeps its ranges";

    fs::copy_file(kFonts + "JetBrainsMono.ttf", path, fs::copy_options::overwrite_existing);
    const std::optional<ot::FontFace> wide = fonts.face(path);
    ASSERT_TRUE(wide);
    const std::shared_ptr<ot::WorldNameRangeWork> after = ranges.work(s, *wide);
    EXPECT_NE(after, before);
    // Measured in the new font: the same name in a monospaced face takes more room.
    EXPECT_GT(widthIn(*after), narrowWidth * 1.2);
    ot::WorldNameRangeWork fresh(s, bundledFace("JetBrainsMono.ttf"));
    EXPECT_DOUBLE_EQ(widthIn(*after), widthIn(fresh));
}

// The settings of one set of ranges, told apart by the rank limit.
ot::WorldNameSettings settingsOf(double rank) {
    ot::WorldNameSettings s;
    s.labels.labelRank = rank;
    return s;
}

TEST(WorldNameRangeCacheThreads, AThreadWhoseRangesAreReadyIsNotHeldUpByAnothersWork) {
    const ot::FontFace face = bundledFace("Inter.ttf");
    constexpr double kReady = 3;
    constexpr double kSlow = 5;
    std::mutex mutex;
    std::condition_variable changed;
    bool slowStarted = false;
    bool released = false;
    bool slowGaveUp = false;
    // The slow work waits until the test lets it go; the bound only ends a failing run.
    WorldNameRangeCache cache(8, [&](const ot::WorldNameSettings& s, const ot::FontFace& f) {
        if (s.labels.labelRank == kSlow) {
            std::unique_lock<std::mutex> lock(mutex);
            slowStarted = true;
            changed.notify_all();
            slowGaveUp = !changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
        }
        return std::make_shared<ot::WorldNameRangeWork>(s, f);
    });
    const std::shared_ptr<ot::WorldNameRangeWork> ready = cache.work(settingsOf(kReady), face);
    std::shared_ptr<ot::WorldNameRangeWork> slow;
    std::thread slowThread([&] { slow = cache.work(settingsOf(kSlow), face); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return slowStarted; });
    }
    // While the slow work goes on, the ready ranges come back at once.
    const std::shared_ptr<ot::WorldNameRangeWork> again = cache.work(settingsOf(kReady), face);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    slowThread.join();
    EXPECT_FALSE(slowGaveUp) << "the ready ranges waited for the other work";
    EXPECT_EQ(again, ready);
    ASSERT_TRUE(slow);
    EXPECT_NE(slow, ready);
    EXPECT_EQ(slow->settings().labels.labelRank, kSlow);
}

TEST(WorldNameRangeCacheThreads, ThreadsAskingForTheSameRangesShareOneWork) {
    const ot::FontFace face = bundledFace("Inter.ttf");
    std::atomic<int> made{0};
    WorldNameRangeCache cache(8, [&](const ot::WorldNameSettings& s, const ot::FontFace& f) {
        ++made;
        return std::make_shared<ot::WorldNameRangeWork>(s, f);
    });
    std::vector<std::shared_ptr<ot::WorldNameRangeWork>> found(8);
    std::vector<std::thread> threads;
    for (auto& f : found) threads.emplace_back([&] { f = cache.work(settingsOf(4), face); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(made.load(), 1);
    for (const auto& f : found) EXPECT_EQ(f, found[0]);
}

}  // namespace

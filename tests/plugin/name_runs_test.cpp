// Which frames of an animation a name keeps: its longest run, a run reaching an end of the
// animation before any other, and every frame beyond the ends as the nearest end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "instance/name_runs.hpp"

namespace {

// Frames from `first` on, one string per frame: "x" where the name is placed.
std::vector<std::vector<std::string>> framesOf(const std::string& pattern) {
    std::vector<std::vector<std::string>> frames;
    for (const char c : pattern) frames.push_back(c == 'x' ? std::vector<std::string>{"Belgien"} : std::vector<std::string>{});
    return frames;
}

TEST(NameRuns, EachNameKeepsOneRunOfFrames) {
    struct Case {
        const char* placed;  // per frame: placed or not
        const char* kept;    // per frame: written or not
    };
    const Case cases[] = {
        // One frame lost in the middle: the longer side stays.
        {"..x.xxxxxx", "....xxxxxx"},
        // Three runs: the longest inside, none reaching an end.
        {".x..xxx..x.", "....xxx...."},
        // A run reaching an end goes on beyond it and wins over a longer one inside.
        {"xx..xxxxx..", "xx........."},
        {"..xxxxx..xx", ".........xx"},
        // Both ends reached: the run with more frames inside.
        {"xx...xxx", ".....xxx"},
        // Equal inside: the earlier.
        {".xx..xx.", ".xx....."},
        // Placed throughout.
        {"xxxxx", "xxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        const NameRuns runs(10, framesOf(c.placed));
        const std::string placed = c.placed;
        for (size_t i = 0; i < placed.size(); ++i) {
            if (placed[i] != 'x') continue;
            EXPECT_EQ(runs.writes("Belgien", 10.0 + static_cast<double>(i)), c.kept[i] == 'x') << "frame " << 10 + i;
        }
    }
}

TEST(NameRuns, WhereThingsMoveBeyondTheFramesTheLongestRunWins) {
    // A spinning globe's clip: its first frames are no longer than any others.
    const NameRuns runs(0, framesOf("xx..xxxxx.."), false);
    for (const double frame : {0.0, 1.0}) EXPECT_FALSE(runs.writes("Belgien", frame));
    for (const double frame : {4.0, 8.0}) EXPECT_TRUE(runs.writes("Belgien", frame));
}

TEST(NameRuns, TimesBetweenAndBeyondTheFrames) {
    const NameRuns runs(0, framesOf("xx..xxxxx"));  // keeps frames 4-8, the later run reaching the end
    EXPECT_FALSE(runs.writes("Belgien", 1.0));
    EXPECT_FALSE(runs.writes("Belgien", 3.4));  // nearest frame 3
    EXPECT_TRUE(runs.writes("Belgien", 3.6));   // nearest frame 4
    EXPECT_TRUE(runs.writes("Belgien", 500.0));  // after the animation: its last frame
    EXPECT_FALSE(runs.writes("Belgien", -20.0));  // before it: its first frame
    // A name no frame placed is written wherever it is placed; so is any name at a time that is
    // no number.
    EXPECT_TRUE(runs.writes("Polen", 2.0));
    EXPECT_TRUE(runs.writes("Belgien", std::nan("")));
}

TEST(NameRuns, NamesKeepTheirOwnRunsAndATwiceWrittenNameCountsOnce) {
    const std::vector<std::vector<std::string>> frames = {
        {"Belgien", "Polen"}, {"Polen", "Polen"}, {"Belgien", "Polen"}, {"Belgien"}};
    const NameRuns runs(0, frames);
    EXPECT_FALSE(runs.writes("Belgien", 0.0));
    EXPECT_TRUE(runs.writes("Belgien", 2.0));
    EXPECT_TRUE(runs.writes("Belgien", 3.0));
    for (const double frame : {0.0, 1.0, 2.0}) EXPECT_TRUE(runs.writes("Polen", frame));
}

}  // namespace

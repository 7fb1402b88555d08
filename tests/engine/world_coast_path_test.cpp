#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "draw/map/coast_path.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

const Box kFrame{-10, -10, 110, 110};

// A square of side 100 with a corner every `step` pixels, counter-clockwise from (0, 0).
std::vector<Point> square(double step) {
    std::vector<Point> pts;
    for (double x = 0; x < 100; x += step) pts.push_back({x, 0});
    for (double y = 0; y < 100; y += step) pts.push_back({100, y});
    for (double x = 100; x > 0; x -= step) pts.push_back({x, 100});
    for (double y = 100; y > 0; y -= step) pts.push_back({0, y});
    return pts;
}

int count(const Path& path, PathCommand what) {
    int n = 0;
    for (PathCommand c : path.commands()) n += c == what;
    return n;
}

TEST(CoastPath, EveryEdgeIsCoastSoTheRingStaysOneClosedFigure) {
    const std::vector<Point> pts = square(10);
    Path coast;
    appendCoastRing({&coast, kFrame}, pts, std::vector<uint8_t>(pts.size(), 0));
    EXPECT_EQ(count(coast, PathCommand::Move), 1);
    EXPECT_EQ(count(coast, PathCommand::Line), static_cast<int>(pts.size()) - 1);
    EXPECT_EQ(count(coast, PathCommand::Close), 1);
}

TEST(CoastPath, EdgesAlongAPoleLineOrBehindTheGlobeAreLeftOut) {
    const struct {
        const char* what;
        uint8_t mark;
    } cases[] = {{"closing edge along the pole line", kOnPoleLine}, {"pinned to the rim", kBehindGlobe}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Corners 0 (0, 0) .. 10 (100, 0) run along the bottom; marking 2 .. 8 leaves out edges 2-3 .. 7-8.
        const std::vector<Point> pts = square(10);
        std::vector<uint8_t> marks(pts.size(), 0);
        for (int i = 2; i <= 8; ++i) marks[static_cast<size_t>(i)] = c.mark;
        Path coast;
        appendCoastRing({&coast, kFrame}, pts, marks);
        EXPECT_EQ(count(coast, PathCommand::Move), 1);  // one run, from corner 8 round to corner 2
        EXPECT_EQ(count(coast, PathCommand::Close), 0);
        EXPECT_EQ(coast.points().front().x, 80);
        EXPECT_EQ(coast.points().back().x, 20);
        EXPECT_EQ(coast.points().back().y, 0);
        // A mark on every other corner only: no two marked neighbours, so all of it is coast.
        std::fill(marks.begin(), marks.end(), 0);
        for (size_t i = 0; i < marks.size(); i += 2) marks[i] = c.mark;
        Path alternating;
        appendCoastRing({&alternating, kFrame}, pts, marks);
        EXPECT_EQ(count(alternating, PathCommand::Close), 1);
    }
}

TEST(CoastPath, EdgesBeyondTheReachAndSubPixelCornersAreLeftOut) {
    // Only the left side reaches a box around x = 0.
    const std::vector<Point> pts = square(10);
    Path coast;
    appendCoastRing({&coast, Box{-5, -5, 5, 105}}, pts, std::vector<uint8_t>(pts.size(), 0));
    ASSERT_FALSE(coast.isEmpty());
    for (const Vec2& p : coast.points()) EXPECT_LE(p.x, 10);

    // Corners a twentieth of a pixel apart: the outline keeps the shape, not every step.
    const std::vector<Point> fine = square(0.05);
    Path simplified;
    appendCoastRing({&simplified, kFrame}, fine, std::vector<uint8_t>(fine.size(), 0));
    EXPECT_LT(count(simplified, PathCommand::Line), static_cast<int>(fine.size()) / 2);
    EXPECT_EQ(count(simplified, PathCommand::Close), 1);
    // A run's last corner is drawn however close it lies to the one before.
    std::vector<uint8_t> marks(fine.size(), 0);
    marks[1000] = marks[1001] = kOnPoleLine;  // the gap lies at (50, 0) .. (50.05, 0)
    Path run;
    appendCoastRing({&run, kFrame}, fine, marks);
    EXPECT_NEAR(run.points().back().x, 50.0, 1e-9);
    EXPECT_NEAR(run.points().front().x, 50.05, 1e-9);
}

}  // namespace
}  // namespace ot

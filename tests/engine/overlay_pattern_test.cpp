/*
 * Checks emitPattern, which turns a polyline run into solid, dashed or dotted path pieces clipped
 * to a frame. Each test compares the emitted move and line steps, the dot counts or the bounding
 * boxes with hand-traced expectations. Dash, gap and dot spacing are multiples of the line width.
 * The dash phase is one distance measured along the whole run, so it carries on across vertices
 * and across the parts that lie outside the frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "draw/overlays/route_pattern.hpp"
#include "ot/path.hpp"

namespace ot {
namespace {

// A frame far larger than any run here, so no case is clipped.
const Box kWideOpen{-1e6, -1e6, 1e6, 1e6};

int countCommands(const Path& path, PathCommand kind) {
    int n = 0;
    // The comparison adds 1 for each command of the requested kind.
    for (PathCommand c : path.commands()) n += c == kind;
    return n;
}

// The points of a path made only of moves and lines, as "M x y" / "L x y" steps.
struct Step {
    PathCommand command;
    double x;
    double y;
};

// Pairs the command at each index with the point at the same index.
std::vector<Step> steps(const Path& path) {
    std::vector<Step> out;
    for (size_t i = 0; i < path.commands().size(); ++i)
        out.push_back({path.commands()[i], path.points()[i].x, path.points()[i].y});
    return out;
}

struct PatternCase {
    const char* what;
    std::vector<Vec2> run;
    RouteLine style;
    // Width multiplies dash, gap and dotGap, so width 1 with dash 4 and gap 3 gives a period of 7.
    double width, dash, gap, dotGap;
    std::vector<Step> expected;
};

TEST(RoutePattern, EmitsDashesAcrossVerticesInOneRun) {
    constexpr PathCommand M = PathCommand::Move;
    constexpr PathCommand L = PathCommand::Line;
    // Worked traces for these cases. Width 1 on a run of 20 gives dashes 0..4, 7..11 and 14..18,
    // and the next dash would start at 21, past the end. Width 2 gives dash 8 and gap 6, so the
    // second dash, 14..22, stops at 20. On 0,0 → 5,0 → 5,10 the gap 4..7 spends 1 on the first leg
    // and 2 on the second, so the next dash starts at (5, 2). Width 0.001 gives a period of 0.007.
    const std::vector<PatternCase> cases = {
        {"solid polyline", {{0, 0}, {5, 0}, {5, 5}}, RouteLine::Solid, 1, 4, 3, 2, {{M, 0, 0}, {L, 5, 0}, {L, 5, 5}}},
        {"dashes on a straight run", {{0, 0}, {20, 0}}, RouteLine::Dashed, 1, 4, 3, 2,
         {{M, 0, 0}, {L, 4, 0}, {M, 7, 0}, {L, 11, 0}, {M, 14, 0}, {L, 18, 0}}},
        {"width scales dash and gap", {{0, 0}, {20, 0}}, RouteLine::Dashed, 2, 4, 3, 2,
         {{M, 0, 0}, {L, 8, 0}, {M, 14, 0}, {L, 20, 0}}},
        {"a dash continues around a vertex", {{0, 0}, {2, 0}, {2, 8}}, RouteLine::Dashed, 1, 4, 3, 2,
         {{M, 0, 0}, {L, 2, 0}, {L, 2, 2}, {M, 2, 5}, {L, 2, 8}}},
        {"the phase carries over a vertex", {{0, 0}, {5, 0}, {5, 10}}, RouteLine::Dashed, 1, 4, 3, 2,
         {{M, 0, 0}, {L, 4, 0}, {M, 5, 2}, {L, 5, 6}, {M, 5, 9}, {L, 5, 10}}},
        {"a zero-length segment is skipped", {{0, 0}, {3, 0}, {3, 0}, {6, 0}}, RouteLine::Dashed, 1, 4, 3, 2,
         {{M, 0, 0}, {L, 3, 0}, {L, 4, 0}}},
        {"a period below 0.01 adds nothing", {{0, 0}, {20, 0}}, RouteLine::Dashed, 0.001, 4, 3, 2, {}},
        {"one point adds nothing", {{0, 0}}, RouteLine::Solid, 1, 4, 3, 2, {}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.what);
        Path path;
        emitPattern(&path, c.run, c.style, c.width, c.dash, c.gap, c.dotGap, kWideOpen);
        const std::vector<Step> got = steps(path);
        // ASSERT ends the case before the loop could index expected past its end.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].command, c.expected[i].command);
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-9);
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-9);
        }
    }
}

TEST(RoutePattern, PlacesDotsEveryPeriodFromTheFirstPoint) {
    struct DotCase {
        std::vector<Vec2> run;
        double width, dotGap;
        std::vector<Vec2> centres;
    };
    // Dots repeat every width × dotGap, here 6. On the 0..13 run they fall at 0, 6 and 12. On the
    // bent run the second dot lies 6 along, 2 up the second leg, and a third would land at 12, the
    // run's end.
    const std::vector<DotCase> cases = {
        {{{0, 0}, {13, 0}}, 2, 3, {{0, 0}, {6, 0}, {12, 0}}},
        {{{0, 0}, {4, 0}, {4, 8}}, 2, 3, {{0, 0}, {4, 2}}},  // none on the run's last point
        {{{0, 0}, {5, 0}}, 1, 10, {{0, 0}}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const DotCase& c = cases[i];
        Path path;
        emitPattern(&path, c.run, RouteLine::Dotted, c.width, 4, 3, c.dotGap, kWideOpen);
        ASSERT_EQ(countCommands(path, PathCommand::Move), static_cast<int>(c.centres.size()));
        // Each dot is one closed circle of radius width / 2 around its centre.
        const Box box = *path.boundingBox();
        EXPECT_NEAR(box.x0, c.centres.front().x - c.width / 2, 1e-6);
        EXPECT_NEAR(box.x1, c.centres.back().x + c.width / 2, 1e-6);
        EXPECT_NEAR(box.y1, c.centres.back().y + c.width / 2, 1e-6);
    }
}

TEST(RoutePattern, OffFramePartsOnlyAdvanceThePhase) {
    const Box frame{0, 0, 50, 50};
    // The part before the frame is 100 long: 100 mod 7 = 2, so the frame opens inside a dash.
    Path path;
    // With period 7 the frame opens 2 into a dash, which ends at x = 2. The gap then runs to 5,
    // where the next dash starts.
    emitPattern(&path, {{-100, 5}, {100, 5}}, RouteLine::Dashed, 1, 4, 3, 2, frame);
    const std::vector<Step> got = steps(path);
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].command, PathCommand::Move);
    EXPECT_NEAR(got[0].x, 0, 1e-9);
    EXPECT_NEAR(got[1].x, 2, 1e-9);
    EXPECT_EQ(got[2].command, PathCommand::Move);
    EXPECT_NEAR(got[2].x, 5, 1e-9);
    // Nothing is drawn past the frame's right edge at 50.
    for (const Step& s : got) EXPECT_LE(s.x, 50 + 1e-9);

    Path outside;
    // A run lying wholly above the frame yields no piece at all, dots included.
    emitPattern(&outside, {{-100, 80}, {100, 80}}, RouteLine::Dotted, 1, 4, 3, 2, frame);
    EXPECT_TRUE(outside.isEmpty());
}

TEST(RoutePattern, HugeRunEmitsOnlyWhatTheFrameShows) {
    // At high zoom one leg can be billions of pixels long; only the frame's share is walked.
    const Box frame{0, 0, 100, 100};
    for (RouteLine style : {RouteLine::Dashed, RouteLine::Dotted}) {
        SCOPED_TRACE(static_cast<int>(style));
        Path path;
        // The first leg crosses the frame along y = 50, and the second runs far off at x = 1e12,
        // so only about 100 units of the run fall inside.
        emitPattern(&path, {{-1e12, 50}, {1e12, 50}, {1e12, -1e12}}, style, 1, 4, 3, 2, frame);
        const int pieces = countCommands(path, PathCommand::Move);
        // About 100 / 7 ≈ 14 dashes or 100 / 2 = 50 dots show. The bounds leave room for pieces
        // cut at the frame edges.
        EXPECT_GE(pieces, 14);
        EXPECT_LE(pieces, 60);
    }
}

}  // namespace
}  // namespace ot

/*
 * Checks the thinned copies that decodeAllRings makes of each ring, and which copy a view picks.
 * The first test decodes four built rings (a zigzag coast, a dense line across the antimeridian, a
 * large and a tiny circle). For every copy it matches the kept points back to the full ring in
 * order and measures how far the dropped points stray. The second test projects several views,
 * takes the densest pixels per degree over a box from pixelsPerDegreeAtMost, and checks the index
 * thinnedCopyFor returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <numbers>
#include <vector>

#include "core/decoded_rings.hpp"
#include "draw/map/ring_path.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

// Copies hold single precision: within this of the ring's own coordinates.
constexpr double kRounding = 1e-4;

// Projects p onto the line through a and b and clamps the parameter t to [0, 1], so points beyond
// an end measure to that end point; a zero-length segment gives t = 0, the distance to a. Example:
// p (1, 1), a (0, 0), b (2, 0) gives t = 0.5 and distance 1.
double distanceToSegment(const Point& p, const Point& a, const Point& b) {
    const double dx = b.lon - a.lon;
    const double dy = b.lat - a.lat;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.lon - a.lon) * dx + (p.lat - a.lat) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.lon - (a.lon + t * dx), p.lat - (a.lat + t * dy));
}

// Starts from the distance to the first point, so a one-point line still gives a value; n must be
// at least 1, since line[0] is always read.
double distanceToLine(const Point& p, const Point* line, size_t n) {
    double best = std::hypot(p.lon - line[0].lon, p.lat - line[0].lat);
    for (size_t i = 1; i < n; ++i) best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    return best;
}

// Returns n + 1 points: the last, at angle 2π, repeats the first up to rounding and closes the
// ring, so n = 12 gives 13 points.
std::vector<Point> circle(double lon, double lat, double radius, int n) {
    std::vector<Point> ring;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        ring.push_back({lon + radius * std::cos(a), lat + radius * std::sin(a)});
    }
    return ring;
}

TEST(ThinnedRings, EveryCopyKeepsTheEndsAndStaysWithinItsStep) {
    // A fjord coast: a zigzag of 0.003 degree steps whose teeth reach 0.05 degrees inland.
    std::vector<Point> fjords;
    // i / 10 flips the latitude between 60 and 60.05 every ten points, and 0.0001 * (i % 10) adds
    // a small ramp inside each group: 3001 points over 9 degrees of longitude.
    for (int i = 0; i <= 3000; ++i) fjords.push_back({5.0 + 0.003 * i, 60.0 + ((i / 10) % 2 ? 0.05 : 0.0) + 0.0001 * (i % 10)});
    // A dense border line across the antimeridian, unwrapped on decoding.
    std::vector<Point> across;
    for (int i = 0; i <= 2000; ++i) {
        double lon = 179.0 + 0.001 * i;
        // From i = 1001 on the stored longitude wraps, so 180.001 becomes -179.999, a jump of
        // almost 360 degrees in the source points.
        if (lon > 180.0) lon -= 360.0;
        across.push_back({lon, -17.0 + 0.0005 * i});
    }
    const std::vector<Point> islet = circle(30, 10, 0.01, 12);
    const std::vector<Point> island = circle(-20, 64, 1.5, 4000);
    const Dataset set = test::loadItems({test::country("Kueste", "", "", "", "", "", {OtdRing{fjords, kRingOpen, 0}}),
                                         test::country("Grenze", "", "", "", "", "", {OtdRing{across, kRingOpen, 0}}),
                                         test::country("Insel", "", "", "", "", "", {OtdRing{island, 0, 0}}),
                                         test::country("Schaere", "", "", "", "", "", {OtdRing{islet, 0, 0}})});
    const DecodedRings decoded = decodeAllRings(set);
    // One decoded ring per country, in load order, so index r matches names[r] and rings[1] is the
    // line across the antimeridian.
    ASSERT_EQ(decoded.rings.size(), 4u);
    const char* names[] = {"fjords", "across", "island", "islet"};
    for (size_t r = 0; r < decoded.rings.size(); ++r) {
        const DecodedRing& ring = decoded.rings[r];
        // All rings share one point buffer: ring.first is this ring's offset and ring.count its
        // length.
        const Point* full = decoded.points.data() + ring.first;
        ASSERT_GT(ring.count, 10u);
        for (int c = 0; c < kThinnedCopies; ++c) {
            const double step = kThinnedDegrees[static_cast<size_t>(c)];
            SCOPED_TRACE(std::string(names[r]) + " step " + std::to_string(step));
            // Each copy has its own ThinPoint buffer, and each ring one span per copy into it.
            const PointSpan& span = ring.thinned[static_cast<size_t>(c)];
            std::vector<Point> thin;
            for (size_t i = 0; i < span.count; ++i) {
                const ThinPoint& p = decoded.thinned[static_cast<size_t>(c)][span.first + i];
                thin.push_back({p.lon, p.lat});
            }
            ASSERT_GE(thin.size(), 2u);
            // Each copy must drop at least one point, even for the 13-point islet.
            EXPECT_LT(thin.size(), ring.count);
            // Kept points are the ring's own in single precision, in order, ends included, and
            // every point left out lies within the step of the copy's segment spanning it.
            auto same = [](const Point& a, const Point& b) {
                return std::fabs(a.lon - b.lon) <= kRounding && std::fabs(a.lat - b.lat) <= kRounding;
            };
            EXPECT_TRUE(same(thin.front(), full[0]));
            EXPECT_TRUE(same(thin.back(), full[ring.count - 1]));
            // `at` only moves forward and is not advanced past a match, so kept points must appear
            // in the ring's order, and the points passed over between two matches are the ones
            // that copy dropped.
            size_t at = 0;
            for (size_t i = 0; i < thin.size(); ++i) {
                const size_t before = at;
                while (at < ring.count && !same(full[at], thin[i])) ++at;
                ASSERT_LT(at, ring.count) << "point " << i << " is not the ring's";
                // For i = 0 there is no segment yet, so the guard skips the check; the tolerance
                // adds 2 * kRounding because both ends of the segment were rounded.
                for (size_t k = before + 1; i > 0 && k < at; ++k)
                    EXPECT_LE(distanceToSegment(full[k], thin[i - 1], thin[i]), step + 2 * kRounding) << "point " << k;
            }
            // A second check, independent of the matching: every ring point, kept or not, must lie
            // within the step of the thinned line as a whole.
            double farthest = 0.0;
            for (size_t i = 0; i < ring.count; ++i)
                farthest = std::max(farthest, distanceToLine(full[i], thin.data(), thin.size()));
            EXPECT_LE(farthest, step + 2 * kRounding);
        }
    }
    // The border line runs straight, 2.24 degrees long: a copy keeps its ends and halves it until no
    // edge spans more than 16 steps, however densely the line is drawn.
    const size_t straightCounts[] = {2, 3, 5, 9};
    // The counts 2, 3, 5 and 9 are the ends plus 1, 2, 4 and 8 edges, whatever the 2001 input
    // points; for a step of 0.035, say, 16 steps are 0.56 degrees, so 2.24 degrees needs four
    // edges and five points.
    for (int c = 0; c < kThinnedCopies; ++c)
        EXPECT_EQ(decoded.rings[1].thinned[static_cast<size_t>(c)].count, straightCounts[c]) << kThinnedDegrees[c];
    // The fjords' teeth are deeper than the finer steps: those copies keep a corner of each.
    EXPECT_GE(decoded.rings[0].thinned.back().count, 3000u / 10);
    // Across the antimeridian the copies stay unwrapped: no step of half a turn.
    const DecodedRing& line = decoded.rings[1];
    // thinned.back() is the finest copy, the one that keeps the most points of the crossing.
    const PointSpan& finest = line.thinned.back();
    const ThinPoint* thin = decoded.thinned.back().data() + finest.first;
    // Consecutive kept longitudes must differ by less than 180, which a copy with wrapped values
    // near ±180 would break.
    for (size_t i = 1; i < finest.count; ++i) EXPECT_LT(std::fabs(thin[i].lon - thin[i - 1].lon), 180.0);
}

// Sets only the fields the cases need; the rest keep their defaults, which the tilted case changes
// afterwards.
View viewOf(int32_t projection, int width, int height, double scale, double lon, double lat) {
    View v;
    v.projection = projection;
    v.width = width;
    v.height = height;
    v.scale = scale;
    v.lon = lon;
    v.lat = lat;
    return v;
}

TEST(ThinnedRings, EachViewTakesTheCoarsestCopyUnderAFifthOfAPixel) {
    const GeoBox europe{-10, 30, 35, 70, false};
    const GeoBox tropics{-10, 30, -10, 10, false};
    struct Case {
        const char* name;
        View view;
        GeoBox box;
        // A step of 0 marks views dense enough that no copy fits, where thinnedCopyFor must return
        // -1 and the whole ring is drawn.
        double step;  // 0: the whole ring
    };
    View tilted = viewOf(kProjectionEquirectangular, 1920, 1080, 1, 0, 0);
    tilted.tiltX = 0.5;
    const Case cases[] = {
        {"thumbnail 96 x 54", viewOf(kProjectionEquirectangular, 96, 54, 1, 0, 0), europe, 0.4},
        {"flat world 1920 x 1080", viewOf(kProjectionEquirectangular, 1920, 1080, 1, 0, 0), europe, 0.035},
        {"flat world 3840 x 2160", viewOf(kProjectionEquirectangular, 3840, 2160, 1, 0, 0), europe, 0.0175},
        {"flat, scale 8 over Europe", viewOf(kProjectionEquirectangular, 1920, 1080, 8, 10, 50), europe, 0.0},
        {"globe of radius 519 px", viewOf(kProjectionGlobe, 1920, 1080, 519.0 / 486.0, 10, 50), europe, 0.0175},
        // Mercator stretches northern rings more than the tropics.
        {"Mercator, tropics", viewOf(kProjectionMercator, 1920, 1080, 1, 0, 0), tropics, 0.035},
        {"Mercator, Europe to 70 N", viewOf(kProjectionMercator, 1920, 1080, 1, 0, 0), europe, 0.0},
        {"tilted", tilted, europe, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Projector projector(c.view);
        const double ppd = pixelsPerDegreeAtMost(projector, c.box);
        const int copy = thinnedCopyFor(ppd);
        if (c.step == 0.0) {
            EXPECT_EQ(copy, -1);
            continue;
        }
        ASSERT_GE(copy, 0);
        EXPECT_EQ(kThinnedDegrees[static_cast<size_t>(copy)], c.step);
        // The chosen step must cover at most a fifth of a pixel at the densest point of the box: a
        // step of 0.035 allows at most 5.71 pixels per degree.
        EXPECT_LE(c.step * ppd, 0.2);
    }
}

}  // namespace
}  // namespace ot

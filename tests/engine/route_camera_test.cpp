/*
 * Tests ot::roadRoutePosition, which places a point at a share of a route's length, and
 * ot::RoadRouteCamera, which smooths that point into a camera centre. Camera results are checked
 * against numericCentre, an independent brute-force integration, so the window rules can be
 * traced. The window is half the smoothing distance, narrowed to a share of the frame height when
 * zoomed in and held to 45 % of the route. Further tests cover the antimeridian, clamped
 * fractions, degenerate and duplicate points and invalid input, where every failure must leave the
 * output point untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "ot/road_route_camera.hpp"
#include "route_test_support.hpp"

namespace {

using ot::Point;
using ot::test::haversine;
using ot::test::kMetresPerDegree;


// Only ok and points are set; every other field of the result keeps its default.
ot::RoadRouteResult routeOf(std::vector<Point> points) {
    ot::RoadRouteResult result;
    result.ok = true;
    result.points = std::move(points);
    return result;
}

ot::View wideView() {
    ot::View view;
    view.width = 1920;
    view.height = 1080;
    view.scale = 1.0;  // the whole world: the frame never limits the window
    return view;
}

// The camera centre by brute force: the Hann-weighted mean of the route over s - w .. s + w,
// integrated with Simpson's rule over the piecewise linear route and its mirrored continuation.
Point numericCentre(const std::vector<Point>& route, double fraction, double w) {
    // c[i] is the distance in metres from the start to point i, so c.back() is the route length
    // and x below is a distance along the route.
    std::vector<double> c{0.0};
    for (size_t i = 1; i < route.size(); ++i) c.push_back(c.back() + haversine(route[i - 1], route[i]));
    const double length = c.back();
    std::function<Point(double)> at = [&](double x) -> Point {
        // Before the start the route is continued by point reflection through the first point, and
        // past the end through the last, so the window never runs short near an end; a straight
        // route stays straight under this mirroring.
        if (x < 0) {
            const Point q = at(-x);
            return {2 * route.front().lon - q.lon, 2 * route.front().lat - q.lat};
        }
        if (x > length) {
            const Point q = at(2 * length - x);
            return {2 * route.back().lon - q.lon, 2 * route.back().lat - q.lat};
        }
        size_t k = 1;
        while (k + 1 < c.size() && c[k] < x) ++k;
        const double t = (x - c[k - 1]) / (c[k] - c[k - 1]);
        return {route[k - 1].lon + (route[k].lon - route[k - 1].lon) * t, route[k - 1].lat + (route[k].lat - route[k - 1].lat) * t};
    };
    const double s = fraction * length;
    constexpr int kSteps = 20000;  // even
    const double h = 2 * w / kSteps;
    double lon = 0, lat = 0;
    for (int i = 0; i <= kSteps; ++i) {
        const double u = -w + i * h;
        const double weight = (i == 0 || i == kSteps) ? 1 : (i % 2 ? 4 : 2);
        // Simpson's weights 1, 4, 2, …, 4, 1 need the even step count. The Hann weight integrates
        // to 2w over −w..w because its cosine part integrates to zero, so dividing the h / 3
        // Simpson sum by 2w makes the weights total one.
        const double hann = 1 + std::cos(M_PI * u / w);
        const Point p = at(s + u);
        lon += weight * hann * p.lon;
        lat += weight * hann * p.lat;
    }
    return {lon * h / 3 / (2 * w), lat * h / 3 / (2 * w)};
}

// An L: 0.01 degrees east along the equator, then 0.01 degrees north.
const std::vector<Point> kCorner = {{0, 0}, {0.005, 0}, {0.01, 0}, {0.01, 0.01}};

TEST(RoadRoutePosition, PointAtAShareOfTheLength) {
    const auto route = routeOf(kCorner);
    Point p;
    ASSERT_TRUE(ot::roadRoutePosition(route, 0.5, &p));
    EXPECT_NEAR(p.lon, 0.01, 1e-6);  // the corner lies half way: the two legs are nearly equal
    EXPECT_NEAR(p.lat, 0.0, 1e-6);
    ASSERT_TRUE(ot::roadRoutePosition(route, 0.25, &p));
    EXPECT_NEAR(p.lon, 0.005, 1e-6);

    // Fractions outside 0..1 are clamped: 0 and −3 must return the first point exactly, 1 and 9
    // the last.
    const double exact[][2] = {{0.0, 0.0}, {-3.0, 0.0}, {1.0, 1.0}, {9.0, 1.0}};
    for (const auto& [fraction, end] : exact) {
        SCOPED_TRACE(fraction);
        ASSERT_TRUE(ot::roadRoutePosition(route, fraction, &p));
        const Point& expected = end == 0.0 ? kCorner.front() : kCorner.back();
        EXPECT_EQ(p.lon, expected.lon);
        EXPECT_EQ(p.lat, expected.lat);
    }

    Point untouched{7, 7};
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) EXPECT_FALSE(ot::roadRoutePosition(route, bad, &untouched));
    auto notOk = route;
    notOk.ok = false;
    EXPECT_FALSE(ot::roadRoutePosition(notOk, 0.5, &untouched));
    EXPECT_FALSE(ot::roadRoutePosition(routeOf({}), 0.5, &untouched));
    // Latitude 91 is out of range, so this route is refused.
    EXPECT_FALSE(ot::roadRoutePosition(routeOf({{0, 0}, {0, 91}}), 0.5, &untouched));
    EXPECT_FALSE(ot::roadRoutePosition(route, 0.5, nullptr));
    // Each refusal above must leave the output point as it was.
    EXPECT_EQ(untouched.lon, 7);

    // A route of no length (both ends on the antimeridian) stands at its start at either end.
    for (double fraction : {0.0, 1.0}) {
        // 180 and −180 are the same meridian, so the route has zero length and the start comes
        // back unchanged as 180.
        ASSERT_TRUE(ot::roadRoutePosition(routeOf({{180, 10}, {-180, 10}}), fraction, &p));
        EXPECT_EQ(p.lon, 180);
    }

    ASSERT_TRUE(ot::roadRoutePosition(routeOf({{3, 4}}), 0.7, &p));
    EXPECT_EQ(p.lon, 3);
    // Across the antimeridian the middle lies on it.
    ASSERT_TRUE(ot::roadRoutePosition(routeOf({{179.5, 0}, {-179.5, 0}}), 0.5, &p));
    EXPECT_NEAR(p.lon, -180.0, 1e-9);
}

TEST(RoadRouteCamera, SmoothingMatchesNumericIntegration) {
    const ot::RoadRouteCamera camera(routeOf(kCorner));
    const double smoothing = 600.0;  // w = 300 m, below 45 % of the route
    for (double fraction : {0.02, 0.1, 0.3, 0.45, 0.5, 0.55, 0.8, 0.97}) {
        SCOPED_TRACE(fraction);
        Point p;
        // In wideView the frame limit is far wider than 300 m, so only the smoothing distance sets
        // the window, and the brute force must agree to 1e-10 degrees.
        ASSERT_TRUE(camera.position(fraction, smoothing, wideView(), &p));
        const Point expected = numericCentre(kCorner, fraction, smoothing / 2);
        EXPECT_NEAR(p.lon, expected.lon, 1e-10);
        EXPECT_NEAR(p.lat, expected.lat, 1e-10);
    }
    // At the corner the centre passes inside it.
    Point corner;
    ASSERT_TRUE(camera.position(0.5, smoothing, wideView(), &corner));
    // The smoothed centre cuts the corner: it lies west of the corner's longitude and north of the
    // equator.
    EXPECT_LT(corner.lon, 0.01 - 1e-4);
    EXPECT_GT(corner.lat, 1e-4);
}

TEST(RoadRouteCamera, TheFrameLimitsTheWindow) {
    const ot::RoadRouteCamera camera(routeOf(kCorner));
    ot::View view = wideView();
    view.scale = 20000.0;  // 1920 px span 0.018 degrees
    // The constant is 2π times 6371008.8 m, the radius used in the globe case, so this is the
    // equator's length over the frame width: about 1.04 m per pixel.
    const double metresPerPixel = 40030228.88407185 / (view.scale * view.width);  // at latitude ~0
    Point near, nearExpected;
    ASSERT_TRUE(camera.position(0.5, 600.0, view, &near));
    // The frame limit is 8 % of the frame height in pixels: 0.08 × 1080 × 1.04 ≈ 90 m. That is
    // below the 300 m half smoothing, so the frame decides the window.
    const double w = 0.08 * 1080 * metresPerPixel;
    ASSERT_LT(w, 300.0);
    nearExpected = numericCentre(kCorner, 0.5, w);
    EXPECT_NEAR(near.lon, nearExpected.lon, 1e-8);
    EXPECT_NEAR(near.lat, nearExpected.lat, 1e-8);

    // Zooming in narrows the window, so the corner is cut less.
    Point wide;
    ASSERT_TRUE(camera.position(0.5, 600.0, wideView(), &wide));
    // In the whole-world view the frame limit is about 1.8 million m, so the 300 m window applies
    // and the corner is cut more than in the zoomed view.
    EXPECT_LT(0.01 - wide.lon, 0.01 - 0.0);
    EXPECT_GT(0.01 - wide.lon, 0.01 - near.lon);

    // On the globe the ground per pixel follows the radius.
    view.projection = ot::kProjectionGlobe;
    view.scale = 6000.0;  // a window of about 190 m
    // On the globe a pixel covers radius / (0.45 × height × scale) metres, giving 0.08 × 6371008.8
    // / (0.45 × 6000) ≈ 189 m here.
    const double globeW = 0.08 * 1080 * 6371008.8 / (0.45 * 1080 * view.scale);
    ASSERT_LT(globeW, 300.0);
    Point globe;
    ASSERT_TRUE(camera.position(0.5, 600.0, view, &globe));
    const Point globeExpected = numericCentre(kCorner, 0.5, globeW);
    EXPECT_NEAR(globe.lon, globeExpected.lon, 1e-8);

    // A long smoothing distance over a short route is held to 45 % of the route.
    const double length = haversine(kCorner[0], kCorner[2]) + haversine(kCorner[2], kCorner[3]);
    ASSERT_TRUE(camera.position(0.3, 1e7, wideView(), &wide));
    const Point capped = numericCentre(kCorner, 0.3, 0.45 * length);
    EXPECT_NEAR(wide.lon, capped.lon, 1e-9);
    EXPECT_NEAR(wide.lat, capped.lat, 1e-9);
}

TEST(RoadRouteCamera, StraightRouteIsNotMovedEvenAtItsEnds) {
    // The points are unevenly spaced along one parallel, and smoothing, even with the mirrored
    // stretch near either end, must not shift the centre.
    const std::vector<Point> line = {{10, 50}, {10.004, 50}, {10.01, 50}};
    const ot::RoadRouteCamera camera(routeOf(line));
    for (double fraction : {0.01, 0.2, 0.5, 0.99}) {
        SCOPED_TRACE(fraction);
        Point smooth, plain;
        ASSERT_TRUE(camera.position(fraction, 500.0, wideView(), &smooth));
        ASSERT_TRUE(camera.position(fraction, 0.0, wideView(), &plain));
        EXPECT_NEAR(smooth.lon, plain.lon, 1e-12);
        EXPECT_NEAR(smooth.lat, 50.0, 1e-12);
    }
}

TEST(RoadRouteCamera, NoSmoothingGivesThePointOnTheLine) {
    const ot::RoadRouteCamera camera(routeOf(kCorner));
    // Zero, negative, NaN and infinite smoothing all count as none; even infinity is not capped to
    // 45 % of the route but gives the plain point.
    for (double smoothing : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(smoothing);
        Point p, q;
        ASSERT_TRUE(camera.position(0.5, smoothing, wideView(), &p));
        ASSERT_TRUE(ot::roadRoutePosition(routeOf(kCorner), 0.5, &q));
        EXPECT_NEAR(p.lon, q.lon, 1e-12);
        EXPECT_NEAR(p.lat, q.lat, 1e-12);
    }
}

TEST(RoadRouteCamera, EndsAndInvalidInput) {
    const std::vector<Point> across = {{179.99, 1}, {-179.995, 1.001}, {-179.98, 1.002}};
    const ot::RoadRouteCamera camera(routeOf(across));
    ASSERT_EQ(camera.points.size(), 3u);
    // Points after the first are shifted by whole turns to follow their predecessor: −179.995
    // becomes 180.005 and −179.98 becomes 180.02. lastPoint keeps the input longitude.
    EXPECT_NEAR(camera.points[2].lon, 180.02, 1e-9);  // unwrapped
    EXPECT_EQ(camera.lastPoint.lon, -179.98);
    Point p;
    // At a fraction of 0 or below the result is exactly the first input point, and at 1 or above
    // exactly lastPoint, not the unwrapped 180.02.
    ASSERT_TRUE(camera.position(0.0, 100, wideView(), &p));
    EXPECT_EQ(p.lon, 179.99);
    ASSERT_TRUE(camera.position(-1.0, 100, wideView(), &p));
    EXPECT_EQ(p.lon, 179.99);
    ASSERT_TRUE(camera.position(1.0, 100, wideView(), &p));
    EXPECT_EQ(p.lon, -179.98);
    ASSERT_TRUE(camera.position(2.0, 100, wideView(), &p));
    EXPECT_EQ(p.lat, 1.002);

    // Followed across the antimeridian without a jump.
    Point before;
    ASSERT_TRUE(camera.position(0.0, 300, wideView(), &before));
    // Each 1 % step must move less than 0.002 degrees, compared modulo 360, and every output
    // longitude must lie in −180..180.
    for (int i = 1; i <= 100; ++i) {
        ASSERT_TRUE(camera.position(i / 100.0, 300, wideView(), &p));
        EXPECT_LT(std::fabs(std::remainder(p.lon - before.lon, 360.0)), 0.002) << i;
        EXPECT_GE(p.lon, -180.0);
        EXPECT_LT(p.lon, 180.0);
        before = p;
    }

    Point untouched{5, 5};
    EXPECT_FALSE(camera.position(NAN, 100, wideView(), &untouched));
    EXPECT_FALSE(camera.position(INFINITY, 100, wideView(), &untouched));
    EXPECT_FALSE(camera.position(0.5, 100, wideView(), nullptr));
    auto notOk = routeOf(across);
    notOk.ok = false;
    const ot::RoadRouteCamera empty(notOk);
    EXPECT_TRUE(empty.points.empty());
    EXPECT_TRUE(empty.cumulativeMetres.empty());
    EXPECT_FALSE(empty.position(0.5, 100, wideView(), &untouched));
    // A longitude of 200 is refused, as is a route of 1000001 points, even though all of them are
    // the same point.
    EXPECT_FALSE(ot::RoadRouteCamera(routeOf({{0, 0}, {200, 0}})).position(0.5, 0, wideView(), &untouched));
    EXPECT_FALSE(ot::RoadRouteCamera(routeOf(std::vector<Point>(1000001, {1, 1}))).position(0.5, 0, wideView(), &untouched));
    EXPECT_EQ(untouched.lon, 5);
}

TEST(RoadRouteCamera, OnePointAndNearDuplicates) {
    const ot::RoadRouteCamera single(routeOf({{8, 9}}));
    Point p;
    ASSERT_TRUE(single.position(0.5, 100, wideView(), &p));
    EXPECT_EQ(p.lon, 8);
    EXPECT_EQ(p.lat, 9);

    // 9 + 1e-17 rounds to exactly 9 in double precision, so all three points are equal and
    // collapse into one.
    const ot::RoadRouteCamera same(routeOf({{8, 9}, {8, 9 + 1e-17}, {8, 9}}));
    EXPECT_EQ(same.points.size(), 1u);
    ASSERT_TRUE(same.position(0.7, 100, wideView(), &p));
    EXPECT_EQ(p.lon, 8);
    EXPECT_EQ(p.lat, 9);

    // Repeated points are dropped, and cumulativeMetres starts at 0 with one entry per kept point.
    const ot::RoadRouteCamera dropped(routeOf({{0, 0}, {0, 0}, {0.001, 0}}));
    ASSERT_EQ(dropped.points.size(), 2u);
    EXPECT_EQ(dropped.cumulativeMetres[0], 0.0);
    EXPECT_NEAR(dropped.cumulativeMetres[1], haversine({0, 0}, {0.001, 0}), 1e-9);
}

}  // namespace

/*
 * Checks how Projector maps longitude and latitude to pixels on flat, Mercator and globe views,
 * and how rotation, tilt, raised points, far-side clamping, grid projection, visible longitude
 * ranges and longitude unwrapping behave. Nearly every expected value is worked out by hand from
 * the frame helper's 1000 x 500 view, which puts the centre at (500, 250) and, at scale 1, gives
 * 1000/360 pixels per degree. Some tests compare two projector paths for exact equality instead,
 * such as a grid against single points or a known Mercator ordinate against its latitude.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ot/projector.hpp"

namespace {

using ot::Projector;
using ot::View;

constexpr double kPi = std::numbers::pi;

// Views built here differ only in projection and scale, with every other field at its default, so
// each test changes just the fields it exercises; scale 4 gives 4000/360 ≈ 11.1 px per degree.
View frame(int32_t projection, double scale = 1.0) {
    View v;
    v.projection = projection;
    v.scale = scale;
    v.width = 1000;
    v.height = 500;
    return v;
}

// The Mercator ordinate ln(tan(π/4 + φ/2)) at φ = 45°, turned back into degrees so it can be
// multiplied by pixels per degree: 50.499 × 2.778 ≈ 140.3 px above the centre.
const double kMercator45 = std::log(std::tan(kPi / 4 + kPi / 8)) * 180 / kPi;  // 50.4990 degrees

TEST(Projector, KnownPointsInEveryProjection) {
    const double ppd = 1000.0 / 360.0;
    // The globe radius in pixels for these frames at scale 1: a point 90° east on the equator
    // lands at 500 + 225.
    const double R = 225.0;
    View offset = frame(ot::kProjectionEquirectangular);
    // Offsets are fractions of the frame: the expected centre (600, 150) means 0.1 × 1000 = 100 px
    // right and 0.2 × 500 = 100 px up.
    offset.offsetX = 0.1;
    offset.offsetY = -0.2;
    View centred = frame(ot::kProjectionEquirectangular);
    centred.lon = 10;
    centred.lat = 20;
    View mercatorNorth = frame(ot::kProjectionMercator);
    // The latitude limit is 85.0511°, where the Mercator ordinate reaches 180°; a point at 89°
    // lands 180 × ppd above the centre, and with the centre clamped the limit latitude lands
    // exactly on it.
    mercatorNorth.lat = 89;  // the centre is clamped like every point
    View tilted = frame(ot::kProjectionGlobe);
    // Seen from above the north pole, the equator is the rim, so lon 90 lies R to the right and
    // any southern point is hidden.
    tilted.lat = 90;
    // Hidden globe points still get orthographic coordinates; for 30 W 60 S, x = 500 − R·cos
    // 60°·sin 30° and y = 250 + R·sin 60°.
    const struct {
        const char* what;
        View view;
        double lon, lat;
        bool visible;
        double x, y;
    } cases[]{
        {"equirectangular centre", frame(0), 0, 0, true, 500, 250},
        {"equirectangular north-east", frame(0), 90, 45, true, 500 + 90 * ppd, 250 - 45 * ppd},
        {"no wrap on flat maps", frame(0), 350, 0, true, 500 + 350 * ppd, 250},
        {"unknown projection is equirectangular", frame(7), -90, -45, true, 500 - 90 * ppd, 250 + 45 * ppd},
        {"centre offsets", offset, 0, 0, true, 600, 150},
        {"centre longitude and latitude", centred, 10, 20, true, 500, 250},
        {"mercator 45 north", frame(1), 0, 45, true, 500, 250 - kMercator45 * ppd},
        {"mercator clamps the latitude", frame(1), 0, 89, true, 500, 250 - 180 * ppd},
        {"mercator clamps the centre", mercatorNorth, 0, 85.0511287798, true, 500, 250},
        {"globe centre", frame(2), 0, 0, true, 500, 250},
        {"globe east rim is visible", frame(2), 90, 0, true, 500 + R, 250},
        {"globe 45 north", frame(2), 0, 45, true, 500, 250 - R * std::sqrt(0.5)},
        {"globe 30 west 60 south", frame(2), -30, -60, true, 500 - R * 0.5 * 0.5, 250 + R * std::sqrt(0.75)},
        {"globe just behind the east rim", frame(2), 90.001, 0, false, 500 + R * std::sin(90.001 * kPi / 180), 250},
        {"globe antipode", frame(2), 180, 0, false, 500 + R * std::sin(kPi), 250},
        {"globe from the north pole", tilted, 90, 0, true, 500 + R, 250},
        {"globe from the north pole, south hemisphere", tilted, 0, -10, false, 500, 250 + R * std::cos(10 * kPi / 180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Projector p(c.view);
        // Starting at −1 makes a case fail when project leaves an output unwritten, since no
        // expected value is −1.
        double x = -1, y = -1;
        EXPECT_EQ(p.project(c.lon, c.lat, &x, &y), c.visible);
        EXPECT_NEAR(x, c.x, 1e-6);
        EXPECT_NEAR(y, c.y, 1e-6);
    }
}

TEST(Projector, ClampedPutsFarSidePointsOnTheRim) {
    const Projector globe(frame(ot::kProjectionGlobe));
    double x = 0, y = 0;
    // A hidden point goes to the rim in its own direction: 120° east gives 500 + 225 = 725.
    EXPECT_FALSE(globe.projectClamped(120, 0, &x, &y));
    EXPECT_NEAR(x, 725, 1e-9);
    EXPECT_NEAR(y, 250, 1e-9);
    // At 180° east and 80° north the point sits straight above the centre, so it is pinned to the
    // top of the rim, 250 − 225 = 25.
    EXPECT_FALSE(globe.projectClamped(180, 80, &x, &y));  // above the centre, behind the pole
    EXPECT_NEAR(x, 500, 1e-9);
    EXPECT_NEAR(y, 25, 1e-9);
    EXPECT_TRUE(globe.projectClamped(30, 0, &x, &y));
    // A visible point is projected normally: R·sin 30° = 112.5.
    EXPECT_NEAR(x, 500 + 112.5, 1e-9);
    // The point opposite the centre has no direction and goes to the east rim.
    View pole = frame(ot::kProjectionGlobe);
    pole.lat = 90;
    EXPECT_FALSE(Projector(pole).projectClamped(0, -90, &x, &y));
    EXPECT_NEAR(x, 725, 1e-9);
    EXPECT_NEAR(y, 250, 1e-9);
    // Flat maps have no far side.
    EXPECT_TRUE(Projector(frame(ot::kProjectionMercator)).projectClamped(500, 0, &x, &y));
}

TEST(Projector, ClampedPinsToTheRimAsTheTiltShowsIt) {
    // Hidden points land where the tilt puts the rim, not on the untilted circle.
    View v = frame(ot::kProjectionGlobe);
    // The rotation and both tilts are chosen so that a pinned point can match only the rim as
    // place draws it, not the plain circle.
    v.rotation = 30;
    v.tiltX = 0.5;
    v.tiltY = -0.3;
    const Projector globe(v);
    const double R = 225.0;
    const struct {
        const char* what;
        double lon, lat;
        // A unit vector from the centre; scaled by R it is a pixel offset that place turns and
        // tilts like any projected point.
        double dx, dy;  // direction on the unturned map
    } cases[]{
        {"behind the east rim", 120, 0, 1, 0},
        {"behind the north pole", 180, 80, 0, -1},
        {"behind the west rim", -135, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double x = 0, y = 0, rx = 0, ry = 0;
        EXPECT_FALSE(globe.projectClamped(c.lon, c.lat, &x, &y));
        globe.place(R * c.dx, R * c.dy, &rx, &ry);
        EXPECT_NEAR(x, rx, 1e-9);
        EXPECT_NEAR(y, ry, 1e-9);
    }
    // A visible point is projected as usual.
    double x = 0, y = 0, px = 0, py = 0;
    EXPECT_TRUE(globe.projectClamped(30, 10, &x, &y));
    globe.project(30, 10, &px, &py);
    // Exact equality: a visible point must go through the same arithmetic as project.
    EXPECT_EQ(x, px);
    EXPECT_EQ(y, py);
}

TEST(Projector, AGridIsProjectedAsItsPointsOneByOne) {
    // Near and far side of the globe, turned and tilted, a grid of more latitudes than the
    // projector takes at once, and a flat map: every point exactly as projectClamped puts it.
    View turned = frame(ot::kProjectionGlobe);
    turned.lon = 160;
    turned.lat = -35;
    turned.rotation = 30;
    turned.tiltX = 0.5;
    turned.tiltY = -0.3;
    const struct {
        const char* what;
        View view;
    } views[]{
        {"globe", frame(ot::kProjectionGlobe)},
        {"turned and tilted globe", turned},
        {"flat map", frame(ot::kProjectionMercator, 3.0)},
    };
    double lons[7];
    double lats[11];
    // Seven longitudes from −200 to 169 in steps of 61.5, so one lies beyond −180; the eleven
    // latitudes run from −90 to 89 in steps of 17.9.
    for (int i = 0; i < 7; ++i) lons[i] = -200.0 + 61.5 * i;
    for (int j = 0; j < 11; ++j) lats[j] = -90.0 + 17.9 * j;
    for (const auto& v : views) {
        SCOPED_TRACE(v.what);
        const Projector projector(v.view);
        // The latitudes' angles worked out by the projector, or given as it works them out.
        double angles[2 * 11];
        // Each latitude's two angles are stored side by side at 2j and 2j + 1, the layout passed
        // to projectGridClamped.
        for (int j = 0; j < 11; ++j) Projector::latitudeAngles(lats[j], &angles[2 * j], &angles[2 * j + 1]);
        // Runs the grid once with the angles left to the projector and once with them given, and
        // both runs must match single points.
        for (const double* given : {static_cast<const double*>(nullptr), static_cast<const double*>(angles)}) {
            double xs[7 * 11];
            double ys[7 * 11];
            // The outputs are longitude-major: the point for longitude i and latitude j sits at i
            // × 11 + j.
            projector.projectGridClamped(lons, 7, lats, 11, given, xs, ys);
            for (int i = 0; i < 7; ++i) {
                for (int j = 0; j < 11; ++j) {
                    double x = 0, y = 0;
                    projector.projectClamped(lons[i], lats[j], &x, &y);
                    EXPECT_EQ(xs[i * 11 + j], x) << lons[i] << ", " << lats[j] << (given ? ", angles given" : "");
                    EXPECT_EQ(ys[i * 11 + j], y) << lons[i] << ", " << lats[j] << (given ? ", angles given" : "");
                }
            }
        }
    }
}

TEST(Projector, PositiveRotationTurnsClockwise) {
    View v = frame(ot::kProjectionEquirectangular);
    v.rotation = 90;
    const Projector p(v);
    double x = 0, y = 0;
    // 36° is 36 × 1000/360 = 100 px; a quarter turn clockwise on a y-down screen moves it from the
    // right of the centre to below it.
    p.project(36, 0, &x, &y);  // 100 px east of the centre moves below it
    EXPECT_NEAR(x, 500, 1e-9);
    EXPECT_NEAR(y, 350, 1e-9);
    // place takes a pixel offset from the centre before rotation and applies the same turn.
    p.place(0, -100, &x, &y);  // 100 px above moves to the right
    EXPECT_NEAR(x, 600, 1e-9);
    EXPECT_NEAR(y, 250, 1e-9);
}

// Width of the projected pair (west, east) and distance from the centre row, at one latitude.
struct Row {
    double width;
    double rowOffset;
    // Depth of the middle point on the ground; in the tilt test, rows that recede have positive
    // depth and rows that come forward have negative depth.
    double depth;
};
// Measures the 20° span between longitudes −10 and 10, projected at one latitude.
Row rowAt(const Projector& p, double lat) {
    double xw, yw, xe, ye, xm, ym, depth = 0;
    p.project(-10, lat, &xw, &yw);
    p.project(10, lat, &xe, &ye);
    p.projectElevated(0, lat, 0, &xm, &ym, &depth);
    return {xe - xw, std::fabs(ym - p.centerY), depth};
}
struct Column {
    double height;
    double columnOffset;
    double depth;
};
// The height is south minus north because y grows downward, so it stays positive for an upright
// column.
Column columnAt(const Projector& p, double lon) {
    double xs, ys, xn, yn, xm, ym, depth = 0;
    p.project(lon, -10, &xs, &ys);
    p.project(lon, 10, &xn, &yn);
    p.projectElevated(lon, 0, 0, &xm, &ym, &depth);
    return {ys - yn, std::fabs(xm - p.centerX), depth};
}

TEST(Projector, TiltDirections) {
    for (const double tilt : {0.5, -0.5}) {
        SCOPED_TRACE(tilt);
        View backward = frame(ot::kProjectionEquirectangular);
        backward.tiltX = tilt;
        const Projector bx(backward);
        // Without a tilt every comparison below would be false for both signs, so the test first
        // makes sure the tilt is in effect.
        ASSERT_TRUE(bx.tilted);
        const Row upper = rowAt(bx, 20);
        const Row lower = rowAt(bx, -20);
        // A positive backward tilt lets the upper part recede: smaller, nearer the centre row, deeper.
        EXPECT_EQ(upper.width < lower.width, tilt > 0);
        EXPECT_EQ(upper.rowOffset < lower.rowOffset, tilt > 0);
        EXPECT_EQ(upper.depth > 0, tilt > 0);
        EXPECT_EQ(lower.depth < 0, tilt > 0);

        View sideways = frame(ot::kProjectionEquirectangular);
        sideways.tiltY = tilt;
        const Projector by(sideways);
        const Column right = columnAt(by, 40);
        const Column left = columnAt(by, -40);
        // A positive sideways tilt lets the right part recede.
        EXPECT_EQ(right.height < left.height, tilt > 0);
        EXPECT_EQ(right.columnOffset < left.columnOffset, tilt > 0);
        EXPECT_EQ(right.depth > 0, tilt > 0);
    }
}

TEST(Projector, TinyTiltIsNoTilt) {
    View v = frame(ot::kProjectionEquirectangular);
    // The tilt counts only once tiltX × 65° in radians exceeds a limit between 0.9e-6 and 1.1e-6;
    // just below it, the projection is flat and exact.
    v.tiltX = 0.9e-6 / (65 * kPi / 180);
    const Projector p(v);
    EXPECT_FALSE(p.tilted);
    double x, y;
    p.project(0, 40, &x, &y);
    EXPECT_DOUBLE_EQ(y, 250 - 40 * 1000.0 / 360);
    EXPECT_EQ(p.depthAt(0), 0.0);
    v.tiltX = 1.1e-6 / (65 * kPi / 180);
    EXPECT_TRUE(Projector(v).tilted);
}

TEST(Projector, PointsBehindTheCameraPlane) {
    View v = frame(ot::kProjectionEquirectangular, 4.0);
    v.tiltX = 1.0;  // the lower part comes towards the viewer
    const Projector p(v);
    double x, y, depth;
    // 80 degrees south lies about 890 px below the centre: nearer than the camera plane allows.
    EXPECT_TRUE(p.project(1, -80, &x, &y));
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    const double floored = 1.0 / 0.15;  // the perspective factor at the nearest allowed depth
    // The flat offset is foreshortened by cos 65°, the angle the tiny-tilt test scales tiltX by,
    // and then enlarged by the floored perspective factor.
    EXPECT_NEAR(y - p.centerY, 80 * p.pixelsPerDegree * std::cos(65 * kPi / 180) * floored, 1e-6);
    // At this clamped point a raised height fails, while the ground point still projects.
    EXPECT_FALSE(p.projectElevated(1, -80, 10, &x, &y, &depth));
    EXPECT_TRUE(p.projectElevated(1, -80, 0, &x, &y, &depth));
    EXPECT_LT(depth, -0.85 * p.focalLength);
}

TEST(Projector, ElevatedPoints) {
    const Projector flat(frame(ot::kProjectionEquirectangular, 1000.0));
    double x = 0, y = 0, depth = 7;

    // Latitude 91 is rejected, yet the outputs are still written: centre and depth 0, replacing
    // the 7 set above.
    EXPECT_FALSE(flat.projectElevated(0, 91, 0, &x, &y, &depth));
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 250);
    EXPECT_EQ(depth, 0);
    // A null depth pointer is accepted, while a null x pointer makes the call fail.
    EXPECT_FALSE(flat.projectElevated(std::nan(""), 0, 0, &x, &y, nullptr));
    EXPECT_FALSE(flat.projectElevated(0, 0, 0, nullptr, &y, &depth));

    // A negative height keeps the ground point.
    EXPECT_FALSE(flat.projectElevated(0.01, 0.01, -1, &x, &y, nullptr));
    EXPECT_NEAR(x, 500 + 0.01 * flat.pixelsPerDegree, 1e-9);
    EXPECT_NEAR(y, 250 - 0.01 * flat.pixelsPerDegree, 1e-9);
    // An infinite height fails.
    EXPECT_FALSE(flat.projectElevated(0, 0, std::numeric_limits<double>::infinity(), &x, &y, nullptr));

    // Untilted ground: depth 0; a raised point comes nearer and spreads away from the centre.
    EXPECT_TRUE(flat.projectElevated(0.01, 0.01, -0.0, &x, &y, &depth));
    EXPECT_EQ(depth, 0);
    EXPECT_TRUE(flat.projectElevated(0.01, 0.01, 100, &x, &y, &depth));
    // 111319.49 metres make one degree at the equator, so 100 m at scale 1000 (2777.8 px per
    // degree) gives a depth of about −2.495 px; negative means nearer.
    const double Z = -100 * flat.pixelsPerDegree / 111319.49079327358;
    EXPECT_NEAR(depth, Z, 1e-9);
    // With Z negative, k = f / (f + Z) is above 1, so the raised point moves away from the centre.
    const double k = flat.focalLength / (flat.focalLength + Z);
    EXPECT_NEAR(x, 500 + 0.01 * flat.pixelsPerDegree * k, 1e-9);
    EXPECT_NEAR(y, 250 - 0.01 * flat.pixelsPerDegree * k, 1e-9);

    // Mercator metres per degree shrink with the latitude.
    View mv = frame(ot::kProjectionMercator, 1000.0);
    mv.lat = 60;
    const Projector mercator(mv);
    EXPECT_TRUE(mercator.projectElevated(0, 60, 100, &x, &y, &depth));
    // At 60° the Mercator metres per degree are halved (cos 60° = 0.5), which doubles the depth of
    // the same height.
    EXPECT_NEAR(depth, -100 * mercator.pixelsPerDegree / (111319.49079327358 * 0.5), 1e-6);

    // The globe raises nothing.
    const Projector globe(frame(ot::kProjectionGlobe));
    double gx, gy;
    globe.project(20, 10, &gx, &gy);
    EXPECT_TRUE(globe.projectElevated(20, 10, 0, &x, &y, &depth));
    EXPECT_EQ(x, gx);
    EXPECT_EQ(y, gy);
    // On the globe a raised point fails, and so does a far-side point at 170° even on the ground.
    EXPECT_FALSE(globe.projectElevated(20, 10, 5, &x, &y, &depth));
    EXPECT_FALSE(globe.projectElevated(170, 10, 0, &x, &y, &depth));
}

TEST(Projector, EmptyFrameCountsAsOnePixel) {
    View v = frame(ot::kProjectionEquirectangular);
    v.width = 0;
    v.height = -5;
    const Projector p(v);
    // A width of 0 and a height of −5 both count as 1 px, so pixels per degree is 1/360 and the
    // centre is at 0.5.
    EXPECT_EQ(p.pixelsPerDegree, 1.0 / 360);
    EXPECT_EQ(p.centerX, 0.5);
    EXPECT_EQ(p.centerY, 0.5);
    EXPECT_EQ(p.focalLength, 1.6);
    double x, y;
    EXPECT_TRUE(p.project(180, 0, &x, &y));
    // 0.5 + 180 × (1/360) = 1.0.
    EXPECT_EQ(x, 1.0);
    double lo, hi;
    p.visibleLonRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

TEST(Projector, DepthAtRows) {
    View v = frame(ot::kProjectionEquirectangular);
    v.tiltX = 0.3;
    const Projector p(v);
    const struct {
        double y, depth;
    } cases[]{{250, 0}, {125, 0.5}, {375, 0.5}, {0, 1}, {-400, 1}, {900, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_DOUBLE_EQ(p.depthAt(c.y), c.depth);
    }
    // An untilted view has depth 0 everywhere.
    EXPECT_EQ(Projector(frame(ot::kProjectionEquirectangular)).depthAt(0), 0);
}

TEST(Projector, VisibleLongitudes) {
    View tilted = frame(ot::kProjectionMercator, 2.0);
    tilted.tiltY = 0.2;
    tilted.lon = 30;
    View globe = frame(ot::kProjectionGlobe, 8.0);
    globe.lon = -100;
    const struct {
        const char* what;
        View view;
        double lo, hi;
    } cases[]{
        {"whole world", frame(ot::kProjectionEquirectangular), -180, 180},
        {"zoomed in", frame(ot::kProjectionMercator, 2.0), -90, 90},
        {"tilted", tilted, 30 - 90 / 0.15, 30 + 90 / 0.15},
        {"globe", globe, -280, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double lo, hi;
        Projector(c.view).visibleLonRange(&lo, &hi);
        EXPECT_NEAR(lo, c.lo, 1e-9);
        EXPECT_NEAR(hi, c.hi, 1e-9);
    }
}

TEST(Projector, UnwrapLon) {
    const struct {
        double lon, ref, want;
    } cases[]{{190, 0, -170}, {180, 0, -180}, {-180, 0, -180}, {-190, 0, 170}, {10, 350, 370}, {725, 0, 5}, {0, -179, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lon);
        EXPECT_DOUBLE_EQ(Projector::unwrapLon(c.lon, c.ref), c.want);
    }
    // Within a turn of the reference and beyond, to the last bit what the remainder of the division
    // by a turn gives.
    for (const double ref : {0.0, 9.83, -179.5, 350.0, 1e-9}) {
        for (const double lon : {0.0, 9.8312345678, 179.999999, -180.0, 180.0, -540.25, 725.0, 1e-12, -1e-12}) {
            // The reference: the remainder of (lon − ref + 180) divided by 360, brought into [0,
            // 360), then shifted back by ref − 180.
            double c = std::fmod(lon - ref + 180.0, 360.0);
            if (c < 0.0) c += 360.0;
            EXPECT_EQ(Projector::unwrapLon(lon, ref), ref + c - 180.0) << lon << " about " << ref;
        }
    }
}

// A point whose Mercator ordinate is known lands, to the last bit, where its latitude takes it, on
// a plain, turned or tilted map.
TEST(Projector, AKnownMercatorOrdinateProjectsAsItsLatitude) {
    View turned = frame(ot::kProjectionMercator, 3.0);
    turned.rotation = 30.0;
    turned.lon = 9.83;
    turned.lat = 53.6;
    View tilted = frame(ot::kProjectionMercator, 2.0);
    tilted.tiltX = 0.4;
    tilted.tiltY = -0.2;
    for (const View& view : {frame(ot::kProjectionMercator, 1.0), turned, tilted}) {
        const Projector projector(view);
        // The latitudes include 89.9 and −90, beyond the Mercator limit, so the clamp must treat
        // both paths alike.
        for (const double lat : {0.0, 53.62, -33.9, 84.0, 89.9, -90.0}) {
            for (const double lon : {9.83, -120.5, 179.0}) {
                double x = 0.0, y = 0.0, kx = 0.0, ky = 0.0;
                // Visibility and both coordinates must match to the last bit between project and
                // projectMercator fed with mercatorOrdinate.
                EXPECT_EQ(projector.project(lon, lat, &x, &y),
                          projector.projectMercator(lon, Projector::mercatorOrdinate(lat), &kx, &ky));
                EXPECT_EQ(x, kx) << lon << "," << lat;
                EXPECT_EQ(y, ky) << lon << "," << lat;
            }
        }
    }
}

}  // namespace

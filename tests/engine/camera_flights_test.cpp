/*
 * Checks the camera functions that aim a view at a country's bounding box and fly a view between
 * two points or two countries. Each test builds a dataset of country records that carry only
 * bounds and a label point, runs the function on a 1920 by 1080 view, and compares the resulting
 * lon, lat and scale. Flights are called with a progress from 0 to 1, an easing, a pull-out
 * strength and lower and upper scale limits. Later checks use values fixed by earlier fits, such
 * as 15.1875 for a ten-degree box at margin 0.25.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ot/camera.hpp"

namespace {

// Every other field stays value-initialised by the empty braces.
ot::CountryRecord box(float minLon, float minLat, float maxLon, float maxLat, float labelLon, float labelLat) {
    ot::CountryRecord r{};
    r.minLon = minLon;
    r.minLat = minLat;
    r.maxLon = maxLon;
    r.maxLat = maxLat;
    r.labelLon = labelLon;
    r.labelLat = labelLat;
    return r;
}

// Rotation and offsetX are set to nonzero values so the fit tests can check that they come through
// unchanged.
ot::View frame(int32_t projection = ot::kProjectionEquirectangular) {
    ot::View view;
    view.projection = projection;
    view.width = 1920;
    view.height = 1080;
    view.rotation = 12.0;
    view.offsetX = 0.1;
    return view;
}

TEST(FitViewToCountry, SizesTheBoxByItsTighterSide) {
    ot::Dataset set;
    set.records.push_back(box(10, 40, 20, 50, 0, 0));
    struct Case {
        const char* what;
        double margin;
        double scale;
    };
    // The two side fits are compared and the smaller wins: at margin 0 the width gives 360 / 10 =
    // 36 and the height gives 360 / 1920 × 1080 / 10 = 20.25. Margins of -1 and NaN act as 0, and
    // 5 leaves a tenth of the frame.
    const Case cases[] = {
        {"margin 0.25: height is tighter", 0.25, 360.0 / 1920 * 0.75 * 1080 / 10},  // 15.1875
        {"margin -1 fills the frame", -1.0, 360.0 / 1920 * 1080 / 10},
        {"margin 5 fills a tenth", 5.0, 360.0 / 1920 * 0.1 * 1080 / 10},
        {"NaN margin counts as none", std::nan(""), 360.0 / 1920 * 1080 / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ot::View view = frame();
        ot::fitViewToCountry(set, 0, &view, c.margin);
        EXPECT_DOUBLE_EQ(view.lon, 15.0);
        EXPECT_DOUBLE_EQ(view.lat, 45.0);
        EXPECT_NEAR(view.scale, c.scale, 1e-12);
        EXPECT_EQ(view.rotation, 12.0);  // only lon, lat and scale change
        EXPECT_EQ(view.offsetX, 0.1);
    }
    // Repeats the first case with an exact comparison against the worked value.
    ot::View view = frame();
    ot::fitViewToCountry(set, 0, &view, 0.25);
    EXPECT_DOUBLE_EQ(view.scale, 15.1875);
}

TEST(FitViewToCountry, AntimeridianPointsAndTinyOrHugeBoxes) {
    ot::Dataset set;
    set.records.push_back(box(-179.5f, -20, 179.5f, -10, 178, -15));  // across 180 degrees
    set.records.push_back(box(5, 30, 15, 30, 5.5f, 30.25f));         // zero latitude span
    set.records.push_back(box(7, 7, 7.001f, 7.001f, 7, 7));          // tiny: 200
    set.records.push_back(box(-80, -80, 80, 80, 0, 0));              // huge with margin 0.9: 0.4

    ot::View view = frame();
    ot::fitViewToCountry(set, 0, &view, 0.0);
    EXPECT_DOUBLE_EQ(view.lon, 178.0);
    EXPECT_DOUBLE_EQ(view.lat, -15.0);
    // The label point is the centre here, not the midpoint of a box that spans the antimeridian.
    EXPECT_NEAR(view.scale, std::min(360.0 / 180.0, 360.0 / 1920 * 1080 / 10), 1e-12);

    // With zero latitude span the height fit would be 202.5 for one degree, so the width fit of 36
    // is chosen.
    ot::fitViewToCountry(set, 1, &view, 0.0);
    EXPECT_DOUBLE_EQ(view.lon, 10.0);  // the box centre: only the latitude falls back
    EXPECT_DOUBLE_EQ(view.lat, 30.25);
    EXPECT_NEAR(view.scale, 360.0 / 10.0, 1e-12);  // sized as 1 degree high: the width is tighter

    // These expectations bound the fitted scale above at 200 and below at 0.4; the huge box at
    // margin 0.9 would otherwise come to about 0.13.
    ot::fitViewToCountry(set, 2, &view, 0.0);
    EXPECT_EQ(view.scale, 200.0);
    ot::fitViewToCountry(set, 3, &view, 0.9);
    EXPECT_EQ(view.scale, 0.4);

    // Indices outside the dataset and a null view must leave everything untouched.
    const ot::View before = view;
    for (int index : {-1, 4, 1000}) {
        ot::fitViewToCountry(set, index, &view, 0.0);
        EXPECT_EQ(view.lon, before.lon);
        EXPECT_EQ(view.scale, before.scale);
    }
    ot::fitViewToCountry(set, 0, nullptr, 0.0);  // no view: nothing happens
}

// In Mercator the centre lies between the Mercator ordinates of 40 and 60, not at 50. The fit is
// sized for the ordinate span, expressed in degrees.
TEST(FitViewToCountry, MercatorUsesMercatorOrdinates) {
    ot::Dataset set;
    set.records.push_back(box(0, 40, 10, 60, 0, 0));
    ot::View mercator = frame(ot::kProjectionMercator);
    ot::fitViewToCountry(set, 0, &mercator, 0.0);
    EXPECT_NEAR(mercator.lat, 51.07, 0.01);
    const double span = 360.0 / 1920 * 1080 / mercator.scale;  // the latitude span it was sized for
    EXPECT_NEAR(span, 31.74, 0.01);

    ot::View globe = frame(ot::kProjectionGlobe);
    ot::fitViewToCountry(set, 0, &globe, 0.0);
    EXPECT_DOUBLE_EQ(globe.lat, 50.0);
    EXPECT_NEAR(360.0 / 1920 * 1080 / globe.scale, 20.0, 1e-9);
}

// The arguments run: from lon, lat and scale; to lon, lat and scale; progress; view; pull-out
// strength; easing; minimum scale; maximum scale.
TEST(FlyBetweenPoints, EndsAndGreatCircleMiddle) {
    ot::View view = frame();
    ot::flyBetweenPoints(10, 20, 2, 100, -30, 8, 0.0, &view, 0.0, ot::Easing::Linear, 1.0, 400.0);
    EXPECT_NEAR(view.lon, 10.0, 1e-9);
    EXPECT_NEAR(view.lat, 20.0, 1e-9);
    EXPECT_NEAR(view.scale, 2.0, 1e-12);
    ot::flyBetweenPoints(10, 20, 2, 100, -30, 8, 1.0, &view, 0.0, ot::Easing::Linear, 1.0, 400.0);
    EXPECT_NEAR(view.lon, 100.0, 1e-9);
    EXPECT_NEAR(view.lat, -30.0, 1e-9);
    EXPECT_NEAR(view.scale, 8.0, 1e-12);

    // Along the equator a quarter turn: the middle is at 45 degrees, the log-linear scale at 4.
    ot::flyBetweenPoints(0, 0, 2, 90, 0, 8, 0.5, &view, 0.0, ot::Easing::Linear, 1.0, 400.0);
    EXPECT_NEAR(view.lon, 45.0, 1e-9);
    EXPECT_NEAR(view.lat, 0.0, 1e-9);
    // Geometric mean of 2 and 8, which is the halfway point on the log scale.
    EXPECT_NEAR(view.scale, 4.0, 1e-12);
    // The progress is eased first: Ease In Quad turns 0.5 into 0.25.
    ot::flyBetweenPoints(0, 0, 2, 90, 0, 8, 0.5, &view, 0.0, ot::Easing::EaseInQuad, 1.0, 400.0);
    EXPECT_NEAR(view.lon, 22.5, 1e-9);
    // Over the pole: the great circle, not the straight line in degrees.
    ot::flyBetweenPoints(0, 60, 2, 180, 60, 2, 0.5, &view, 0.0, ot::Easing::Linear, 1.0, 400.0);
    // Two points at 60 degrees north, half a turn apart, meet halfway at the pole.
    EXPECT_NEAR(view.lat, 90.0, 1e-6);
    // Across the antimeridian the short way round.
    ot::flyBetweenPoints(170, 0, 2, -170, 0, 2, 0.5, &view, 0.0, ot::Easing::Linear, 1.0, 400.0);
    EXPECT_NEAR(std::fabs(view.lon), 180.0, 1e-9);
}

// Even with the centre fixed, the scale still moves on the log scale: sqrt(1 × 16) = 4.
TEST(FlyBetweenPoints, IdenticalEndsKeepTheCentre) {
    ot::View view = frame();
    ot::flyBetweenPoints(12, 34, 1, 12, 34, 16, 0.5, &view, 0.0, ot::Easing::Linear, 1.0, 400.0);
    EXPECT_NEAR(view.lon, 12.0, 1e-9);
    EXPECT_NEAR(view.lat, 34.0, 1e-9);
    EXPECT_NEAR(view.scale, 4.0, 1e-12);
}

// The pull-out bends log scale toward the cap by sin(π t), so it is zero at both ends and full at
// 0.5.
TEST(FlyBetweenPoints, PullOutReachesItsCapInTheMiddleOnly) {
    ot::View view = frame();
    ot::flyBetweenPoints(0, 0, 8, 90, 0, 8, 0.5, &view, 1.0, ot::Easing::Linear, 1.2, 400.0);
    EXPECT_NEAR(view.scale, 3.0, 1e-9);
    ot::flyBetweenPoints(0, 0, 8, 90, 0, 8, 0.25, &view, 1.0, ot::Easing::Linear, 1.2, 400.0);
    EXPECT_NEAR(std::log(view.scale), std::log(8.0) + (std::log(3.0) - std::log(8.0)) * std::sin(M_PI * 0.25), 1e-9);
    ot::flyBetweenPoints(0, 0, 8, 90, 0, 8, 0.0, &view, 1.0, ot::Easing::Linear, 1.2, 400.0);
    EXPECT_NEAR(view.scale, 8.0, 1e-9);
    // minScale bounds the pull-out; half strength pulls half as far on the log scale.
    ot::flyBetweenPoints(0, 0, 8, 90, 0, 8, 0.5, &view, 1.0, ot::Easing::Linear, 5.0, 400.0);
    EXPECT_NEAR(view.scale, 5.0, 1e-9);
    ot::flyBetweenPoints(0, 0, 8, 90, 0, 8, 0.5, &view, 0.5, ot::Easing::Linear, 1.2, 400.0);
    // Half strength lands halfway between log 8 and log 3, which is sqrt(24).
    EXPECT_NEAR(view.scale, std::sqrt(8.0 * 3.0), 1e-9);
    // Negative strength switches it off.
    ot::flyBetweenPoints(0, 0, 8, 90, 0, 8, 0.5, &view, -1.0, ot::Easing::Linear, 1.2, 400.0);
    EXPECT_NEAR(view.scale, 8.0, 1e-9);
}

TEST(FlyBetweenPoints, ScaleLimits) {
    // Each of these maximum scales is rejected in favour of 400.
    const double invalid[] = {std::nan(""), std::numeric_limits<double>::infinity(), 0.01};
    for (double maxScale : invalid) {
        SCOPED_TRACE(maxScale);
        ot::View view = frame();
        ot::flyBetweenPoints(0, 0, 1000, 1, 1, 1000, 0.5, &view, 0.0, ot::Easing::Linear, 1.0, maxScale);
        EXPECT_EQ(view.scale, 400.0);
    }
    ot::View view = frame();
    ot::flyBetweenPoints(0, 0, 1000, 1, 1, 1000, 0.5, &view, 0.0, ot::Easing::Linear, 1.0, 100.0);
    EXPECT_EQ(view.scale, 100.0);
    ot::flyBetweenPoints(0, 0, 0.001, 1, 1, std::nan(""), 0.5, &view, 0.0, ot::Easing::Linear, 1.0, 100.0);
    EXPECT_NEAR(view.scale, 0.05, 1e-12);  // both raised to 0.01, the result to 0.05
    ot::flyBetweenPoints(0, 0, 1, 1, 1, 1, 0.5, nullptr, 0.0, ot::Easing::Linear, 1.0, 100.0);
}

// The start of the flight must equal a plain fit of country 0. A zoomAdjust of 0, -2 or NaN leaves
// that fit unchanged, while 2 doubles the end scale to 2 × 15.1875.
TEST(FlyBetweenCountries, FliesBetweenTheTwoFits) {
    ot::Dataset set;
    set.records.push_back(box(0, 0, 10, 10, 5, 5));
    set.records.push_back(box(20, 0, 30, 10, 25, 5));
    for (double zoomAdjust : {0.0, -2.0, std::nan("")}) {
        SCOPED_TRACE(zoomAdjust);
        ot::View start = frame();
        ot::fitViewToCountry(set, 0, &start, 0.25);
        ot::View view = frame();
        ot::flyBetweenCountries(set, 0, 1, 0.0, &view, 0.0, ot::Easing::Linear, 0.25, zoomAdjust, 1.0);
        EXPECT_NEAR(view.lon, 5.0, 1e-9);
        EXPECT_NEAR(view.scale, start.scale, 1e-9);
    }
    ot::View view = frame();
    ot::flyBetweenCountries(set, 0, 1, 1.0, &view, 0.0, ot::Easing::Linear, 0.25, 2.0, 1.0);
    EXPECT_NEAR(view.lon, 25.0, 1e-9);
    EXPECT_NEAR(view.scale, 2.0 * 15.1875, 1e-9);
    // A rejected index keeps the view's own centre and scale at that end.
    view = frame();
    view.lon = -40.0;
    view.scale = 3.0;
    // Index 7 is out of range, so the start takes the view's own lon of -40 and scale of 3.
    ot::flyBetweenCountries(set, 7, 1, 0.0, &view, 0.0, ot::Easing::Linear, 0.25, 1.0, 1.0);
    EXPECT_NEAR(view.lon, -40.0, 1e-9);
    EXPECT_NEAR(view.scale, 3.0, 1e-9);
}

}  // namespace

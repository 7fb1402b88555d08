// The frame's view from the view parameters and the camera moves on it: framing the marked
// name, the flight between two names, the globe spin, the progress curve.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "instance_test_support.hpp"
#include "ot/camera.hpp"
#include "ot/dataset.hpp"
#include "ot/easing.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"

using namespace instancetest;

namespace {

// Each dataset file is loaded once and kept in a function-local static map for the whole test run.
// A `std::map` never moves its entries when it grows, so a returned reference stays valid after
// later files are added. A failed load records a test failure but still returns the empty set, and
// because `records` stays empty the next call for that file tries to load it again.
const ot::Dataset& world(const char* file) {
    static std::map<std::string, ot::Dataset> sets;
    ot::Dataset& set = sets[file];
    if (set.records.empty()) {
        std::string err;
        EXPECT_TRUE(set.load(std::string(ORBITERRA_TEST_RESOURCES) + "/" + file, &err)) << err;
    }
    return set;
}

// Every rendered frame and every expected view share this size, so the width and height checks and
// any fit that depends on the frame's aspect agree.
constexpr int kW = 320;
constexpr int kH = 180;

// Builds the view a frame starts from before any camera move. Zoom is a power of two, so zoom 0
// gives scale 1, zoom 2 gives 4 and zoom −3 gives 0.125. Value-initialisation zeroes every field
// that is not set here, such as rotation and offsets.
ot::View startView(double lon = 0, double lat = 0, double zoom = 0, int projection = 1) {
    ot::View v{};
    v.projection = projection;
    v.lon = lon;
    v.lat = lat;
    v.scale = std::pow(2.0, zoom);
    v.width = kW;
    v.height = kH;
    return v;
}

// Only projection, centre and scale are compared. The scale tolerance is relative because expected
// scales range from 0.05 up to 16384, where a fixed 1e-9 would be far stricter than at the low
// end.
void expectView(const Record& f, const ot::View& want) {
    EXPECT_EQ(number(f, "view.projection"), want.projection);
    EXPECT_NEAR(number(f, "view.lon"), want.lon, 1e-9);
    EXPECT_NEAR(number(f, "view.lat"), want.lat, 1e-9);
    EXPECT_NEAR(number(f, "view.scale"), want.scale, 1e-9 * want.scale);
}

using Settings = std::vector<std::pair<std::string, std::vector<double>>>;
using Texts = std::vector<std::pair<std::string, std::string>>;

// Numbers are set before texts, then one frame is rendered per time at kW × kH in the same
// instance. The Outcome gathers each frame's record and the log lines.
Outcome frames(const Settings& values, const Texts& texts, const std::vector<double>& times) {
    return run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
        for (const auto& [id, value] : values) instance.setValue(id, value, false);
        for (const auto& [id, text] : texts) instance.setString(id, text, false);
        for (double t : times) renderFrame(instance, t, kW, kH);
    });
}

TEST(InstanceView, ViewParametersFillTheView) {
    struct Case {
        double zoom;
        int projection;
        double wantScale;
        int wantProjection;
    };
    // A zoom below its declared least, −3, is held there.
    for (const Case c : {Case{-10, 1, 0.125, 1}, Case{3, 2, 8, 2}, Case{0, 3, 1, 0}, Case{1.5, 0, std::pow(2, 1.5), 0}}) {
        // Traced cases: zoom −10 is held at −3, giving 2^−3 = 0.125. Zoom 3 gives 8. Zoom 1.5
        // gives 2^1.5 ≈ 2.83. Projection option 3 ends up as projection 0 in the view.
        SCOPED_TRACE(c.zoom);
        const Outcome o = frames({{"zoom", {c.zoom}}, {"projection", {double(c.projection)}}, {"lon", {12.5}},
                                  {"lat", {-3}}, {"rotation", {7}}, {"offsetX", {0.1}}},
                                 {}, {0});
        ASSERT_EQ(o.frames.size(), 1u);
        const Record& f = o.frames[0];
        EXPECT_EQ(number(f, "view.projection"), c.wantProjection);
        EXPECT_DOUBLE_EQ(number(f, "view.scale"), c.wantScale);
        EXPECT_EQ(number(f, "view.lon"), 12.5);
        EXPECT_EQ(number(f, "view.lat"), -3);
        EXPECT_EQ(number(f, "view.rotation"), 7);
        EXPECT_EQ(number(f, "view.offsetX"), 0.1);
        EXPECT_EQ(number(f, "view.width"), kW);
        EXPECT_EQ(number(f, "view.height"), kH);
        // The timing line names the option as read and the linear scale.
        const auto timing = o.logged("render t=0.000");
        // Exactly one timing line for time 0. Its "proj" field keeps the option as set, 3 in the
        // third case, even though the view then holds 0.
        ASSERT_EQ(timing.size(), 1u);
        EXPECT_EQ(field(timing[0], "proj"), c.projection);
    }
}

TEST(InstanceCamera, FramingTheMarkedCountry) {
    const ot::Dataset& land = world("ne_10m.otd");
    const int germany = land.findCountry("Germany", nullptr, false);
    // A negative index means the name was not found, and the index is used below.
    ASSERT_GE(germany, 0);
    struct Case {
        double fitZoom;
        double zoom;
    };
    // The last case also checks that a starting zoom of 4 leaves the result the same as the
    // library fit made from that same start.
    for (const Case c : {Case{0, 0}, Case{0.5, 0}, Case{1000, 0}, Case{-2, 4}}) {
        SCOPED_TRACE(c.fitZoom);
        ot::View want = startView(0, 0, c.zoom);
        ot::fitViewToCountry(land, germany, &want, 0.25, &world("ne_10m_places.otd"));
        // fitZoom is held to its declared 0.05 .. 10 before it scales the fit.
        want.scale *= std::clamp(c.fitZoom, 0.05, 10.0);
        want.scale = std::clamp(want.scale, 0.05, 400.0);
        const Outcome o = frames({{"frameCountry", {1}}, {"fitZoom", {c.fitZoom}}, {"zoom", {c.zoom}}},
                                 {{"markCountry", "Germany"}}, {0});
        ASSERT_EQ(o.frames.size(), 1u);
        expectView(o.frames[0], want);
    }
}

TEST(InstanceCamera, FramingFindsEveryCountryByItsOwnNameAndFitsItsFinestOutline) {
    // "Dominica" is no part of a longer name first; Malaysia is framed around its capital.
    const char* const names[] = {"Dominica", "Malaysia", "Luxemburg"};
    const ot::Dataset& land = world("ne_10m.otd");
    // All three names are marked in turn in one instance at times 0, 1 and 2. Each frame must
    // therefore show only its own name's fit, not anything left from the name before.
    const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
        instance.setValue("frameCountry", {1}, false);
        int t = 0;
        for (const char* name : names) {
            instance.setString("markCountry", name, false);
            renderFrame(instance, t++, kW, kH);
        }
    });
    ASSERT_EQ(o.frames.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        ot::View want = startView();
        // The expected index comes from the same lookup with `true`, the form that finds each name
        // on its own and fits the finest outline.
        ot::fitViewToCountry(land, land.findCountry(names[i], nullptr, true), &want, 0.25, &world("ne_10m_places.otd"));
        expectView(o.frames[i], want);
    }
}

TEST(InstanceCamera, FramingWithoutMatchOrWithoutNameChangesOnlyWhatTheRulesSay) {
    // An empty name leaves everything, fitZoom included.
    Outcome o = frames({{"frameCountry", {1}}, {"fitZoom", {0.5}}, {"zoom", {2}}}, {{"markCountry", ""}}, {0});
    expectView(o.frames.at(0), startView(0, 0, 2));
    // A name that matches nothing keeps the view, then fitZoom and the clamp apply.
    o = frames({{"frameCountry", {1}}, {"fitZoom", {0.5}}, {"zoom", {2}}}, {{"markCountry", "Qqqxz"}}, {0});
    expectView(o.frames.at(0), startView(0, 0, 1));
    o = frames({{"frameCountry", {1}}, {"fitZoom", {0}}, {"zoom", {-8}}}, {{"markCountry", "Qqqxz"}}, {0});
    EXPECT_EQ(number(o.frames.at(0), "view.scale"), 0.05);
}

// The expected view comes from the library flight with the same settings. The pairing shows that
// flyEasing 10 selects EaseInOutCubic, that flyZoomAdjust 1.1 and flyMinZoom 1.2 go to the
// arguments in that order, and that the padding is 0.25. Progress 0 and 1 check the two ends, and
// 0.3 and 0.5 check the eased middle.
TEST(InstanceCamera, FlightBetweenTwoCountriesAtSeveralProgressValues) {
    const ot::Dataset& land = world("ne_10m.otd");
    const int from = land.findCountry("Germany", nullptr, true);
    const int to = land.findCountry("Italy", nullptr, true);
    for (double p : {0.0, 0.3, 0.5, 1.0}) {
        SCOPED_TRACE(p);
        ot::View want = startView();
        ot::flyBetweenCountries(land, from, to, p, &want, 0.7, ot::Easing::EaseInOutCubic, 0.25, 1.1, 1.2,
                                &world("ne_10m_places.otd"));
        const Outcome o = frames({{"flyActive", {1}},
                                  {"flyProgress", {p}},
                                  {"flyPullOut", {0.7}},
                                  {"flyEasing", {10}},
                                  {"flyMinZoom", {1.2}},
                                  {"flyZoomAdjust", {1.1}},
                                  {"flyCustomCurve", {0}}},
                                 {{"flyFrom", "Germany"}, {"flyTo", "Italy"}}, {0});
        expectView(o.frames.at(0), want);
    }
}

// Keys at the largest 32-bit frame numbers, where a frame counted in an int overflows: each frame
// renders and returns, and the view follows the keys there and beyond.
TEST(InstanceCamera, KeysAtTheEndOfTheFrameRangeRenderAndReturn) {
    // kLast and kFirst are the largest and smallest 32-bit signed values. kNear lies 1647 frames
    // before kLast, and their midpoint is 2147482823.5.
    constexpr double kNear = 2147482000;
    constexpr double kLast = 2147483647;
    constexpr double kFirst = -2147483648.0;
    struct Case {
        double frame;
        double lon;
    };
    // With and without a key at frame 0: keys only at the last frames span no frame counter.
    for (const bool keyAtZero : {true, false}) {
        SCOPED_TRACE(keyAtZero ? "key at 0" : "keys at the end only");
        // Without a key at 0, frames before kNear hold the first key's −90. Halfway between the
        // keys, lon is expected to be 0, so the value moves linearly from −90 to 90. kLast + 1 =
        // 2147483648 is past the int range and holds the last key's 90.
        std::vector<Case> cases = {{kFirst, -90}, {kNear, -90}, {(kNear + kLast) / 2, 0}, {kLast, 90}, {kLast + 1, 90}};
        // With a key at 0, frame kFirst lies before that key and so holds 0.
        if (keyAtZero) cases = {{kFirst, 0}, {0, 0}, {kNear, -90}, {(kNear + kLast) / 2, 0}, {kLast, 90}, {kLast + 1, 90}};
        const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
            // Labels and places are switched on so that these extreme frame numbers also pass
            // through the text drawing.
            instance.setValue("showLabels", {1}, false);
            instance.setValue("placesShow", {1}, false);
            if (keyAtZero) instance.setKey("lon", 0, {0}, false);
            instance.setKey("lon", kNear, {-90}, false);
            instance.setKey("lon", kLast, {90}, false);
            for (const Case& c : cases) renderFrame(instance, c.frame, kW, kH);
        });
        ASSERT_EQ(o.frames.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].frame);
            // The frame number is reported exactly as given, including kLast + 1.
            EXPECT_EQ(number(o.frames[i], "t"), cases[i].frame);
            EXPECT_NEAR(number(o.frames[i], "view.lon"), cases[i].lon, 1e-6);
        }
    }

    // A flight keyed over the whole range arrives at its last frame.
    const ot::Dataset& land = world("ne_10m.otd");
    // At progress 1 the expected view is the arrival at Italy.
    ot::View want = startView();
    ot::flyBetweenCountries(land, land.findCountry("Germany", nullptr, true), land.findCountry("Italy", nullptr, true),
                            1.0, &want, 0.7, ot::Easing::EaseInOutCubic, 0.25, 1.1, 1.2, &world("ne_10m_places.otd"));
    const Outcome flight = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
        for (const auto& [id, value] : Settings{{"flyActive", {1}},
                                                {"flyPullOut", {0.7}},
                                                {"flyEasing", {10}},
                                                {"flyMinZoom", {1.2}},
                                                {"flyZoomAdjust", {1.1}},
                                                {"flyCustomCurve", {0}}})
            instance.setValue(id, value, false);
        instance.setString("flyFrom", "Germany", false);
        instance.setString("flyTo", "Italy", false);
        // Keys at both ends of the 32-bit range span 2^32 − 1 frames, more than any int can count.
        // Progress at kLast must still be the last key's 1.
        instance.setKey("flyProgress", kFirst, {0}, false);
        instance.setKey("flyProgress", kLast, {1}, false);
        renderFrame(instance, kNear, kW, kH);
        renderFrame(instance, kLast, kW, kH);
    });
    ASSERT_EQ(flight.frames.size(), 2u);
    expectView(flight.frames[1], want);
}

TEST(InstanceCamera, CustomCurveIsAppliedOnceAndTheEngineGetsLinear) {
    const ot::Dataset& land = world("ne_10m.otd");
    const int from = land.findCountry("France", nullptr, true);
    const int to = land.findCountry("Spain", nullptr, true);
    // The curve maps 0.4 through control points (0.1, 0.8) and (0.3, 0.9). The expected flight
    // takes that value with Linear easing, so the curve may be applied only once. flyEasing 20,
    // set below, must not ease the value a second time.
    const double curved = ot::applyCubicBezier(0.4, 0.1, 0.8, 0.3, 0.9);
    ot::View want = startView();
    // The pull-out and zoom adjustment are both 1 here, so only the curve shapes the path.
    ot::flyBetweenCountries(land, from, to, curved, &want, 1, ot::Easing::Linear, 0.25, 1, 1.2, &world("ne_10m_places.otd"));
    const Outcome o = frames({{"flyActive", {1}},
                              {"flyProgress", {0.4}},
                              {"flyPullOut", {1}},
                              {"flyEasing", {20}},
                              {"flyMinZoom", {1.2}},
                              {"flyZoomAdjust", {1}},
                              {"flyCustomCurve", {1}},
                              {"flyBezierX1", {0.1}},
                              {"flyBezierY1", {0.8}},
                              {"flyBezierX2", {0.3}},
                              {"flyBezierY2", {0.9}}},
                             {{"flyFrom", "France"}, {"flyTo", "Spain"}}, {0});
    expectView(o.frames.at(0), want);
}

// A flight to a world place starts from Germany's fitted view with its scale times flyZoomAdjust
// 1.5. It ends at Rome's label point with flyCityZoom times 1.5, which is 45. Progress is 0.6,
// flyEasing 0 pairs with Linear, the minimum zoom is 1.2 and the cap is 400.
TEST(InstanceCamera, FlightFromCountryToWorldPlace) {
    const ot::Dataset& land = world("ne_10m.otd");
    const ot::Dataset& places = world("ne_10m_places.otd");
    const int rome = places.findPlace("Rome", true);
    // Rome's index is used to read its record, so a missing place must stop the test here.
    ASSERT_GE(rome, 0);
    ot::View fitted = startView();
    ot::fitViewToCountry(land, land.findCountry("Germany", nullptr, true), &fitted, 0.25, &places);
    ot::View want = startView();
    const ot::CountryRecord& r = places.records[static_cast<size_t>(rome)];
    ot::flyBetweenPoints(fitted.lon, fitted.lat, fitted.scale * 1.5, r.labelLon, r.labelLat, 30 * 1.5, 0.6, &want, 1,
                         ot::Easing::Linear, 1.2, 400);
    const Outcome o = frames({{"flyActive", {1}},
                              {"flyProgress", {0.6}},
                              {"flyPullOut", {1}},
                              {"flyEasing", {0}},
                              {"flyMinZoom", {1.2}},
                              {"flyZoomAdjust", {1.5}},
                              {"flyCityZoom", {30}},
                              {"flyCustomCurve", {0}}},
                             {{"flyFrom", "Germany"}, {"flyTo", "Rome"}}, {0});
    expectView(o.frames.at(0), want);
}

TEST(InstanceCamera, FlightReachesEveryCountryThatCanBeMarked) {
    // Countries only the finer sets hold, and own names that a coarse set only holds inside
    // longer ones (Maltahöhe, Dominikanische Republik, Rarotonga).
    const char* const goals[] = {"Malta",     "Dominica",   "Tonga",     "Cabo Verde", "Liechtenstein", "Mauritius",
                                 "Barbados",  "Samoa",      "Malediven", "Seychellen", "Palau",         "Jersey",
                                 "Nauru",     "Bermuda",    "Curaçao",   "St. Lucia",  "Komoren",       "Färöer",
                                 "Luxemburg", "Malaysia",   "Kap Verde"};
    const ot::Dataset& land = world("ne_10m.otd");
    const ot::Dataset& places = world("ne_10m_places.otd");
    // The flight starts from the German name "Deutschland", and progress 1 puts each frame at the
    // goal's fitted centre. Only lon and lat are compared below, not scale.
    const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
        instance.setValue("flyActive", {1}, false);
        instance.setValue("flyProgress", {1}, false);
        instance.setValue("flyCustomCurve", {0}, false);
        instance.setString("flyFrom", "Deutschland", false);
        int t = 0;
        for (const char* goal : goals) {
            instance.setString("flyTo", goal, false);
            renderFrame(instance, t++, kW, kH);
        }
    });
    ASSERT_EQ(o.frames.size(), std::size(goals));
    // "nicht gefunden" is the log text written when a flight name is not found, as the
    // unknown-name test shows.
    EXPECT_TRUE(o.logged("nicht gefunden").empty());
    for (size_t i = 0; i < std::size(goals); ++i) {
        SCOPED_TRACE(goals[i]);
        const int index = land.findCountry(goals[i], nullptr, true);
        // Every goal must also be found in the coarse land set, so that the expected fit can be
        // computed.
        ASSERT_GE(index, 0);
        ot::View want = startView();
        ot::fitViewToCountry(land, index, &want, 0.25, &places);
        EXPECT_NEAR(number(o.frames[i], "view.lon"), want.lon, 1e-6);
        // After the loop, frame 18 is Luxemburg in the goals list.
        EXPECT_NEAR(number(o.frames[i], "view.lat"), want.lat, 1e-6);
    }
    // The finest outline: Luxembourg's middle, not the coarse outline's 5.96.
    EXPECT_NEAR(number(o.frames[18], "view.lon"), 6.13, 0.03);
}

// Frames with the Hamburg sample loaded as the user's own package (source 0) or as the supplied
// one (source 1); the loads go through the change handling like a user's choice.
Outcome regionalFrames(double regionSource, const Settings& values, const Texts& texts) {
    return run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
        // Any regionSource of 0 or less loads the sample by file path instead. Both loads come
        // before the other values and texts, so the single frame at time 0 already has the region.
        if (regionSource > 0) {
            instance.setValue("regionSource", {regionSource});
        } else {
            instance.setString("regionFile", std::string(ORBITERRA_TEST_RESOURCES) + "/maps/hamburg/origin.otd");
        }
        for (const auto& [id, value] : values) instance.setValue(id, value, false);
        for (const auto& [id, text] : texts) instance.setString(id, text, false);
        renderFrame(instance, 0, kW, kH);
    });
}

TEST(InstanceCamera, FramingAndFlightToAPlaceOfTheRegion) {
    const std::string place = regionalOnlyPlace();
    // The chosen name exists only in the regional places, so a world lookup cannot serve it. Its
    // index is then read from the regional set.
    ASSERT_FALSE(place.empty());
    const ot::Dataset& regional = hamburgSample().places();
    const ot::CountryRecord& record = regional.records[static_cast<size_t>(regional.findPlace(place, true))];

    struct Case {
        double regionStyle;
        double regionSource;
        double fitZoom;
        bool rotationAware;
    };
    // The whole region is fitted, rotation-aware for the studio look or a supplied package, and
    // the scale may reach 16384, far beyond the world cap of 400.
    for (const Case c : {Case{0, 0, 1, false}, Case{0, 0, 1e6, false}, Case{0, 1, 1, true}, Case{1, 0, 1e6, true}}) {
        SCOPED_TRACE(testing::Message() << c.regionStyle << " " << c.regionSource << " " << c.fitZoom);
        ot::View want = startView();
        // The regional fit uses padding 0.08. Then only the centre moves to the place's label
        // point, while the fitted scale stays.
        hamburgSample().fitView(&want, 0.08, c.rotationAware);
        want.lon = record.labelLon;
        want.lat = record.labelLat;
        want.scale = std::clamp(want.scale * c.fitZoom, 0.05, 16384.0);
        const Outcome o = regionalFrames(
            c.regionSource, {{"frameCountry", {1}}, {"fitZoom", {c.fitZoom}}, {"regionStyle", {c.regionStyle}}},
            {{"markCountry", place}});
        ASSERT_EQ(o.frames.size(), 1u);
        expectView(o.frames[0], want);
    }

    // A flight from a country to that place ends at the place with the region's fitted scale and
    // may zoom in up to 16384.
    const ot::Dataset& land = world("ne_10m.otd");
    ot::View from = startView();
    ot::fitViewToCountry(land, land.findCountry("Germany", nullptr, true), &from, 0.25, &world("ne_10m_places.otd"));
    ot::View to = startView();
    // Source 0 and style 0 mean the arrival scale is the region's fit without rotation awareness,
    // times flyZoomAdjust 1.5.
    hamburgSample().fitView(&to, 0.08, false);
    ot::View want = startView();
    // Progress 0.9 under Linear easing, with minimum zoom 1.2 and the regional cap of 16384 in
    // place of the world cap of 400.
    ot::flyBetweenPoints(from.lon, from.lat, from.scale * 1.5, record.labelLon, record.labelLat, to.scale * 1.5, 0.9,
                         &want, 1, ot::Easing::Linear, 1.2, 16384);
    const Outcome o = regionalFrames(0,
                                     {{"flyActive", {1}},
                                      {"flyProgress", {0.9}},
                                      {"flyPullOut", {1}},
                                      {"flyEasing", {0}},
                                      {"flyMinZoom", {1.2}},
                                      {"flyZoomAdjust", {1.5}},
                                      {"flyCustomCurve", {0}}},
                                     {{"flyFrom", "Germany"}, {"flyTo", place}});
    ASSERT_EQ(o.frames.size(), 1u);
    expectView(o.frames[0], want);
}

// With an unknown goal, the frame keeps the start view at zoom 1, scale 2, and the exact message
// is logged only once.
TEST(InstanceCamera, FlightToAnUnknownNameLogsAndKeepsTheView) {
    const Outcome o = frames({{"flyActive", {1}}, {"flyProgress", {0.5}}, {"zoom", {1}}},
                             {{"flyFrom", "Germany"}, {"flyTo", "Qqqxz"}}, {0});
    expectView(o.frames.at(0), startView(0, 0, 1));
    EXPECT_EQ(o.logged("render: Kamerafahrt 'Germany' -> 'Qqqxz': nicht gefunden").size(), 1u);
}

TEST(InstanceCamera, GlobeSpinTurnsOnlyTheGlobe) {
    struct Case {
        int projection;
        double lon;
        double spin;
        double want;
    };
    // 24 frames per second: frame 60 is 2.5 seconds.
    for (const Case c : {Case{2, 0, 10, 25}, Case{0, 0, 10, 0}, Case{1, 5, 10, 5}, Case{2, 170, 10, -165},
                         Case{2, -170, -10, 165}}) {
        SCOPED_TRACE(c.lon);
        const Outcome o =
            frames({{"projection", {double(c.projection)}}, {"lon", {c.lon}}, {"globeSpin", {c.spin}}}, {}, {60});
        EXPECT_NEAR(number(o.frames.at(0), "view.lon"), c.want, 1e-9);
        EXPECT_EQ(number(o.frames.at(0), "seconds"), 2.5);
    }
}

TEST(InstanceCamera, GlobeSpinKeepsTheViewFiniteForAnyRateAndTime) {
    struct Case {
        double rate;
        double time;
    };
    // These cases push the numbers past double range. 60 / 5e-324 overflows the seconds, and with
    // rate 24 and time 1e308 the seconds (about 4.2e306) times 180° exceed the largest double. The
    // view must still come out finite and wrapped.
    for (const Case c : {Case{5e-324, 60}, Case{1e-300, 1}, Case{24, 1e308}, Case{24, -1e308}, Case{1e300, 1e308}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.time));
        ofxhost::InstanceOptions options;
        options.frameRate = c.rate;
        const Outcome o = run(probeBundle(), options, [&](ofxhost::Instance& instance, std::string&) {
            instance.setValue("projection", {2}, false);
            instance.setValue("globeSpin", {180}, false);
            renderFrame(instance, c.time, kW, kH);
        });
        const double lon = number(o.frames.at(0), "view.lon");
        EXPECT_TRUE(lon >= -180 && lon <= 180) << lon;
        EXPECT_TRUE(std::isfinite(number(o.frames.at(0), "seconds")));
    }
}

TEST(InstanceCamera, EasedProgressIsCurvedAndClamped) {
    struct Case {
        double raw;
        double want;
    };
    // Raw progress is clamped to 0..1 before easing, so −0.2 gives 0 and 1.7 gives 1. routeEasing
    // 5 pairs with EaseInQuad. NaN counts as 0.
    for (const Case c : {Case{-0.2, 0}, Case{1.7, 1}, Case{0.25, ot::applyEasing(ot::Easing::EaseInQuad, 0.25)},
                         Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.raw);
        const Outcome o = frames({{"routeProgress", {c.raw}}, {"routeEasing", {5}}, {"routeCustomCurve", {0}},
                                  {"flyProgress", {c.raw}}, {"flyEasing", {5}}},
                                 {}, {0});
        // A progress that is not a number is no progress, unlike a missing one (below).
        EXPECT_DOUBLE_EQ(number(o.frames.at(0), "route.routeProgress"), c.want);
    }
    // The fault option makes the host lack routeProgress. A missing progress then counts as 1,
    // complete, and routeEasing reads as 0.
    ofxhost::InstanceOptions options;
    options.faults.missingParams = {"routeProgress"};
    const Outcome o = run(probeBundle(), options, [](ofxhost::Instance& i, std::string&) { renderFrame(i, 0); });
    EXPECT_EQ(number(o.frames.at(0), "route.routeProgress"), 1);
    EXPECT_EQ(number(o.frames.at(0), "route.routeEasing"), 0);
}

}  // namespace

namespace {

TEST(InstanceLevel, DetailLevelByChoiceOrByScale) {
    struct Case {
        double option;
        double zoom;
        int level;
    };
    // Option 0 picks the level by zoom: 0 gives 110, 2 gives 50 and 3 gives 10. Options 1, 2 and 3
    // force 110, 50 and 10 whatever the zoom, and an unknown option 7 falls back to 110. Small 64
    // × 36 frames are enough, since only the log's "stufe" field is checked.
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string&) {
        int t = 0;
        for (const Case c : {Case{0, 0, 110}, Case{0, 2, 50}, Case{0, 3, 10}, Case{1, 3, 110}, Case{2, 0, 50},
                             Case{3, 0, 10}, Case{7, 0, 110}}) {
            instance.setValue("detailLevel", {c.option}, false);
            instance.setValue("zoom", {c.zoom}, false);
            renderFrame(instance, t++, 64, 36);
        }
    });
    const auto timing = o.logged("render t=");
    // One timing line per frame, in the order the frames were rendered.
    ASSERT_EQ(timing.size(), 7u);
    const int want[] = {110, 50, 10, 110, 50, 10, 110};
    for (size_t i = 0; i < timing.size(); ++i) EXPECT_EQ(field(timing[i], "stufe"), want[i]) << timing[i];
}

}  // namespace

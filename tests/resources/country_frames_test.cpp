// Fitting the view to a country of the committed world data frames where the country mainly lies,
// at every detail level: around its capital, not the ocean between a mainland and its far
// overseas parts, and across +-180 for the countries that lie there.

#include <gtest/gtest.h>

#include "resources_dir.hpp"

#include <filesystem>
#include <string>

#include "ot/camera.hpp"
#include "ot/dataset.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"

namespace {

struct Frame {
    const char* country;
    double lon, lat;  // where the frame's centre must lie, within `near` degrees
    double near;
    double minScale;  // at least this close: a whole-ocean frame stays below it
    bool centreOnCountry;  // the country under the frame's centre (the information box's country) is this one
};

// 16:9, as the fits of "Auf Land zoomen" and "Ansicht auf das Land setzen" use them (margin 0.25).
ot::View fitted(const ot::Dataset& land, int index, const ot::Dataset& places) {
    ot::View view{};
    view.width = 1920;
    view.height = 1080;
    ot::fitViewToCountry(land, index, &view, 0.25, &places);
    return view;
}

ot::Dataset shippedPlaces() {
    ot::Dataset places;
    std::string err;
    EXPECT_TRUE(places.load(resourcesDir() + "/ne_10m_places.otd", &err)) << err;
    return places;
}

TEST(CountryFrames, EachCountryIsFramedWhereItMainlyLies) {
    const Frame frames[] = {
        {"Frankreich", 2.4, 46.2, 1.0, 12, true},           // not French Guiana and Réunion
        {"Vereinigte Staaten", -95.8, 37.1, 1.0, 4, true},  // not Alaska, Hawaii and the Aleutians
        {"Fidschi", 179.0, -17.8, 1.5, 20, false},          // across 180
        {"Kiribati", 174.8, 0.24, 1.5, 20, false},          // Tarawa's islands, not the whole Pacific
        {"Malaysia", 109.5, 4.1, 0.5, 12, false},           // Kuala Lumpur's peninsula and Borneo
        {"Russland", 107.0, 61.4, 3.0, 1.5, true},          // across 180, as before
        {"Norwegen", 17.9, 64.6, 1.0, 9, false},            // not Svalbard and Bouvet Island; Sweden in the middle
        {"Niederlande", 5.3, 52.2, 1.0, 40, true},          // not the Caribbean islands
        {"Spanien", -2.8, 39.7, 1.0, 15, true},             // not the Canary Islands
        {"Portugal", -7.9, 39.6, 1.0, 25, true},            // not the Azores and Madeira
        {"Ecuador", -78.1, -1.8, 1.0, 20, true},            // not the Galápagos
        {"Chile", -71.1, -36.7, 1.0, 3.5, false},           // not Easter Island
    };
    const ot::Dataset places = shippedPlaces();
    for (int level : {110, 50, 10}) {
        const std::string path = resourcesDir() + "/ne_" + std::to_string(level) + "m.otd";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "world data sets not found under " << resourcesDir();
        ot::Dataset land;
        std::string err;
        ASSERT_TRUE(land.load(path, &err)) << err;
        for (const Frame& f : frames) {
            SCOPED_TRACE(std::to_string(level) + " m " + f.country);
            const int index = land.findCountry(f.country, nullptr, true);
            if (index < 0) continue;  // Kiribati is not in the 110 m set
            const ot::View view = fitted(land, index, places);
            EXPECT_NEAR(ot::Projector::unwrapLon(view.lon, f.lon), f.lon, f.near);
            EXPECT_NEAR(view.lat, f.lat, f.near);
            EXPECT_GE(view.scale, f.minScale);
            if (f.centreOnCountry) {
                const ot::Projector projector(view);
                EXPECT_EQ(ot::countryAtScreenPoint(land, projector, view, 960, 540), index);
            }
        }
    }
}

TEST(CountryFrames, TheFinestOutlineCentresASmallCountry) {
    // Luxembourg's middle lies at 6.13; the 110 m outline's box puts it at 5.96.
    const ot::Dataset places = shippedPlaces();
    for (int level : {50, 10}) {
        SCOPED_TRACE(level);
        ot::Dataset land;
        std::string err;
        ASSERT_TRUE(land.load(resourcesDir() + "/ne_" + std::to_string(level) + "m.otd", &err)) << err;
        const ot::View view = fitted(land, land.findCountry("Luxemburg", nullptr, true), places);
        EXPECT_NEAR(view.lon, 6.13, 0.03);
        EXPECT_NEAR(view.lat, 49.81, 0.03);
    }
}

TEST(CountryFrames, MalaysiaShowsItsCapitalAndBorneo) {
    const ot::Dataset places = shippedPlaces();
    ot::Dataset land;
    std::string err;
    ASSERT_TRUE(land.load(resourcesDir() + "/ne_10m.otd", &err)) << err;
    const ot::View view = fitted(land, land.findCountry("Malaysia", nullptr, true), places);
    const ot::Projector projector(view);
    for (const char* city : {"Kuala Lumpur", "Kota Kinabalu", "Kuching", "George Town"}) {
        SCOPED_TRACE(city);
        const int index = places.findPlace(city, true);
        ASSERT_GE(index, 0);
        const ot::CountryRecord& r = places.records[size_t(index)];
        double x = 0, y = 0;
        projector.project(r.labelLon, r.labelLat, &x, &y);
        EXPECT_GT(x, 0);
        EXPECT_LT(x, view.width);
        EXPECT_GT(y, 0);
        EXPECT_LT(y, view.height);
    }
}

}  // namespace

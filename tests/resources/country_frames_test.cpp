// Fitting the view to a country of the committed world data frames where the country mainly lies,
// at every detail level: not the ocean between a mainland and its far overseas parts, and across
// +-180 for the countries that lie there.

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
ot::View fitted(const ot::Dataset& land, int index) {
    ot::View view{};
    view.width = 1920;
    view.height = 1080;
    ot::fitViewToCountry(land, index, &view, 0.25);
    return view;
}

TEST(CountryFrames, EachCountryIsFramedWhereItMainlyLies) {
    const Frame frames[] = {
        {"Frankreich", 2.4, 46.2, 1.0, 12, true},           // not French Guiana and Réunion
        {"Vereinigte Staaten", -95.8, 37.1, 1.0, 4, true},  // not Alaska, Hawaii and the Aleutians
        {"Fidschi", 179.0, -17.8, 1.5, 20, false},          // across 180
        {"Kiribati", -157.4, 1.9, 1.5, 40, false},          // Kiritimati, not the whole Pacific
        {"Russland", 107.0, 61.4, 3.0, 1.5, true},          // across 180, as before
        {"Norwegen", 17.9, 64.6, 1.0, 9, false},            // not Svalbard and Bouvet Island; Sweden in the middle
        {"Niederlande", 5.3, 52.2, 1.0, 40, true},          // not the Caribbean islands
        {"Spanien", -2.8, 39.7, 1.0, 15, true},             // not the Canary Islands
        {"Portugal", -7.9, 39.6, 1.0, 25, true},            // not the Azores and Madeira
        {"Ecuador", -78.1, -1.8, 1.0, 20, true},            // not the Galápagos
        {"Chile", -71.1, -36.7, 1.0, 3.5, false},           // not Easter Island
    };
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
            const ot::View view = fitted(land, index);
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

}  // namespace

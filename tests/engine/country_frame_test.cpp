// Fitting the view to a country frames where the country mainly lies: the landmass of its capital
// (else its largest) with the parts near it, not far overseas parts, and across +-180 where it
// lies there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ot/camera.hpp"
#include "ot/lookup.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot {
namespace {

using test::box;
using test::country;

OtdRing ring(std::vector<Point> points) { return OtdRing{std::move(points), 0, 0}; }

OtdItem labelled(OtdItem item, double lon, double lat) {
    item.labelLon = static_cast<float>(lon);
    item.labelLat = static_cast<float>(lat);
    return item;
}

// Index:   0          1                  2         3        4            5             6
//       Frankreich  Vereinigte Staaten  Fidschi  Russland  Antarktis  Mitte im Meer  Kiribati
Dataset framingFixture() {
    return test::loadItems({
        // A mainland, an island just off it, and two far parts: one across the ocean, one beyond.
        country("France", "Frankreich", "FRA", "Europe", "Europe", "Western Europe",
                {box(-5, 42, 8, 51), box(8.5, 41.3, 9.6, 43), box(-54.5, 2.1, -51.6, 5.8), box(55.2, -21.4, 55.8, -20.9)}),
        // The largest part first in size, not in order: a far big part and a far chain across 180.
        country("United States", "Vereinigte Staaten", "USA", "North America", "Americas", "Northern America",
                {box(-168, 54.6, -130, 71.4), box(-124.7, 24.5, -66.9, 49.4), box(-160.3, 18.9, -154.8, 22.2),
                 box(172.4, 52.3, 173.3, 53)}),
        // The main island east of 180, its neighbour cut at the seam, a group beyond it.
        country("Fiji", "Fidschi", "FJI", "Oceania", "Oceania", "Melanesia",
                {box(177.2, -18.3, 178.7, -17.3), box(178.5, -17, 180, -16.1), box(-180, -17, -179.8, -16.4),
                 box(-178.6, -19.2, -178.2, -17.2)}),
        // A mainland up to the seam, its end beyond it, and an exclave off its western end.
        country("Russia", "Russland", "RUS", "Europe", "Europe", "Eastern Europe",
                {box(28, 41.2, 180, 77.7), box(-180, 64.3, -169, 71.6), box(25.5, 54.3, 27, 55.3)}),
        // Around the pole: a ring across the whole turn.
        labelled(country("Antarctica", "Antarktis", "ATA", "Antarctica", "Antarctica", "Antarctica",
                         {ring({{-180, -90}, {-180, -65}, {-90, -70}, {0, -70}, {90, -65}, {180, -65}, {180, -90}})}),
                 112.7, -77.7),
        // Where the box of all France's parts has its middle.
        country("Middle", "Mitte im Meer", "MDL", "Africa", "Africa", "Western Africa", {box(-5, 10, 6, 20)}),
        // Atolls far apart: the largest with its neighbour, the far chain on the other side of 180.
        country("Kiribati", "Kiribati", "KIR", "Oceania", "Oceania", "Micronesia",
                {box(172.9, 1.3, 173.2, 1.6), box(-157.6, 1.7, -157.1, 2.1), box(-158.9, 3, -158.6, 3.2),
                 box(-171.3, -4.6, -171.1, -4.4)}),
    });
}

View hdFrame() {
    View view{};
    view.width = 1920;
    view.height = 1080;
    return view;
}

TEST(CountryFrame, CentresTheMainPartWithItsNearParts) {
    const Dataset set = framingFixture();
    struct Case {
        const char* name;
        double lon, lat;  // the centre the frame must have
        double spanLon;   // the longitudes it must show at least
    };
    const Case cases[] = {
        {"Frankreich", (-5 + 9.6) / 2, (41.3 + 51) / 2, 14.6},                 // with the island, not the far parts
        {"Vereinigte Staaten", (-124.7 - 66.9) / 2, (24.5 + 49.4) / 2, 57.8},  // neither the north nor the isles
        {"Fidschi", (177.2 + 181.8) / 2, (-19.2 - 16.1) / 2, 4.6},             // across the seam
        {"Russland", (25.5 + 191) / 2, (41.2 + 77.7) / 2, 165.5},              // across the seam, the exclave too
        {"Kiribati", (-158.9 - 157.1) / 2, (1.7 + 3.2) / 2, 1.8},              // the largest atoll's group only
        {"Antarktis", 112.7, (-90 - 65) / 2.0, 180},                           // a whole turn: the label point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = set.findCountry(c.name, nullptr, true);
        ASSERT_GE(index, 0);
        View view = hdFrame();
        fitViewToCountry(set, index, &view, 0.25);
        EXPECT_NEAR(view.lon, c.lon, 1e-3);
        EXPECT_NEAR(view.lat, c.lat, 1e-3);
        const double shownLon = 360.0 / view.scale;
        EXPECT_GE(shownLon, c.spanLon);
        EXPECT_LE(shownLon, c.spanLon * 3.0);
    }
}

OtdItem capital(const std::string& name, const std::string& iso, double lon, double lat, double population) {
    OtdItem item = test::place(name, population, lon, lat);
    item.iso = iso;
    item.kind = kCapitalKind;
    return item;
}

TEST(CountryFrame, TheCapitalsLandmassWithTheLargestWhereItIsNear) {
    const Dataset set = test::loadItems({
        // A peninsula with the capital and, across a sea narrower than it is long, a larger part.
        country("Malaysia", "Malaysia", "MYS", "Asia", "Asia", "South-Eastern Asia",
                {box(109.6, 0.9, 119.3, 7.4), box(99.6, 1.3, 104.5, 6.7)}),
        // The capital on a small island near the coast of the larger mainland part.
        country("Eq. Guinea", "Äquatorialguinea", "GNQ", "Africa", "Africa", "Middle Africa",
                {box(9.3, 1.0, 11.3, 2.35), box(8.4, 3.2, 8.95, 3.8)}),
        // Atolls far apart: the capital's group, not the largest atoll across the ocean.
        country("Kiribati", "Kiribati", "KIR", "Oceania", "Oceania", "Micronesia",
                {box(-157.6, 1.7, -157.1, 2.1), box(172.9, 1.3, 173.2, 1.6), box(173.4, 0.2, 173.6, 0.4)}),
        // A capital on the largest part, a larger far part of another country's size elsewhere.
        country("Far", "Fern", "FAR", "Asia", "Asia", "Eastern Asia", {box(0, 0, 10, 10), box(40, 0, 44, 4)}),
    });
    const Dataset places = test::loadItems({
        capital("Kuala Lumpur", "MYS", 101.7, 3.15, 1448000), capital("Putrajaya", "MYS", 101.7, 2.9, 68000),
        capital("Malabo", "GNQ", 8.78, 3.75, 155963),      capital("Tarawa", "KIR", 173.0, 1.45, 28802),
        capital("Far Town", "FAR", 42, 2, 1000),
    });
    struct Case {
        const char* name;
        double minLon, minLat, maxLon, maxLat;  // the box the frame must centre
    };
    const Case cases[] = {
        {"Malaysia", 99.6, 0.9, 119.3, 7.4},          // both parts, though the capital is on the smaller
        {"Äquatorialguinea", 8.4, 1.0, 11.3, 3.8},    // the island with the mainland
        {"Kiribati", 172.9, 0.2, 173.6, 1.6},         // the capital's atolls
        {"Fern", 40, 0, 44, 4},                        // the capital's part: the larger lies too far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = set.findCountry(c.name, nullptr, true);
        ASSERT_GE(index, 0);
        View view = hdFrame();
        fitViewToCountry(set, index, &view, 0.25, &places);
        EXPECT_NEAR(view.lon, (c.minLon + c.maxLon) / 2, 1e-3);
        EXPECT_NEAR(view.lat, (c.minLat + c.maxLat) / 2, 1e-3);
        // The box fills three quarters of the frame's width or height, whichever is tighter.
        const double fill = std::min(360.0 * 0.75 / (c.maxLon - c.minLon), 360.0 / 1920 * 0.75 * 1080 / (c.maxLat - c.minLat));
        EXPECT_NEAR(view.scale, fill, fill * 1e-3);
    }
    // Without the places the largest part is the main one.
    View view = hdFrame();
    fitViewToCountry(set, set.findCountry("Malaysia", nullptr, true), &view, 0.25);
    EXPECT_NEAR(view.lon, (109.6 + 119.3) / 2, 1e-3);
}

TEST(CountryFrame, ClosePartAcrossTheSeamIsNotLeftOut) {
    // The same Fiji, fitted on a Mercator frame and a globe: only the latitudes are measured otherwise.
    const Dataset set = framingFixture();
    const int fiji = set.findCountry("Fidschi", nullptr, true);
    for (int32_t projection : {kProjectionMercator, kProjectionGlobe}) {
        SCOPED_TRACE(projection);
        View view = hdFrame();
        view.projection = projection;
        fitViewToCountry(set, fiji, &view, 0.25);
        EXPECT_NEAR(view.lon, 179.5, 1e-3);
        EXPECT_GT(view.scale, 30.0);
    }
}

TEST(CountryFrame, TheCountryUnderTheFramesCentreIsTheFramedOne) {
    // What the information box names when no country is given: the country in the middle.
    const Dataset set = framingFixture();
    for (const char* name : {"Frankreich", "Vereinigte Staaten", "Russland"}) {
        SCOPED_TRACE(name);
        const int index = set.findCountry(name, nullptr, true);
        View view = hdFrame();
        fitViewToCountry(set, index, &view, 0.25);
        const Projector projector(view);
        EXPECT_EQ(countryAtScreenPoint(set, projector, view, view.width / 2.0, view.height / 2.0), index);
    }
}

TEST(CountryFrame, FlightToACountryEndsOnItsFrame) {
    const Dataset set = framingFixture();
    const int from = set.findCountry("Vereinigte Staaten", nullptr, true);
    const int france = set.findCountry("Frankreich", nullptr, true);
    View flight = hdFrame();
    flyBetweenCountries(set, from, france, 1.0, &flight, 1.0, Easing::Linear, 0.25, 1.0, 1.2);
    EXPECT_NEAR(flight.lon, (-5 + 9.6) / 2, 1e-6);
    EXPECT_NEAR(flight.lat, (41.3 + 51) / 2, 1e-6);
    flyBetweenCountries(set, from, france, 0.0, &flight, 1.0, Easing::Linear, 0.25, 1.0, 1.2);
    EXPECT_NEAR(flight.lon, (-124.7 - 66.9) / 2, 1e-6);
    EXPECT_NEAR(flight.lat, (24.5 + 49.4) / 2, 1e-6);
}

TEST(CountryFrame, AContinentFramesAllItsCountries) {
    // Africa of the world fixture is South Africa alone; here a second country north of it, and a
    // country whose name holds "Afrika" elsewhere, show the continent framed, not a name's part.
    const Dataset set = test::loadItems({
        country("South Africa", "Südafrika", "ZAF", "Africa", "Africa", "Southern Africa", {box(17, -34, 32, -23)}),
        country("Egypt", "Ägypten", "EGY", "Africa", "Africa", "Northern Africa", {box(25, 22, 35, 31)}),
        country("France", "Frankreich", "FRA", "Europe", "Europe", "Western Europe", {box(-2, 43, 7, 50)}),
    });
    for (const char* name : {"Afrika", "Africa"}) {
        SCOPED_TRACE(name);
        const ResolvedName r = resolveName(set, nullptr, name, nullptr, false);
        ASSERT_EQ(r.index, 0);
        EXPECT_FALSE(r.isPlace);
        EXPECT_EQ(r.countries, (std::vector<int>{0, 1}));
        View view = hdFrame();
        fitViewToCountries(set, r.countries, &view, 0.25);
        EXPECT_NEAR(view.lon, (17 + 35) / 2.0, 1e-6);
        EXPECT_NEAR(view.lat, (-34 + 31) / 2.0, 1e-6);
        View southAfrica = hdFrame();
        fitViewToCountry(set, 0, &southAfrica, 0.25);
        EXPECT_LT(view.scale, southAfrica.scale);
    }
    // One country stays framed as fitViewToCountry frames it.
    View one = hdFrame();
    View alone = hdFrame();
    fitViewToCountries(set, {2}, &one, 0.25);
    fitViewToCountry(set, 2, &alone, 0.25);
    EXPECT_EQ(one.lon, alone.lon);
    EXPECT_EQ(one.lat, alone.lat);
    EXPECT_EQ(one.scale, alone.scale);
}

TEST(CountryFrame, AGroupAcrossTheSeamJoinsThere) {
    const Dataset set = test::loadItems({
        country("Fiji", "Fidschi", "FJI", "Oceania", "Oceania", "Melanesia", {box(177, -19, 179, -16)}),
        country("Samoa", "Samoa", "WSM", "Oceania", "Oceania", "Polynesia", {box(-173, -14.5, -171, -13)}),
    });
    View view = hdFrame();
    fitViewToCountries(set, {0, 1}, &view, 0.25);
    EXPECT_GT(std::abs(view.lon), 175.0);  // between them across 180, not over Africa
}

}  // namespace
}  // namespace ot


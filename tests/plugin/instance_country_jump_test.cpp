// The country jump: which name it takes from markCountry, what it fits the camera to, the
// numbers and order of its writes, and what it logs when there is nothing to jump to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "instance_test_support.hpp"
#include "ot/camera.hpp"
#include "ot/dataset.hpp"
#include "ot/lookup.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"

using namespace instancetest;

namespace {

// Path given to the test program at build time.
const std::string kResources = ORBITERRA_TEST_RESOURCES;

// Loads each file once into a function-level map, whose entries keep their addresses as the map
// grows. A set that is still empty is loaded again on the next call, so a failed load fails every
// time it is asked for.
const ot::Dataset& world(const std::string& file) {
    static std::map<std::string, ot::Dataset> sets;
    ot::Dataset& set = sets[file];
    if (set.records.empty()) {
        EXPECT_TRUE(set.load(kResources + "/" + file));
    }
    return set;
}

// Chooses how expectedView builds the camera: a country fit, a world place's label, or a place
// from the regional sample map.
enum class Target { Country, WorldPlace, RegionalPlace };

struct Case {
    std::string markCountry;
    std::string name;  // the name jumped to
    Target target;
    // Defaults: fitZoom 1, projection 1, and regionSource 0, meaning no regional map.
    double fitZoom = 1;
    double projection = 1;
    double regionSource = 0;
};

// The camera the jump should write: the fit of the Part's steps on a 1920 x 1080 frame.
ot::View expectedView(const Case& c) {
    // Rebuilds the expected camera with the same library calls on a 1920 x 1080 frame. The view
    // starts zeroed, so lon, lat and scale come only from the fit.
    ot::View view{};
    // Only projections 1 and 2 are kept. Any other value, such as 3, fits as projection 0.
    view.projection = c.projection == 1 || c.projection == 2 ? static_cast<int32_t>(c.projection) : 0;
    view.width = 1920;
    view.height = 1080;
    const ot::Dataset& places = world("ne_10m_places.otd");
    double limit = 400;
    if (c.target == Target::RegionalPlace) {
        // The regional fit passes true only when a region source is set. The camera is then
        // centred on the place's label, and the zoom cap rises from 400 to 16384.
        hamburgSample().fitView(&view, 0.08, c.regionSource > 0);
        const ot::CountryRecord& place = hamburgSample().places().records[static_cast<size_t>(hamburgSample().places().findPlace(c.name, true))];
        view.lon = place.labelLon;
        view.lat = place.labelLat;
        limit = 16384;
    } else {
        const ot::ResolvedName found = ot::resolveName(world("ne_10m.otd"), &places, c.name, nullptr, false);
        // The name must resolve, and to a place exactly when the case expects a world place.
        EXPECT_GE(found.index, 0);
        EXPECT_EQ(found.isPlace, c.target == Target::WorldPlace);
        if (c.target == Target::Country) {
            ot::fitViewToCountry(*found.dataset, found.index, &view, 0.25, &places);
        } else {
            view.lon = found.dataset->records[static_cast<size_t>(found.index)].labelLon;
            view.lat = found.dataset->records[static_cast<size_t>(found.index)].labelLat;
            // A world place is shown at its label position with a fixed scale of 24.
            view.scale = 24;
        }
    }
    // Example: a fitZoom of 0.001 multiplies by 0.05. The result is then floored at 0.05 and
    // capped at the limit.
    view.scale *= std::clamp(c.fitZoom, 0.05, 10.0);  // fitZoom held to its declared range
    view.scale = view.scale < 0.05 ? 0.05 : std::min(view.scale, limit);
    return view;
}

std::string jump(const Case& c) {
    // Sets the inputs, clears the records and presses the button, so only the jump's own writes
    // are recorded. The returned text has the form "writes|lon lat zoom frameCountry
    // projection|log lines".
    const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
        if (c.regionSource > 0) instance.setValue("regionSource", {c.regionSource});
        instance.setString("markCountry", c.markCountry, false);
        instance.setValue("fitZoom", {c.fitZoom}, false);
        instance.setValue("projection", {c.projection}, false);
        // The three toggles are turned on beforehand, so their reset by the jump shows up as
        // writes. frameCountry then reads 0.
        for (const char* name : {"frameCountry", "flyActive", "routeFollow"}) instance.setValue(name, {1}, false);
        instance.clearRecords();
        instance.pressButton("jumpToCountry");
        for (const ofxhost::ChangeRecord& change : instance.changes())
            if (change.reason == "OfxChangePluginEdited") out += change.name + " ";
        out += "|";
        for (const char* name : {"lon", "lat", "zoom", "frameCountry", "projection"}) {
            char value[64];
            // %.17g keeps every digit of a double, so the values read back compare exactly.
            std::snprintf(value, sizeof value, "%.17g ", instance.value(name, 0)[0]);
            out += value;
        }
    });
    std::string result = o.out + "|";
    // Each "Ansicht " line is taken from that word on, dropping time, level and thread, and ends
    // with a newline.
    for (const std::string& line : o.logged("Ansicht ")) result += line.substr(line.find("Ansicht ")) + "\n";
    return result;
}

TEST(InstanceCountryJump, WritesTheFittedCameraInOrder) {
    // A name found only in the regional sample map. It must exist, or the last case has nothing to
    // jump to.
    const std::string regional = regionalOnlyPlace();
    ASSERT_FALSE(regional.empty());
    const Case cases[] = {
        {"  Frankreich , Italien", "Frankreich", Target::Country},
        {"Frankreich", "Frankreich", Target::Country, 1, 3},    // an unknown projection fits flat
        {"Frankreich", "Frankreich", Target::Country, 2.5, 2},  // fitZoom scales the fit, on the globe
        // A tiny fitZoom is held to its least value, 0.05.
        {"Frankreich", "Frankreich", Target::Country, 0.001},
        {"Hamburg", "Hamburg", Target::WorldPlace},
        // Countries the coarse sets lack, and an own name before a longer one that holds it.
        {"Malta", "Malta", Target::Country},
        {"Dominica", "Dominica", Target::Country},
        {"Tonga", "Tonga", Target::Country},
        {regional, regional, Target::RegionalPlace, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markCountry + " fitZoom " + std::to_string(c.fitZoom));
        const ot::View want = expectedView(c);
        std::istringstream in(jump(c));
        std::string writes, values, log;
        std::getline(in, writes, '|');
        std::getline(in, values, '|');
        // Reading up to '\0' takes the rest of the text, newlines included.
        std::getline(in, log, '\0');
        // The order of writes: lon, lat, zoom, then the three toggles. projection is never
        // written.
        EXPECT_EQ(writes, "lon lat zoom frameCountry flyActive routeFollow ");
        std::istringstream numbers(values);
        double lon, lat, zoom, frameCountry, projection;
        numbers >> lon >> lat >> zoom >> frameCountry >> projection;
        EXPECT_DOUBLE_EQ(lon, want.lon);
        EXPECT_DOUBLE_EQ(lat, want.lat);
        // zoom is log2 of the fitted scale, held to [-3, 14]. For example, scale 24 gives about
        // 4.58.
        EXPECT_DOUBLE_EQ(zoom, std::clamp(std::log2(want.scale), -3.0, 14.0));
        EXPECT_EQ(frameCountry, 0);
        EXPECT_EQ(projection, c.projection);  // shapes the fit, is not written
        char line[256];
        // The log prints the scale itself, not the zoom, to two decimals.
        std::snprintf(line, sizeof line, "Ansicht gesetzt auf '%s': lon=%.2f lat=%.2f zoom=%.2f\n", c.name.c_str(),
                      want.lon, want.lat, want.scale);
        EXPECT_EQ(log, line);
    }
}

// Only the first comma-separated entry counts: a blank first entry logs "kein Land eingetragen"
// even when Italien follows, and an unknown one is logged by name.
TEST(InstanceCountryJump, NothingToJumpToIsLoggedAndWritesNothing) {
    const std::pair<std::string, std::string> cases[] = {
        {"   ", "Ansicht setzen: kein Land eingetragen\n"},
        {" , Italien", "Ansicht setzen: kein Land eingetragen\n"},
        {"Qqqxz, Italien", "Ansicht setzen: 'Qqqxz' nicht gefunden\n"},
    };
    for (const auto& [text, log] : cases) {
        SCOPED_TRACE(text);
        Case c{text, "", Target::Country};
        // Nothing is written before the first bar, and lon, lat and zoom stay 0 while frameCountry
        // and projection keep their 1.
        EXPECT_EQ(jump(c), "|0 0 0 1 1 |" + log);
    }
}

}  // namespace

// The numbers of the route status texts and of the fit to an imported route, with the order of
// the fit's writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "instance_test_support.hpp"
#include "ot/imported_route.hpp"
#include "ot/regional_map.hpp"
#include "ot/road_router.hpp"
#include "ot/route_writer.hpp"
#include "ot/view.hpp"

using namespace instancetest;

namespace {

// Root of the test resources, fixed at build time; the example route package and the Hamburg
// sample are read below it.
const std::string kResources = ORBITERRA_TEST_RESOURCES;

// The part of `text` between `prefix` and `suffix`; "?" when the text does not have both.
std::string between(const std::string& text, const std::string& prefix, const std::string& suffix) {
    // The size check comes first so that the suffix comparison never starts before the text, and
    // rfind(prefix, 0) matches only at position 0. Example: between("ab12cd", "ab", "cd") gives
    // "12", while between("ab", "ab", "cd") gives "?" because 2 < 4.
    if (text.size() < prefix.size() + suffix.size() || text.rfind(prefix, 0) != 0 ||
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "?";
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// The example package is loaded directly to get the kilometres the status must show. The body
// writes the imported status, a '|', and then the status after switching to mode 1 with two
// stations.
TEST(InstanceRoute, StatusNumbers) {
    ot::ImportedRoute example;
    ASSERT_TRUE(example.load(kResources + "/maps/world-route/route.otd"));
    char kilometres[80];
    // One decimal, as in the status text: lengthMetres 12345 gives "12.3".
    std::snprintf(kilometres, sizeof kilometres, "%.1f", example.lengthMetres / 1000.0);

    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.pressButton("routeExample");
        out += instance.stringValue("routeInfo", 0) + "|";
        instance.setValue("routeMode", {1});
        // A change of the stations alone rewrites the status.
        instance.setString("routeStations", "HafenCity (Beispiel), Uetersen (Beispiel)");
        out += instance.stringValue("routeInfo", 0);
    });
    // The first '|' splits the two statuses; neither expected status text contains a '|'.
    const std::string imported = o.out.substr(0, o.out.find('|'));
    const std::string road = o.out.substr(o.out.find('|') + 1);
    // The example was made here, not by an online service: its status says so.
    EXPECT_EQ(between(imported, "Route bereit · ",
                      " km · Beispieldaten, erzeugt von Orbiterra. Geometrie im Projekt gespeichert."),
              kilometres);
    // Whole metres, rounded as printf does.
    const std::string metres =
        between(road, "Straßenverlauf bereit · ", " m. Lokale Kartengeometrie, ohne Verkehrs- und Fahrregeln.");
    EXPECT_FALSE(metres.empty());
    // Digits only, which rules out a sign, a decimal point or a thousands separator; the whole
    // status is streamed when the check fails.
    EXPECT_TRUE(std::all_of(metres.begin(), metres.end(), [](char c) { return c >= '0' && c <= '9'; })) << road;
    // Over 1000 m, so the road route between the two example stations is more than a trivial hop.
    EXPECT_GT(std::atof(metres.c_str()), 1000) << road;
}

// A package with its own credits line (one this system generated) names them; a package from
// the import runtime has none and names the routing service and its data.
TEST(InstanceRoute, StatusNamesWhoMadeTheRoute) {
    // Four points with stations on the first and the last; the same line is written once per case,
    // with only the credits differing.
    const std::vector<ot::Point> line = {{9.99, 53.54}, {9.995, 53.545}, {10.0, 53.55}, {10.01, 53.55}};
    const std::vector<ot::RouteStation> stations = {{"Hafen", line[0]}, {"Ziel", line[3]}};
    struct Case {
        const char* credits;
        const char* prefix;
        const char* suffix;
    };
    // An empty credits line selects the online-service wording, and a given credits line is
    // repeated in the status.
    const Case cases[] = {
        {"", "Online-Route bereit · ", " km · OSRM / OpenStreetMap. Geometrie im Projekt gespeichert."},
        {"Beispieldaten, erzeugt von Orbiterra", "Route bereit · ",
         " km · Beispieldaten, erzeugt von Orbiterra. Geometrie im Projekt gespeichert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credits);
        // mkdtemp replaces the XXXXXX in place, so the name must be a writable array, which then
        // serves as the folder path.
        char folderName[] = "/tmp/route-status-XXXXXX";
        ASSERT_NE(::mkdtemp(folderName), nullptr);
        const std::string folder = folderName;
        ASSERT_TRUE(ot::writeRoutePackage(folder, line, stations, nullptr, "Route", c.credits));
        ot::ImportedRoute route;
        ASSERT_TRUE(route.load(folder + "/route.otd"));
        char kilometres[80];
        // The kilometres come from the loaded package, not from `line`, so the expectation matches
        // what loading yields.
        std::snprintf(kilometres, sizeof kilometres, "%.1f", route.lengthMetres / 1000.0);

        const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
            instance.setValue("routeMode", {2});
            // Mode 2 takes its route from routeFile, which is given an absolute path here.
            instance.setString("routeFile", folder + "/route.otd");
            out += instance.stringValue("routeInfo", 0);
        });
        EXPECT_EQ(o.out, c.prefix + std::string(kilometres) + c.suffix);
        std::filesystem::remove_all(folder);
    }
}

// The expected view comes from the route's own fitView with margin 0.12. The cases are an HD
// project with square pixels; a 3840x2160 project with pixel aspect 2, giving a view 3840 / 2 =
// 1920 wide and 2160 high; and a zero-size project, which is expected to fit as 1920x1080.
TEST(InstanceRoute, FitToTheImportedRoute) {
    ot::ImportedRoute example;
    ASSERT_TRUE(example.load(kResources + "/maps/world-route/route.otd"));
    struct Case {
        double width, height, aspect;
        int viewWidth, viewHeight;
    };
    for (const Case c : {Case{1920, 1080, 1, 1920, 1080}, Case{3840, 2160, 2, 1920, 2160}, Case{0, 0, 1, 1920, 1080}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " par " << c.aspect);
        // Value-initialised, so every field besides width and height is zero before fitView fills
        // in the centre and scale.
        ot::View want{};
        want.width = c.viewWidth;
        want.height = c.viewHeight;
        example.fitView(&want, 0.12);

        ofxhost::InstanceOptions options;
        options.projectWidth = c.width;
        options.projectHeight = c.height;
        options.pixelAspect = c.aspect;
        const Outcome o = run(realBundle(), options, [](ofxhost::Instance& instance, std::string& out) {
            instance.pressButton("routeExample");
            // The camera is moved off every fitted value, and the records are cleared afterwards,
            // so the change list holds only what routeFit writes.
            unsettleCamera(instance);
            instance.clearRecords();
            instance.pressButton("routeFit");
            for (const ofxhost::ChangeRecord& change : instance.changes())
                if (change.reason == "OfxChangePluginEdited") out += change.name + " ";
            out += "|" + cameraValues(instance);
        });
        // Unlike the fit to a regional map, the centre comes before the turn, tilts and offsets.
        EXPECT_EQ(o.out.substr(0, o.out.find('|')),
                  "projection lon lat zoom rotation tiltX tiltY offsetX offsetY frameCountry flyActive routeFollow ");
        // The camera text must show Mercator, the centre and zoom of the wanted view, and zeros
        // for the rest.
        expectFittedCamera(o.out.substr(o.out.find('|') + 1), want.lon, want.lat, want.scale);
    }
}

// A path not starting with '/' is refused before any load, and the reason appears under the
// technical-details heading.
TEST(InstanceRoute, ARelativeRouteFileIsRefusedWithItsReason) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("routeMode", {2});
        instance.setString("routeFile", "maps/world-route/route.otd");
        // This assigns rather than appends, so the outcome is exactly the status.
        out = instance.stringValue("routeInfo", 0);
    });
    EXPECT_EQ(o.out, "Routenstatus\nTechnische Details:\n"
                     "Routendatei ohne vollständigen Pfad (er muss mit / beginnen): maps/world-route/route.otd");
}

// The expected length comes from the same router run over the sample's roads between the two
// quarters' label points. The instance must draw no magenta while the route is hidden, draw plenty
// of it once the route is shown, and report the same whole metres.
TEST(InstanceRoute, RoadRouteOverTheHamburgSample) {
    // The route the plug-in's own router finds between the two quarters.
    const ot::Dataset& places = hamburgSample().places();
    std::vector<ot::Point> stations;
    for (const char* name : {"Neustadt", "Altstadt"}) {
        const int i = places.findPlace(name, true);
        // findPlace gives a negative index when the name is missing, which would make the records
        // access below invalid.
        ASSERT_GE(i, 0) << name;
        stations.push_back({places.records[size_t(i)].labelLon, places.records[size_t(i)].labelLat});
    }
    const ot::RoadRouteResult route = ot::RoadRouter(hamburgSample().roads()).route(stations, 150.0);
    ASSERT_TRUE(route.ok) << route.error;
    char metres[40];
    std::snprintf(metres, sizeof metres, "%.0f", route.lengthMetres);

    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("regionSource", {1});  // Hamburg · mitgeliefert
        instance.pressButton("regionFit");
        instance.setValue("routeMode", {1});  // Straßenverlauf · Ortskarte
        // Opaque magenta 12 wide makes the route's pixels countable apart from the map's colours.
        instance.setValue("routeColour", {1, 0, 1, 1});
        instance.setValue("routeWidth", {12});
        instance.setString("routeStations", "Neustadt, Altstadt");
        // Route pixels with the route hidden, then shown.
        for (const double show : {0.0, 1.0}) {
            instance.setValue("routeShow", {show});
            const ofxhost::Image image = renderFrame(instance, 0, 640, 360);
            int magenta = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    magenta += image.normalised(x, y, 0) > 0.8 && image.normalised(x, y, 1) < 0.2 &&
                               image.normalised(x, y, 2) > 0.8;
            out += std::to_string(magenta) + "|";
        }
        out += instance.stringValue("routeInfo", 0);
    });
    // The output holds the hidden count, '|', the shown count, '|', and the status.
    const size_t first = o.out.find('|'), second = o.out.find('|', first + 1);
    ASSERT_NE(second, std::string::npos) << o.out;
    // With the route hidden no pixel may qualify, so the map alone draws nothing of this magenta
    // at 640x360.
    EXPECT_EQ(std::stoi(o.out.substr(0, first)), 0);
    EXPECT_GT(std::stoi(o.out.substr(first + 1, second - first - 1)), 200);
    EXPECT_EQ(o.out.substr(second + 1),
              std::string("Straßenverlauf bereit · ") + metres + " m. Lokale Kartengeometrie, ohne Verkehrs- und Fahrregeln.");
}

}  // namespace

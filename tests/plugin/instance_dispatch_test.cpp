// What parameter changes set off, the regional map they load and publish, the instance's own
// writes coming back as nested changes, and the road route with its one-entry cache.

#include <gtest/gtest.h>

#include "instance_test_support.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"

#include <algorithm>
#include <cmath>

using namespace instancetest;

namespace {

// The example's road map was generated here, so its status names that, not the sources of an imported map.
const char* const kRoadSuffix = "\nStraßenkarte geladen · Beispieldaten, erzeugt von Orbiterra.";
// The status shown while no regional map is loaded.
const char* const kPrompt = "Ortsdaten auswählen:\norigin.otd aus einem Orbiterra-Paket.";

TEST(InstanceDispatch, RegionSourceLoadsAndPublishesTheMap) {
    const Outcome o = run(probeBundle(), [](ofxhost::Instance& instance, std::string& out) {
        out += instance.stringValue("regionInfo", 0) + "|";
        instance.setValue("regionSource", {4});
        out += instance.stringValue("regionInfo", 0) + "|";
        renderFrame(instance, 0);
        instance.setValue("regionSource", {0});
        instance.setString("regionFile", "/nowhere/roads.otd");
        out += instance.stringValue("regionInfo", 0) + "|";
        instance.setString("regionFile", "/nowhere/origin.otd");
        out += instance.stringValue("regionInfo", 0);
        renderFrame(instance, 1);
    });
    const std::string loaded = std::string("Mitgeliefert: Beispielkorridor HafenCity - Uetersen (generiert)") + kRoadSuffix;
    // Splits the output at each '|'. The last part has no bar after it, so it is pushed after the
    // loop.
    const auto parts = [&] {
        std::vector<std::string> v;
        size_t start = 0;
        for (size_t bar; (bar = o.out.find('|', start)) != std::string::npos; start = bar + 1)
            v.push_back(o.out.substr(start, bar - start));
        v.push_back(o.out.substr(start));
        return v;
    }();
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], kPrompt);
    EXPECT_EQ(parts[1], loaded);
    EXPECT_EQ(parts[2], "Bitte origin.otd aus einem Orbiterra-Ortspaket wählen.");
    // Only the start is compared, because the technical details that follow vary.
    EXPECT_EQ(parts[3].rfind("Ortsdaten nicht geladen: \nTechnische Details:\n", 0), 0u);
    EXPECT_EQ(o.logged("[WARN ] [t").size() >= 1, true);
    // Only source 4 loads place data, so one "Ortsdaten geladen" line.
    EXPECT_EQ(o.logged("Ortsdaten geladen: ").size(), 1u);
    ASSERT_EQ(o.frames.size(), 2u);
    // Frame 0, rendered with the road example loaded, has a region with tile background and
    // studio. Frame 1, rendered after the failed file, has no region.
    EXPECT_EQ(number(o.frames[0], "region"), 1);
    EXPECT_EQ(number(o.frames[0], "regional.tileBackground"), 1);
    EXPECT_EQ(number(o.frames[0], "regional.studio"), 1);
    EXPECT_EQ(number(o.frames[1], "region"), 0);
}

TEST(InstanceDispatch, SuppliedSamplesNameThePlaceInTheStatus) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("regionSource", {1});
        out += instance.stringValue("regionInfo", 0) + "|";
        instance.setValue("regionSource", {2});
        out += instance.stringValue("regionInfo", 0) + "|";
        // Source 9 is not a supplied sample and shows the same prompt as no map at all.
        instance.setValue("regionSource", {9});
        out += instance.stringValue("regionInfo", 0);
    });
    const std::string offline = "\nOffline bereit. Begrenzter Detailbereich.";
    // The German name of the origin record.
    EXPECT_EQ(o.out, "Mitgeliefert: Hamburg Hafen (generiertes Beispiel)" + offline +
                         "|Mitgeliefert: Vitte auf Hiddensee (generiertes Beispiel)" + offline + "|" + kPrompt);
}

// Pressing regionFit is recorded at depth 1. Every view parameter the plug-in writes in response
// comes back at depth 2, nested inside the button's change. Rotation and fly end at 0, and lon
// lands between 9 and 10.5.
TEST(InstanceDispatch, FittingWritesTheViewAndItsWritesComeBackNested) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        instance.setValue("regionSource", {4});
        instance.setValue("rotation", {30});
        instance.setValue("flyActive", {1});
        instance.clearRecords();
        instance.pressButton("regionFit");
        for (const ofxhost::ChangeRecord& c : instance.changes())
            out += c.name + ":" + std::to_string(c.depth) + " ";
        out += "| zoom " + std::to_string(instance.value("zoom", 0)[0]) + " rotation " +
               std::to_string(instance.value("rotation", 0)[0]) + " fly " +
               std::to_string(instance.value("flyActive", 0)[0]) + " lon " +
               std::to_string(instance.value("lon", 0)[0] > 9 && instance.value("lon", 0)[0] < 10.5);
    });
    EXPECT_EQ(o.out.substr(0, o.out.find('|')),
              "regionFit:1 projection:2 rotation:2 tiltX:2 tiltY:2 offsetX:2 offsetY:2 lon:2 lat:2 zoom:2 "
              "frameCountry:2 flyActive:2 routeFollow:2 ");
    // The expected zoom comes from fitting the same basemap into a 1920 x 1080 view that starts at
    // scale 1, then taking log2 held to [-3, 14].
    ot::RegionalMap map;
    ASSERT_TRUE(map.load(std::string(ORBITERRA_TEST_RESOURCES) + "/maps/world-route/basemap", nullptr, true));
    ot::View view{};
    view.projection = 1;
    view.scale = 1;
    view.width = 1920;
    view.height = 1080;
    map.fitView(&view, 0.08, true);  // a supplied source fills the frame
    // std::to_string prints six decimals, so both sides are compared at that precision.
    EXPECT_EQ(o.out.substr(o.out.find('|')),
              "| zoom " + std::to_string(std::clamp(std::log2(view.scale), -3.0, 14.0)) +
                  " rotation 0.000000 fly 0.000000 lon 1");
}

// Semicolons and commas both separate entries, and the warning joins the unrecognised ones with ";
// ". After a list where every entry is recognised, the last persistent message has empty type and
// text, which is shown as a lone "|".
TEST(InstanceDispatch, ColourListNamesTheEntriesThatColourNothing) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        const auto shown = [&] {
            std::string text = "-";
            for (const auto& m : instance.messages())
                if (m.persistent) text = m.type + "|" + m.text;
            return text;
        };
        out += shown() + "\n";
        instance.setString("countryColours", "Afrika:rot, Atlantis: blau; Frankreich: purpur, Amerika: hellgrün");
        out += shown() + "\n";
        instance.setString("countryColours", "Afrika:rot, Europa: dunkelgelb");
        out += shown();
    });
    EXPECT_EQ(o.out, "-\nOfxMessageWarning|Eigene Farben je Land: nicht erkannt: Atlantis: blau; Frankreich: purpur\n|");
}

TEST(InstanceDispatch, ColourListWarningStaysShortAndShowsControlsAsCodes) {
    // A hostile entry first (a terminal title and clear-screen sequence), a long one, then
    // thousands that colour nothing and a country at the end.
    std::string list = "Fooland\x1b]0;X\x07\x1b[2J:rot, " + std::string(300, 'A') + ":rot";
    // Ten thousand entries that colour nothing check that the warning stays short however long the
    // list gets.
    for (int i = 0; i < 10000; ++i) list += ", Nirgendland" + std::to_string(i) + ":rot";
    list += ", Frankreich:rot";
    const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
        instance.setString("countryColours", list);
        for (const auto& m : instance.messages())
            if (m.persistent) out = m.text;
    });
    // 10,004 entries (the semicolon splits the first): five named, the other 9,999 counted.
    EXPECT_EQ(o.out, "Eigene Farben je Land: nicht erkannt: Fooland\\x1B]0; X\\x07\\x1B[2J:rot; " +
                         std::string(48, 'A') + "…; Nirgendland0:rot; Nirgendland1:rot … und 9999 weitere");
}

TEST(InstanceDispatch, LanguageChangeRunsOnlyTheLanguageHandling) {
    const Outcome o = run(realBundle(), [](ofxhost::Instance& instance, std::string& out) {
        // regionInfo is preset to a marker, so any region handling that rewrote the status would
        // show.
        instance.setString("regionInfo", "unverändert", false);
        instance.setValue("uiLanguage", {2});
        for (const auto& m : instance.messages()) out += m.id + " ";
        out += instance.stringValue("regionInfo", 0);
    });
    // Only the ot_ui_language message is posted, and the status is left as set.
    EXPECT_EQ(o.out, "ot_ui_language unverändert");
}

// A new route file reloads the road map only under source 3. Under source 0 the status stays the
// prompt.
TEST(InstanceDispatch, RouteFileReloadsTheRoadMapOnlyForItsSource) {
    for (double source : {3.0, 0.0}) {
        SCOPED_TRACE(source);
        const Outcome o = run(realBundle(), [&](ofxhost::Instance& instance, std::string& out) {
            instance.setValue("regionSource", {source}, false);
            instance.setString("routeFile", std::string(ORBITERRA_TEST_RESOURCES) + "/maps/world-route/route.otd");
            out = instance.stringValue("regionInfo", 0);
        });
        if (source == 3)
            EXPECT_EQ(o.out, std::string("Online-Straßenkarte: Beispielkorridor HafenCity - Uetersen (generiert)") +
                                 kRoadSuffix);
        else
            EXPECT_EQ(o.out, kPrompt);
    }
}

// Each station text is checked for its error, whether the snapshot is good, and its station count.
// Blank entries and a trailing comma are skipped, leaving two stations. Only the first unknown
// name is reported, even when the list is also over 32 entries. A 2049-character text of blanks is
// refused outright.
TEST(InstanceRoadRoute, StationTextsAndTheirErrors) {
    struct Case {
        const char* stations;
        bool region;
        const char* error;
        int stationCount;
    };
    const std::string many = [] {
        std::string s;
        for (int i = 0; i < 33; ++i) s += "Altona (Beispiel),";
        return s;
    }();
    const std::string manyLastUnknown = [] {
        std::string s;
        for (int i = 0; i < 32; ++i) s += "Altona (Beispiel),";
        return s + "Qqqxz, Zzzq";
    }();
    const std::string tooLong = std::string(2049, ' ');
    const Case cases[] = {
        {"HafenCity (Beispiel), Uetersen (Beispiel)", false, "Zuerst eine Ortskarte laden.", 0},
        {"HafenCity (Beispiel),  , Uetersen (Beispiel),", true, "", 2},
        {"HafenCity (Beispiel), Qqqxz", true, "Station nicht gefunden: Qqqxz", 0},
        {many.c_str(), true, "Maximal 32 Stationen verwenden.", 0},
        {manyLastUnknown.c_str(), true, "Station nicht gefunden: Qqqxz", 0},
        {tooLong.c_str(), true, "Zu viele Stationsnamen.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stations).substr(0, 60));
        const Outcome o = run(probeBundle(), [&](ofxhost::Instance& instance, std::string&) {
            if (c.region) instance.setValue("regionSource", {4});
            instance.setValue("routeMode", {1});
            instance.setValue("routeShow", {1});
            instance.setString("routeStations", c.stations);
            renderFrame(instance, 0);
            renderFrame(instance, 1);
        });
        ASSERT_EQ(o.frames.size(), 2u);
        const Record& f = o.frames[0];
        EXPECT_EQ(f.at("snapshot.error"), c.error);
        EXPECT_EQ(number(f, "snapshot.ok"), std::string(c.error).empty());
        EXPECT_EQ(number(f, "snapshot.stations"), c.stationCount);
        // The same map and text give the very same snapshot, failures included.
        EXPECT_EQ(f.at("snapshot.address"), o.frames[1].at("snapshot.address"));
        // A good route names its first and last stations, runs in road mode with geometry, and its
        // HUD starts at the first station.
        if (std::string(c.error).empty()) {
            EXPECT_EQ(f.at("snapshot.firstName"), "HafenCity (Beispiel)");
            EXPECT_EQ(f.at("snapshot.lastName"), "Uetersen (Beispiel)");
            EXPECT_EQ(number(f, "route.roadMode"), 1);
            EXPECT_EQ(number(f, "route.geometry"), 1);
            EXPECT_EQ(f.at("hud.from"), "HafenCity (Beispiel)");
        }
    }
}

// The snapshot is good before and after a reload. Mode 0 and a hidden route have none, while mode
// 2 without an imported route has one that is not good.
TEST(InstanceRoadRoute, ReloadStartsAfreshAndOtherModesHaveNoSnapshot) {
    const Outcome o = run(probeBundle(), [](ofxhost::Instance& instance, std::string&) {
        instance.setValue("regionSource", {4});
        instance.setValue("routeShow", {1});
        instance.setString("routeStations", "HafenCity (Beispiel), Pinneberg (Beispiel)");
        instance.setValue("routeMode", {1});
        renderFrame(instance, 0);
        instance.pressButton("regionReload");
        renderFrame(instance, 0);
        instance.setValue("routeMode", {0});
        renderFrame(instance, 0);
        instance.setValue("routeMode", {2});
        renderFrame(instance, 0);
        instance.setValue("routeShow", {0});
        renderFrame(instance, 0);
    });
    ASSERT_EQ(o.frames.size(), 5u);
    EXPECT_EQ(number(o.frames[0], "snapshot.ok"), 1);
    EXPECT_EQ(number(o.frames[1], "snapshot.ok"), 1);
    EXPECT_EQ(number(o.frames[2], "snapshot"), 0);
    // An online route without an imported one: a snapshot that is not good.
    EXPECT_EQ(number(o.frames[3], "snapshot"), 1);
    EXPECT_EQ(number(o.frames[3], "snapshot.ok"), 0);
    EXPECT_EQ(number(o.frames[3], "studio"), 1);
    EXPECT_EQ(number(o.frames[4], "snapshot"), 0);
}

// With routeFollow on, the camera is centred on the current route point: progress 0 is HafenCity
// and 1 is Uetersen.
TEST(InstanceRoadRoute, FollowingTheRouteCentresTheCamera) {
    const Outcome o = run(probeBundle(), [](ofxhost::Instance& instance, std::string&) {
        instance.setValue("regionSource", {4});
        instance.setValue("routeShow", {1});
        instance.setString("routeStations", "HafenCity (Beispiel), Uetersen (Beispiel)");
        instance.setValue("routeMode", {1});
        instance.setValue("routeFollow", {1});
        instance.setValue("routeProgress", {0});
        instance.setValue("routeEasing", {0});
        instance.setValue("routeCustomCurve", {0});
        instance.setValue("routeHud", {1});
        instance.setValue("routePanel", {1});
        renderFrame(instance, 0);
        instance.setValue("routePanel", {0});
        instance.setValue("routeProgress", {1});
        renderFrame(instance, 0);
    });
    ASSERT_EQ(o.frames.size(), 2u);
    // HafenCity lies near 10.0 E, 53.54 N; Uetersen near 9.67 E, 53.69 N.
    EXPECT_NEAR(number(o.frames[0], "view.lon"), 10.0, 0.1);
    EXPECT_NEAR(number(o.frames[0], "view.lat"), 53.54, 0.05);
    // The shown panel shifts the view by 0.08. Once it is hidden, the offset returns to 0.
    EXPECT_NEAR(number(o.frames[0], "view.offsetX"), 0.08, 1e-12);
    EXPECT_NEAR(number(o.frames[1], "view.lon"), 9.67, 0.1);
    EXPECT_NEAR(number(o.frames[1], "view.lat"), 53.69, 0.05);
    EXPECT_EQ(number(o.frames[1], "view.offsetX"), 0);
}

}  // namespace

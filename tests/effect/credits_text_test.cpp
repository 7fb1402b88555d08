// The credits line names the sources of what the frame shows: the import's data services for
// imported packages, and a package's own line for the samples this system generated itself.
#include "instance/frame_overlays.hpp"

#include <gtest/gtest.h>

#include <ot/dataset.hpp>

#include <string>

namespace {

// The package's own credits line, as generated samples carry it; it is the whole expected text
// wherever only generated sources show, and is also what creditsOf must return for the tagged line
// below.
const char kOwn[] = "Beispieldaten, erzeugt von Orbiterra";

TEST(CreditsLine, NamesImportedSourcesOrThePackagesOwnLine) {
    const std::string osm = "© OpenStreetMap-Mitwirkende · ";
    const std::string tiles = "OpenFreeMap · © OpenMapTiles · © OpenStreetMap · ";
    const std::string c = "www.openstreetmap.org/copyright";
    const std::string f = "www.openstreetmap.org/fixthemap";
    // Each case reads as: the line asked for, then CreditSources as the cases fill it (region
    // shown, tile map, the map's own line, the route's own line), then the exact text. Own lines
    // come first, then the imported map's sources, with the route service and the fix-the-map link
    // only when the route itself is imported; two equal own lines appear once, as in the generated
    // route on its generated road map.
    const struct {
        const char* what;
        frame::Credits line;
        frame::CreditSources sources;
        std::string text;
    } cases[] = {
        {"imported place package", frame::Credits::RegionalMap, {true, false, "", ""}, osm + c},
        {"imported tile map", frame::Credits::RegionalMap, {true, true, "", ""}, tiles + c},
        {"imported route without region", frame::Credits::Route, {false, false, "", ""}, osm + "Route: OSRM · " + c + " · " + f},
        {"imported route on a tile map", frame::Credits::Route, {true, true, "", ""}, tiles + "Route: OSRM · " + c + " · " + f},
        {"generated sample", frame::Credits::RegionalMap, {true, false, kOwn, ""}, kOwn},
        {"generated route on its generated road map", frame::Credits::Route, {true, true, kOwn, kOwn}, kOwn},
        {"generated route alone", frame::Credits::Route, {false, false, "", kOwn}, kOwn},
        {"generated route over an imported map", frame::Credits::Route, {true, false, "", kOwn},
         std::string(kOwn) + " · " + osm + c},
        {"imported route over a generated map", frame::Credits::Route, {true, true, kOwn, ""},
         std::string(kOwn) + " · " + osm + "Route: OSRM · " + c + " · " + f},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(frame::creditsText(test.line, test.sources), test.text);
    }
}

// Only a line with the credits tag and a non-empty, single-line remainder is read; another tag, a
// bare tag, an embedded newline or a 161-character text all give the empty string.
TEST(CreditsLine, ReadsOnlyATaggedPrintableLine) {
    EXPECT_EQ(ot::creditsOf("ot-credits:Beispieldaten, erzeugt von Orbiterra"), kOwn);
    EXPECT_EQ(ot::creditsOf(""), "");
    EXPECT_EQ(ot::creditsOf("ot-height-m:12.0"), "");
    EXPECT_EQ(ot::creditsOf("ot-credits:"), "");
    EXPECT_EQ(ot::creditsOf("ot-credits:zwei\nZeilen"), "");
    EXPECT_EQ(ot::creditsOf(("ot-credits:" + std::string(161, 'x')).c_str()), "");
}

}  // namespace

/*
 * Exercises ot::ImportedRoute together with the route package writers. writeRoutePackage, or
 * routeFileBytes and stationFileBytes, produce the two OTD images. These reach a route through one
 * of three calls: load, given a route.otd path whose sibling stations.otd is read too;
 * loadSnapshot, given the two images directly; or loadPacked, given the hex text snapshot that a
 * successful load stores. Damage cases patch single fields of freshly written images and pin both
 * the exact German message each check reports and the order in which the checks run. Further tests
 * cover station-name UTF-8 rules, station matching along the line, the snapshot size cap, the
 * state left after failures, and fitView framing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ot/imported_route.hpp"
#include "ot/otd_writer.hpp"
#include "ot/route_writer.hpp"
#include "route_test_support.hpp"
#include "temp_folder.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

using ot::test::kMetresPerDegree;

// Field offsets inside the file images the writer makes.
constexpr size_t kRecord = 40;
// Each offset counts from the first record at byte 40. A route image holds one record, so these
// address the route record, or the first station in a station image.
constexpr size_t kRecordLabelLon = kRecord + 56;
constexpr size_t kRecordMinLon = kRecord + 64;
constexpr size_t kRecordRingCount = kRecord + 36;
// The route record's one ring entry sits 96 bytes past the record start. The ring cases patch its
// first u32 as the point count, the u32 at +8 as the flags and the u32 at +12 as the part.
constexpr size_t kRouteRing = kRecord + 96;
// The varint-coded geometry follows the 16-byte ring entry, so its first bytes encode the first
// longitude.
constexpr size_t kRouteGeometry = kRouteRing + 16;

// Stations sit on the first, third and last point, so both ends match the line and the middle
// station falls on a vertex.
const std::vector<ot::Point> kLine = {{9.99, 53.54}, {9.995, 53.545}, {10.0, 53.55}, {10.01, 53.55}};
const std::vector<ot::RouteStation> kStations = {{"Hafen", kLine[0]}, {"Markt", kLine[2]}, {"Ziel", kLine[3]}};

// Both writers copy four raw bytes in host byte order with no bounds check, so offset + 4 must
// stay inside the image.
void putFloat(Bytes* bytes, size_t offset, float value) { std::memcpy(bytes->data() + offset, &value, 4); }
void putU32(Bytes* bytes, size_t offset, uint32_t value) { std::memcpy(bytes->data() + offset, &value, 4); }
// Reads four raw bytes in host order; the caller keeps offset + 4 inside the image.
uint32_t getU32(const Bytes& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
// The string table is the last block of an image, so it starts at the image size minus the byte
// count stored at kStringBytesOffset.
size_t stringsAt(const Bytes& bytes) { return bytes.size() - getU32(bytes, ot::otd::kStringBytesOffset); }

// Expects the pair to be refused with ok left false, and returns the message so each caller can
// compare it exactly. A fresh ImportedRoute each time keeps an earlier success from masking the
// result.
std::string routeError(const Bytes& route, const Bytes& stations) {
    ot::ImportedRoute loaded;
    std::string err;
    EXPECT_FALSE(loaded.loadSnapshot(route, stations, &err));
    EXPECT_FALSE(loaded.ok);
    return err;
}

// A package written to disk must load from its folder and produce an OTR1 text snapshot. It must
// then reload from that snapshot, and from an upper-case copy of it, with identical results.
TEST(RoutePackage, FolderAndSnapshotRoundTrip) {
    ot::test::TempFolder folder;
    std::string err;
    ASSERT_TRUE(ot::writeRoutePackage(folder.path(), kLine, kStations, &err)) << err;

    ot::ImportedRoute route;
    // Seeding err shows that a successful load empties it rather than leaving an old message
    // behind.
    err = "stale";
    ASSERT_TRUE(route.load(folder.file("route.otd"), &err)) << err;
    EXPECT_TRUE(err.empty());
    EXPECT_TRUE(route.ok);
    ASSERT_EQ(route.points.size(), kLine.size());
    EXPECT_NEAR(route.points[1].lon, 9.995, 1e-12);
    EXPECT_EQ(route.names, (std::vector<std::string>{"Hafen", "Markt", "Ziel"}));
    EXPECT_EQ(route.startName, "Hafen");
    EXPECT_EQ(route.endName, "Ziel");
    EXPECT_EQ(route.stations.size(), 3u);
    EXPECT_EQ(route.source, "OSRM");
    // load stores the canonical form of the route file path, not the path as given.
    EXPECT_EQ(route.packagePath, std::filesystem::canonical(folder.file("route.otd")).string());
    EXPECT_TRUE(route.error.empty());
    EXPECT_GT(route.lengthMetres, 1000.0);
    EXPECT_LT(route.lengthMetres, 2000.0);

    const Bytes routeBytes = ot::routeFileBytes(kLine);
    const Bytes stationBytes = ot::stationFileBytes(kStations);
    // The snapshot is a 23-character header (magic plus two 8-digit hex sizes), then every byte of
    // both images as two hex digits. A 200-byte route and a 150-byte station image would give 23 +
    // 700 = 723 characters.
    ASSERT_EQ(route.snapshot.size(), 23 + 2 * (routeBytes.size() + stationBytes.size()));
    char sizes[32];
    std::snprintf(sizes, sizeof sizes, "OTR1:%08zx:%08zx:", routeBytes.size(), stationBytes.size());
    EXPECT_EQ(route.snapshot.substr(0, 23), sizes);
    // Hex digits are written in lower case only.
    EXPECT_EQ(route.snapshot.find_first_of("ABCDEF"), std::string::npos);

    ot::ImportedRoute packed;
    // loadPacked rebuilds the route from the text alone and re-derives an identical snapshot,
    // names and length.
    ASSERT_TRUE(packed.loadPacked(route.snapshot, &err)) << err;
    EXPECT_EQ(packed.snapshot, route.snapshot);
    EXPECT_EQ(packed.names, route.names);
    EXPECT_EQ(packed.lengthMetres, route.lengthMetres);
    // A route from a snapshot has no file behind it, so packagePath stays empty.
    EXPECT_TRUE(packed.packagePath.empty());

    // Upper-case hex must load as well, and the snapshot stored afterwards is the lower-case form
    // again.
    std::string upper = route.snapshot;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper.replace(0, 5, "OTR1:");
    ot::ImportedRoute fromUpper;
    ASSERT_TRUE(fromUpper.loadPacked(upper, &err)) << err;
    EXPECT_EQ(fromUpper.snapshot, route.snapshot);
}

// Each case damages one field of a valid route or station image and expects one exact message,
// which keeps every check paired with its message.
TEST(RoutePackage, EachDamageHasItsMessage) {
    // Pristine images; every case works on its own copies of these.
    const Bytes route = ot::routeFileBytes(kLine);
    const Bytes stations = ot::stationFileBytes(kStations);
    struct Case {
        const char* what;
        // The callback receives both copies and may change either one or replace it entirely.
        std::function<void(Bytes* route, Bytes* stations)> damage;
        const char* message;
    };
    // A route under 40 bytes fails the size check before anything else. A wrong magic byte,
    // version or quantisation, or one extra trailing byte, all share the format message. The
    // station-count cases bracket the accepted range of 2 to 32 by rejecting 1 and 33.
    const Case cases[] = {
        {"route below 40 bytes", [](Bytes* r, Bytes*) { r->resize(39); },
         "Routendatei ist unvollstaendig oder groesser als 64 MiB."},
        {"magic", [](Bytes* r, Bytes*) { (*r)[0] = 'X'; }, "Ungueltiges OTD-Routenformat."},
        {"version", [](Bytes* r, Bytes*) { putU32(r, ot::otd::kVersionOffset, 2); }, "Ungueltiges OTD-Routenformat."},
        {"quantisation", [](Bytes* r, Bytes*) { putU32(r, ot::otd::kQuantizationOffset, 100); },
         "Ungueltiges OTD-Routenformat."},
        {"size", [](Bytes* r, Bytes*) { r->push_back(0); }, "Ungueltiges OTD-Routenformat."},
        {"one station", [](Bytes*, Bytes* s) { *s = ot::stationFileBytes({kStations[0]}); },
         "stations.otd muss 2 bis 32 reine Punkt-Stationen enthalten."},
        {"33 stations",
         [](Bytes*, Bytes* s) { *s = ot::stationFileBytes(std::vector<ot::RouteStation>(33, kStations[0])); },
         "stations.otd muss 2 bis 32 reine Punkt-Stationen enthalten."},
        {"station with a ring",
         [](Bytes*, Bytes* s) {
             // Builds two items that each carry an open two-point ring. The count of 2 is valid,
             // so only the rings break the rule that stations are pure points.
             ot::OtdWriter writer;
             for (int i = 0; i < 2; ++i) {
                 ot::OtdItem item;
                 item.name = "A";
                 item.minZoom = item.maxZoom = 0;
                 item.rings.push_back({{{1, 1}, {2, 2}}, ot::kRingOpen, 0});
                 writer.add(item);
             }
             *s = writer.bytes();
         },
         "stations.otd muss 2 bis 32 reine Punkt-Stationen enthalten."},
        {"route of one point", [](Bytes* r, Bytes*) { *r = ot::routeFileBytes({kLine[0]}); },
         "route.otd muss genau einen Linienzug mit 2 bis 1000000 Punkten enthalten."},
        {"string table starts with text", [](Bytes* r, Bytes*) { (*r)[stringsAt(*r)] = 'x'; },
         "Ungueltiger Stringbereich im Routenpaket."},
        {"file ends in text", [](Bytes* r, Bytes*) { r->back() = 'x'; }, "Ungueltiger Stringbereich im Routenpaket."},
        {"label not finite", [](Bytes* r, Bytes*) { putFloat(r, kRecordLabelLon, NAN); },
         "Ungueltige Koordinaten oder Ringverweise im Routenpaket."},
        {"label beyond 180", [](Bytes* r, Bytes*) { putFloat(r, kRecordLabelLon, 180.5f); },
         "Ungueltige Koordinaten oder Ringverweise im Routenpaket."},
        {"box turned round", [](Bytes* r, Bytes*) { putFloat(r, kRecordMinLon, 11.0f); },
         "Ungueltige Koordinaten oder Ringverweise im Routenpaket."},
        {"zoom not finite", [](Bytes* r, Bytes*) { putFloat(r, kRecord + 88, INFINITY); },
         "Ungueltige Koordinaten oder Ringverweise im Routenpaket."},
        {"ring reference", [](Bytes* r, Bytes*) { putU32(r, kRecordRingCount, 2); },
         "Ungueltige Koordinaten oder Ringverweise im Routenpaket."},
        {"station with a ring reference", [](Bytes*, Bytes* s) { putU32(s, kRecordRingCount, 1); },
         "Ungueltige Koordinaten oder Ringverweise im Routenpaket."},
        {"text offset", [](Bytes* r, Bytes*) { putU32(r, kRecord + 28, getU32(*r, ot::otd::kStringBytesOffset)); },
         "Ungueltiger Textverweis im Routenpaket."},
        {"station box", [](Bytes*, Bytes* s) { putFloat(s, kRecordMinLon, 9.0f); },
         "Stationsgeometrie muss den tatsaechlichen eingerasteten Punkt beschreiben."},
        {"closed ring", [](Bytes* r, Bytes*) { putU32(r, kRouteRing + 8, 0); },
         "Routengeometrie muss ein einzelner offener Linienzug sein."},
        {"ring part", [](Bytes* r, Bytes*) { putU32(r, kRouteRing + 12, 1); },
         "Routengeometrie muss ein einzelner offener Linienzug sein."},
        {"ring point count", [](Bytes* r, Bytes*) { putU32(r, kRouteRing, 3); },
         "Routengeometrie muss ein einzelner offener Linienzug sein."},
        {"varint past the block", [](Bytes* r, Bytes*) { (*r)[stringsAt(*r) - 1] |= 0x80; },
         "Beschaedigte oder unvollstaendige Routengeometrie."},
        {"six-byte varint",
         [](Bytes* r, Bytes*) {
             // The first longitude of 9.99 degrees takes four bytes; a fifth byte above 15 breaks the rule.
             for (size_t i = 0; i < 4; ++i) (*r)[kRouteGeometry + i] |= 0x80;
             (*r)[kRouteGeometry + 4] = 0x10;
         },
         "Beschaedigte oder unvollstaendige Routengeometrie."},
        {"point off the earth",
         [](Bytes* r, Bytes*) {
             *r = ot::routeFileBytes({{179.5, 0}, {180.5, 0}});
             putFloat(r, kRecord + 72, 180.0f);  // the box itself stays on the earth
         },
         "Routengeometrie liegt ausserhalb gueltiger Erdkoordinaten."},
        {"bytes left in the geometry",
         [](Bytes* r, Bytes*) {
             // Inserting one zero byte where the string table starts, and raising the geometry
             // byte count by one, keeps the table at the same distance from the end. It also gives
             // the geometry block a byte its decoder never consumes.
             r->insert(r->begin() + static_cast<std::ptrdiff_t>(stringsAt(*r)), 0);
             putU32(r, ot::otd::kGeometryBytesOffset, getU32(*r, ot::otd::kGeometryBytesOffset) + 1);
         },
         "Unerwartete Restdaten in der Routengeometrie."},
        {"stations not at the ends",
         [](Bytes*, Bytes* s) { *s = ot::stationFileBytes({kStations[1], kStations[2]}); },
         "Stationen passen nicht in Reihenfolge zu den Endpunkten und dem gelieferten Strassenverlauf."},
        {"inner station off the route",
         [](Bytes*, Bytes* s) { *s = ot::stationFileBytes({kStations[0], {"Fern", {9.99, 53.56}}, kStations[2]}); },
         "Stationen passen nicht in Reihenfolge zu den Endpunkten und dem gelieferten Strassenverlauf."},
        {"inner stations in reverse order",
         [](Bytes*, Bytes* s) {
             *s = ot::stationFileBytes({kStations[0], {"B", kLine[2]}, {"A", kLine[1]}, kStations[2]});
         },
         "Stationen passen nicht in Reihenfolge zu den Endpunkten und dem gelieferten Strassenverlauf."},
    };
    // Other single-field cases: a NaN or 180.5 label longitude; a minimum longitude of 11, above
    // the line's maximum of 10.01; a ring count of 2 where one ring exists; a text offset equal to
    // the string-table size, so past its end; a station box that no longer describes the snapped
    // point; and a high bit on the last geometry byte, so a varint runs on into the string table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies per case keep damages from accumulating.
        Bytes r = route;
        Bytes s = stations;
        c.damage(&r, &s);
        // The last station cases pin the order rules: the end stations must coincide with the
        // line's ends, an inner station must lie on the line, and inner stations must follow the
        // line's direction.
        EXPECT_EQ(routeError(r, s), c.message);
    }
    // The route image is checked first.
    EXPECT_EQ(routeError(stations, route), "route.otd muss genau einen Linienzug mit 2 bis 1000000 Punkten enthalten.");
}

// A failed loadSnapshot on an already loaded route keeps its ok flag and snapshot. The second pair
// fails only because its first station, at kLine[2], is not at the line's start.
TEST(RoutePackage, FailedSnapshotLeavesTheRouteAsItWas) {
    ot::ImportedRoute route;
    std::string err;
    ASSERT_TRUE(route.loadSnapshot(ot::routeFileBytes(kLine), ot::stationFileBytes(kStations), &err)) << err;
    const std::string before = route.snapshot;
    EXPECT_FALSE(route.loadSnapshot(ot::routeFileBytes(kLine), ot::stationFileBytes({kStations[1], kStations[2]}), &err));
    EXPECT_TRUE(route.ok);
    EXPECT_EQ(route.snapshot, before);
}

// Names are tested on an inner station at kLine[1], so only the name decides. Well-formed UTF-8 of
// 1 to 2048 bytes passes. Blank text, tab and DEL, overlong and surrogate forms, code points above
// U+10FFFF, truncated sequences and 2049 bytes all get one message.
TEST(RoutePackage, StationNames) {
    const Bytes route = ot::routeFileBytes(kLine);
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"Hafen", true},
        {"\xC3\xA4", true},                 // one non-ASCII character
        {"\xF0\x9F\x9A\x8C Bus", true},     // four-byte character
        {std::string(2048, 'a'), true},
        {"   ", false},
        {"a\tb", false},
        {"a\x7F", false},
        {"\xC0\x80", false},                // overlong NUL
        {"\xE0\x80\xAF", false},            // overlong three-byte form
        {"\xED\xA0\x80", false},            // surrogate
        {"\xF4\x90\x80\x80", false},        // above U+10FFFF
        {"\xC3", false},                    // cut off
        {std::string(2049, 'a'), false},
    };
    for (const Case& c : cases) {
        // Long names are traced by their byte count so failure output stays readable.
        SCOPED_TRACE(c.name.size() > 20 ? std::to_string(c.name.size()) + " bytes" : c.name);
        ot::ImportedRoute loaded;
        std::string err;
        const bool ok = loaded.loadSnapshot(route, ot::stationFileBytes({kStations[0], {c.name, kLine[1]}, kStations[2]}),
                                            &err);
        EXPECT_EQ(ok, c.accepted) << err;
        if (!c.accepted) {
            EXPECT_EQ(err, "Stationsnamen muessen gueltiges UTF-8 mit 1 bis 2048 Bytes sein.");
        }
    }
    // An empty name fails the same way.
    ot::ImportedRoute loaded;
    std::string err;
    // Here the nameless station is the end station at kLine[3], so the two-station set is
    // otherwise valid.
    EXPECT_FALSE(loaded.loadSnapshot(route, ot::stationFileBytes({kStations[0], {"", kLine[3]}}), &err));
    EXPECT_EQ(err, "Stationsnamen muessen gueltiges UTF-8 mit 1 bis 2048 Bytes sein.");
}

TEST(RoutePackage, EndStationsWithinFiveMetres) {
    const std::vector<ot::Point> line = {{0, 0}, {0.01, 0}};
    for (double metres : {4.9, 5.1}) {
        SCOPED_TRACE(metres);
        const Bytes stations = ot::stationFileBytes({{"A", {0, metres / kMetresPerDegree}}, {"B", line[1]}});
        ot::ImportedRoute loaded;
        // The overload without an error pointer is used because only the boolean matters here.
        EXPECT_EQ(loaded.loadSnapshot(ot::routeFileBytes(line), stations), metres < 5.0);
    }
}

// The line passes (0.01, 0) on its first segment and again on its last. M must match the first
// pass: matching the second would put it after N, which lies on the third segment, and break the
// order check.
TEST(RoutePackage, MiddleStationMatchesItsFirstPass) {
    // East, north, back west over x = 0.01 and south through (0.01, 0) a second time.
    const std::vector<ot::Point> line = {{0, 0}, {0.02, 0}, {0.02, 0.01}, {0.01, 0.01}, {0.01, -0.01}};
    const Bytes stations = ot::stationFileBytes(
        {{"A", line[0]}, {"M", {0.01, 0}}, {"N", {0.015, 0.01}}, {"Z", line[4]}});
    ot::ImportedRoute loaded;
    std::string err;
    EXPECT_TRUE(loaded.loadSnapshot(ot::routeFileBytes(line), stations, &err)) << err;
}

// loadPacked checks the text framing before the images. The magic, the colons, the 4 MiB text cap,
// consistent sizes and valid hex digits each have a message. After any failure a fresh route stays
// at its defaults, source OSRM included.
TEST(RoutePackage, SnapshotTextFraming) {
    ot::ImportedRoute sound;
    ASSERT_TRUE(sound.loadSnapshot(ot::routeFileBytes(kLine), ot::stationFileBytes(kStations)));
    const std::string text = sound.snapshot;
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    std::string badHex = text;
    // Index 40 lies in the hex payload after the 23-character header.
    badHex[40] = 'g';
    std::string badSize = text;
    // Index 7 falls inside the first size field, which spans indices 5 to 12.
    badSize[7] = 'x';
    // 'too long' has 23 + 4194282 = 4194305 characters, one over 4 MiB, and fails as framing.
    // '001ffffa' plus '0000000b' is 2097157 bytes, whose text would need 4194337 characters.
    // 0x04000001 is one byte above 64 MiB. With both sizes zero the framing is consistent, and the
    // empty route image fails the size check instead.
    const Case cases[] = {
        {"empty", "", "Ungueltiger oder zu grosser portabler Routen-Snapshot."},
        {"other magic", "OTR2" + text.substr(4), "Ungueltiger oder zu grosser portabler Routen-Snapshot."},
        {"colon missing", text.substr(0, 13) + ";" + text.substr(14),
         "Ungueltiger oder zu grosser portabler Routen-Snapshot."},
        {"too long", "OTR1:00000000:00000000:" + std::string(4194304 - 22, '0'),
         "Ungueltiger oder zu grosser portabler Routen-Snapshot."},
        {"size digit", badSize, "Widerspruechliche Laengen im portablen Routen-Snapshot."},
        {"one character more", text + "0", "Widerspruechliche Laengen im portablen Routen-Snapshot."},
        {"one character less", text.substr(0, text.size() - 1), "Widerspruechliche Laengen im portablen Routen-Snapshot."},
        {"sizes above the limit", "OTR1:001ffffa:0000000b:", "Widerspruechliche Laengen im portablen Routen-Snapshot."},
        {"size above 64 MiB", "OTR1:04000001:00000000:", "Widerspruechliche Laengen im portablen Routen-Snapshot."},
        {"hex digit", badHex, "Ungueltige Hexdaten im portablen Routen-Snapshot."},
        {"both sizes zero", "OTR1:00000000:00000000:", "Routendatei ist unvollstaendig oder groesser als 64 MiB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ot::ImportedRoute route;
        std::string err;
        EXPECT_FALSE(route.loadPacked(c.text, &err));
        EXPECT_EQ(err, c.message);
        EXPECT_FALSE(route.ok);
        EXPECT_TRUE(route.points.empty());
        EXPECT_TRUE(route.snapshot.empty());
        EXPECT_EQ(route.source, "OSRM");
    }
}

// load insists on the exact name route.otd and needs stations.otd beside it. Through a link, it
// resolves the real file before looking for the stations.
TEST(RoutePackage, FolderRules) {
    ot::test::TempFolder folder;
    ASSERT_TRUE(ot::writeRoutePackage(folder.path(), kLine, kStations));
    std::string err;
    ot::ImportedRoute route;

    // A copy whose name differs only in case is refused on its name alone, though its content is
    // valid.
    std::filesystem::copy_file(folder.file("route.otd"), folder.file("Route.otd"));
    EXPECT_FALSE(route.load(folder.file("Route.otd"), &err));
    EXPECT_EQ(err, "Bitte route.otd als Routenpaket auswaehlen.");

    std::filesystem::create_directory(folder.file("empty"));
    // A missing route.otd gets the general message, distinct from the one that names a missing
    // stations.otd.
    EXPECT_FALSE(route.load(folder.file("empty/route.otd"), &err));
    EXPECT_EQ(err, "Routenpaket konnte nicht vollstaendig geladen werden.");

    std::filesystem::create_directory(folder.file("lonely"));
    std::filesystem::copy_file(folder.file("route.otd"), folder.file("lonely/route.otd"));
    EXPECT_FALSE(route.load(folder.file("lonely/route.otd"), &err));
    EXPECT_EQ(err, "Routendatei fehlt, ist unvollstaendig oder groesser als 64 MiB: stations.otd");

    // Through a link, stations.otd comes from the folder of the link's target.
    std::filesystem::create_directory(folder.file("linked"));
    std::filesystem::create_symlink(folder.file("route.otd"), folder.file("linked/route.otd"));
    ASSERT_TRUE(route.load(folder.file("linked/route.otd"), &err)) << err;
    EXPECT_EQ(route.names.size(), 3u);

    // A failed load leaves the default route.
    route.source = "anders";
    EXPECT_FALSE(route.load(folder.file("lonely/route.otd"), &err));
    EXPECT_FALSE(route.ok);
    EXPECT_TRUE(route.points.empty());
    EXPECT_EQ(route.source, "OSRM");
}

TEST(RoutePackage, PairTooLargeForTheSnapshot) {
    // 686,000 points of three bytes each and 32 stations with long names: each file fits, the pair does not.
    std::vector<ot::Point> line;
    constexpr size_t kPoints = 686000;
    line.reserve(kPoints);
    // Points step 0.0001 degrees east along the equator.
    for (size_t i = 0; i < kPoints; ++i) line.push_back({i * 0.0001, 0.0});
    std::vector<ot::RouteStation> stations;
    for (size_t i = 0; i < 32; ++i)
        stations.push_back({std::string(1300, static_cast<char>('a' + i % 26)) + std::to_string(i), line[i * (kPoints - 1) / 31]});
    const Bytes routeBytes = ot::routeFileBytes(line);
    const Bytes stationBytes = ot::stationFileBytes(stations);
    // These asserts establish the premise: the route image alone is within kRouteSnapshotMaxBytes
    // while the pair exceeds it.
    ASSERT_LE(routeBytes.size(), ot::kRouteSnapshotMaxBytes);
    ASSERT_GT(routeBytes.size() + stationBytes.size(), ot::kRouteSnapshotMaxBytes);

    ot::test::TempFolder folder;
    folder.write("route.otd", routeBytes);
    folder.write("stations.otd", stationBytes);
    ot::ImportedRoute route;
    std::string err;
    // Both files are valid, so the refusal can only come from their combined size.
    EXPECT_FALSE(route.load(folder.file("route.otd"), &err));
    EXPECT_EQ(err, "Route ist fuer den portablen Projekt-Snapshot zu gross (maximal 4 MiB kodiert).");

    // One file alone above the limit is refused before it is read.
    Bytes big = routeBytes;
    // Zero padding past the limit leaves an image that would not parse, yet the size message is
    // the one reported.
    big.resize(ot::kRouteSnapshotMaxBytes + 1);
    folder.write("route.otd", big);
    EXPECT_FALSE(route.load(folder.file("route.otd"), &err));
    EXPECT_EQ(err, "Route ist fuer den portablen Projekt-Snapshot zu gross (maximal 4 MiB kodiert).");
}

// fitView chooses the longitude span that leaves out the widest gap between points. A route across
// the antimeridian is therefore framed by its 2-degree span centred on ±180, not by 358 degrees.
// fitView also sets Mercator and clears rotation and tilt.
TEST(RoutePackage, FitViewLeavesOutTheWidestGap) {
    ot::ImportedRoute route;
    ASSERT_TRUE(route.loadSnapshot(ot::routeFileBytes({{179, 10}, {-179, 10}}),
                                   ot::stationFileBytes({{"W", {179, 10}}, {"O", {-179, 10}}})));
    ot::View view;
    view.width = 1920;
    view.height = 1080;
    view.rotation = 30;
    view.tiltX = 0.5;
    route.fitView(&view, 0.0);
    EXPECT_EQ(view.projection, ot::kProjectionMercator);
    EXPECT_NEAR(std::fabs(view.lon), 180.0, 1e-9);
    EXPECT_NEAR(view.lat, 10.0, 1e-9);
    EXPECT_NEAR(view.scale, 180.0, 1e-9);  // a span of 2 degrees fills the width
    EXPECT_EQ(view.rotation, 0.0);
    EXPECT_EQ(view.tiltX, 0.0);

    ot::ImportedRoute hamburg;
    ASSERT_TRUE(hamburg.loadSnapshot(ot::routeFileBytes(kLine), ot::stationFileBytes(kStations)));
    // A margin of 0.12 lets the route fill 1 - 2 * 0.12 = 0.76 of the view. The scale is the
    // smaller of two bounds: the width bound 0.76 * 360 / 0.02 = 13680, and a height bound of
    // about 9,100 from the Mercator y span and the 1080/1920 aspect, so height decides.
    hamburg.fitView(&view, 0.12);
    EXPECT_NEAR(view.lon, 10.0, 1e-9);
    const double f = 1.0 - 2.0 * 0.12;
    const double rad = M_PI / 180.0;
    // The y span is the difference of ln(tan(45° + lat/2)) at 53.55 and 53.54, converted back to
    // degrees.
    const double ySpan = (std::log(std::tan((45.0 + 53.55 / 2) * rad)) - std::log(std::tan((45.0 + 53.54 / 2) * rad))) / rad;
    EXPECT_NEAR(view.scale, std::min(f * 360.0 / 0.02, f * 1080.0 / 1920.0 * 360.0 / ySpan), 1e-6);
    // NaN margin counts as 0.12, a negative one as none.
    ot::View nanMargin = view;
    hamburg.fitView(&nanMargin, NAN);
    EXPECT_DOUBLE_EQ(nanMargin.scale, view.scale);
    hamburg.fitView(&view, -1.0);
    EXPECT_NEAR(view.scale, std::min(360.0 / 0.02, 1080.0 / 1920.0 * 360.0 / ySpan), 1e-6);

    // Nothing happens without a usable view or route.
    ot::View empty;
    // A default View has nothing to fit, so its scale stays at 1.0.
    hamburg.fitView(&empty, 0.1);
    EXPECT_EQ(empty.scale, 1.0);
    ot::ImportedRoute none;
    // A route that never loaded leaves the view as it was.
    none.fitView(&view, 0.1);
    EXPECT_EQ(view.projection, ot::kProjectionMercator);
}

}  // namespace

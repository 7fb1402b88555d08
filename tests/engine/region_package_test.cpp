/*
 * Tests RegionalMap::load and fitView on packages written to a temporary folder. The cases cover a
 * round trip of the sound package and damage to fields of the roads file, found through header
 * counts. They also cover package rules on anchor extent, layer bounds and point budgets, special
 * or missing files, and the reset after a failed load. loadMessage ties success to an empty
 * message and to map.loaded. The fit cases compare the scale with the projected box of a probe
 * view at scale 1.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>

#include "ot/projector.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"
#include "gfx_test_support.hpp"
#include "region_fixture.hpp"

namespace {

using ot::OtdItem;
using ot::RegionalMap;
using ot::test::PackageFiles;
using ot::test::TempFolder;
using Bytes = std::vector<uint8_t>;

// Reads four bytes in host order through memcpy, so any offset works without alignment.
uint32_t u32(const Bytes& b, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}
void putFloat(Bytes* b, size_t offset, float v) { std::memcpy(b->data() + offset, &v, 4); }

// Where the parts of a file start.
struct Layout {
  size_t records, rings, geometry, strings;
};
// The parts lie back to back: header, records (count × kRecordSize), rings (count × kRingSize),
// the geometry block whose byte count the header gives, then the strings up to the end.
Layout layoutOf(const Bytes& b) {
  Layout l{};
  l.records = ot::otd::kHeaderSize;
  l.rings = l.records + ot::otd::kRecordSize * u32(b, ot::otd::kRecordCountOffset);
  l.geometry = l.rings + ot::otd::kRingSize * u32(b, ot::otd::kRingCountOffset);
  l.strings = l.geometry + u32(b, ot::otd::kGeometryBytesOffset);
  return l;
}
size_t recordField(const Bytes& b, size_t record, size_t field) {
  return layoutOf(b).records + ot::otd::kRecordSize * record + field;
}
size_t ringField(const Bytes& b, size_t ring, size_t field) { return layoutOf(b).rings + ot::otd::kRingSize * ring + field; }

// Loads the package; returns the message ("" on success).
std::string loadMessage(const PackageFiles& files, bool tileMap = false, RegionalMap* out = nullptr) {
  TempFolder folder;
  files.writeTo(folder);
  RegionalMap map;
  std::string err = "stale";
  const bool ok = map.load(folder.path(), &err, tileMap);
  EXPECT_EQ(ok, err.empty()) << err;
  EXPECT_EQ(map.loaded, ok);
  if (out) *out = std::move(map);
  return err;
}

TEST(RegionPackageLoad, SoundPackageRoundTrips) {
  RegionalMap map;
  ASSERT_EQ(loadMessage(ot::test::soundPackage(), false, &map), "");
  EXPECT_FALSE(map.tileMap);
  ASSERT_EQ(map.origin.records.size(), 1u);
  EXPECT_STREQ(map.origin.str(map.origin.records[0].localName), "Testhafen (Beispiel)");
  // roads() and places() are views into the layers array at their fixed indices.
  EXPECT_EQ(&map.roads(), &map.layers[ot::kRegionRoads]);
  EXPECT_EQ(&map.places(), &map.layers[ot::kRegionPlaces]);
  ASSERT_EQ(map.roads().records.size(), 2u);
  EXPECT_STREQ(map.roads().str(map.roads().records[0].kind), "primary");
  EXPECT_STREQ(map.buildings().str(map.buildings().records[0].economy), "ot-height-m:18");
  EXPECT_STREQ(map.places().str(map.places().records[0].name), "Altstadt");
  std::vector<ot::Point> pts;
  // The footway's ring: three points, with the middle one back within 1e-6 of (10.02, 53.525).
  map.roads().decodeRing(map.roads().rings[map.roads().records[1].firstRing], &pts);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_NEAR(pts[1].lon, 10.02, 1e-6);
  EXPECT_NEAR(pts[1].lat, 53.525, 1e-6);
  EXPECT_TRUE(map.land.records.empty());
  EXPECT_TRUE(map.landuse.records.empty());
  EXPECT_TRUE(map.roadNames.records.empty());
  // Bounds and centre come from the anchor box 10.0–10.05 × 53.5–53.53; the centre lon is (10.0 +
  // 10.05) / 2 = 10.025.
  EXPECT_NEAR(map.minLon(), 10.0, 1e-5);
  EXPECT_NEAR(map.maxLat(), 53.53, 1e-5);
  EXPECT_NEAR(map.centerLon(), 10.025, 1e-5);
  EXPECT_NEAR(map.centerLat(), 53.515, 1e-5);
}

TEST(RegionPackageLoad, OptionalLayersLoadWhenPresent) {
  PackageFiles p = ot::test::soundPackage();
  p["land.otd"] = ot::test::bytesOf({ot::test::areaItem("Insel", "land", 10.0, 53.5, 10.03, 53.53)});
  p["landuse.otd"] = ot::test::bytesOf({ot::test::areaItem("", "residential", 10.01, 53.51, 10.02, 53.52)});
  p["roadnames.otd"] = ot::test::bytesOf({ot::test::lineItem("Hafenstrasse", "primary", {{10.01, 53.51}, {10.04, 53.52}})});
  RegionalMap map;
  ASSERT_EQ(loadMessage(p, true, &map), "");
  EXPECT_TRUE(map.tileMap);
  EXPECT_EQ(map.land.records.size(), 1u);
  EXPECT_EQ(map.landuse.records.size(), 1u);
  EXPECT_EQ(map.roadNames.records.size(), 1u);
}

struct FileCase {
  const char* what;
  std::function<void(Bytes*)> damage;
  const char* message;
};

// Each damage is done to the roads file; the message names it.
TEST(RegionPackageLoad, DamagedLayerFileFailsWithItsMessage) {
  const FileCase cases[] = {
      {"39 bytes", [](Bytes* b) { b->resize(39); }, "Regiondatei zu klein oder groesser als 32 MiB"},
      {"magic", [](Bytes* b) { (*b)[0] = 'X'; }, "Ungueltiges regionales OTD-Format"},
      {"version", [](Bytes* b) { ot::otd::putU32(b, ot::otd::kVersionOffset, 2); }, "Ungueltiges regionales OTD-Format"},
      {"quantisation", [](Bytes* b) { ot::otd::putU32(b, ot::otd::kQuantizationOffset, 10000000); },
       "Ungueltiges regionales OTD-Format"},
      {"size", [](Bytes* b) { b->push_back(0); }, "Ungueltiges regionales OTD-Format"},
      {"header points", [](Bytes* b) { ot::otd::putU32(b, ot::otd::kPointCountOffset, 1000001); },
       "Region enthaelt zu viele Eintraege oder Punkte"},
      {"empty string table",
       [](Bytes* b) {
         // Cuts the file at the end of the geometry and records zero string bytes.
         b->resize(layoutOf(*b).strings);
         ot::otd::putU32(b, ot::otd::kStringBytesOffset, 0);
       },
       "Region enthaelt zu viele Eintraege oder Punkte"},
      {"string table start", [](Bytes* b) { (*b)[layoutOf(*b).strings] = 'x'; }, "Ungueltige Region-Strings"},
      {"file end", [](Bytes* b) { b->back() = 'x'; }, "Ungueltige Region-Strings"},
      {"ring range", [](Bytes* b) { ot::otd::putU32(b, recordField(*b, 1, 32), 2); }, "Nicht vorhandener Regionring"},
      {"ring range wrapping 32 bits",
       [](Bytes* b) {
         // The two adjacent fields now add up to 0xFFFFFFFF + 2, which keeps only 1 in 32 bits.
         // The load must still fail.
         ot::otd::putU32(b, recordField(*b, 1, 32), 0xFFFFFFFFu);
         ot::otd::putU32(b, recordField(*b, 1, 36), 2);
       },
       "Nicht vorhandener Regionring"},
      {"text offset", [](Bytes* b) { ot::otd::putU32(b, recordField(*b, 0, 28), u32(*b, ot::otd::kStringBytesOffset)); },
       "Ungueltiger Textverweis"},
      {"label not finite", [](Bytes* b) { putFloat(b, recordField(*b, 0, 56), std::numeric_limits<float>::quiet_NaN()); },
       "Ungueltige regionale Koordinaten"},
      {"box turned", [](Bytes* b) { putFloat(b, recordField(*b, 0, 64), 10.045f); }, "Ungueltige regionale Koordinaten"},
      {"ring gap", [](Bytes* b) { ot::otd::putU32(b, ringField(*b, 1, 4), u32(*b, ringField(*b, 1, 4)) + 1); },
       "Ungueltiger Regionring"},
      {"flags 3", [](Bytes* b) { ot::otd::putU32(b, ringField(*b, 0, 8), 3); }, "Ungueltiger Regionring"},
      {"open line of one point",
       [](Bytes* b) {
         ot::otd::putU32(b, ringField(*b, 0, 0), 1);
         ot::otd::putU32(b, ringField(*b, 1, 4), u32(*b, ringField(*b, 1, 4)));
       },
       "Ungueltiger Regionring"},
      {"closed ring of two points", [](Bytes* b) { ot::otd::putU32(b, ringField(*b, 0, 8), 0); }, "Ungueltiger Regionring"},
      {"varint past the block", [](Bytes* b) { (*b)[layoutOf(*b).strings - 1] |= 0x80; }, "Beschaedigte Regiongeometrie"},
      {"geometry byte too many",
       [](Bytes* b) {
         // A zero byte goes in at the end of the geometry, and the header count is raised to
         // match. The block is then one byte longer than its points use.
         const Layout l = layoutOf(*b);
         b->insert(b->begin() + static_cast<std::ptrdiff_t>(l.strings), 0);
         ot::otd::putU32(b, ot::otd::kGeometryBytesOffset, u32(*b, ot::otd::kGeometryBytesOffset) + 1);
       },
       "Regiongeometrie ist unvollstaendig"},
      {"header points too few", [](Bytes* b) { ot::otd::putU32(b, ot::otd::kPointCountOffset, 4); },
       "Regiongeometrie ist unvollstaendig"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    PackageFiles p = ot::test::soundPackage();
    c.damage(&p["roads.otd"]);
    const std::string err = loadMessage(p);
    // Messages read "<text>: <path>". The text before ": " must match, and the path must name
    // roads.otd.
    EXPECT_EQ(err.substr(0, err.find(": ")), c.message);
    EXPECT_NE(err.find("roads.otd"), std::string::npos) << err;
  }
}

TEST(RegionPackageLoad, GeometryDecodingChecksEveryPair) {
  // A fifth varint byte above 15, and a point beyond 180 degrees under a sound box.
  Bytes fifth = ot::test::bytesOf({ot::test::lineItem("", "path", {{170.0, 53.51}, {170.01, 53.51}})});
  ASSERT_EQ(fifth[layoutOf(fifth).geometry + 4], 0x01);  // 170 degrees take five bytes
  // 0x10 is above 15, which the fifth varint byte may not carry.
  fifth[layoutOf(fifth).geometry + 4] = 0x10;
  PackageFiles p = ot::test::soundPackage();
  p["roads.otd"] = fifth;
  EXPECT_EQ(loadMessage(p).substr(0, 28), "Beschaedigte Regiongeometrie");

  OtdItem beyond = ot::test::lineItem("", "path", {{179.0, 53.51}, {180.5, 53.51}});
  // The box claims 179 degrees only, so the box checks pass and only the per-point check can
  // reject 180.5.
  beyond.boundsFromRings = false;
  beyond.minLon = beyond.maxLon = 179.0f;
  beyond.minLat = beyond.maxLat = 53.51f;
  p["roads.otd"] = ot::test::bytesOf({beyond});
  EXPECT_EQ(loadMessage(p).substr(0, 35), "Regiongeometrie ausserhalb der Erde");
}

TEST(RegionPackageLoad, RingPointTotalAboveTheFileLimitFails) {
  OtdItem many = ot::test::lineItem("", "path", std::vector<ot::Point>(600000, {10.01, 53.51}));
  ot::OtdWriter writer(1000000, 0);
  writer.add(many);
  writer.add(ot::test::lineItem("", "path", {{10.01, 53.51}, {10.02, 53.51}}));
  Bytes b = writer.bytes();
  // The second ring now claims 600000 points as well, so the rings together ask for 1,200,000.
  ot::otd::putU32(&b, ringField(b, 1, 0), 600000);
  PackageFiles p = ot::test::soundPackage();
  p["roads.otd"] = b;
  EXPECT_EQ(loadMessage(p).substr(0, 35), "Region hat zu viele Geometriepunkte");
}

struct PackageCase {
  const char* what;
  std::function<void(PackageFiles*)> change;
  bool tileMap;
  const char* message;  // "" loads
};

TEST(RegionPackageLoad, PackageRules) {
  using ot::test::areaItem;
  using ot::test::bytesOf;
  // anchor and roadReaching make changes for the case table. The road ends kEast + beyond degrees
  // east: 0.00002 beyond loads, 0.00004 beyond fails.
  const auto anchor = [](double west, double south, double east, double north) {
    return [=](PackageFiles* p) { (*p)["origin.otd"] = bytesOf({ot::test::anchorItem(west, south, east, north)}); };
  };
  const auto roadReaching = [](double beyond) {
    return [=](PackageFiles* p) {
      (*p)["roads.otd"] = bytesOf({ot::test::lineItem("", "path", {{10.01, 53.51}, {ot::test::kEast + beyond, 53.51}})});
    };
  };
  const char* kExtent = "Region braucht einen gueltigen Ausschnitt bis 0,1 Grad";
  const char* kTileExtent =
      "Kachelkarte braucht einen gueltigen Ausschnitt bis 180 mal 170 Grad zwischen -85,06 und 85,06 Grad Breite";
  const PackageCase cases[] = {
      {"two anchors", [](PackageFiles* p) { (*p)["origin.otd"] = bytesOf({ot::test::anchorItem(), ot::test::anchorItem()}); },
       false, "Region braucht genau einen Ortsanker"},
      {"anchor without ring",
       [](PackageFiles* p) {
         OtdItem a = ot::test::anchorItem();
         a.rings.clear();
         a.boundsFromRings = false;
         a.minLon = 10.0f, a.maxLon = 10.05f, a.minLat = 53.5f, a.maxLat = 53.53f;
         (*p)["origin.otd"] = bytesOf({a});
       },
       false, kExtent},
      {"0.1 x 0.05 degrees", anchor(10.0, 53.5, 10.1, 53.55), false, ""},
      {"0.1001 degrees wide", anchor(10.0, 53.5, 10.1001, 53.55), false, kExtent},
      {"0.1001 degrees wide as tile map", anchor(10.0, 53.5, 10.1001, 53.55), true, ""},
      {"no height", anchor(10.0, 53.5, 10.05, 53.5), false, kExtent},
      {"north of 85", anchor(10.0, 84.96, 10.05, 85.01), false, kExtent},
      {"tile map to 85.06", anchor(-170.0, 0.0, 9.99, 85.06), true, ""},
      {"tile map to 85.07", anchor(-170.0, 0.0, 9.99, 85.07), true, kTileExtent},
      {"tile map 171 high", anchor(-10.0, -85.0, 10.0, 86.0), true, kTileExtent},
      {"road 0.00002 beyond", roadReaching(0.00002), false, ""},
      {"road 0.00004 beyond", roadReaching(0.00004), false, "Ebene reicht ueber den gewaehlten Ausschnitt hinaus"},
      {"land outside", [](PackageFiles* p) { (*p)["land.otd"] = bytesOf({areaItem("", "", 9.9, 53.5, 10.01, 53.51)}); },
       false, "Kuestenland reicht ueber den gewaehlten Ausschnitt hinaus"},
      {"land open",
       [](PackageFiles* p) { (*p)["land.otd"] = bytesOf({ot::test::lineItem("", "", {{10.01, 53.51}, {10.02, 53.51}})}); },
       false, "Kuestenland braucht geschlossene Polygone"},
      {"landuse outside",
       [](PackageFiles* p) { (*p)["landuse.otd"] = bytesOf({areaItem("", "farmland", 10.0, 53.52, 10.01, 53.54)}); }, false,
       "Landnutzung reicht ueber den gewaehlten Ausschnitt hinaus"},
      {"landuse open",
       [](PackageFiles* p) { (*p)["landuse.otd"] = bytesOf({ot::test::lineItem("", "", {{10.01, 53.51}, {10.02, 53.51}})}); },
       false, "Landnutzung braucht geschlossene Polygone"},
      {"road name without ring",
       [](PackageFiles* p) {
         OtdItem name = ot::test::lineItem("Weg", "path", {{10.01, 53.51}, {10.02, 53.51}});
         name.rings.clear();
         name.boundsFromRings = false;
         name.minLon = name.maxLon = 10.01f;
         name.minLat = name.maxLat = 53.51f;
         (*p)["roadnames.otd"] = bytesOf({name});
       },
       false, "Strassennamen brauchen Linien innerhalb des Kartenausschnitts"},
      {"road name closed", [](PackageFiles* p) { (*p)["roadnames.otd"] = bytesOf({areaItem("Platz", "", 10.01, 53.51, 10.02, 53.52)}); },
       false, "Strassennamen brauchen offene Liniengeometrie"},
      {"anchor failing its own check", [](PackageFiles* p) { (*p)["origin.otd"][0] = 'X'; }, false,
       "Ungueltiges regionales OTD-Format: "},
  };
  for (const PackageCase& c : cases) {
    SCOPED_TRACE(c.what);
    PackageFiles p = ot::test::soundPackage();
    c.change(&p);
    const std::string err = loadMessage(p, c.tileMap);
    EXPECT_EQ(err.substr(0, std::strlen(c.message)), c.message);
    // A message ending in a space is checked as a prefix only. Any other message must match the
    // whole error.
    if (*c.message && c.message[std::strlen(c.message) - 1] != ' ') {
      EXPECT_EQ(err, c.message);
    }
  }
}

TEST(RegionPackageLoad, FileShorterThanItsReportedSizeIsIncomplete) {
  // Kernel attribute files report a size of a page but read back only their short text.
  const char* attribute = "/sys/devices/system/cpu/online";
  std::error_code ec;
  // The test is skipped where the file is absent or reports under 64 bytes, since the shortfall
  // could not be shown there.
  if (std::filesystem::file_size(attribute, ec) < 64 || ec) GTEST_SKIP() << "no kernel attribute file here";
  TempFolder folder;
  ot::test::soundPackage().writeTo(folder);
  std::filesystem::remove(folder.file("roads.otd"));
  // roads.otd becomes a link to a file whose reported size is more than it reads back.
  std::filesystem::create_symlink(attribute, folder.file("roads.otd"));
  RegionalMap map;
  std::string err;
  EXPECT_FALSE(map.load(folder.path(), &err));
  EXPECT_EQ(err, "Regiondatei unvollstaendig: " + folder.file("roads.otd"));
}

TEST(RegionPackageLoad, SpecialFileIsSaidToBeNoRegularFile) {
  // A FIFO, a link to /dev/zero, a link to its own name, which loops, and a directory. Each must
  // fail with the no-regular-file message and the path.
  const std::function<void(const std::string&)> makers[] = {
      [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
      [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
      [](const std::string& p) { std::filesystem::create_symlink("roads.otd", p); },
      [](const std::string& p) { std::filesystem::create_directory(p); },
  };
  for (const auto& make : makers) {
    TempFolder folder;
    ot::test::soundPackage().writeTo(folder);
    const std::string roads = folder.file("roads.otd");
    std::filesystem::remove(roads);
    make(roads);
    SCOPED_TRACE(static_cast<int>(std::filesystem::symlink_status(roads).type()));
    RegionalMap map;
    std::string err;
    EXPECT_FALSE(map.load(folder.path(), &err));
    EXPECT_EQ(err, "Keine reguläre Datei: " + roads);
  }
}

// Without water.otd the load fails with the filesystem prefix, and the message names the file.
TEST(RegionPackageLoad, MissingRequiredFileReportsTheFileSystem) {
  PackageFiles p = ot::test::soundPackage();
  p.erase("water.otd");
  const std::string err = loadMessage(p);
  const std::string prefix = "Region konnte nicht geladen werden: ";
  ASSERT_EQ(err.substr(0, prefix.size()), prefix);
  EXPECT_NE(err.find("water.otd"), std::string::npos) << err;
}

TEST(RegionPackageLoad, PointBudgetCountsEveryFileInOrder) {
  // Six files of 200,000 points: the places file pushes the total over 1,000,000.
  PackageFiles p = ot::test::soundPackage();
  // 200000 - 4 points plus the anchor's four box corners make 200000 in origin.otd. The five
  // layers add 1,000,000 more, 1,200,000 in all.
  const std::vector<ot::Point> same(200000 - 4, {10.01, 53.51});
  OtdItem anchor = ot::test::anchorItem();
  anchor.rings.push_back({same, ot::kRingOpen, 1});
  p["origin.otd"] = ot::test::bytesOf({anchor});
  for (const char* layer : {"roads.otd", "water.otd", "parks.otd", "buildings.otd", "places.otd"})
    p[layer] = ot::test::bytesOf({ot::test::lineItem("", "path", std::vector<ot::Point>(200000, {10.01, 53.51}))});
  EXPECT_EQ(loadMessage(p), "Region hat insgesamt zu viele Punkte");
  p.erase("places.otd");
  // Origin and four layers now reach exactly 1,000,000. The 2-point places and 4-point land push
  // the total to 1,000,006, which must still fail.
  p["places.otd"] = ot::test::bytesOf({ot::test::lineItem("", "", {{10.01, 53.51}, {10.02, 53.51}})});
  p["land.otd"] = ot::test::bytesOf({ot::test::areaItem("", "", 10.0, 53.5, 10.01, 53.51)});
  EXPECT_EQ(loadMessage(p), "Region hat insgesamt zu viele Punkte");
}

TEST(RegionPackageLoad, FailedLoadEmptiesALoadedMap) {
  TempFolder folder;
  ot::test::soundPackage().writeTo(folder);
  RegionalMap map;
  // A first load as a tile map succeeds. Without places.otd, the second load must clear every
  // field back to the empty state.
  ASSERT_TRUE(map.load(folder.path(), nullptr, true));
  std::error_code ec;
  std::filesystem::remove(folder.file("places.otd"), ec);
  std::string err;
  EXPECT_FALSE(map.load(folder.path(), &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(map.loaded);
  EXPECT_FALSE(map.tileMap);
  EXPECT_TRUE(map.origin.records.empty());
  EXPECT_TRUE(map.roads().records.empty());
  EXPECT_EQ(map.minLon(), 0.0);
  EXPECT_EQ(map.centerLat(), 0.0);
  ot::View view = ot::test::frameView(1920, 1080);
  view.scale = 3.0;
  // On the emptied map fitView leaves the view as it was: scale 3, lon 0.
  map.fitView(&view, 0.08, false);
  EXPECT_EQ(view.scale, 3.0);
  EXPECT_EQ(view.lon, 0.0);
}

// Expected scale of a fit, from the projected box of a probe view.
double probeSpan(const RegionalMap& map, ot::View probe, bool horizontal) {
  // At scale 1, with no tilt or offset, the box's projected span is in units of scale. A fit scale
  // is then frame pixels × factor / span.
  probe.scale = 1.0;
  probe.tiltX = probe.tiltY = probe.offsetX = probe.offsetY = 0.0;
  const ot::Projector pr(probe);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  pr.project(map.minLon(), map.minLat(), &x0, &y0);
  pr.project(map.maxLon(), map.maxLat(), &x1, &y1);
  return horizontal ? std::fabs(x1 - x0) : std::fabs(y1 - y0);
}

TEST(RegionFitView, FitsInsideOrCoversTheFrame) {
  RegionalMap map;
  ASSERT_EQ(loadMessage(ot::test::soundPackage(), false, &map), "");
  struct Case {
    const char* what;
    int projection;
    double rotation;
    double margin;
    bool rotationAware;
    double factor;  // expected margin factor
    bool cover;
  };
  // The factor is 1 - margin, with margin held between 0 and 0.9: 2 gives 0.1 and -1 gives 1. The
  // globe projection ignores rotationAware.
  const Case cases[] = {
      {"plain, margin 0.08", ot::kProjectionMercator, 0, 0.08, false, 0.92, false},
      {"margin 2 is held at 0.9", ot::kProjectionMercator, 0, 2.0, false, 0.1, false},
      {"negative margin", ot::kProjectionMercator, 0, -1.0, false, 1.0, false},
      {"covering the turned frame", ot::kProjectionMercator, 30, 0.08, true, 0.92, true},
      {"globe falls back to the plain fit", ot::kProjectionGlobe, 0, 0.08, true, 0.92, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ot::View view = ot::test::frameView(1920, 1080);
    view.projection = c.projection;
    view.rotation = c.rotation;
    view.tiltX = 0.5;
    view.offsetX = 0.1;
    map.fitView(&view, c.margin, c.rotationAware);
    EXPECT_NEAR(view.lon, map.centerLon(), 1e-9);
    EXPECT_NEAR(view.lat, map.centerLat(), 1e-9);
    EXPECT_EQ(view.rotation, c.rotation);
    EXPECT_EQ(view.tiltX, 0.5);
    EXPECT_EQ(view.offsetX, 0.1);
    ot::View probe = view;
    if (c.cover) probe.rotation = 0;
    const double dx = probeSpan(map, probe, true);
    const double dy = probeSpan(map, probe, false);
    double expected = std::min(c.factor * 1920 / dx, c.factor * 1080 / dy);
    if (c.cover) {
      const double r = c.rotation * std::numbers::pi / 180;
      const double cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
      // Covering a frame turned by 30°: 1920 × 0.866 + 1080 × 0.5 ≈ 2202.8 wide and 1920 × 0.5 +
      // 1080 × 0.866 ≈ 1895.3 high, each divided by the factor × span.
      expected = std::max((1920 * cs + 1080 * sn) / (c.factor * dx), (1920 * sn + 1080 * cs) / (c.factor * dy));
    }
    // Every fit is capped at 16384.
    EXPECT_NEAR(view.scale, std::min(expected, 16384.0), 1e-6 * expected);
  }
}

TEST(RegionFitView, ScaleIsHeldAtTheUpperLimit) {
  PackageFiles p;
  p["origin.otd"] = ot::test::bytesOf({ot::test::anchorItem(10.0, 53.5, 10.002, 53.501)});
  // Each layer in kRegionLayerNames gets a file with no items.
  for (const char* layer : ot::kRegionLayerNames) p[std::string(layer) + ".otd"] = ot::test::bytesOf({});
  RegionalMap map;
  ASSERT_EQ(loadMessage(p, false, &map), "");
  ot::View view = ot::test::frameView(1920, 1080);
  map.fitView(&view, 0.0, false);
  EXPECT_EQ(view.scale, 16384.0);  // 0.002 degrees across the width would need 180,000
}

}  // namespace

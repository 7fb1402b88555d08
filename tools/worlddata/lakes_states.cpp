/*
 * Builds the lake and state layers of one level as polygon items. Lake records from a Natural
 * Earth shapefile go through mergeLakeRecords, and each merged record becomes one item through
 * polygonItem; at 50 m the 10 m file is read, its rings are simplified and small lakes are
 * dropped. States at 50 m come from the R text export through readRStates, and at other levels
 * from shapefiles, both also through polygonItem with no simplification. A record that leaves no
 * labelled polygon is skipped, not reported.
 */
#include <cmath>

#include "lake_merge.hpp"
#include "layers.hpp"
#include "rings.hpp"
#include "shapefile.hpp"
#include "text.hpp"

namespace worlddata {

namespace {

// The 50 m lakes are the larger 10 m lakes, generalised: no source carries a 50 m lake set.
constexpr double kMediumLakeTolerance = 0.01;     // degrees
constexpr double kMediumLakeMinArea = 0.05;       // square degrees of the largest outer ring

// Each part becomes one ring with 0 as its second field. A tolerance of zero or less keeps the
// points as given; otherwise a copy is unwrapped before simplifyRing runs on it.
std::vector<PolygonRing> ringsOf(const std::vector<Ring>& parts, double tolerance) {
    std::vector<PolygonRing> rings;
    for (const Ring& part : parts) {
        if (tolerance <= 0) {
            rings.push_back({part, 0});
            continue;
        }
        Ring u = part;
        unwrap(&u);
        rings.push_back({simplifyRing(u, tolerance), 0});
    }
    return rings;
}

// Rings whose flags are nonzero are skipped, and each other ring is unwrapped on a copy before its
// absolute signed area is taken; the result is 0 when no ring qualifies, so such an item always
// falls below kMediumLakeMinArea.
double largestOuterArea(const std::vector<ot::OtdRing>& rings) {
    double largest = 0;
    for (const auto& r : rings) {
        if (r.flags != 0) continue;
        Ring u = r.points;
        unwrap(&u);
        largest = std::max(largest, std::fabs(signedArea(u)));
    }
    return largest;
}

// One polygon item from shapefile parts (outer rings clockwise); false when no ring is left.
bool polygonItem(const std::vector<Ring>& parts, double tolerance, ot::OtdItem* item) {
    // When buildPolygons yields no label, false is returned before `item` is touched, so the
    // caller's name and rank stay as set.
    Polygons polygons = buildPolygons(ringsOf(parts, tolerance), /*outerClockwise=*/true, kQuantization);
    if (!polygons.hasLabel) return false;
    item->rings = std::move(polygons.rings);
    item->labelLon = float(polygons.label.lon);
    item->labelLat = float(polygons.label.lat);
    return true;
}

// A missing attribute reads as an empty string, which the callers treat as absent.
std::string attribute(const Shape& s, const char* name) {
    const auto it = s.attributes.find(name);
    return it == s.attributes.end() ? std::string() : toUtf8(it->second);
}

// The 50 m states as exported from R: "F" lines with the attributes, then "R" lines (hole
// flag, then lon,lat pairs) for the rings of that feature.
bool readRStates(const std::string& path, std::vector<ot::OtdItem>* items, std::string* err) {
    std::string text;
    if (!readFile(path, &text, err)) return false;
    std::vector<Ring> parts;
    ot::OtdItem pending;
    bool open = false;
    // A feature is emitted only once the next "F" line or the end of the text closes it, and only
    // when polygonItem accepts its rings; "R" lines before the first "F" are discarded here
    // because `open` is still false.
    auto finish = [&]() {
        if (open && polygonItem(parts, 0, &pending)) items->push_back(std::move(pending));
        pending = ot::OtdItem();
        parts.clear();
    };
    for (const std::string& line : split(text, '\n')) {
        const std::vector<std::string> cells = split(line, '\t');
        if (cells[0] == "F" && cells.size() >= 6) {
            finish();
            open = true;
            pending.name = cells[1];
            pending.iso = cells[2];
            pending.kind = cells[4];
            // A rank that does not read as a number falls back to 10.
            pending.rank = float(toNumber(cells[5], 10));
        } else if (cells[0] == "R" && cells.size() >= 3) {
            Ring ring;
            for (const std::string& pair : split(cells[2], ' ')) {
                const std::vector<std::string> xy = split(pair, ',');
                // Cells that are not exactly one comma-separated pair are skipped; a coordinate
                // that fails to parse becomes 0.
                if (xy.size() == 2) ring.push_back({toNumber(xy[0], 0), toNumber(xy[1], 0)});
            }
            parts.push_back(std::move(ring));
        }
    }
    // Flushes the last feature, which no later "F" line closes.
    finish();
    return true;
}

}  // namespace

bool buildLakes(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err) {
    std::vector<Shape> shapes;
    // Any level but 110 reads the 10 m file, so the 50 m lakes start from the full-detail records.
    const std::string file = level == 110 ? "/low/ne_110m_lakes" : "/high/ne_10m_lakes";
    if (!readShapefile(build.sources.gdlMaps + file, &shapes, err)) return false;
    std::vector<LakeRecord> records;
    for (const Shape& s : shapes) {
        records.push_back(LakeRecord{s.parts, attribute(s, "name"), toNumber(attribute(s, "scalerank"), 0)});
    }
    // Cleared only after the shapefile was read, so a read failure leaves the caller's vector as
    // it was.
    items->clear();
    for (const LakeRecord& lake : mergeLakeRecords(std::move(records))) {
        ot::OtdItem item;
        item.name = lake.name;
        item.rank = float(lake.rank);
        if (!polygonItem(lake.parts, level == 50 ? kMediumLakeTolerance : 0, &item)) continue;
        // The area test runs on the rings polygonItem produced, after simplification.
        if (level == 50 && largestOuterArea(item.rings) < kMediumLakeMinArea) continue;
        items->push_back(std::move(item));
    }
    return true;
}

bool buildStates(const Build& build, int level, std::vector<ot::OtdItem>* items, std::string* err) {
    items->clear();
    if (level == 50) return readRStates(build.sources.rData + "/states50.txt", items, err);
    std::vector<Shape> shapes;
    const std::string file = level == 110 ? "/low/ne_110m_admin_1_states_provinces" : "/high/ne_10m_admin_1_states_provinces";
    if (!readShapefile(build.sources.gdlMaps + file, &shapes, err)) return false;
    for (const Shape& s : shapes) {
        ot::OtdItem item;
        item.name = attribute(s, "name");
        item.iso = attribute(s, "adm0_a3");
        // Where adm0_a3 is empty the alpha-2 code is mapped through the CLDR table; an unknown
        // code leaves the ISO field empty.
        if (item.iso.empty()) {
            const std::string a2 = attribute(s, "iso_a2");
            const auto it = build.cldr.alpha2To3.find(a2);
            item.iso = it != build.cldr.alpha2To3.end() ? it->second : std::string();
        }
        item.kind = attribute(s, "type_en");
        const std::string rank = attribute(s, "labelrank");
        // labelrank wins over scalerank, and 10 is used when neither reads as a number.
        item.rank = float(toNumber(rank.empty() ? attribute(s, "scalerank") : rank, 10));
        if (polygonItem(s.parts, 0, &item)) items->push_back(std::move(item));
    }
    return true;
}

}  // namespace worlddata

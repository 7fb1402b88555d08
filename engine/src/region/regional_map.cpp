/*
 * Loads a region package folder into a RegionalMap and frames a View on it. origin.otd must hold
 * exactly one anchor record, and its box sets the region: at most 0.10002 degrees a side, or up to
 * 180 by 170 degrees for a tile map. The five layers named in kRegionLayerNames are required;
 * land, landuse and roadnames are read only when present. Every record in these files must stay
 * inside the anchor box plus kBoxSlack, and all files share one budget of 1,000,000 points. load
 * builds into a fresh object and moves it in only on success, turning a thrown exception into an
 * error message.
 */
#include "ot/regional_map.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <numbers>

#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "region/package_file.hpp"

namespace ot {

// Layer i is read from the file named by entry i plus .otd into layers[i], so this order fixes
// which Dataset holds which layer.
const std::array<const char*, kRegionLayerCount> kRegionLayerNames = {"roads", "water", "parks", "buildings", "places"};

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMaxPackagePoints = 1000000;
constexpr double kMaxRegionSide = 0.10002;
constexpr double kMaxRegionLat = 85.0;
constexpr double kMaxTileWidth = 180.0;
constexpr double kMaxTileHeight = 170.0;
constexpr double kMaxTileLat = 85.06;
// Every layer record may reach this far beyond the anchor's box.
constexpr double kBoxSlack = 0.00003;

constexpr const char* kBudgetMessage = "Region hat insgesamt zu viele Punkte";

bool setError(std::string* err, const char* message) {
    if (err) *err = message;
    return false;
}

// The comparison runs in double so the slack is not lost to float rounding. With an anchor minLon
// of 13.0, a record may start at 12.99997 but not at 12.9999.
bool insideBox(const CountryRecord& r, const CountryRecord& anchor) {
    return double{r.minLon} >= double{anchor.minLon} - kBoxSlack && double{r.maxLon} <= double{anchor.maxLon} + kBoxSlack &&
           double{r.minLat} >= double{anchor.minLat} - kBoxSlack && double{r.maxLat} <= double{anchor.maxLat} + kBoxSlack;
}

// The anchor needs at least one ring and a box of positive width and height. A tile map then
// allows up to 180 by 170 degrees within latitude 85.06; a normal region allows a largest side of
// only 0.10002 within latitude 85. A box of 0.08 by 0.03 degrees near latitude 52 passes as a
// region.
bool extentValid(const Dataset& origin, bool tileMap) {
    const CountryRecord& a = origin.records.front();
    const double width = double{a.maxLon} - double{a.minLon};
    const double height = double{a.maxLat} - double{a.minLat};
    if (a.ringCount == 0 || !(width > 0.0) || !(height > 0.0)) return false;
    if (tileMap)
        return height <= kMaxTileHeight && width <= kMaxTileWidth && a.minLat >= -kMaxTileLat && a.maxLat <= kMaxTileLat;
    return std::max(width, height) <= kMaxRegionSide && a.maxLat <= kMaxRegionLat && a.minLat >= -kMaxRegionLat;
}

// What an optional layer demands of its records beyond the anchor's box.
struct OptionalLayer {
    const char* file;
    // Pointer to the RegionalMap member that receives this file; loadInto applies it to the map.
    Dataset RegionalMap::*set;
    const char* outsideMessage;
    const char* ringMessage;
    bool openRings;       // every ring must be an open line (else: every ring closed)
    bool needsRings;      // a record without rings counts as outside
};

constexpr OptionalLayer kOptionalLayers[] = {
    {"land.otd", &RegionalMap::land, "Kuestenland reicht ueber den gewaehlten Ausschnitt hinaus",
     "Kuestenland braucht geschlossene Polygone", false, false},
    {"landuse.otd", &RegionalMap::landuse, "Landnutzung reicht ueber den gewaehlten Ausschnitt hinaus",
     "Landnutzung braucht geschlossene Polygone", false, false},
    {"roadnames.otd", &RegionalMap::roadNames, "Strassennamen brauchen Linien innerhalb des Kartenausschnitts",
     "Strassennamen brauchen offene Liniengeometrie", true, true},
};

// Loads one file and adds its points to the package budget.
bool loadCounted(const fs::path& path, Dataset* set, uint64_t* total, std::string* err) {
    // The set is filled before the budget is tested, so going over the limit still leaves data in
    // set. load discards the whole fresh map on any failure.
    if (!region::loadPackageFile(path, set, err)) return false;
    *total += set->points;
    return *total <= kMaxPackagePoints || setError(err, kBudgetMessage);
}

bool loadInto(RegionalMap* map, const fs::path& dir, bool tileMap, std::string* err) {
    // origin.otd comes first because every later layer is checked against its single anchor's box.
    if (!region::loadPackageFile(dir / "origin.otd", &map->origin, err)) return false;
    if (map->origin.records.size() != 1) return setError(err, "Region braucht genau einen Ortsanker");
    if (!extentValid(map->origin, tileMap))
        return setError(err, tileMap ? "Kachelkarte braucht einen gueltigen Ausschnitt bis 180 mal 170 Grad zwischen "
                                       "-85,06 und 85,06 Grad Breite"
                                     : "Region braucht einen gueltigen Ausschnitt bis 0,1 Grad");
    const CountryRecord& anchor = map->origin.records.front();
    uint64_t total = map->origin.points;

    for (size_t layer = 0; layer < kRegionLayerCount; ++layer) {
        Dataset& set = map->layers[layer];
        if (!loadCounted(dir / (std::string(kRegionLayerNames[layer]) + ".otd"), &set, &total, err)) return false;
        for (const CountryRecord& r : set.records)
            if (!insideBox(r, anchor)) return setError(err, "Ebene reicht ueber den gewaehlten Ausschnitt hinaus");
    }

    for (const OptionalLayer& optional : kOptionalLayers) {
        const fs::path path = dir / optional.file;
        // symlink_status looks at a link itself, so a dangling link counts as present. It then
        // fails in loading instead of being skipped like a missing file.
        if (!fs::exists(fs::symlink_status(path))) continue;
        Dataset& set = map->*optional.set;
        if (!loadCounted(path, &set, &total, err)) return false;
        for (const CountryRecord& r : set.records) {
            if (!insideBox(r, anchor) || (optional.needsRings && r.ringCount == 0))
                return setError(err, optional.outsideMessage);
            for (uint32_t i = 0; i < r.ringCount; ++i) {
                // checkPackageBytes already held firstRing + ringCount within the file's ring
                // count, so this index stays within the rings it checked.
                const bool open = (set.rings[r.firstRing + i].flags & kRingOpen) != 0;
                if (open != optional.openRings) return setError(err, optional.ringMessage);
            }
        }
    }
    return true;
}

}  // namespace

bool RegionalMap::load(const std::string& dir, std::string* err, bool asTileMap) {
    *this = RegionalMap();
    try {
        RegionalMap fresh;
        if (!loadInto(&fresh, fs::path(dir), asTileMap, err)) return false;
        fresh.loaded = true;
        fresh.tileMap = asTileMap;
        *this = std::move(fresh);
        if (err) err->clear();
        return true;
    } catch (const std::exception& e) {
        *this = RegionalMap();
        if (err) *err = std::string("Region konnte nicht geladen werden: ") + e.what();
        return false;
    }
}

// Returns the anchor's float box widened to double. An unloaded map reports 0 for all four, so its
// centre is 0, 0.
double RegionalMap::minLon() const { return loaded ? origin.records.front().minLon : 0.0; }
double RegionalMap::minLat() const { return loaded ? origin.records.front().minLat : 0.0; }
double RegionalMap::maxLon() const { return loaded ? origin.records.front().maxLon : 0.0; }
double RegionalMap::maxLat() const { return loaded ? origin.records.front().maxLat : 0.0; }
double RegionalMap::centerLon() const { return (minLon() + maxLon()) * 0.5; }
double RegionalMap::centerLat() const { return (minLat() + maxLat()) * 0.5; }

void RegionalMap::fitView(View* view, double margin, bool rotationAware) const {
    if (!view || !loaded) return;
    view->lon = centerLon();
    view->lat = centerLat();

    const bool cover = rotationAware && view->projection != kProjectionGlobe;
    // The box is measured at scale 1 with no tilt or offset, so the projected spans give the scale
    // factor directly. In cover mode, rotation is zeroed here and accounted for below.
    View probe = *view;
    probe.scale = 1.0;
    probe.tiltX = probe.tiltY = 0.0;
    probe.offsetX = probe.offsetY = 0.0;
    if (cover) probe.rotation = 0.0;
    const Projector projector(probe);
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (double lon : {minLon(), maxLon()}) {
        for (double lat : {minLat(), maxLat()}) {
            double x = 0.0;
            double y = 0.0;
            projector.project(lon, lat, &x, &y);  // a hidden corner of the globe still counts
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    const double spanX = std::max(maxX - minX, 1e-9);
    const double spanY = std::max(maxY - minY, 1e-9);
    // A negative margin means no margin. Otherwise the margin is capped at 0.9, so at least a
    // tenth of the view is used; a margin of 0.1 gives f = 0.9.
    const double f = margin < 0.0 ? 1.0 : 1.0 - std::min(margin, 0.9);
    const double width = view->width;
    const double height = view->height;
    double scale = 0.0;
    if (cover) {
        const double r = view->rotation * std::numbers::pi / 180.0;
        const double c = std::fabs(std::cos(r));
        const double s = std::fabs(std::sin(r));
        // Cover mode takes the larger scale at which the rotated view's bounding box,
        // w·|cos|+h·|sin| by w·|sin|+h·|cos|, fits inside the scaled region, so the region fills
        // the screen. At 90 degrees this becomes max(h/(f·spanX), w/(f·spanY)).
        scale = std::max((width * c + height * s) / (f * spanX), (width * s + height * c) / (f * spanY));
    } else {
        // Otherwise the box fits inside the view. With f 0.9, a 1000 by 500 view and spans of 2 by
        // 0.5, scale = min(450, 900) = 450.
        scale = std::min(f * width / spanX, f * height / spanY);
    }
    view->scale = std::clamp(scale, 0.125, 16384.0);
}

}  // namespace ot

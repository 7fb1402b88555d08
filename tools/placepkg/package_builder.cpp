/*
 * Collects map features in local metres around an anchor longitude and latitude, turns them into
 * degrees and hands them to one OTD writer per output file. Areas and non-road lines go straight
 * to their writers, while water and land outlines and water lines are also kept for the water
 * tests. Roads and buildings wait until finished, which works on a copy of the writers and can
 * therefore run more than once. finished cuts roads where they run over water, keeping bridges and
 * tunnels and turning wet middles of streets into bridges. It then joins and nodes the roads,
 * trims stubs at the edge, and keeps only buildings clear of roads, water and earlier buildings.
 */
#include "package_builder.hpp"

#include "road_network.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace placepkg {

namespace {

// Also gives metres per degree of longitude, scaled by the cosine of the latitude in the
// constructor.
constexpr double kMetresPerDegreeLat = 111320.0;

// Indexed by File value, so the order must match the enum.
constexpr const char* kFileNames[] = {"origin.otd",    "roads.otd", "water.otd",   "parks.otd",    "buildings.otd",
                                      "places.otd",    "land.otd",  "landuse.otd", "roadnames.otd"};
static_assert(std::size(kFileNames) == static_cast<size_t>(File::Count));

// The first six files, origin to places, are always written even when empty; land, landuse and
// roadnames only when they hold records.
bool isRequired(size_t file) { return file <= static_cast<size_t>(File::Places); }

// A road piece this close to a water line (a ditch, a stream) is on it.
constexpr double kWaterLineMetres = 4.0;
// Wet stretches shorter than this are where a road grazes a shore: they stay on land.
constexpr double kShortestWetMetres = 1.0;

double segmentDistance(Xy p, Xy a, Xy b) { return distance(p, nearestOnSegment(p, a, b)); }

// Zero when the segments cross; otherwise the nearest of the four endpoint-to-segment distances,
// which is the true distance for segments that do not cross.
double segmentsDistance(Xy a, Xy b, Xy c, Xy d) {
    double t;
    if (crossingAt(a, b, c, d, &t)) return 0.0;
    return std::min({segmentDistance(a, c, d), segmentDistance(b, c, d), segmentDistance(c, a, b), segmentDistance(d, a, b)});
}

// Even-odd ray casting over every edge, the closing one included; the ring is not closed by a
// repeated point, and an empty ring gives false.
bool insidePolygon(const std::vector<Xy>& ring, Xy p) {
    bool inside = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Xy a = ring[i], b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// INFINITY for a line of fewer than two points.
double lineDistance(const std::vector<Xy>& line, Xy p) {
    double best = INFINITY;
    for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
    return best;
}

// Room a road of class `kind` needs on each side of its line, in metres.
double roadHalfWidth(const std::string& kind) {
    // ends_with catches every link class: "motorway_link" and "primary_link" both get 8 m.
    if (kind == "motorway" || kind == "trunk" || kind == "primary" || kind.ends_with("_link")) return 8.0;
    if (kind == "secondary" || kind == "tertiary") return 6.0;
    if (kind == "footway" || kind == "path" || kind == "steps" || kind == "cycleway" || kind == "track" ||
        kind == "bridleway")
        return 2.0;
    // Every other class, residential and service included, gets 4 m.
    return 4.0;
}

// Road ends this close to the package's edge go on beyond it.
constexpr double kEdgeMetres = 1.0;

// Whether two convex rings overlap with an area: no edge of either separates them. Rings that
// only touch do not overlap.
bool convexOverlap(const std::vector<Xy>& a, const std::vector<Xy>& b) {
    // Separating-axis test: each edge normal of either ring is tried as an axis, and any gap
    // between the two projections proves there is no overlap.
    for (const std::vector<Xy>* ring : {&a, &b}) {
        for (size_t k = 0; k < ring->size(); ++k) {
            const Xy p = (*ring)[k], q = (*ring)[(k + 1) % ring->size()];
            const Xy normal{q.y - p.y, p.x - q.x};
            const auto project = [&](const std::vector<Xy>& r, double* lo, double* hi) {
                *lo = INFINITY, *hi = -INFINITY;
                for (const Xy& v : r) {
                    const double d = (v.x - p.x) * normal.x + (v.y - p.y) * normal.y;
                    *lo = std::min(*lo, d), *hi = std::max(*hi, d);
                }
            };
            double aLo, aHi, bLo, bHi;
            project(a, &aLo, &aHi);
            project(b, &bLo, &bHi);
            // The normal is not normalised, so the tolerance grows with the edge length; equal
            // projections count as touching, not overlapping.
            const double tolerance = 1e-9 * std::hypot(normal.x, normal.y);
            if (aHi <= bLo + tolerance || bHi <= aLo + tolerance) return false;
        }
    }
    return true;
}

// The tag is written as the road record's economy field, empty for ordinary streets.
const char* structureTag(Way way) {
    if (way == Way::Bridge) return "ot-structure:bridge";
    if (way == Way::Tunnel) return "ot-structure:tunnel";
    return "";
}

}  // namespace

// At latitude 60 a degree of longitude is 111320 × 0.5 = 55660 m.
PackageBuilder::PackageBuilder(double lon, double lat, double halfWidth, double halfHeight)
    : lon_(lon),
      lat_(lat),
      halfWidth_(halfWidth),
      halfHeight_(halfHeight),
      metresPerDegreeLon_(kMetresPerDegreeLat * std::cos(lat * std::numbers::pi / 180.0)) {}

// x is metres east and y metres north of the anchor; with a half width of 2550, x = 3000 is held
// to 2550.
ot::Point PackageBuilder::toDegrees(Xy p) const {
    // Held to the extent, so that rounding never pushes a record beyond the anchor's box.
    const double x = std::clamp(p.x, -halfWidth_, halfWidth_);
    const double y = std::clamp(p.y, -halfHeight_, halfHeight_);
    return {lon_ + x / metresPerDegreeLon_, lat_ + y / kMetresPerDegreeLat};
}

std::vector<ot::Point> PackageBuilder::toDegrees(const std::vector<Xy>& points) const {
    std::vector<ot::Point> out;
    out.reserve(points.size());
    for (const Xy& p : points) out.push_back(toDegrees(p));
    return out;
}

void PackageBuilder::setOrigin(const std::string& name, const std::string& localName) {
    ot::OtdItem item;
    item.name = name;
    item.localName = localName;
    item.kind = "origin";
    // Economy carries the credits tag followed by the sample credits.
    item.economy = std::string(ot::kCreditsTag) + kSampleCredits;
    const ot::Point centre = toDegrees(Xy{0, 0});
    item.labelLon = static_cast<float>(centre.lon);
    item.labelLat = static_cast<float>(centre.lat);
    // The origin's ring is the whole extent, twice the half sizes.
    item.rings.push_back({toDegrees(rectangle({0, 0}, 2 * halfWidth_, 2 * halfHeight_)), 0, 0});
    writer(File::Origin).add(item);
}

void PackageBuilder::addArea(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& outer,
                             const std::vector<std::vector<Xy>>& holes, const std::string& economy) {
    // Only the outer ring is kept for the water tests in finished.
    if (file == File::Water) waterAreas_.push_back(outer);
    if (file == File::Land) landAreas_.push_back(outer);
    writer(file).add(areaItem(name, kind, outer, holes, economy));
}

ot::OtdItem PackageBuilder::areaItem(const std::string& name, const std::string& kind, const std::vector<Xy>& outer,
                                     const std::vector<std::vector<Xy>>& holes, const std::string& economy) const {
    ot::OtdItem item;
    item.name = name;
    item.kind = kind;
    item.economy = economy;
    Xy sum;
    for (const Xy& p : outer) {
        sum.x += p.x;
        sum.y += p.y;
    }
    // The label is the mean of the outer ring's vertices: for a rectangle its centre, for uneven
    // outlines not the area's centroid.
    const ot::Point label = toDegrees(Xy{sum.x / outer.size(), sum.y / outer.size()});
    item.labelLon = static_cast<float>(label.lon);
    item.labelLat = static_cast<float>(label.lat);
    item.rings.push_back({toDegrees(outer), 0, 0});
    for (const std::vector<Xy>& hole : holes) {
        std::vector<Xy> reversed(hole.rbegin(), hole.rend());  // wound against the outer ring
        item.rings.push_back({toDegrees(reversed), ot::kRingHole, 0});
    }
    return item;
}

void PackageBuilder::addLine(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& points,
                             Way way) {
    if (file == File::Roads) {
        // Roads wait for finished, where water cutting and noding need all of them at once.
        roads_.push_back({name, kind, points, way});
        return;
    }
    // Water lines count as water within kWaterLineMetres for roads and buildings.
    if (file == File::Water) waterLines_.push_back(points);
    writeLine(writers_, file, name, kind, points);
}

bool PackageBuilder::inWater(Xy p) const {
    for (const std::vector<Xy>& area : waterAreas_)
        if (insidePolygon(area, p)) return true;
    // With land areas given, a point inside the extent that lies on no land is water, as the
    // extent's background shows there; without land areas only water areas count, and points
    // outside the extent never do.
    if (landAreas_.empty() || !inside(p)) return false;
    for (const std::vector<Xy>& area : landAreas_)
        if (insidePolygon(area, p)) return false;
    return true;
}

bool PackageBuilder::crossesWater(Xy a, Xy b) const {
    // Samples about every metre with both ends included: a 2.5 m segment takes 3 steps and 4
    // samples, and a zero-length one checks its point twice.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance(a, b))));
    for (int i = 0; i <= steps; ++i) {
        const Xy p{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps};
        if (inWater(p)) return true;
        for (const std::vector<Xy>& line : waterLines_)
            if (lineDistance(line, p) < kWaterLineMetres) return true;
    }
    return false;
}

std::vector<PackageBuilder::Road> PackageBuilder::roadsOffWater() const {
    std::vector<std::vector<Xy>> edges = waterAreas_;
    edges.insert(edges.end(), landAreas_.begin(), landAreas_.end());
    std::vector<Road> out;
    for (const Road& road : roads_) {
        // Bridges and tunnels pass through whole; only streets and shore roads are cut.
        if (road.way == Way::Bridge || road.way == Way::Tunnel) {
            out.push_back(road);
            continue;
        }
        // Cut every segment where it crosses a shore or comes within reach of a water line, and
        // mark each stretch wet or dry by its middle.
        struct Stretch {
            Xy a, b;
            bool wet;
        };
        std::vector<Stretch> stretches;
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            const Xy a = road.points[i], b = road.points[i + 1];
            const double length = distance(a, b);
            // Cut positions are fractions of the segment, from 0 at a to 1 at b.
            std::vector<double> cuts = {0.0, 1.0};
            double t;
            for (const std::vector<Xy>& ring : edges)
                for (size_t k = 0; k < ring.size(); ++k)
                    if (crossingAt(a, b, ring[k], ring[(k + 1) % ring.size()], &t)) cuts.push_back(t);
            for (const std::vector<Xy>& line : waterLines_)
                for (size_t k = 0; k + 1 < line.size(); ++k)
                    if (crossingAt(a, b, line[k], line[k + 1], &t) && length > 0)
                        for (double side : {-1.0, 1.0}) cuts.push_back(std::clamp(t + side * kWaterLineMetres / length, 0.0, 1.0));
            std::sort(cuts.begin(), cuts.end());
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                // Equal cuts, such as a crossing exactly at a vertex, would give empty stretches.
                if (cuts[k + 1] - cuts[k] <= 1e-9) continue;
                const Xy p{a.x + (b.x - a.x) * cuts[k], a.y + (b.y - a.y) * cuts[k]};
                const Xy q{a.x + (b.x - a.x) * cuts[k + 1], a.y + (b.y - a.y) * cuts[k + 1]};
                const Xy mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
                bool wet = inWater(mid);
                for (const std::vector<Xy>& line : waterLines_) wet = wet || lineDistance(line, mid) < kWaterLineMetres;
                // A wet sliver under 1 m takes the state of the stretch before it; a first stretch
                // has none and stays wet.
                if (wet && distance(p, q) < kShortestWetMetres && !stretches.empty()) wet = stretches.back().wet;
                stretches.push_back({p, q, wet});
            }
        }
        // Runs of equal stretches become the pieces; a bridge needs land at both ends.
        for (size_t k = 0; k < stretches.size();) {
            size_t end = k;
            std::vector<Xy> points = {stretches[k].a};
            while (end < stretches.size() && stretches[end].wet == stretches[k].wet) points.push_back(stretches[end++].b);
            // Dry runs keep their road's way; a wet run becomes a bridge only on a Street with dry
            // land before and after, so wet ends and wet shore roads are dropped.
            if (!stretches[k].wet) out.push_back({road.name, road.kind, points, road.way});
            else if (road.way == Way::Street && k > 0 && end < stretches.size())
                out.push_back({road.name, road.kind, points, Way::Bridge});
            k = end;
        }
    }
    return out;
}

PackageBuilder::Writers PackageBuilder::finished() const {
    Writers writers = writers_;
    const std::vector<Road> roads = roadsOffWater();
    std::vector<RoadLine> lines;
    lines.reserve(roads.size());
    for (const Road& road : roads) lines.push_back({road.kind, road.points, road.way == Way::Bridge || road.way == Way::Tunnel});
    // joinLooseEnds gets crossesWater as its test between two points.
    joinLooseEnds(&lines, [this](Xy a, Xy b) { return crossesWater(a, b); });
    std::vector<std::vector<Xy>> noded = nodeRoads(lines);
    trimStubs(&noded, [this](Xy p) { return !inside(p, kEdgeMetres); });
    // noded is read by the same index as roads; pieces left with fewer than two points are not
    // written.
    for (size_t i = 0; i < roads.size(); ++i)
        if (noded[i].size() >= 2) writeLine(writers, File::Roads, roads[i].name, roads[i].kind, noded[i], structureTag(roads[i].way));

    // Buildings clear of every road (tunnels aside), of water and of the buildings kept before.
    std::vector<const std::vector<Xy>*> kept;
    // Buildings are tried in the order added, so an earlier kept building wins over a later one
    // that overlaps it.
    for (const Building& building : buildings_) {
        const std::vector<Xy>& ring = building.outline;
        bool clear = std::none_of(kept.begin(), kept.end(), [&](const std::vector<Xy>* other) { return convexOverlap(ring, *other); });
        for (size_t r = 0; r < roads.size() && clear; ++r) {
            // Tunnels run below ground and never block a building.
            if (roads[r].way == Way::Tunnel) continue;
            const double room = roadHalfWidth(roads[r].kind);
            const std::vector<Xy>& line = noded[r];
            for (size_t i = 0; i + 1 < line.size() && clear; ++i) {
                // A road vertex inside the outline, or any road segment closer than the road's
                // half width to an outline edge, rejects the building.
                if (insidePolygon(ring, line[i])) clear = false;
                for (size_t k = 0; k < ring.size() && clear; ++k)
                    if (segmentsDistance(line[i], line[i + 1], ring[k], ring[(k + 1) % ring.size()]) < room) clear = false;
            }
        }
        Xy mid;
        for (const Xy& p : ring) mid.x += p.x / ring.size(), mid.y += p.y / ring.size();
        // The outline's edges are sampled for water and water lines, then the vertex mean is
        // tested, which catches buildings lying wholly in water.
        for (size_t k = 0; k < ring.size() && clear; ++k) clear = !crossesWater(ring[k], ring[(k + 1) % ring.size()]);
        clear = clear && !inWater(mid);
        if (!clear) continue;
        kept.push_back(&ring);
        writers[static_cast<size_t>(File::Buildings)].add(areaItem("", "building", ring, {}, building.heightTag));
    }
    return writers;
}

void PackageBuilder::writeLine(Writers& writers, File file, const std::string& name, const std::string& kind,
                               const std::vector<Xy>& points, const std::string& economy) const {
    ot::OtdItem item;
    item.name = name;
    item.kind = kind;
    item.economy = economy;
    // The label sits on the middle vertex: index 2 for both four and five points.
    const ot::Point label = toDegrees(points[points.size() / 2]);
    item.labelLon = static_cast<float>(label.lon);
    item.labelLat = static_cast<float>(label.lat);
    item.rings.push_back({toDegrees(points), ot::kRingOpen, 0});
    writers[static_cast<size_t>(file)].add(item);
    // Named roads are written twice, once into roads and once into roadnames.
    if (file == File::Roads && !name.empty()) writers[static_cast<size_t>(File::RoadNames)].add(item);
}

void PackageBuilder::addPlace(const std::string& name, const std::string& kind, Xy at, double population, float rank) {
    ot::OtdItem item;
    item.name = name;
    item.kind = kind;
    item.population = population;
    item.rank = rank;
    const ot::Point p = toDegrees(at);
    item.labelLon = static_cast<float>(p.lon);
    item.labelLat = static_cast<float>(p.lat);
    // A place has no rings, so its bounds are set to the label point itself.
    item.boundsFromRings = false;
    item.minLon = item.maxLon = item.labelLon;
    item.minLat = item.maxLat = item.labelLat;
    writer(File::Places).add(item);
}

void PackageBuilder::addBuilding(Xy centre, double width, double depth, double angle, double heightMetres) {
    char tag[32];
    // One decimal place: 18 m gives "ot-height-m:18.0".
    std::snprintf(tag, sizeof tag, "ot-height-m:%.1f", heightMetres);
    buildings_.push_back({rectangle(centre, width, depth, angle), tag});
}

bool PackageBuilder::inside(Xy p, double inset) const {
    // The inset shrinks the extent on every side; with inset 1 a point 0.5 m from the edge counts
    // as outside.
    return std::fabs(p.x) <= halfWidth_ - inset && std::fabs(p.y) <= halfHeight_ - inset;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> PackageBuilder::files() const {
    // Builds every file in memory with the same selection as write, but nothing is removed from
    // disk.
    const Writers writers = finished();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (size_t i = 0; i < writers.size(); ++i)
        if (isRequired(i) || writers[i].recordCount() > 0) out.emplace_back(kFileNames[i], writers[i].bytes());
    return out;
}

bool PackageBuilder::write(const std::string& folder, std::string* err) const {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (err) *err = "Ordner nicht anlegbar: " + folder;
        return false;
    }
    const Writers writers = finished();
    for (size_t i = 0; i < writers.size(); ++i) {
        const std::string path = (std::filesystem::path(folder) / kFileNames[i]).string();
        if (!isRequired(i) && writers[i].recordCount() == 0) {
            std::filesystem::remove(path, ec);  // a stale optional file would join the package
            continue;
        }
        // Stops at the first failing file, so earlier files of this run stay written.
        if (!writers[i].writeFile(path, err)) return false;
    }
    return true;
}

// Corners go counter-clockwise before rotating by angle radians: centre (0, 0), width 4, depth 2
// and angle 0 give (-2, -1), (2, -1), (2, 1), (-2, 1).
std::vector<Xy> rectangle(Xy centre, double width, double depth, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    std::vector<Xy> out;
    for (const Xy corner : {Xy{-width / 2, -depth / 2}, Xy{width / 2, -depth / 2}, Xy{width / 2, depth / 2},
                            Xy{-width / 2, depth / 2}})
        out.push_back({centre.x + corner.x * c - corner.y * s, centre.y + corner.x * s + corner.y * c});
    return out;
}

std::vector<Xy> polygon(std::initializer_list<Xy> points) { return std::vector<Xy>(points); }

}  // namespace placepkg

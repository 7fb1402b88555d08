// Checks the shipped sample packages as a user meets them: the roads form one network that the
// road router reaches everywhere without long detours, no road runs on water or through a
// building, roads cross only at a shared node or on a bridge or tunnel, no road runs on a little
// past its last junction, no building stands in water and no two buildings overlap.

#include <gtest/gtest.h>

#include "resources_dir.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/regional_map.hpp"
#include "ot/road_router.hpp"

namespace {

// Metres in one degree of latitude; the constructor scales longitude by the cosine of the centre
// latitude, so at 53.5° north a degree of longitude counts as about 66,200 m.
constexpr double kMetresPerDegree = 111320.0;
// Overlaps shallower than this (metres) are rounding, not a road on water or in a house.
constexpr double kTolerance = 0.5;
// Spacing in metres at which forEachSample probes a line: a 2.5 m segment is split into ceil(2.5)
// = 3 steps, each under a metre.
constexpr double kSampleStep = 1.0;
// Number of random point pairs routed in each package by RandomPairsRouteWithoutLongDetours.
constexpr int kPairs = 2000;
// A loose road end no farther than this past the road's last junction is a stub.
constexpr double kStubMetres = 30.0;

// A package folder under resourcesDir() and the flag passed as the third argument of
// RegionalMap::load.
struct Sample {
    const char* folder;
    bool tileMap;
};
// Every test below loops over these three packages and skips one that fails to load, after the
// constructor has already recorded the failure.
const Sample kSamples[] = {{"maps/hamburg", false}, {"maps/vitte", false}, {"maps/world-route/basemap", true}};

// Metres east (x) and north (y) of the package centre, as made by Package::toXy.
struct Xy {
    double x, y;
};

// Starts inverted at ±infinity so the first add sets all four bounds; until then contains is false
// for every point.
struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(Xy p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // A positive pad widens the box; stubs passes -1.0 to shrink it, so an end within a metre of
    // the border is treated as cut off by the package edge.
    bool contains(Xy p, double pad = 0) const {
        return p.x >= x0 - pad && p.x <= x1 + pad && p.y >= y0 - pad && p.y <= y1 + pad;
    }
};

// An area (outer rings and holes, even-odd) or a line, in metres of a local frame.
struct Shape {
    // For areas, closed outer rings and holes; for lines, open polylines; read fills it in the
    // local metre frame.
    std::vector<std::vector<Xy>> rings;
    // Bounds of all rings together, used for cheap rejection in deepInside, inWater and
    // linesCross.
    Box box;
    std::string name;
    std::string kind;
    // Compared against "ot-structure:bridge" and "ot-structure:tunnel" to exempt roads from the
    // water, building and crossing checks.
    std::string economy;
    // Set only for areas by read; linesCross then also tests the edge from the last point back to
    // the first.
    bool closed = false;
};

// Projects p onto line ab and clamps the parameter to [0,1] so the nearest point stays on the
// segment; a zero-length segment gives the distance to a. Example: p (3,1), a (0,0), b (2,0) gives
// t 1.5, clamped to 1, so the result is hypot(-1,-1) ≈ 1.41.
double segmentDistance(Xy p, Xy a, Xy b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Strict sign tests: segments that only touch, share an end point or lie collinear do not count,
// so roads meeting at a common node are not reported. Example: (0,0)-(2,2) and (0,2)-(2,0) give
// opposite signs on both tests and cross.
bool properCrossing(Xy a, Xy b, Xy c, Xy d) {
    const auto side = [](Xy p, Xy q, Xy r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Inside the area and more than kTolerance from its edges.
bool deepInside(const Shape& area, Xy p) {
    // The box test is a cheap early rejection before the per-edge work.
    if (!area.box.contains(p)) return false;
    // Even-odd ray cast to the right over all rings at once, so a point in a hole toggles twice
    // and ends outside.
    bool inside = false;
    double nearest = INFINITY;
    for (const std::vector<Xy>& ring : area.rings) {
        // j starts at the last index so the first edge checked closes the ring back to its start.
        for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
            const Xy a = ring[i], b = ring[j];
            // The edge must straddle the horizontal through p, which also guarantees b.y differs
            // from a.y before dividing.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            nearest = std::min(nearest, segmentDistance(p, a, b));
        }
    }
    // A point within kTolerance of any edge, hole edges included, counts as not inside, so a road
    // along a shore or wall is not flagged.
    return inside && nearest > kTolerance;
}

class Package {
public:
    // Loads the package, fixes a projection centre and converts each dataset into Shapes; on a
    // failed load the shape lists stay empty and loaded() is false.
    explicit Package(const Sample& sample) {
        path_ = resourcesDir() + "/" + sample.folder;
        std::string err;
        loaded_ = map_.load(path_, &err, sample.tileMap);
        EXPECT_TRUE(loaded_) << path_ << ": " << err;
        if (!loaded_) return;
        // The centre must be set before the read calls below, because toXy depends on lon0_, lat0_
        // and xScale_.
        lon0_ = map_.centerLon();
        lat0_ = map_.centerLat();
        xScale_ = kMetresPerDegree * std::cos(lat0_ * M_PI / 180.0);
        // Roads keep only open lines, water keeps both areas and lines, buildings and land keep
        // only areas; the null pointers drop the other kind.
        read(map_.roads(), nullptr, &roadLines_);
        read(map_.water(), &water_, &waterLines_);
        read(map_.buildings(), &buildings_, nullptr);
        read(map_.land, &land_, nullptr);
        // The extent is the box of the map's bounding corners in metres; random points are drawn
        // from it.
        extent_.add(toXy({map_.minLon(), map_.minLat()}));
        extent_.add(toXy({map_.maxLon(), map_.maxLat()}));
    }

    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    const ot::RegionalMap& map() const { return map_; }

    // Equirectangular projection around the centre; toDegrees is its exact inverse, so points
    // drawn in metres can be handed to the router.
    Xy toXy(ot::Point p) const { return {(p.lon - lon0_) * xScale_, (p.lat - lat0_) * kMetresPerDegree}; }
    ot::Point toDegrees(Xy p) const { return {lon0_ + p.x / xScale_, lat0_ + p.y / kMetresPerDegree}; }
    const Box& extent() const { return extent_; }

    // A point of water: in a water area or, where the package has coast land, off the land.
    bool inWater(Xy p) const {
        // A point deep inside any water area is water, whatever the land says.
        for (const Shape& area : water_)
            if (deepInside(area, p)) return true;
        // Without land areas or outside the extent, only the water areas decide, so the point is
        // dry.
        if (land_.empty() || !extent_.contains(p)) return false;
        // With land present the rule is reversed: water is whatever lies outside every land area
        // by more than kTolerance.
        for (const Shape& area : land_) {
            if (!area.box.contains(p)) continue;
            bool inside = false;
            double nearest = INFINITY;
            for (const std::vector<Xy>& ring : area.rings)
                for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
                    const Xy a = ring[i], b = ring[j];
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                    nearest = std::min(nearest, segmentDistance(p, a, b));
                }
            // Inside or within kTolerance of a land area means dry; the same even-odd test as
            // deepInside is repeated here without its tolerance on the inside case.
            if (inside || nearest <= kTolerance) return false;
        }
        return true;
    }

    // A point of the extent off the water, drawn with `unit` (0..1).
    template <class Unit>
    Xy randomLandPoint(Unit& unit) const {
        // Rejection sampling: draws uniformly over the extent and repeats until the point is not
        // water; it returns only once a draw is dry.
        for (;;) {
            const Xy p{extent_.x0 + unit() * (extent_.x1 - extent_.x0), extent_.y0 + unit() * (extent_.y1 - extent_.y0)};
            if (!inWater(p)) return p;
        }
    }

    // Roads that touch water other than as a bridge or tunnel, with their names.
    std::vector<std::string> roadsInWater() const {
        // Each road not on a bridge or tunnel is reported once, by name or else kind, if any
        // sample lies in water or it properly crosses a water line.
        std::vector<std::string> out;
        for (const Shape& road : roadLines_) {
            if (passesOver(road)) continue;
            bool wet = false;
            forEachSample(road, [&](Xy p) { wet = wet || inWater(p); });
            for (const Shape& stream : waterLines_)
                wet = wet || linesCross(road, stream);
            if (wet) out.push_back(road.name.empty() ? road.kind : road.name);
        }
        return out;
    }

    // Pairs of a road (not a tunnel) and a building it runs through, named by the road.
    std::vector<std::string> roadsThroughBuildings() const {
        std::vector<std::string> out;
        for (const Shape& road : roadLines_) {
            // Tunnels are exempt, but bridges are still checked, since a bridge passing through a
            // building is reported.
            if (road.economy == "ot-structure:tunnel") continue;
            // One flag per building so a road is listed once per building it enters, however many
            // samples fall inside.
            std::vector<bool> hit(buildings_.size(), false);
            forEachSample(road, [&](Xy p) {
                for (size_t b = 0; b < buildings_.size(); ++b)
                    if (!hit[b] && deepInside(buildings_[b], p)) hit[b] = true;
            });
            for (bool h : hit)
                if (h) out.push_back(road.name.empty() ? road.kind : road.name);
        }
        return out;
    }

    // Buildings with a corner or their middle in water, or a shore or water line through them.
    int buildingsInWater() const {
        // Counts each building once; only the outer ring is examined, and its middle is the
        // average of its points.
        int count = 0;
        for (const Shape& building : buildings_) {
            const std::vector<Xy>& ring = building.rings.front();
            Xy mid{0, 0};
            for (const Xy& p : ring) mid.x += p.x / ring.size(), mid.y += p.y / ring.size();
            bool wet = inWater(mid);
            for (const Xy& p : ring) {
                // Each corner pulled a little inwards, so that a house on the shore line stays dry.
                const double d = std::hypot(mid.x - p.x, mid.y - p.y);
                // Each corner moves toward the middle by 2 * kTolerance = 1 m, or all the way if
                // nearer than that: a corner 5 m from the middle gets pull 0.2, moving it 1 m
                // inwards.
                const double pull = d > 0 ? std::min(1.0, 2 * kTolerance / d) : 0.0;
                wet = wet || inWater({p.x + (mid.x - p.x) * pull, p.y + (mid.y - p.y) * pull});
            }
            // Building outlines are closed, so linesCross also checks their closing edge against
            // water lines and water area edges.
            for (const Shape& stream : waterLines_) wet = wet || linesCross(building, stream);
            for (const Shape& area : water_) wet = wet || linesCross(building, area);
            count += wet;
        }
        return count;
    }

    // Places where two roads cross at grade (neither a bridge nor a tunnel) without a shared node.
    std::vector<std::string> crossingsWithoutNode() const {
        // Every unordered pair of roads is tested once; a shared vertex is not a proper crossing,
        // so only crossings between nodes are reported.
        std::vector<std::string> out;
        for (size_t a = 0; a < roadLines_.size(); ++a)
            for (size_t b = a + 1; b < roadLines_.size(); ++b)
                if (!passesOver(roadLines_[a]) && !passesOver(roadLines_[b]) && linesCross(roadLines_[a], roadLines_[b])) {
                    char at[64];
                    // The location printed is the lower-left corner of the first road's box, not
                    // the crossing point itself.
                    std::snprintf(at, sizeof at, " near (%.0f, %.0f)", roadLines_[a].box.x0, roadLines_[a].box.y0);
                    out.push_back(label(roadLines_[a]) + " x " + label(roadLines_[b]) + at);
                }
        return out;
    }

    // Road ends that meet no other road, lie inside the extent and run on no farther than
    // kStubMetres past the road's last junction.
    std::vector<std::string> stubs() const {
        // For both ends of every line, walks inwards summing segment lengths until it passes
        // kStubMetres or finds a point another road shares.
        std::vector<std::string> out;
        for (size_t r = 0; r < roadLines_.size(); ++r) {
            for (const std::vector<Xy>& line : roadLines_[r].rings) {
                for (const bool atFront : {true, false}) {
                    // A line of one point has last 0, so the inner walk never runs and it cannot
                    // be reported.
                    const size_t last = line.size() - 1;
                    const Xy end = line[atFront ? 0 : last];
                    // An end that is itself a junction, or lies within a metre of the extent
                    // border, is not a loose end.
                    if (sharedWithOther(r, end) || !extent_.contains(end, -1.0)) continue;
                    double metres = 0;
                    for (size_t step = 1; step <= last && metres <= kStubMetres; ++step) {
                        const Xy p = line[atFront ? step : last - step], before = line[atFront ? step - 1 : last - step + 1];
                        metres += std::hypot(p.x - before.x, p.y - before.y);
                        // Example: an end, then 12 m and 10 m to a point shared with another road,
                        // gives 22 m ≤ 30 and the report "(22.0 m)"; a junction first met at 35 m
                        // is not reported.
                        if (metres <= kStubMetres && sharedWithOther(r, p)) {
                            char text[64];
                            std::snprintf(text, sizeof text, " (%.1f m)", metres);
                            out.push_back(label(roadLines_[r]) + text);
                            break;
                        }
                    }
                }
            }
        }
        return out;
    }

    // Pairs of buildings whose outlines overlap by more than kTolerance.
    int overlappingBuildings() const {
        // Every pair of buildings once, comparing outer rings only and treating them as convex.
        int count = 0;
        for (size_t a = 0; a < buildings_.size(); ++a)
            for (size_t b = a + 1; b < buildings_.size(); ++b)
                count += convexOverlap(buildings_[a].rings.front(), buildings_[b].rings.front());
        return count;
    }

    // Number of connected parts of the router's graph.
    static int components(const ot::RoadRouter::Graph& graph) {
        // Iterative depth-first search with an explicit stack; part holds each node's component
        // index, -1 until visited. An empty graph gives 0 parts, which fails the one-network test.
        std::vector<int> part(graph.nodes.size(), -1);
        int parts = 0;
        for (size_t start = 0; start < graph.nodes.size(); ++start) {
            if (part[start] >= 0) continue;
            std::vector<uint32_t> stack{static_cast<uint32_t>(start)};
            part[start] = parts;
            while (!stack.empty()) {
                const uint32_t node = stack.back();
                stack.pop_back();
                for (const ot::RoadRouter::Arc& arc : graph.adjacency[node])
                    if (part[arc.to] < 0) part[arc.to] = parts, stack.push_back(arc.to);
            }
            ++parts;
        }
        return parts;
    }

private:
    // Roads without a name are reported by their kind instead.
    static std::string label(const Shape& road) { return road.name.empty() ? road.kind : road.name; }

    // Whether a point of another road lies on `p` (a junction).
    bool sharedWithOther(size_t self, Xy p) const {
        // Matches only against vertices of other roads within kTolerance, so a road ending on the
        // middle of another road's segment is not a junction here.
        for (size_t r = 0; r < roadLines_.size(); ++r) {
            if (r == self) continue;
            for (const std::vector<Xy>& line : roadLines_[r].rings)
                for (const Xy& q : line)
                    if (std::hypot(p.x - q.x, p.y - q.y) <= kTolerance) return true;
        }
        return false;
    }

    // Separating edges of two convex rings: overlapping unless one of their edges keeps them
    // kTolerance or less in each other.
    static bool convexOverlap(const std::vector<Xy>& a, const std::vector<Xy>& b) {
        // Separating-axis test over the edge normals of both rings, exact only for convex rings.
        // Two unit squares side by side project to [0,1] and [1,2] on the shared normal; 1 ≤ 1 +
        // 0.5, so they do not overlap, and neither would squares overlapping by 0.3 m.
        for (const std::vector<Xy>* ring : {&a, &b}) {
            for (size_t k = 0; k < ring->size(); ++k) {
                const Xy p = (*ring)[k], q = (*ring)[(k + 1) % ring->size()];
                const double length = std::hypot(q.x - p.x, q.y - p.y);
                // A repeated point gives a zero-length edge with no normal, so it is skipped.
                if (length <= 0) continue;
                const Xy normal{(q.y - p.y) / length, (p.x - q.x) / length};
                double aLo = INFINITY, aHi = -INFINITY, bLo = INFINITY, bHi = -INFINITY;
                for (const Xy& v : a) {
                    const double d = (v.x - p.x) * normal.x + (v.y - p.y) * normal.y;
                    aLo = std::min(aLo, d), aHi = std::max(aHi, d);
                }
                for (const Xy& v : b) {
                    const double d = (v.x - p.x) * normal.x + (v.y - p.y) * normal.y;
                    bLo = std::min(bLo, d), bHi = std::max(bHi, d);
                }
                if (aHi <= bLo + kTolerance || bHi <= aLo + kTolerance) return false;
            }
        }
        return true;
    }

    static bool passesOver(const Shape& road) {
        return road.economy == "ot-structure:bridge" || road.economy == "ot-structure:tunnel";
    }

    // Rejects pairs whose boxes do not meet before the quadratic edge-by-edge test.
    static bool linesCross(const Shape& a, const Shape& b) {
        if (!(a.box.x0 <= b.box.x1 && b.box.x0 <= a.box.x1 && a.box.y0 <= b.box.y1 && b.box.y0 <= a.box.y1))
            return false;
        for (const std::vector<Xy>& p : a.rings)
            for (const std::vector<Xy>& q : b.rings)
                for (size_t i = 0; i + (a.closed ? 0 : 1) < p.size(); ++i)
                    for (size_t j = 0; j + (b.closed ? 0 : 1) < q.size(); ++j)
                        if (properCrossing(p[i], p[(i + 1) % p.size()], q[j], q[(j + 1) % q.size()])) return true;
        return false;
    }

    template <class F>
    static void forEachSample(const Shape& line, F&& f) {
        for (const std::vector<Xy>& ring : line.rings) {
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                const Xy a = ring[i], b = ring[i + 1];
                const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kSampleStep)));
                for (int s = 0; s < steps; ++s) f(Xy{a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps});
            }
            f(ring.back());
        }
    }

    // For each record, rings flagged kRingOpen go into a line Shape and all others into an area
    // Shape, so one record can yield both; both take the record's name, kind and economy.
    void read(const ot::Dataset& set, std::vector<Shape>* areas, std::vector<Shape>* lines) const {
        // Reused decoding buffer; decodeRing refills it for each ring.
        std::vector<ot::Point> points;
        for (const ot::CountryRecord& record : set.records) {
            Shape area, line;
            for (uint32_t r = record.firstRing; r < record.firstRing + record.ringCount; ++r) {
                set.decodeRing(set.rings[r], &points);
                std::vector<Xy> ring;
                for (const ot::Point& p : points) ring.push_back(toXy(p));
                Shape& shape = (set.rings[r].flags & ot::kRingOpen) ? line : area;
                for (const Xy& p : ring) shape.box.add(p);
                shape.rings.push_back(std::move(ring));
            }
            for (Shape* shape : {&area, &line}) {
                shape->name = set.str(record.name);
                shape->kind = set.str(record.kind);
                shape->economy = set.str(record.economy);
            }
            area.closed = true;
            // Shapes with no rings, or of a kind the caller passed null for, are discarded.
            if (!area.rings.empty() && areas) areas->push_back(std::move(area));
            if (!line.rings.empty() && lines) lines->push_back(std::move(line));
        }
    }

    std::string path_;
    bool loaded_ = false;
    ot::RegionalMap map_;
    // Defaults are used only when loading fails, in which case nothing is projected.
    double lon0_ = 0, lat0_ = 0, xScale_ = 1;
    Box extent_;
    std::vector<Shape> roadLines_, water_, waterLines_, buildings_, land_;
};

// Joins names with ", " for the failure messages.
std::string list(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The samples are invented: their own credits line says so instead of naming map data.
TEST(SamplePackages, SayThatTheyAreGeneratedExamples) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.folder);
        const Package package(sample);
        if (!package.loaded()) continue;
        // The origin dataset must hold exactly one record, whose economy field carries the credits
        // text.
        const ot::Dataset& origin = package.map().origin;
        ASSERT_EQ(origin.records.size(), 1u);
        EXPECT_EQ(ot::creditsOf(origin.str(origin.records[0].economy)), "Beispieldaten, erzeugt von Orbiterra");
    }
}

TEST(SamplePackages, RoadsFormOneNetwork) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.folder);
        const Package package(sample);
        if (!package.loaded()) continue;
        const ot::RoadRouter router(package.map().roads());
        // A graph build error makes the component count meaningless, so it stops this package
        // here.
        ASSERT_TRUE(router.graph->error.empty()) << router.graph->error;
        const int parts = Package::components(*router.graph);
        std::printf("%s: %zu routing nodes, %d connected part(s)\n", sample.folder, router.graph->nodes.size(), parts);
        EXPECT_EQ(parts, 1);
    }
}

// Random pairs of points on land (a fixed seed) snapped onto the nearest road: every pair routes, and
// the route is seldom much longer than the straight line between the snapped points.
TEST(SamplePackages, RandomPairsRouteWithoutLongDetours) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.folder);
        const Package package(sample);
        if (!package.loaded()) continue;
        const ot::RoadRouter router(package.map().roads());
        const Box& e = package.extent();
        // Fixed-seed xorshift32 so every run draws the same points; dividing by 2^32 maps the
        // state into [0,1). The seed must not be zero, since a zero state stays zero.
        uint32_t state = 0x9E3779B9u;
        const auto unit = [&state] {
            state ^= state << 13, state ^= state >> 17, state ^= state << 5;
            return state / 4294967296.0;
        };
        // The extent's diagonal in metres, passed as the route call's second argument.
        const double reach = std::hypot(e.x1 - e.x0, e.y1 - e.y0);
        int failed = 0;
        std::vector<double> ratios;
        double worst = 0, worstLine = 0, worstRoute = 0;
        for (int i = 0; i < kPairs; ++i) {
            const Xy a = package.randomLandPoint(unit);
            const Xy b = package.randomLandPoint(unit);
            const ot::RoadRouteResult result = router.route({package.toDegrees(a), package.toDegrees(b)}, reach);
            if (!result.ok) {
                ++failed;
                continue;
            }
            // The detour is measured between the snapped stations the router returns, not the
            // random points, so the distance to the nearest road does not count.
            const Xy p = package.toXy(result.stations[0]), q = package.toXy(result.stations[1]);
            const double line = std::hypot(p.x - q.x, p.y - q.y);
            // Pairs snapped within 100 m are skipped, as a tiny straight line would make the ratio
            // meaningless.
            if (line < 100.0) continue;  // snapped onto nearly one spot
            const double ratio = result.lengthMetres / line;
            ratios.push_back(ratio);
            if (ratio > worst) worst = ratio, worstLine = line, worstRoute = result.lengthMetres;
        }
        ASSERT_FALSE(ratios.empty());
        std::sort(ratios.begin(), ratios.end());
        // Index of the 90th percentile: with 1,500 ratios it is ratios[1350].
        const double p90 = ratios[ratios.size() * 9 / 10];
        std::printf("%s: %d of %d pairs without a route; detour 90th percentile %.2f, median %.2f, worst %.2f "
                    "(%.0f m straight, %.0f m routed)\n",
                    sample.folder, failed, kPairs, p90, ratios[ratios.size() / 2], worst, worstLine, worstRoute);
        EXPECT_EQ(failed, 0);
        // At most a tenth of the routes may be twice the straight line or longer; every pair must
        // route.
        EXPECT_LT(p90, 2.0);
    }
}

TEST(SamplePackages, RoadsAndBuildingsKeepOffWaterAndEachOther) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.folder);
        const Package package(sample);
        if (!package.loaded()) continue;
        // Each list names the offenders so a failure message shows which roads to look at.
        const std::vector<std::string> wet = package.roadsInWater();
        const std::vector<std::string> through = package.roadsThroughBuildings();
        const int flooded = package.buildingsInWater();
        std::printf("%s: %zu roads in water, %zu road-building crossings, %d buildings in water\n", sample.folder,
                    wet.size(), through.size(), flooded);
        EXPECT_EQ(wet.size(), 0u) << list(wet);
        EXPECT_EQ(through.size(), 0u) << list(through);
        EXPECT_EQ(flooded, 0);
    }
}

TEST(SamplePackages, RoadsMeetAtNodesWithoutStubsAndHousesStandApart) {
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.folder);
        const Package package(sample);
        if (!package.loaded()) continue;
        // Counts are printed before the expectations so passing runs still show them.
        const std::vector<std::string> crossings = package.crossingsWithoutNode();
        const std::vector<std::string> stubs = package.stubs();
        const int overlaps = package.overlappingBuildings();
        std::printf("%s: %zu crossings without a node, %zu stubs past a junction, %d overlapping building pairs\n",
                    sample.folder, crossings.size(), stubs.size(), overlaps);
        EXPECT_EQ(crossings.size(), 0u) << list(crossings);
        EXPECT_EQ(stubs.size(), 0u) << list(stubs);
        EXPECT_EQ(overlaps, 0);
    }
}

}  // namespace

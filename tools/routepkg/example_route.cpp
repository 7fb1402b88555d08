// No real road data can be had here, so the corridor is generated: a main road through the real
// positions of the places, a ladder of side streets and parallel roads along it, the Elbe, two
// parks and building blocks around the stations. Every name says that it is an example.

#include "example_route.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "ot/imported_route.hpp"
#include "package_builder.hpp"
#include "ot/otd_writer.hpp"
#include "ot/road_router.hpp"
#include "ot/route_writer.hpp"

namespace ot::routepkg {

namespace {

// Wide enough that the Elbe runs out of any view of the route on both sides.
constexpr double kMinLon = 9.45, kMaxLon = 10.20, kMinLat = 53.44, kMaxLat = 53.78;
constexpr double kMetresPerDegreeLon = 66000.0, kMetresPerDegreeLat = 111000.0;

struct Place {
    const char* name;
    const char* kind;
    Point position;
    bool station;
};

// Real positions of the places along the corridor, west of the Elbe's north bank.
const Place kPlaces[] = {
    {"HafenCity", "quarter", {10.0000, 53.5412}, true},
    {"St. Pauli", "suburb", {9.9660, 53.5490}, false},
    {"Altona", "suburb", {9.9350, 53.5530}, true},
    {"Bahrenfeld", "suburb", {9.9050, 53.5720}, false},
    {"Eidelstedt", "suburb", {9.8900, 53.6000}, false},
    {"Halstenbek", "town", {9.8300, 53.6350}, false},
    {"Pinneberg", "town", {9.7950, 53.6560}, true},
    {"Tornesch", "town", {9.7300, 53.6900}, false},
    {"Uetersen", "town", {9.6650, 53.6870}, true},
};

// xorshift32 with a fixed seed: the same files on every run.
class Noise {
public:
    double next(double amplitude) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return (static_cast<double>(state_) / 4294967295.0 * 2.0 - 1.0) * amplitude;
    }

private:
    uint32_t state_ = 0x5eed2026u;
};

// Points are kept on the micro-degree grid so that lines meeting at a point share its node.
Point onGrid(double lon, double lat) { return {std::round(lon * 1e6) / 1e6, std::round(lat * 1e6) / 1e6}; }

OtdItem item(const std::string& name, const std::string& kind) {
    OtdItem result;
    result.name = name;
    result.kind = kind;
    result.minZoom = 0.0f;
    result.maxZoom = 0.0f;
    return result;
}

OtdItem line(const std::string& name, const std::string& kind, std::vector<Point> points) {
    OtdItem result = item(name, kind);
    result.labelLon = static_cast<float>(points[points.size() / 2].lon);
    result.labelLat = static_cast<float>(points[points.size() / 2].lat);
    result.rings.push_back({std::move(points), kRingOpen, 0});
    return result;
}

OtdItem area(const std::string& name, const std::string& kind, std::vector<Point> ring) {
    OtdItem result = item(name, kind);
    double lon = 0, lat = 0;
    for (const Point& p : ring) {
        lon += p.lon;
        lat += p.lat;
    }
    result.labelLon = static_cast<float>(lon / ring.size());
    result.labelLat = static_cast<float>(lat / ring.size());
    result.rings.push_back({std::move(ring), 0, 0});
    return result;
}

std::vector<Point> rectangle(Point centre, double halfLon, double halfLat) {
    return {{centre.lon - halfLon, centre.lat - halfLat}, {centre.lon + halfLon, centre.lat - halfLat},
            {centre.lon + halfLon, centre.lat + halfLat}, {centre.lon - halfLon, centre.lat + halfLat}};
}

// The main road: through every place, in steps of about 150 m with a gentle wander.
std::vector<Point> mainRoad(Noise& noise) {
    std::vector<Point> road;
    for (size_t i = 0; i + 1 < std::size(kPlaces); ++i) {
        const Point a = kPlaces[i].position;
        const Point b = kPlaces[i + 1].position;
        const double metres = std::hypot((b.lon - a.lon) * 66000.0, (b.lat - a.lat) * 111000.0);
        const int steps = std::max(2, static_cast<int>(metres / 150.0));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const double wander = s == 0 ? 0.0 : std::sin(t * M_PI) * 0.0015 * std::sin(i + 3.0 * t) + noise.next(0.00008);
            // Shift across the direction of travel.
            const double dx = (b.lon - a.lon) * 66000.0;
            const double dy = (b.lat - a.lat) * 111000.0;
            const double len = std::hypot(dx, dy);
            road.push_back(onGrid(a.lon + (b.lon - a.lon) * t - dy / len * wander * 111000.0 / 66000.0,
                                  a.lat + (b.lat - a.lat) * t + dx / len * wander));
        }
    }
    road.push_back(onGrid(kPlaces[std::size(kPlaces) - 1].position.lon, kPlaces[std::size(kPlaces) - 1].position.lat));
    return road;
}

// Adds the roads and returns their lines.
std::vector<std::vector<Point>> addRoads(OtdWriter* roads, const std::vector<Point>& main, Noise& noise) {
    std::vector<std::vector<Point>> lines = {main};
    roads->add(line("Beispiel-Hauptstraße (generiert)", "primary", main));
    // Every fourth point of the main road gets a side street to each side; their outer ends are
    // joined by two parallel roads, so that the router has real choices.
    std::vector<Point> north;
    std::vector<Point> south;
    int street = 0;
    for (size_t i = 4; i + 4 < main.size(); i += 4) {
        const Point& before = main[i - 1];
        const Point& after = main[i + 1];
        const double dx = (after.lon - before.lon) * 66000.0;
        const double dy = (after.lat - before.lat) * 111000.0;
        const double len = std::hypot(dx, dy);
        if (len <= 0.0) continue;
        for (int side : {1, -1}) {
            const double reach = 0.004 + noise.next(0.001);
            std::vector<Point> points{main[i]};
            for (int k = 1; k <= 3; ++k) {
                const double r = reach * k / 3.0;
                points.push_back(onGrid(main[i].lon - side * dy / len * r * 111000.0 / 66000.0 + noise.next(0.00005),
                                        main[i].lat + side * dx / len * r + noise.next(0.00005)));
            }
            (side > 0 ? north : south).push_back(points.back());
            lines.push_back(points);
            roads->add(line("Beispielweg " + std::to_string(++street) + " (generiert)", "residential", points));
        }
    }
    north.insert(north.begin(), main.front());
    north.push_back(main.back());
    south.insert(south.begin(), main.front());
    south.push_back(main.back());
    roads->add(line("Beispiel-Nordallee (generiert)", "secondary", north));
    roads->add(line("Beispiel-Südallee (generiert)", "tertiary_link", south));
    lines.push_back(north);
    lines.push_back(south);
    return lines;
}

// Distance in metres between p and segment ab, measured on a local flat frame.
double metresToSegment(Point p, Point a, Point b) {
    const double ax = (a.lon - p.lon) * kMetresPerDegreeLon, ay = (a.lat - p.lat) * kMetresPerDegreeLat;
    const double bx = (b.lon - p.lon) * kMetresPerDegreeLon, by = (b.lat - p.lat) * kMetresPerDegreeLat;
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(-(ax * dx + ay * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(ax + t * dx, ay + t * dy);
}

// Whether any road passes within `metres` of the rectangle (its corners, centre and edge middles
// sampled every few metres).
bool nearRoad(const std::vector<std::vector<Point>>& roads, const std::vector<Point>& ring, double metres) {
    for (size_t k = 0; k < ring.size(); ++k) {
        const Point a = ring[k], b = ring[(k + 1) % ring.size()];
        for (int s = 0; s < 8; ++s) {
            const Point p{a.lon + (b.lon - a.lon) * s / 8, a.lat + (b.lat - a.lat) * s / 8};
            for (const std::vector<Point>& road : roads)
                for (size_t i = 0; i + 1 < road.size(); ++i)
                    if (metresToSegment(p, road[i], road[i + 1]) < metres) return true;
        }
    }
    // A road across the middle passes between the samples only if the block is wider than twice
    // `metres`; the centre catches it.
    Point centre{(ring[0].lon + ring[2].lon) / 2, (ring[0].lat + ring[2].lat) / 2};
    for (const std::vector<Point>& road : roads)
        for (size_t i = 0; i + 1 < road.size(); ++i)
            if (metresToSegment(centre, road[i], road[i + 1]) < metres + 20.0) return true;
    return false;
}

void addWater(OtdWriter* water) {
    // The Elbe across the whole map: its north bank from above the harbour down river past
    // Wedel, and a south bank that leaves it narrow in the city and widens towards the estuary.
    const std::vector<Point> bank = {{10.20, 53.5330}, {10.10, 53.5325}, {10.02, 53.5330}, {9.98, 53.5365},
                                     {9.95, 53.5430}, {9.90, 53.5470}, {9.85, 53.5550}, {9.80, 53.5610},
                                     {9.75, 53.5690}, {9.70, 53.5750}, {9.65, 53.5890}, {9.60, 53.6040},
                                     {9.55, 53.6250}, {9.50, 53.6450}, {9.45, 53.6600}};
    const auto width = [](double lon) {  // degrees of latitude, about 0.6 km in the city, 3 km at the mouth
        const double t = std::clamp((10.05 - lon) / 0.60, 0.0, 1.0);
        return 0.0055 + 0.022 * t * t + 0.002 * std::sin(lon * 40.0);
    };
    std::vector<Point> river = bank;
    for (auto it = bank.rbegin(); it != bank.rend(); ++it) river.push_back({it->lon, it->lat - width(it->lon)});
    water->add(area("Elbe (Beispiel)", "river", river));
    // The Pinnau runs into the Elbe: its mouth lies a little inside the river's north bank.
    water->add(line("Pinnau (Beispiel)", "stream",
                    {{9.8000, 53.6420}, {9.7600, 53.6500}, {9.7000, 53.6580}, {9.6500, 53.6560}, {9.6000, 53.6420},
                     {9.5600, 53.6260}, {9.5520, 53.6230}}));
}

void addParks(OtdWriter* parks) {
    parks->add(area("Volkspark (Beispiel)", "park", rectangle({9.8950, 53.5850}, 0.0080, 0.0050)));
    parks->add(area("Rosarium (Beispiel)", "park", rectangle({9.6700, 53.6800}, 0.0030, 0.0020)));
}

void addBuildings(OtdWriter* buildings, const std::vector<std::vector<Point>>& roads, Noise& noise) {
    int number = 0;
    for (const Place& place : kPlaces) {
        for (int i = 0; i < 24; ++i) {
            const Point centre{place.position.lon + 0.0012 * (i % 6 - 2.5) + noise.next(0.0001),
                               place.position.lat + 0.0010 * (i / 6 - 1.5) + 0.0004 + noise.next(0.0001)};
            const std::vector<Point> outline = rectangle(centre, 0.00025, 0.00015);
            if (nearRoad(roads, outline, 8.0)) continue;  // streets run between the blocks, not through them
            OtdItem block = area("Gebäude " + std::to_string(++number) + " (Beispiel)", "building", outline);
            block.economy = "ot-height-m:" + std::to_string(8 + (i * 7) % 30);
            buildings->add(block);
        }
    }
}

void addPlaces(OtdWriter* places) {
    for (const Place& place : kPlaces) {
        OtdItem point = item(place.name + std::string(" (Beispiel)"), place.kind);
        point.localName = point.name;
        point.labelLon = static_cast<float>(place.position.lon);
        point.labelLat = static_cast<float>(place.position.lat);
        point.boundsFromRings = false;
        point.minLon = point.maxLon = point.labelLon;
        point.minLat = point.maxLat = point.labelLat;
        point.population = place.station ? 20000 : 5000;
        places->add(point);
    }
}

bool write(const OtdWriter& writer, const std::filesystem::path& path, std::string* err) {
    return writer.writeFile(path.string(), err);
}

}  // namespace

bool writeExampleRoute(const std::string& folder, std::string* err) {
    const std::filesystem::path root(folder);
    const std::filesystem::path basemap = root / "basemap";
    std::error_code ec;
    std::filesystem::create_directories(basemap, ec);
    if (ec) {
        if (err) *err = "Ordner kann nicht angelegt werden: " + basemap.string();
        return false;
    }

    Noise noise;
    OtdWriter origin;
    OtdItem anchor = area("Beispielkorridor HafenCity - Uetersen (generiert)", "route-corridor",
                          {{kMinLon, kMinLat}, {kMaxLon, kMinLat}, {kMaxLon, kMaxLat}, {kMinLon, kMaxLat}});
    anchor.localName = anchor.name;
    anchor.economy = std::string(kCreditsTag) + placepkg::kSampleCredits;
    origin.add(anchor);

    const std::vector<Point> main = mainRoad(noise);
    OtdWriter roads, water, parks, buildings, places;
    const std::vector<std::vector<Point>> roadLines = addRoads(&roads, main, noise);
    addWater(&water);
    addParks(&parks);
    addBuildings(&buildings, roadLines, noise);
    addPlaces(&places);
    if (!write(origin, basemap / "origin.otd", err) || !write(roads, basemap / "roads.otd", err) ||
        !write(water, basemap / "water.otd", err) || !write(parks, basemap / "parks.otd", err) ||
        !write(buildings, basemap / "buildings.otd", err) || !write(places, basemap / "places.otd", err))
        return false;

    // Route over the roads just written, as the plug-in would: every station is snapped onto them.
    Dataset roadSet;
    if (!roadSet.load((basemap / "roads.otd").string(), err)) return false;
    const RoadRouter router(roadSet);
    std::vector<Point> stationPoints;
    std::vector<std::string> names;
    for (const Place& place : kPlaces) {
        if (!place.station) continue;
        stationPoints.push_back({place.position.lon + 0.0002, place.position.lat + 0.0001});  // beside the road
        names.push_back(place.name + std::string(" (Beispiel)"));
    }
    const RoadRouteResult result = router.route(stationPoints, 150.0);
    if (!result.ok) {
        if (err) *err = result.error;
        return false;
    }
    std::vector<RouteStation> stations;
    for (size_t i = 0; i < names.size(); ++i) stations.push_back({names[i], result.stations[i]});
    if (!writeRoutePackage(root.string(), result.points, stations, err, "Beispielroute HafenCity - Uetersen (generiert)",
                           placepkg::kSampleCredits))
        return false;

    ImportedRoute check;
    return check.load((root / "route.otd").string(), err);
}

}  // namespace ot::routepkg

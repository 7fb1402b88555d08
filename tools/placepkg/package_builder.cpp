#include "package_builder.hpp"

#include "road_network.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace placepkg {

namespace {

constexpr double kMetresPerDegreeLat = 111320.0;

constexpr const char* kFileNames[] = {"origin.otd",    "roads.otd", "water.otd",   "parks.otd",    "buildings.otd",
                                      "places.otd",    "land.otd",  "landuse.otd", "roadnames.otd"};
static_assert(std::size(kFileNames) == static_cast<size_t>(File::Count));

bool isRequired(size_t file) { return file <= static_cast<size_t>(File::Places); }

}  // namespace

PackageBuilder::PackageBuilder(double lon, double lat, double halfWidth, double halfHeight)
    : lon_(lon),
      lat_(lat),
      halfWidth_(halfWidth),
      halfHeight_(halfHeight),
      metresPerDegreeLon_(kMetresPerDegreeLat * std::cos(lat * std::numbers::pi / 180.0)) {}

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
    const ot::Point centre = toDegrees(Xy{0, 0});
    item.labelLon = static_cast<float>(centre.lon);
    item.labelLat = static_cast<float>(centre.lat);
    item.rings.push_back({toDegrees(rectangle({0, 0}, 2 * halfWidth_, 2 * halfHeight_)), 0, 0});
    writer(File::Origin).add(item);
}

void PackageBuilder::addArea(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& outer,
                             const std::vector<std::vector<Xy>>& holes, const std::string& economy) {
    ot::OtdItem item;
    item.name = name;
    item.kind = kind;
    item.economy = economy;
    Xy sum;
    for (const Xy& p : outer) {
        sum.x += p.x;
        sum.y += p.y;
    }
    const ot::Point label = toDegrees(Xy{sum.x / outer.size(), sum.y / outer.size()});
    item.labelLon = static_cast<float>(label.lon);
    item.labelLat = static_cast<float>(label.lat);
    item.rings.push_back({toDegrees(outer), 0, 0});
    for (const std::vector<Xy>& hole : holes) {
        std::vector<Xy> reversed(hole.rbegin(), hole.rend());  // wound against the outer ring
        item.rings.push_back({toDegrees(reversed), ot::kRingHole, 0});
    }
    writer(file).add(item);
}

void PackageBuilder::addLine(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& points,
                             bool passesOver) {
    if (file == File::Roads) {
        roads_.push_back({name, kind, points, passesOver});
        return;
    }
    writeLine(writers_, file, name, kind, points);
}

PackageBuilder::Writers PackageBuilder::finished() const {
    Writers writers = writers_;
    std::vector<RoadLine> lines;
    lines.reserve(roads_.size());
    for (const Road& road : roads_) lines.push_back({road.kind, road.points, road.passesOver});
    const std::vector<std::vector<Xy>> noded = nodeRoads(lines);
    for (size_t i = 0; i < roads_.size(); ++i) writeLine(writers, File::Roads, roads_[i].name, roads_[i].kind, noded[i]);
    return writers;
}

void PackageBuilder::writeLine(Writers& writers, File file, const std::string& name, const std::string& kind,
                               const std::vector<Xy>& points) const {
    ot::OtdItem item;
    item.name = name;
    item.kind = kind;
    const ot::Point label = toDegrees(points[points.size() / 2]);
    item.labelLon = static_cast<float>(label.lon);
    item.labelLat = static_cast<float>(label.lat);
    item.rings.push_back({toDegrees(points), ot::kRingOpen, 0});
    writers[static_cast<size_t>(file)].add(item);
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
    item.boundsFromRings = false;
    item.minLon = item.maxLon = item.labelLon;
    item.minLat = item.maxLat = item.labelLat;
    writer(File::Places).add(item);
}

void PackageBuilder::addBuilding(Xy centre, double width, double depth, double angle, double heightMetres) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "ot-height-m:%.1f", heightMetres);
    addArea(File::Buildings, "", "building", rectangle(centre, width, depth, angle), {}, tag);
}

bool PackageBuilder::inside(Xy p, double inset) const {
    return std::fabs(p.x) <= halfWidth_ - inset && std::fabs(p.y) <= halfHeight_ - inset;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> PackageBuilder::files() const {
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
        if (!writers[i].writeFile(path, err)) return false;
    }
    return true;
}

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

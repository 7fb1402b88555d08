#pragma once
// Builds a place package in a local frame of metres (x east, y north) around a centre point:
// one writer per file, shapes turned into degrees, records kept inside the package extent.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ot/otd_writer.hpp"

namespace placepkg {

// The credits line of the samples: they are invented, not taken from any map data.
inline constexpr char kSampleCredits[] = "Beispieldaten, erzeugt von Orbiterra";

struct Xy {
    double x = 0.0;
    double y = 0.0;
};

// How a road meets water and the roads it crosses.
enum class Way {
    Street,  // joins the roads it crosses; a bridge carries it over water
    Shore,   // joins the roads it crosses; stops where water begins
    Bridge,  // passes over the roads and water it crosses, meets others only at its ends
    Tunnel,  // passes under them
};

// The files of a package, in the loader's order.
enum class File : size_t { Origin, Roads, Water, Parks, Buildings, Places, Land, Landuse, RoadNames, Count };

// xorshift32: the same sequence on every machine, so the samples come out byte for byte the same.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed) {}
    double unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 4294967296.0;
    }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n); }

private:
    uint32_t state_;
};

class PackageBuilder {
public:
    // A package centred on (lon, lat) reaching halfWidth / halfHeight metres to each side.
    PackageBuilder(double lon, double lat, double halfWidth, double halfHeight);

    double halfWidth() const { return halfWidth_; }
    double halfHeight() const { return halfHeight_; }

    // The anchor: one record whose box is the extent; `name` and `localName` name the place. It
    // carries kSampleCredits as the package's own credits line.
    void setOrigin(const std::string& name, const std::string& localName);

    // A closed area (outer ring, optional holes); `economy` carries e.g. a building's height tag.
    void addArea(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& outer,
                 const std::vector<std::vector<Xy>>& holes = {}, const std::string& economy = "");
    // An open line; named roads also go into the road-name file. Roads are written once all
    // are known: cut where they meet water (`way`), carried on where they stop just short of a
    // street, and joined into one network where they cross or meet. Bridges and tunnels carry
    // "ot-structure:bridge" or "ot-structure:tunnel" in `economy`.
    void addLine(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& points,
                 Way way = Way::Street);
    // A place point with its class and a rank (lower comes first).
    void addPlace(const std::string& name, const std::string& kind, Xy at, double population, float rank);
    // A building: a rectangle turned by `angle` radians about its centre, with a height in metres.
    // Buildings that a road or water would run through are left out when the package is written.
    void addBuilding(Xy centre, double width, double depth, double angle, double heightMetres);

    // Whether a point lies inside the extent with `inset` metres to spare.
    bool inside(Xy p, double inset = 0.0) const;

    // Whether a point is water: in a water area or, once coast land is added, off the land.
    bool inWater(Xy p) const;

    // The files that hold records (the origin and the five layers always), as name and bytes.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files() const;

    // Writes the files into `folder` (created when missing); false with a message in *err.
    bool write(const std::string& folder, std::string* err) const;

private:
    struct Road {
        std::string name;
        std::string kind;
        std::vector<Xy> points;
        Way way;
    };
    struct Building {
        std::vector<Xy> outline;
        std::string heightTag;
    };
    using Writers = std::array<ot::OtdWriter, static_cast<size_t>(File::Count)>;

    // The writers with the roads and buildings added.
    Writers finished() const;
    // The roads cut where they meet water: pieces on water become bridges or are dropped.
    std::vector<Road> roadsOffWater() const;
    // Whether segment ab runs over water anywhere, or crosses a water line.
    bool crossesWater(Xy a, Xy b) const;
    ot::OtdItem areaItem(const std::string& name, const std::string& kind, const std::vector<Xy>& outer,
                         const std::vector<std::vector<Xy>>& holes, const std::string& economy) const;
    void writeLine(Writers& writers, File file, const std::string& name, const std::string& kind,
                   const std::vector<Xy>& points, const std::string& economy = "") const;
    ot::Point toDegrees(Xy p) const;
    std::vector<ot::Point> toDegrees(const std::vector<Xy>& points) const;
    ot::OtdWriter& writer(File file) { return writers_[static_cast<size_t>(file)]; }

    double lon_;
    double lat_;
    double halfWidth_;
    double halfHeight_;
    double metresPerDegreeLon_;
    Writers writers_;
    std::vector<Road> roads_;
    std::vector<Building> buildings_;
    std::vector<std::vector<Xy>> waterAreas_;
    std::vector<std::vector<Xy>> waterLines_;
    std::vector<std::vector<Xy>> landAreas_;
};

// Rectangle corners counter-clockwise, turned by `angle` about `centre`.
std::vector<Xy> rectangle(Xy centre, double width, double depth, double angle = 0.0);
// A closed polygon through `points` (the last point joins the first).
std::vector<Xy> polygon(std::initializer_list<Xy> points);

// The sample packages that resources/maps carries.
PackageBuilder makeHamburg();
PackageBuilder makeVitte();

}  // namespace placepkg

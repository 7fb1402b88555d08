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

struct Xy {
    double x = 0.0;
    double y = 0.0;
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

    // The anchor: one record whose box is the extent; `name` and `localName` name the place.
    void setOrigin(const std::string& name, const std::string& localName);

    // A closed area (outer ring, optional holes); `economy` carries e.g. a building's height tag.
    void addArea(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& outer,
                 const std::vector<std::vector<Xy>>& holes = {}, const std::string& economy = "");
    // An open line; named roads also go into the road-name file. Roads are written once all
    // are known, joined into one network where they cross or meet; a road that `passesOver`
    // (a bridge or tunnel) meets others only at its ends.
    void addLine(File file, const std::string& name, const std::string& kind, const std::vector<Xy>& points,
                 bool passesOver = false);
    // A place point with its class and a rank (lower comes first).
    void addPlace(const std::string& name, const std::string& kind, Xy at, double population, float rank);
    // A building: a rectangle turned by `angle` radians about its centre, with a height in metres.
    void addBuilding(Xy centre, double width, double depth, double angle, double heightMetres);

    // Whether a point lies inside the extent with `inset` metres to spare.
    bool inside(Xy p, double inset = 0.0) const;

    // The files that hold records (the origin and the five layers always), as name and bytes.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files() const;

    // Writes the files into `folder` (created when missing); false with a message in *err.
    bool write(const std::string& folder, std::string* err) const;

private:
    struct Road {
        std::string name;
        std::string kind;
        std::vector<Xy> points;
        bool passesOver;
    };
    using Writers = std::array<ot::OtdWriter, static_cast<size_t>(File::Count)>;

    // The writers with the roads added.
    Writers finished() const;
    void writeLine(Writers& writers, File file, const std::string& name, const std::string& kind,
                   const std::vector<Xy>& points) const;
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
};

// Rectangle corners counter-clockwise, turned by `angle` about `centre`.
std::vector<Xy> rectangle(Xy centre, double width, double depth, double angle = 0.0);
// A closed polygon through `points` (the last point joins the first).
std::vector<Xy> polygon(std::initializer_list<Xy> points);

// The sample packages that resources/maps carries.
PackageBuilder makeHamburg();
PackageBuilder makeVitte();

}  // namespace placepkg

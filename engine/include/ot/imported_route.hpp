#pragma once
// A route package made by the import runtime, or its portable snapshot text.
//
// A package is a folder with "route.otd" (one open line of 2 to 1,000,000 points) and
// "stations.otd" (2 to 32 named point records, each snapped onto the line). The snapshot text
// "OTR1:<route size>:<stations size>:<hex of both files>" carries both files byte for byte, so a
// saved project shows its route without the folder. Every byte is checked before anything is
// kept: a load either fills the whole route or leaves the default, empty route behind.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/view.hpp"

namespace ot {

class ImportedRoute {
public:
    bool ok = false;
    std::string error;                // for the caller; the loaders leave it empty
    std::vector<Point> points;        // the route line
    std::vector<Point> stations;      // each station's snapped point
    double lengthMetres = 0.0;
    std::vector<std::string> names;   // station names in station order
    std::string startName;
    std::string endName;
    std::string source = "OSRM";      // routing source label; the loaders keep it
    std::string credits;              // the package's own credits line; empty for an imported route
    std::string packagePath;          // canonical path of the loaded route.otd; empty from a text
    std::string snapshot;             // the "OTR1:" text of both files, lower-case digits

    ImportedRoute() = default;
    ImportedRoute(ImportedRoute&&) = default;
    ImportedRoute& operator=(ImportedRoute&&) = default;
    ~ImportedRoute() = default;

    // Loads the package whose route file is `routeFile` (its name must be "route.otd");
    // "stations.otd" is read from the folder of the file's canonical path.
    bool load(const std::string& routeFile, std::string* err = nullptr);

    // Loads a snapshot text (hexadecimal digits of either case).
    bool loadPacked(const std::string& text, std::string* err = nullptr);

    // Checks the two file images and replaces the route only when they pass; a failure leaves
    // the route as it was.
    bool loadSnapshot(const std::vector<uint8_t>& routeBytes, const std::vector<uint8_t>& stationBytes,
                      std::string* err = nullptr);

    // A Mercator view of the whole route, the widest gap between its longitudes left out;
    // margin is the share of each side left free (not finite: 0.12, negative: none).
    void fitView(View* view, double margin) const;

private:
    struct Snapshot;

    static bool readFile(const std::filesystem::path& path, std::vector<uint8_t>* out, std::string* err);
    static bool decode(const std::vector<uint8_t>& bytes, bool stations, Snapshot* out, std::string* err);
    static bool utf8Label(const char* text, size_t length);
    static void appendSize(std::string& text, size_t size);
};

// The longest portable snapshot text: 4 MiB of characters.
constexpr size_t kRouteSnapshotMaxChars = 4194304;

// The largest route or stations file, and of both together: their snapshot text stays below 4 MiB.
constexpr size_t kRouteSnapshotMaxBytes = 2097140;

}  // namespace ot

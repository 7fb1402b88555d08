// otd-worlddata: builds the fifteen world data sets ne_{110,50,10}m{,_lakes,_borders,_places,_states}.otd
// from Natural Earth data in Debian and npm packages (see resources/SOURCES.md). Run it through
// rebuild-resources.sh, which also exports the R tables and the gazetteer.

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "layers.hpp"

namespace {

// Printed to stderr, with exit status 2, for an unknown flag, a flag with no value after it, or a
// missing required path.
constexpr const char* kUsage =
    "usage: otd-worlddata --world-atlas DIR --rdata DIR --gazetteer FILE --gazetteer-countries FILE\n"
    "                     --out DIR\n"
    "                     [--geopandas DIR] [--cldr DIR] [--gdl-maps DIR] [--magics DIR]\n"
    "                     [--zone-tab FILE]\n";

// Writes one layer file named from the level and suffix, for example level 50 with "_lakes" gives
// "ne_50m_lakes.otd", then prints a line of counts. The point total is summed here from the items,
// while record, ring and byte counts come from the writer. A write failure prints the writer's
// message and returns false.
bool writeLayer(int level, const char* suffix, const std::vector<ot::OtdItem>& items, const std::string& outDir) {
    ot::OtdWriter writer(worlddata::kQuantization, uint32_t(level));
    size_t points = 0;
    for (const auto& item : items) {
        writer.add(item);
        for (const auto& ring : item.rings) points += ring.points.size();
    }
    // The longest name built, "ne_110m_borders.otd" and its like, fits well within 48 bytes.
    char name[48];
    std::snprintf(name, sizeof name, "ne_%dm%s.otd", level, suffix);
    std::string err;
    if (!writer.writeFile(outDir + "/" + name, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return false;
    }
    std::printf("%-22s %6zu records %7zu rings %8zu points %9zu bytes\n", name, writer.recordCount(),
                writer.ringCount(), points, writer.bytes().size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional sources get their default folders here; a matching flag on the command line
    // overwrites them.
    worlddata::Build build;
    build.sources.geopandas = "/usr/lib/python3/dist-packages/geopandas/datasets";
    build.sources.cldr = "/usr/share/unicode/cldr";
    build.sources.gdlMaps = "/usr/share/gnudatalanguage/resource/maps";
    build.sources.magics = "/usr/share/magics";
    build.sources.zoneTab = "/usr/share/zoneinfo/zone.tab";
    std::string outDir;
    struct Option {
        const char* name;
        std::string* target;
    };
    const Option options[] = {{"--world-atlas", &build.sources.worldAtlas}, {"--rdata", &build.sources.rData},
                              {"--gazetteer", &build.sources.gazetteer},
                              {"--gazetteer-countries", &build.sources.gazetteerCountries},
                              {"--out", &outDir},                           {"--geopandas", &build.sources.geopandas},
                              {"--cldr", &build.sources.cldr},              {"--gdl-maps", &build.sources.gdlMaps},
                              {"--magics", &build.sources.magics},          {"--zone-tab", &build.sources.zoneTab}};
    // Each flag takes the next argument as its value and a repeated flag keeps its last value. A
    // flag that is the last argument matches no option, so it is reported as unknown.
    for (int i = 1; i < argc; ++i) {
        bool known = false;
        for (const Option& o : options) {
            if (std::strcmp(argv[i], o.name) == 0 && i + 1 < argc) {
                *o.target = argv[++i];
                known = true;
            }
        }
        if (!known) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Only these five have no default, so only their absence is an error.
    if (build.sources.worldAtlas.empty() || build.sources.rData.empty() || build.sources.gazetteer.empty() ||
        build.sources.gazetteerCountries.empty() || outDir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::string err;
    // readCldr must fill build.cldr before placeZoneCities adds the zone cities to it; the chain
    // stops at the first failing reader and prints that reader's message.
    if (!worlddata::readCldr(build.sources.cldr, &build.cldr, &err) ||
        !worlddata::placeZoneCities(build.sources.cldr, build.sources.zoneTab, &build.cldr, &err) ||
        !worlddata::readGazetteer(build.sources.gazetteer, &build.gazetteer, &err) ||
        !worlddata::readGazetteerCountries(build.sources.gazetteerCountries, &build.gazetteerCountries, &err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    // The topology is read once per level and shared by the countries and borders layers of that
    // level.
    for (const int level : {110, 50, 10}) {
        worlddata::Topology topo;
        const std::string topoPath = build.sources.worldAtlas + "/countries-" + std::to_string(level) + "m.json";
        if (!worlddata::readTopology(topoPath, "countries", &topo, &err)) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 1;
        }
        // One vector is handed to each layer in turn; the lakes, borders, places and states
        // builders replace its content rather than appending.
        std::vector<ot::OtdItem> items;
        using Builder = std::function<bool(std::vector<ot::OtdItem>*, std::string*)>;
        const std::pair<const char*, Builder> layers[] = {
            {"", [&](auto* out, auto* e) { return worlddata::buildCountries(build, level, topo, out, e); }},
            {"_lakes", [&](auto* out, auto* e) { return worlddata::buildLakes(build, level, out, e); }},
            {"_borders", [&](auto* out, auto*) { *out = worlddata::buildBorders(topo); return true; }},
            {"_places", [&](auto* out, auto* e) { return worlddata::buildPlaces(build, level, out, e); }},
            {"_states", [&](auto* out, auto* e) { return worlddata::buildStates(build, level, out, e); }},
        };
        // Each layer is written as soon as it is built, so a failure at a later layer or level
        // leaves the earlier files on disk and exits with status 1.
        for (const auto& [suffix, make] : layers) {
            if (!make(&items, &err)) {
                std::fprintf(stderr, "ne_%dm%s: %s\n", level, suffix, err.c_str());
                return 1;
            }
            if (!writeLayer(level, suffix, items, outDir)) return 1;
        }
    }
    return 0;
}

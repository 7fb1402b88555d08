#pragma once
// Fuzz input for the place-package loader: the bytes of a whole package folder in one buffer.
//
// Layout: one flags byte (bit 0: load as tile map), then chunks of a file index byte (modulo the
// nine package file names), a 4-byte little-endian length and that many bytes; a short last
// chunk takes what is left. A package that loads is then drawn in both looks on a small image.
// Header-only, so that the fuzz target, its seed writer and the seed test share it as it is.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ot/context.hpp"
#include "ot/image.hpp"
#include "ot/otd_writer.hpp"
#include "ot/projector.hpp"
#include "ot/regional_map.hpp"
#include "ot/view.hpp"

namespace ot::fuzz {

inline constexpr const char* kPackageFileNames[] = {"origin.otd",    "roads.otd", "water.otd",   "parks.otd",    "buildings.otd",
                                                    "places.otd",    "land.otd",  "landuse.otd", "roadnames.otd"};
inline constexpr size_t kPackageFileCount = std::size(kPackageFileNames);

using PackageChunk = std::pair<size_t, std::vector<uint8_t>>;

inline std::vector<uint8_t> encodePackage(bool tileMap, const std::vector<PackageChunk>& files) {
    std::vector<uint8_t> out{static_cast<uint8_t>(tileMap ? 1 : 0)};
    for (const PackageChunk& file : files) {
        out.push_back(static_cast<uint8_t>(file.first));
        const uint32_t size = static_cast<uint32_t>(file.second.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
        out.insert(out.end(), file.second.begin(), file.second.end());
    }
    return out;
}

// The process's own scratch folder, in memory where the system offers a tmpfs, removed at exit.
// Files go through plain descriptors: stream buffers and path objects per input cost the fuzzer
// more than the loader it exercises.
struct ScratchFolder {
    std::string path;
    std::array<std::string, kPackageFileCount> files;
    std::array<bool, kPackageFileCount> written{};
    ScratchFolder() {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
        std::string pattern = (base / "orbiterra-region-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        path = pattern;
        for (size_t i = 0; i < kPackageFileCount; ++i) files[i] = path + "/" + kPackageFileNames[i];
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Removes what the previous input wrote.
    void clear() {
        for (size_t i = 0; i < kPackageFileCount; ++i)
            if (std::exchange(written[i], false)) ::unlink(files[i].c_str());
    }

    // Creates or replaces one package file with `count` bytes; false when the system refuses.
    bool write(size_t index, const uint8_t* data, size_t count) {
        written[index] = true;
        const int fd = ::open(files[index].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd, data + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        return ::close(fd) == 0 && done == count;
    }
};

inline ScratchFolder& scratchFolder() {
    static ScratchFolder folder;
    return folder;
}

inline void drawBothLooks(const RegionalMap& map) {
    Image image(96, 64);
    View view;
    view.projection = kProjectionMercator;
    view.width = image.width();
    view.height = image.height();
    map.fitView(&view, 0.08, true);
    RegionalStyle style;
    Context ctx(image);
    int drawn = 0;
    drawRegionalMap(ctx, map, Projector(view), view, style, &drawn);
    style.studio = true;
    style.tileBackground = true;
    view.tiltX = 0.6;
    view.scale *= 4.0;
    drawRegionalMap(ctx, map, Projector(view), view, style, &drawn);
}

// Writes the input's files and loads them; returns whether the package loaded.
inline bool loadPackageInput(const uint8_t* data, size_t size) {
    ScratchFolder& folder = scratchFolder();
    if (folder.path.empty() || size == 0) return false;
    folder.clear();
    size_t pos = 1;
    while (pos < size) {
        const size_t index = data[pos++] % kPackageFileCount;
        uint32_t length = 0;
        for (int i = 0; i < 4 && pos < size; ++i) length |= static_cast<uint32_t>(data[pos++]) << (8 * i);
        const size_t take = std::min<size_t>(length, size - pos);
        // A scratch file that cannot be written would test some other package: stop loudly.
        if (!folder.write(index, data + pos, take)) std::abort();
        pos += take;
    }
    RegionalMap map;
    std::string err;
    const bool loaded = map.load(folder.path, &err, (data[0] & 1) != 0);
    if (loaded) drawBothLooks(map);
    return loaded;
}

struct RegionSeed {
    std::string name;
    std::vector<uint8_t> input;
    bool loads;
};

// Small packages made with the writer: sound ones and damaged or rule-breaking copies.
inline std::vector<RegionSeed> regionSeeds() {
    const auto item = [](const char* kind, std::vector<Point> points, uint32_t flags, const char* economy = "") {
        OtdItem it;
        it.name = kind;
        it.kind = kind;
        it.economy = economy;
        it.labelLon = static_cast<float>(points.front().lon);
        it.labelLat = static_cast<float>(points.front().lat);
        it.rings.push_back({std::move(points), flags, 0});
        return it;
    };
    const auto file = [](std::vector<OtdItem> items) {
        OtdWriter writer(1000000, 0);
        for (const OtdItem& it : items) writer.add(it);
        return writer.bytes();
    };
    const std::vector<Point> box = {{13.10, 54.55}, {13.15, 54.55}, {13.15, 54.58}, {13.10, 54.58}};
    const std::vector<Point> house = {{13.12, 54.56}, {13.1203, 54.56}, {13.1203, 54.5602}, {13.12, 54.5602}};
    std::vector<PackageChunk> sound = {
        {0, file({item("origin", box, 0)})},
        {1, file({item("residential", {{13.11, 54.56}, {13.14, 54.57}}, kRingOpen), item("footway", {{13.12, 54.555}, {13.13, 54.556}}, kRingOpen)})},
        {2, file({item("water", {{13.10, 54.55}, {13.11, 54.55}, {13.11, 54.555}}, 0)})},
        {3, file({item("park", {{13.13, 54.57}, {13.14, 54.57}, {13.14, 54.575}}, 0)})},
        {4, file({item("building", house, 0, "ot-height-m:9")})},
        {5, file({item("village", {{13.12, 54.565}}, 0)})},
    };
    // Places are points without rings.
    OtdItem place;
    place.name = "Vitte";
    place.kind = "village";
    place.labelLon = 13.12f;
    place.labelLat = 54.565f;
    place.boundsFromRings = false;
    place.minLon = place.maxLon = 13.12f;
    place.minLat = place.maxLat = 54.565f;
    sound[5].second = file({place});

    std::vector<PackageChunk> full = sound;
    full.push_back({6, file({item("land", box, 0)})});
    full.push_back({7, file({item("meadow", {{13.12, 54.55}, {13.13, 54.55}, {13.13, 54.56}}, 0)})});
    full.push_back({8, file({item("residential", {{13.11, 54.56}, {13.14, 54.57}}, kRingOpen)})});

    std::vector<RegionSeed> seeds = {{"sound", encodePackage(false, sound), true},
                                     {"sound-tile-map", encodePackage(true, sound), true},
                                     {"all-layers", encodePackage(false, full), true}};
    std::vector<PackageChunk> damaged = sound;
    damaged[1].second[0] = 'X';
    seeds.push_back({"bad-roads-magic", encodePackage(false, damaged), false});
    damaged = sound;
    damaged.erase(damaged.begin() + 2);
    seeds.push_back({"no-water", encodePackage(false, damaged), false});
    damaged = sound;
    damaged[0].second = file({item("origin", box, 0), item("origin", box, 0)});
    seeds.push_back({"two-anchors", encodePackage(false, damaged), false});
    damaged = sound;
    damaged[3].second = file({item("park", {{13.13, 54.57}, {13.2, 54.57}, {13.14, 54.575}}, 0)});
    seeds.push_back({"park-outside", encodePackage(false, damaged), false});
    damaged = full;
    damaged[8].second = file({item("residential", box, 0)});
    seeds.push_back({"closed-road-name", encodePackage(false, damaged), false});
    return seeds;
}

}  // namespace ot::fuzz

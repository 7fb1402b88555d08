#include "instance/caches.hpp"

#include <array>
#include <cstdio>
#include <mutex>

#include "instance/font_cache.hpp"
#include "ot/log.hpp"
#include "resources/resource_path.hpp"

namespace {

constexpr int kLayerCount = 5;
constexpr std::array<const char*, kLayerCount> kLayerSuffix{"", "_lakes", "_borders", "_places", "_states"};
// What one record of each layer is, for the log: a border record joins the lines of one pair of
// neighbours, a state record is one first-order division.
constexpr std::array<const char*, kLayerCount> kLayerRecords{"Länder", "Seen", "Grenzen", "Orte", "Bundesländer"};

struct Cell {
    ot::Dataset set;
    std::once_flag once;
};

int slotOf(int level) { return level == 50 ? 1 : level == 10 ? 2 : 0; }
constexpr std::array<int, 3> kSlotLevel{110, 50, 10};

void loadCell(Cell& cell, int level, int layer) {
    char name[48];
    std::snprintf(name, sizeof name, "ne_%dm%s.otd", level, kLayerSuffix[static_cast<size_t>(layer)]);
    std::string path = resourcePath(name);
    if (path.empty()) {
        ot::logWrite("ERROR", "Datensatz %dm: eigener Bundle-Pfad nicht ermittelbar", level);
        return;
    }
    std::string err;
    if (cell.set.load(path, &err)) {
        ot::logWrite("INFO ", "Datensatz geladen: Stufe %dm, %zu %s, %zu Ringe, %zu Punkte", cell.set.level,
                     cell.set.records.size(), kLayerRecords[static_cast<size_t>(layer)], cell.set.rings.size(),
                     static_cast<size_t>(cell.set.points));
    } else {
        ot::logWrite("ERROR", "Datensatz %dm nicht ladbar: %s", level, err.c_str());
    }
}

}  // namespace

const ot::Dataset& dataset(int level, Layer layer) {
    static std::array<std::array<Cell, kLayerCount>, 3> table;
    int slot = slotOf(level);
    int column = static_cast<int>(layer);
    if (column < 0 || column >= kLayerCount) column = 0;
    Cell& cell = table[static_cast<size_t>(slot)][static_cast<size_t>(column)];
    // The file is named after the slot, so an unlisted level never names a file of its own.
    std::call_once(cell.once, [&] { loadCell(cell, kSlotLevel[static_cast<size_t>(slot)], column); });
    return cell.set;
}

std::optional<ot::FontFace> fontFace(const std::string& path) {
    static FontFaceCache cache(kMaxFontBytes, kMaxFontFaces);
    return cache.face(path);
}

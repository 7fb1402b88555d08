/*
 * Builds the sample data sets in memory: three small sound files, an empty one, and damaged copies
 * of the countries file. The countries file holds a ring across 180 degrees and an outer ring with
 * a hole, the places file has point items, and the borders file has an open line. Damaged copies
 * are made by cutting bytes off or by overwriting one 32-bit field. Each sample records whether
 * the loader is expected to accept it.
 */
#include "ot/otd_samples.hpp"

#include "ot/otd_writer.hpp"

namespace ot {

namespace {

// Fills only the names, codes, figures and label point; every other field keeps its OtdItem
// default, so bounds come from the rings.
OtdItem country(const char* name, const char* localName, const char* iso, const char* continent, double population,
                double gdp, float labelLon, float labelLat) {
    OtdItem item;
    item.name = name;
    item.localName = localName;
    item.iso = iso;
    item.continent = continent;
    item.population = population;
    item.gdp = gdp;
    item.labelLon = labelLon;
    item.labelLat = labelLat;
    return item;
}

// Writes four records and six rings, in this order; otdSamples relies on the four-record count for
// its offsets.
std::vector<uint8_t> world() {
    OtdWriter writer(1000000, 110);
    OtdItem iceland = country("Iceland", "Island", "ISL", "Europe", 361313, 24188, -18.5f, 64.9f);
    iceland.rings.push_back({{{-22.7, 63.8}, {-18.7, 63.4}, {-14.5, 64.4}, {-13.6, 65.1}, {-14.9, 66.4}, {-18.8, 66.2},
                              {-22.4, 66.4}, {-24.3, 65.6}, {-22.7, 63.8}},
                             0, 0});
    writer.add(iceland);

    // A ring across 180 degrees, stored with the longitudes it has on each side.
    OtdItem fiji = country("Fiji", "Fidschi", "FJI", "Oceania", 935974, 5496, 178.0f, -17.8f);
    fiji.rings.push_back({{{178.6, -16.0}, {180.0, -16.2}, {-179.8, -16.5}, {-180.0, -16.9}, {179.4, -16.8}, {178.6, -16.0}},
                          0, 0});
    fiji.rings.push_back({{{177.3, -17.4}, {178.7, -17.6}, {178.4, -18.2}, {177.4, -18.2}, {177.3, -17.4}}, 0, 1});
    writer.add(fiji);

    // An outer ring with a hole where the enclave lies.
    OtdItem southAfrica = country("South Africa", "Suedafrika", "ZAF", "Africa", 58558270, 351431, 25.1f, -29.0f);
    southAfrica.rings.push_back({{{16.5, -28.6}, {32.9, -26.8}, {27.2, -33.5}, {18.4, -34.8}, {16.5, -28.6}}, 0, 0});
    // The hole uses Lesotho's corner points in reverse order, so the enclave fills the hole
    // exactly.
    southAfrica.rings.push_back({{{27.0, -29.6}, {29.4, -29.0}, {28.1, -30.6}, {27.0, -29.6}}, kRingHole, 0});
    writer.add(southAfrica);

    OtdItem lesotho = country("Lesotho", "Lesotho", "LSO", "Africa", 2125268, 2376, 28.2f, -29.6f);
    lesotho.rings.push_back({{{27.0, -29.6}, {28.1, -30.6}, {29.4, -29.0}, {27.0, -29.6}}, 0, 0});
    writer.add(lesotho);
    return writer.bytes();
}

// Place items have no rings, so the one-point box given here stays as their bounds; each place
// gets a minimum zoom of 2.
std::vector<uint8_t> places() {
    OtdWriter writer(1000000, 110);
    const struct {
        const char* name;
        const char* kind;
        double population;
        float lon, lat, rank;
    } rows[]{{"Reykjavik", "Admin-0 capital", 166700, -21.94f, 64.15f, 5},
             {"Suva", "Admin-0 capital", 175399, 178.44f, -18.13f, 6},
             {"Johannesburg", "Admin-1 capital", 3435000, 28.03f, -26.17f, 2}};
    for (const auto& row : rows) {
        OtdItem place;
        place.name = row.name;
        place.kind = row.kind;
        place.population = row.population;
        place.labelLon = row.lon;
        place.labelLat = row.lat;
        place.minLon = place.maxLon = row.lon;
        place.minLat = place.maxLat = row.lat;
        place.rank = row.rank;
        place.minZoom = 2.0f;
        writer.add(place);
    }
    return writer.bytes();
}

std::vector<uint8_t> borders() {
    OtdWriter writer(1000000, 110);
    OtdItem line;
    line.name = "South Africa / Lesotho";
    line.kind = "Land border";
    // The points return to the start, yet the kRingOpen flag marks the ring as a line, not an
    // area.
    line.rings.push_back({{{27.0, -29.6}, {29.4, -29.0}, {28.1, -30.6}, {27.0, -29.6}}, kRingOpen, 0});
    writer.add(line);
    return writer.bytes();
}

// bytes is taken by value, so each call patches its own copy and the source stays unchanged.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    otd::putU32(&bytes, offset, value);
    return bytes;
}

}  // namespace

std::vector<OtdSample> otdSamples() {
    const std::vector<uint8_t> sound = world();
    // Records start right after the header.
    const size_t firstRecord = otd::kHeaderSize;
    // The ring table is taken to follow the four records of world() directly, so this is the
    // offset of the first ring record.
    const size_t firstRing = otd::kHeaderSize + 4 * otd::kRecordSize;

    // Damaged copies patch fields at fixed offsets from the first record or the first ring record;
    // their expected result is false, except long-ring.
    std::vector<OtdSample> samples{
        {"world.otd", sound, true},
        {"places.otd", places(), true},
        {"borders.otd", borders(), true},
        {"empty.otd", OtdWriter(1, 0).bytes(), true},
        // Damaged geometry still loads: the ring claims more points than its bytes hold.
        {"long-ring.otd", patched(sound, firstRing, 1000), true},
        {"truncated.otd", std::vector<uint8_t>(sound.begin(), sound.end() - 7), false},
        {"short.otd", std::vector<uint8_t>(sound.begin(), sound.begin() + 20), false},
        {"magic.otd", patched(sound, otd::kMagicOffset, 0x3044544F), false},
        {"version.otd", patched(sound, otd::kVersionOffset, 2), false},
        {"quantization.otd", patched(sound, otd::kQuantizationOffset, 0), false},
        {"ring-offset.otd", patched(sound, firstRing + 4, 0x7FFFFFFF), false},
        {"record-rings.otd", patched(sound, firstRecord + 36, 0xFFFFFFFF), false},
    };
    return samples;
}

}  // namespace ot

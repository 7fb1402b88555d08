// otd-info FILE [--records N]: prints the header of an .otd data set and its first N records.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "ot/dataset.hpp"
#include "ot/escaped_text.hpp"
#include "regular_file.hpp"

namespace {

// How many records are printed when --records is not given.
constexpr size_t kDefaultRecords = 10;

// Returns the exit code 2, so each argument error can end main with return usage().
int usage() {
    std::fprintf(stderr, "usage: otd-info FILE [--records N]\n");
    return 2;
}

// Rejects an empty text, trailing characters after the digits, and a leading '-', which strtoull
// would otherwise wrap to a huge count. A number too large for strtoull comes back as its maximum,
// and main then limits it to the record count.
bool parseCount(const char* text, size_t* count) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *end || text[0] == '-') return false;
    *count = static_cast<size_t>(value);
    return true;
}

// A text of the data file, whole but with its control characters as codes: a file from elsewhere
// must not send escapes to the terminal or forge lines of this output.
std::string escaped(const char* text) { return ot::escapeControls(text, std::numeric_limits<size_t>::max()).text; }

// Empty texts print no line, so a record lacking a field shows nothing for it.
void printText(const char* label, const char* text) {
    if (*text) std::printf("  %-10s %s\n", label, escaped(text).c_str());
}

// A zoom that is infinite or NaN prints as "-"; a finite one prints with %g, so 3.5 gives "3.5".
std::string zoomText(float zoom) {
    if (!std::isfinite(zoom)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", zoom);
    return buf;
}

// Prints the record's texts and numbers, then goes through its rings. A ring counts as open if it
// has the open flag, even when it also has the hole flag, then as a hole, and otherwise as outer.
// Each ring is decoded into scratch only to count its points, and the same scratch is reused
// across rings and records.
void printRecord(const ot::Dataset& set, size_t index, std::vector<ot::Point>* scratch) {
    const ot::CountryRecord& r = set.records[index];
    std::printf("\nrecord %zu: %s\n", index, escaped(set.str(r.name)).c_str());
    printText("local", set.str(r.localName));
    printText("iso", set.str(r.iso));
    printText("continent", set.str(r.continent));
    printText("region", set.str(r.region));
    printText("subregion", set.str(r.subregion));
    printText("economy", set.str(r.economy));
    printText("income", set.str(r.income));
    printText("kind", set.str(r.kind));
    std::printf("  %-10s %.0f\n", "population", r.population);
    std::printf("  %-10s %.0f\n", "gdp", r.gdp);
    std::printf("  %-10s %g, %g\n", "label", r.labelLon, r.labelLat);
    std::printf("  %-10s lon %g .. %g, lat %g .. %g\n", "box", r.minLon, r.maxLon, r.minLat, r.maxLat);
    std::printf("  %-10s %g, zoom %s .. %s\n", "rank", r.rank, zoomText(r.minZoom).c_str(), zoomText(r.maxZoom).c_str());

    size_t outer = 0, holes = 0, open = 0, points = 0;
    for (uint32_t i = 0; i < r.ringCount; ++i) {
        // A record's rings are the ringCount entries of set.rings that start at firstRing.
        const ot::RingRecord& ring = set.rings[r.firstRing + i];
        if (ring.flags & ot::kRingOpen)
            ++open;
        else if (ring.flags & ot::kRingHole)
            ++holes;
        else
            ++outer;
        set.decodeRing(ring, scratch);
        points += scratch->size();
    }
    std::printf("  %-10s %u from %u (outer %zu, holes %zu, open %zu), %zu points\n", "rings", r.ringCount, r.firstRing,
                outer, holes, open, points);
}

}  // namespace

// Takes one file argument and an optional --records N. Any other "--" argument, or a second file,
// ends with the usage text and exit code 2.
int main(int argc, char** argv) {
    std::string file;
    size_t shown = kDefaultRecords;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--records") {
            // ++i consumes the count, so the loop does not read it again as a file name.
            if (i + 1 >= argc || !parseCount(argv[++i], &shown)) return usage();
        } else if (arg.rfind("--", 0) == 0 || !file.empty()) {
            return usage();
        } else {
            file = arg;
        }
    }
    if (file.empty()) return usage();

    ot::Dataset set;
    std::string err;
    if (!ot::tool::checkRegularFile(file, &err) || !set.load(file, &err)) {
        std::fprintf(stderr, "otd-info: %s\n", err.c_str());
        return 1;
    }
    std::printf("file         %s\n", escaped(set.path.c_str()).c_str());
    std::printf("format       OTD1 version %u\n", ot::otd::kVersion);
    std::printf("level        %d\n", set.level);
    std::printf("quantization %d\n", set.quantization);
    std::printf("records      %zu\n", set.records.size());
    std::printf("rings        %zu\n", set.rings.size());
    std::printf("points       %llu\n", static_cast<unsigned long long>(set.points));
    std::printf("geometry     %zu bytes\n", set.geometry.size());
    std::printf("strings      %zu bytes\n", set.strings.size());

    std::vector<ot::Point> scratch;
    // Example: --records 10 on a set of 4 records prints all 4 and no "more records" line; on 25
    // records it prints 10 and then "(15 more records)".
    const size_t count = std::min(shown, set.records.size());
    for (size_t i = 0; i < count; ++i) printRecord(set, i, &scratch);
    if (count < set.records.size()) std::printf("\n(%zu more records)\n", set.records.size() - count);
    return 0;
}

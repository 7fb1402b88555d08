/*
 * Feeds fuzz bytes to Dataset::load through an in-memory file, then decodes every ring and walks
 * the texts of each loaded record so that bad offsets or counts get touched.
 */
#include "dataset_load_input.hpp"

#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "ot/dataset.hpp"

namespace ot::fuzz {

bool loadOtdInput(const uint8_t* data, size_t size) {
    // The loader reads paths, so the input lives in an anonymous in-memory file.
    const int fd = ::memfd_create("otd-input", MFD_CLOEXEC);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    Dataset set;
    // An incomplete write skips the load, so only the exact input is ever loaded.
    const bool loaded = written == size && set.load("/proc/self/fd/" + std::to_string(fd), nullptr);
    ::close(fd);
    if (!loaded) return false;

    std::vector<Point> scratch;
    size_t sink = 0;
    for (const CountryRecord& record : set.records) {
        for (uint32_t i = 0; i < record.ringCount; ++i) {
            // Reaches rings through each record's firstRing and ringCount; the loop after this one
            // decodes every ring regardless of records.
            set.decodeRing(set.rings[record.firstRing + i], &scratch);
            sink += scratch.size();
        }
        for (uint32_t offset : {record.name, record.iso, record.kind, record.localName}) {
            for (const char* text = set.str(offset); *text; ++text) ++sink;
        }
    }
    for (const RingRecord& ring : set.rings) set.decodeRing(ring, &scratch);
    // Building the result from sink keeps the counting reads from being dropped.
    return sink + 1 > 0;
}

}  // namespace ot::fuzz

/*
 * Builds the cache key for place-name lists from the sets' serials, with an absent set counting as
 * 0, and keeps a process-wide atomic count of names looked up.
 */
#include "core/list_cache.hpp"

#include "ot/dataset.hpp"

namespace ot {

ListKey placeListKey(const std::string& text, const Dataset& land, const Dataset* places,
                     const Dataset* regionalPlaces, int flags) {
    const auto serial = [](const Dataset* set) { return set ? set->serial.value() : 0; };
    return ListKey{text, {land.serial.value(), serial(places), serial(regionalPlaces)}, flags};
}

std::atomic<uint64_t>& listNamesLookedUp() {
    static std::atomic<uint64_t> count{0};
    return count;
}

}  // namespace ot

#pragma once
// Name lists resolved against data sets, kept for the frames that follow. A name costs a pass
// over a set's records, so a list is resolved once for its text and sets, not in every frame; the
// last few lists stay, for the frames of one node that alternate between texts and for several nodes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ot {

struct Dataset;

// What a list was resolved for: its text, the serials of the sets (0 for none) and any switch
// that changes the outcome.
struct ListKey {
    std::string text;
    std::vector<uint64_t> sets;
    int flags = 0;
    bool operator==(const ListKey&) const = default;
};

// The key of a list of names resolved as places or countries: against the countries, the world's
// places and the regional map's places (either may be absent), with `flags` for the way.
ListKey placeListKey(const std::string& text, const Dataset& land, const Dataset* places,
                     const Dataset* regionalPlaces, int flags);

// Names looked up by list resolutions since the process started; tests read it to see what a
// frame cost.
std::atomic<uint64_t>& listNamesLookedUp();

template <class Resolved>
class ListCache {
public:
    // The list's resolution, from the cache or made by `resolve` (which runs outside the lock, so
    // two threads may both make it; either result is the same).
    template <class Resolve>
    std::shared_ptr<const Resolved> get(ListKey key, Resolve&& resolve) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->first == key) {
                    entries_.splice(entries_.begin(), entries_, it);
                    return entries_.front().second;
                }
            }
        }
        auto made = std::make_shared<const Resolved>(resolve());
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace_front(std::move(key), made);
        if (entries_.size() > kKept) entries_.pop_back();
        return made;
    }

private:
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::list<std::pair<ListKey, std::shared_ptr<const Resolved>>> entries_;
};

}  // namespace ot

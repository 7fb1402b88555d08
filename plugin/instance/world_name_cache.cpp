#include "instance/world_name_cache.hpp"

#include <algorithm>
#include <utility>

namespace {

// Sets kept at once: a few instances with their own looks, a viewer and a render copy.
constexpr std::size_t kKeptRanges = 8;

std::shared_ptr<ot::WorldNameRangeWork> makeWork(const ot::WorldNameSettings& settings, const ot::FontFace& face) {
    return std::make_shared<ot::WorldNameRangeWork>(settings, face);
}

}  // namespace

WorldNameRangeCache::WorldNameRangeCache(std::size_t most, Make make)
    : most_(std::max<std::size_t>(most, 1)), make_(make ? std::move(make) : Make(makeWork)) {}

std::shared_ptr<ot::WorldNameRangeWork> WorldNameRangeCache::work(const ot::WorldNameSettings& settings,
                                                                  const ot::FontFace& face) {
    std::shared_ptr<Slot> slot;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.face.impl() == face.impl() && ot::giveSameRanges(e.settings, settings);
        });
        if (found != entries_.end()) {
            std::rotate(found, found + 1, entries_.end());
        } else {
            if (entries_.size() >= most_) entries_.erase(entries_.begin());
            entries_.push_back({settings, face, std::make_shared<Slot>()});
        }
        slot = entries_.back().slot;
    }
    // Made outside the shared lock; a failure leaves the slot to the next caller.
    std::call_once(slot->once, [&] { slot->work = make_(settings, face); });
    return slot->work;
}

std::shared_ptr<ot::WorldNameRangeWork> worldNameRangeWork(const ot::WorldNameSettings& settings,
                                                           const ot::FontFace& face) {
    // Never destroyed: a render thread may still ask while the process ends.
    static auto* cache = new WorldNameRangeCache(kKeptRanges);
    return cache->work(settings, face);
}

#include "instance/world_name_cache.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Sets kept at once: a few instances with their own looks, a viewer and a render copy.
constexpr size_t kKeptRanges = 8;

struct Kept {
    std::string fontPath;
    std::shared_ptr<ot::WorldNameRangeWork> work;
};

}  // namespace

std::shared_ptr<ot::WorldNameRangeWork> worldNameRangeWork(const ot::WorldNameSettings& settings,
                                                           const std::string& fontPath, const ot::FontFace& face) {
    static std::mutex mutex;
    static std::vector<Kept> kept;  // the most recently used last
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
        return k.fontPath == fontPath && ot::giveSameRanges(k.work->settings(), settings);
    });
    if (found != kept.end()) {
        std::rotate(found, found + 1, kept.end());
    } else {
        if (kept.size() >= kKeptRanges) kept.erase(kept.begin());
        kept.push_back({fontPath, std::make_shared<ot::WorldNameRangeWork>(settings, face)});
    }
    return kept.back().work;
}

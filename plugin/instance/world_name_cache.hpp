#pragma once
// The world names' ranges, worked out once per set of values they depend on and font face, as
// frames ask for them, and kept for every instance and thread of the process.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ot/font.hpp"
#include "ot/world_names.hpp"

// Works kept by settings and face. The face is the font cache's, which stands for one file as it
// is now: a file replaced at the same path is another face and so gets ranges of its own. Making
// a work reads every name's land; only the threads that ask for the same work wait for it, the
// shared list is locked just to find or add an entry.
class WorldNameRangeCache {
public:
    using Make = std::function<std::shared_ptr<ot::WorldNameRangeWork>(const ot::WorldNameSettings&,
                                                                       const ot::FontFace&)>;
    // `make` makes a work (by default the engine's); the cache keeps at most `most` of them.
    explicit WorldNameRangeCache(std::size_t most, Make make = {});

    std::shared_ptr<ot::WorldNameRangeWork> work(const ot::WorldNameSettings& settings, const ot::FontFace& face);

private:
    struct Slot {
        std::once_flag once;
        std::shared_ptr<ot::WorldNameRangeWork> work;
    };
    struct Entry {
        ot::WorldNameSettings settings;
        ot::FontFace face;  // held, so that no other face takes its address
        std::shared_ptr<Slot> slot;
    };

    const std::size_t most_;
    const Make make_;
    std::mutex mutex_;
    std::vector<Entry> entries_;  // the most recently used last
};

// The work on the ranges of these settings and face in the process's cache: what frames asked of
// it before is kept.
std::shared_ptr<ot::WorldNameRangeWork> worldNameRangeWork(const ot::WorldNameSettings& settings,
                                                           const ot::FontFace& face);

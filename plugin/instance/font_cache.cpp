/*
 * Caches font faces by the identity of the file that `stat` reports, so that paths to the same
 * unchanged file share one entry. All map bookkeeping (`entries_`, `heldBytes_`, `uses_`) happens
 * under `mutex_`. The font itself is loaded once per entry through the slot's `once_flag`, outside
 * that lock. Entries are evicted by their lowest `lastUse` counter. A failed load gives back its
 * counted bytes but keeps its entry.
 */
#include "instance/font_cache.hpp"

#include <sys/stat.h>

#include "ot/log.hpp"

FontFaceCache::FontFaceCache(uint64_t maxBytes, std::size_t maxFaces) : maxBytes_(maxBytes), maxFaces_(maxFaces) {}

std::optional<ot::FontFace> FontFaceCache::face(const std::string& path) {
    if (path.empty()) return std::nullopt;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // If `stat` succeeds, the key is the file's identity with an empty path. If it fails, the key
    // is zeros plus the path text, so a file created at that path later gets a key of its own.
    const Key key = exists ? Key{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, {}}
                           : Key{0, 0, 0, 0, 0, path};
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto [at, added] = entries_.try_emplace(key);
        Entry& entry = at->second;
        // The counter rises on every lookup, hits included, so `lastUse` orders entries from least
        // to most recently asked for.
        entry.lastUse = ++uses_;
        if (added) {
            entry.slot = std::make_shared<Slot>();
            // Counted by the file's size, which is what a loaded face holds.
            entry.bytes = exists && S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
            heldBytes_ += entry.bytes;
            // Eviction runs after the new entry is counted, and never removes that new entry.
            dropLeastRecentlyUsed(key);
        }
        slot = entry.slot;
    }
    // Loaded outside the shared lock: a slow file holds up only the callers that want the same file.
    std::call_once(slot->once, [&] {
        std::string err;
        if (ot::loadFontFace(path, &slot->face, &err)) {
            ot::logWrite("INFO ", "Schrift geladen: %s", path.c_str());
        } else {
            ot::logWrite("ERROR", "%s", err.c_str());
            // This takes the lock again. That works only because `call_once` runs after the block
            // above has released it.
            forgetBytes(key, slot.get());
        }
    });
    // A failed slot stays in the map with an empty face, so later calls return nothing without
    // retrying until the entry is evicted or the file changes.
    if (slot->face.isEmpty()) return std::nullopt;
    return slot->face;
}

void FontFaceCache::dropLeastRecentlyUsed(const Key& keep) {
    // The loop stops at one entry, so a single file larger than `maxBytes_` is still kept. With
    // more than one entry there is always an entry other than `keep` to choose.
    while (entries_.size() > 1 && (entries_.size() > maxFaces_ || heldBytes_ > maxBytes_)) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first != keep && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        }
        heldBytes_ -= oldest->second.bytes;
        // Erasing drops only the map's share of the slot; callers still holding it keep the face.
        entries_.erase(oldest);
    }
}

void FontFaceCache::forgetBytes(const Key& key, const Slot* slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto at = entries_.find(key);
    // The entry may have been let go, or replaced, while the file loaded.
    if (at == entries_.end() || at->second.slot.get() != slot) return;
    heldBytes_ -= at->second.bytes;
    at->second.bytes = 0;
}

std::size_t FontFaceCache::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

uint64_t FontFaceCache::heldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heldBytes_;
}

#pragma once
// Font faces by file, not by path text: however many paths lead to one file (links, "//", "./",
// ".."), it is loaded and held once, and a file rewritten in place is loaded anew. The cache keeps
// at most a given number of faces and file bytes; beyond that the least recently used face is let
// go, to be loaded again when it is next asked for. A face handed out stays usable after that,
// since every copy shares it.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "ot/font.hpp"

class FontFaceCache {
public:
    FontFaceCache(uint64_t maxBytes, std::size_t maxFaces);

    // The face of the font file at `path` (links followed), loaded on first use and logged
    // ("Schrift geladen: PATH", or the loader's message as an error, once per file); nothing for
    // an empty path or a file that did not load. A path that names nothing is remembered as
    // failed by its text until something appears there.
    std::optional<ot::FontFace> face(const std::string& path);

    // Files held, failures included, and the sizes of the files behind the loaded faces.
    std::size_t size() const;
    uint64_t heldBytes() const;

private:
    // Device, inode, size and modification time; for a path that names nothing, the path itself.
    using Key = std::tuple<dev_t, ino_t, off_t, int64_t, int64_t, std::string>;
    struct Slot {
        std::once_flag once;
        ot::FontFace face;
    };
    struct Entry {
        std::shared_ptr<Slot> slot;
        uint64_t bytes = 0;
        uint64_t lastUse = 0;
    };

    void dropLeastRecentlyUsed(const Key& keep);
    void forgetBytes(const Key& key, const Slot* slot);

    const uint64_t maxBytes_;
    const std::size_t maxFaces_;
    mutable std::mutex mutex_;
    std::map<Key, Entry> entries_;
    uint64_t heldBytes_ = 0;
    uint64_t uses_ = 0;
};

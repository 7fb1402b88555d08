#include "core/shared_edges.hpp"

#include <bit>
#include <unordered_map>

namespace ot {

namespace {

struct EdgeKey {
    double lonA, latA, lonB, latB;
    bool operator==(const EdgeKey&) const = default;
};

struct EdgeKeyHash {
    size_t operator()(const EdgeKey& k) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (double v : {k.lonA, k.latA, k.lonB, k.latB}) {
            h ^= std::bit_cast<uint64_t>(v + 0.0);  // +0.0: -0 and 0 hash alike, as they compare
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return static_cast<size_t>(h);
    }
};

constexpr int32_t kSeveral = -2;

}  // namespace

void findSharedEdges(DecodedRings* out) {
    out->partners.clear();
    const std::vector<Point>& pts = out->points;
    size_t edges = 0;
    for (const DecodedRing& ring : out->rings) edges += ring.open ? 0 : ring.count;
    std::unordered_map<EdgeKey, int32_t, EdgeKeyHash> owner;
    owner.reserve(edges);
    const auto edgeOf = [&](const DecodedRing& ring, size_t i) {
        const Point& a = pts[ring.first + i];
        const Point& b = pts[ring.first + (i + 1 == ring.count ? 0 : i + 1)];
        return EdgeKey{a.lon, a.lat, b.lon, b.lat};
    };
    const auto isPoint = [](const EdgeKey& e) { return e.lonA == e.lonB && e.latA == e.latB; };
    for (size_t r = 0; r < out->rings.size(); ++r) {
        const DecodedRing& ring = out->rings[r];
        if (ring.open || ring.count < 3) continue;
        for (size_t i = 0; i < ring.count; ++i) {
            const EdgeKey e = edgeOf(ring, i);
            if (isPoint(e)) continue;
            const auto [it, fresh] = owner.emplace(e, static_cast<int32_t>(r));
            if (!fresh) it->second = kSeveral;
        }
    }
    std::vector<int32_t> partners(pts.size(), -1);
    bool any = false;
    for (size_t r = 0; r < out->rings.size(); ++r) {
        DecodedRing& ring = out->rings[r];
        if (ring.open || ring.count < 3) continue;
        int32_t* own = partners.data() + ring.first;
        for (size_t i = 0; i < ring.count; ++i) {
            const EdgeKey e = edgeOf(ring, i);
            if (isPoint(e)) continue;
            // Both ways unique, so that the two rings decide alike.
            const auto back = owner.find(EdgeKey{e.lonB, e.latB, e.lonA, e.latA});
            if (back == owner.end() || back->second < 0 || back->second == static_cast<int32_t>(r)) continue;
            if (owner.find(e)->second != static_cast<int32_t>(r)) continue;
            own[i] = back->second;
            ring.sharesEdges = true;
        }
        if (!ring.sharesEdges) continue;
        any = true;
        // Zero-length edges go with the edge before them, round the ring from a real edge.
        size_t realEdge = ring.count;
        for (size_t i = 0; i < ring.count && realEdge == ring.count; ++i) {
            if (!isPoint(edgeOf(ring, i))) realEdge = i;
        }
        for (size_t k = 1; k < ring.count; ++k) {
            const size_t i = (realEdge + k) % ring.count;
            if (isPoint(edgeOf(ring, i))) own[i] = own[i == 0 ? ring.count - 1 : i - 1];
        }
    }
    if (any) out->partners = std::move(partners);
}

}  // namespace ot

#include "core/shared_edges.hpp"

#include <algorithm>
#include <bit>

namespace ot {

namespace {

// An open-addressing table of a data set's edges, each named by the index of its first point: no
// key is copied, and the whole table of a 10 m set takes a few megabytes for as long as the
// search lasts.
class EdgeTable {
 public:
  EdgeTable(const std::vector<Point>& points, const std::vector<uint32_t>& next, size_t edges)
      : points_(points), next_(next) {
    size_t capacity = 16;
    while (capacity < 2 * edges) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    repeated_.assign(points.size(), 0);
  }

  // Enters the edge from point i; an edge entered before (the same way) marks that one repeated.
  void insert(uint32_t i) {
    const Point& a = points_[i];
    const Point& b = points_[next_[i]];
    for (size_t s = hash(a, b) & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s] == kEmpty) {
        slots_[s] = i;
        return;
      }
      if (same(slots_[s], a, b)) {
        repeated_[slots_[s]] = 1;
        return;
      }
    }
  }

  // The point whose edge runs from a to b, if exactly one does; else kEmpty.
  uint32_t find(const Point& a, const Point& b) const {
    for (size_t s = hash(a, b) & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
      if (slots_[s] == kEmpty) return kEmpty;
      if (same(slots_[s], a, b)) return repeated_[slots_[s]] ? kEmpty : slots_[s];
    }
  }

  static constexpr uint32_t kEmpty = UINT32_MAX;

 private:
  static uint64_t mix(uint64_t h, double v) {
    h ^= std::bit_cast<uint64_t>(v + 0.0);  // +0.0: -0 and 0 hash alike, as they compare
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
  }

  static size_t hash(const Point& a, const Point& b) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (double v : {a.lon, a.lat, b.lon, b.lat}) h = mix(h, v);
    return static_cast<size_t>(h);
  }

  bool same(uint32_t i, const Point& a, const Point& b) const {
    const Point& p = points_[i];
    const Point& q = points_[next_[i]];
    return p.lon == a.lon && p.lat == a.lat && q.lon == b.lon && q.lat == b.lat;
  }

  const std::vector<Point>& points_;
  const std::vector<uint32_t>& next_;
  std::vector<uint32_t> slots_;
  std::vector<uint8_t> repeated_;
};

}  // namespace

void findSharedEdges(DecodedRings* out) {
  out->partners.clear();
  const std::vector<Point>& pts = out->points;
  if (pts.size() >= EdgeTable::kEmpty) return;
  // Each point's successor round its closed ring, and the ring it belongs to.
  std::vector<uint32_t> next(pts.size(), EdgeTable::kEmpty);
  std::vector<int32_t> ringOf(pts.size(), -1);
  size_t edges = 0;
  const auto isPoint = [&](size_t i) { return pts[i].lon == pts[next[i]].lon && pts[i].lat == pts[next[i]].lat; };
  for (size_t r = 0; r < out->rings.size(); ++r) {
    const DecodedRing& ring = out->rings[r];
    if (ring.open || ring.count < 3) continue;
    for (size_t i = 0; i < ring.count; ++i) {
      next[ring.first + i] = static_cast<uint32_t>(ring.first + (i + 1 == ring.count ? 0 : i + 1));
      ringOf[ring.first + i] = static_cast<int32_t>(r);
    }
    edges += ring.count;
  }
  EdgeTable table(pts, next, edges);
  for (size_t i = 0; i < pts.size(); ++i) {
    if (next[i] != EdgeTable::kEmpty && !isPoint(i)) table.insert(static_cast<uint32_t>(i));
  }
  std::vector<int32_t> partners(pts.size(), -1);
  bool any = false;
  for (size_t r = 0; r < out->rings.size(); ++r) {
    DecodedRing& ring = out->rings[r];
    if (ring.open || ring.count < 3) continue;
    int32_t* own = partners.data() + ring.first;
    for (size_t k = 0; k < ring.count; ++k) {
      const size_t i = ring.first + k;
      if (isPoint(i)) continue;
      // Both ways unique, so that the two rings decide alike.
      if (table.find(pts[i], pts[next[i]]) != i) continue;
      const uint32_t back = table.find(pts[next[i]], pts[i]);
      if (back == EdgeTable::kEmpty || ringOf[back] == static_cast<int32_t>(r)) continue;
      own[k] = ringOf[back];
      ring.sharesEdges = true;
    }
    if (!ring.sharesEdges) continue;
    any = true;
    // Zero-length edges go with the edge before them, round the ring from a real edge.
    size_t realEdge = ring.count;
    for (size_t k = 0; k < ring.count && realEdge == ring.count; ++k) {
      if (!isPoint(ring.first + k)) realEdge = k;
    }
    for (size_t j = 1; j < ring.count; ++j) {
      const size_t k = (realEdge + j) % ring.count;
      if (isPoint(ring.first + k)) own[k] = own[k == 0 ? ring.count - 1 : k - 1];
    }
  }
  if (any) out->partners = std::move(partners);
}

}  // namespace ot

#include "core/decoded_rings.hpp"

#include <algorithm>

#include "ot/projector.hpp"

namespace ot {

void GeoBox::add(double lon, double lat) {
    if (isEmpty) {
        *this = GeoBox{lon, lon, lat, lat, false};
        return;
    }
    minLon = std::min(minLon, lon);
    maxLon = std::max(maxLon, lon);
    minLat = std::min(minLat, lat);
    maxLat = std::max(maxLat, lat);
}

void GeoBox::add(const GeoBox& other) {
    if (other.isEmpty) return;
    add(other.minLon, other.minLat);
    add(other.maxLon, other.maxLat);
}

bool DecodedRings::matches(const Dataset& set) const {
    return geometryData == set.geometry.data() && geometryBytes == set.geometry.size() &&
           ringData == set.rings.data() && ringCount == set.rings.size() && recordCount == set.records.size();
}

namespace {

// Calls keep(i) for the first and the last point of the ring and every point at least `step` from
// the one kept before.
template <class Keep>
void thin(const Point* ring, size_t n, double step, Keep keep) {
    if (n == 0) return;
    Point kept = ring[0];
    keep(size_t{0});
    for (size_t i = 1; i < n; ++i) {
        const double dLon = ring[i].lon - kept.lon;
        const double dLat = ring[i].lat - kept.lat;
        if (i + 1 < n && dLon * dLon + dLat * dLat < step * step) continue;
        kept = ring[i];
        keep(i);
    }
}

// Every ring's copy thinned to `step`, in one vector sized exactly: the copies stay with the set
// for as long as it is drawn.
void buildThinned(DecodedRings* out, size_t copy) {
    const double step = kThinnedDegrees[copy];
    size_t total = 0;
    for (const DecodedRing& ring : out->rings)
        thin(out->points.data() + ring.first, ring.count, step, [&total](size_t) { ++total; });
    std::vector<ThinPoint>& points = out->thinned[copy];
    points.reserve(total);
    for (DecodedRing& ring : out->rings) {
        const Point* full = out->points.data() + ring.first;
        PointSpan& span = ring.thinned[copy];
        span.first = points.size();
        thin(full, ring.count, step, [&](size_t i) {
            points.push_back(ThinPoint{static_cast<float>(full[i].lon), static_cast<float>(full[i].lat)});
        });
        span.count = points.size() - span.first;
    }
}

}  // namespace

DecodedRings decodeAllRings(const Dataset& set) {
    DecodedRings out;
    out.geometryData = set.geometry.data();
    out.geometryBytes = set.geometry.size();
    out.ringData = set.rings.data();
    out.ringCount = set.rings.size();
    out.recordCount = set.records.size();
    out.rings.resize(set.rings.size());
    std::vector<Point> ring;
    for (size_t r = 0; r < set.rings.size(); ++r) {
        set.decodeRing(set.rings[r], &ring);
        DecodedRing& decoded = out.rings[r];
        decoded.first = out.points.size();
        decoded.count = ring.size();
        decoded.open = (set.rings[r].flags & kRingOpen) != 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            if (i > 0) ring[i].lon = Projector::unwrapLon(ring[i].lon, ring[i - 1].lon);
            decoded.box.add(ring[i].lon, ring[i].lat);
        }
        out.points.insert(out.points.end(), ring.begin(), ring.end());
    }
    out.points.shrink_to_fit();
    for (size_t c = 0; c < out.thinned.size(); ++c) buildThinned(&out, c);
    out.records.resize(set.records.size());
    for (size_t i = 0; i < set.records.size(); ++i) {
        const CountryRecord& record = set.records[i];
        const size_t last = std::min<size_t>(out.rings.size(), size_t{record.firstRing} + record.ringCount);
        for (size_t r = record.firstRing; r < last; ++r) out.records[i].add(out.rings[r].box);
    }
    return out;
}

DecodedRingsSlot& DecodedRingsSlot::operator=(const DecodedRingsSlot&) {
    reset();
    return *this;
}

std::shared_ptr<const DecodedRings> DecodedRingsSlot::get(const Dataset& set) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!rings_ || !rings_->matches(set)) rings_ = std::make_shared<const DecodedRings>(decodeAllRings(set));
    return rings_;
}

void DecodedRingsSlot::reset() {
    const std::lock_guard<std::mutex> lock(mutex_);
    rings_.reset();
}

}  // namespace ot

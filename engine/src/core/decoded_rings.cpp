#include "core/decoded_rings.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>


#include "core/shared_edges.hpp"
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

// A copy's edges span at most this many steps: at the 0.2 px a step spans on screen, a parallel
// drawn on a globe of 180 px radius strays less than 0.01 px from such an edge.
constexpr double kMaxSpanSteps = 16.0;

// Calls keep(i), in order, for the points Douglas and Peucker's simplification keeps at tolerance
// `step`: the ends and, between two kept points, the one farthest from the segment joining them
// while any lies farther than `step` (the middle one of a span longer than kMaxSpanSteps). Unlike
// keeping points a step apart, a coast that runs straight for many points costs one edge, and the
// scan converter's time goes with edges. Points where the ring's neighbour changes (`partners`,
// may be null) are kept as well.
template <class Keep>
void thin(const Point* ring, const int32_t* partners, size_t n, double step, Keep keep) {
    if (n == 0) return;
    thread_local std::vector<char> kept;
    thread_local std::vector<std::pair<size_t, size_t>> spans;
    kept.assign(n, 0);
    kept[0] = 1;
    kept[n - 1] = 1;
    spans.clear();
    size_t from = 0;
    for (size_t i = 1; i < n; ++i) {
        if (i + 1 < n && !(partners && isJunction(partners, n, i))) continue;
        kept[i] = 1;
        if (i - from > 1) spans.emplace_back(from, i);
        from = i;
    }
    const double limit = step * step;
    const double maxSpan2 = limit * kMaxSpanSteps * kMaxSpanSteps;
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        const double ax = ring[a].lon, ay = ring[a].lat;
        const double dx = ring[b].lon - ax, dy = ring[b].lat - ay;
        const double len2 = dx * dx + dy * dy;
        double worst = -1.0;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i) {
            const double px = ring[i].lon - ax, py = ring[i].lat - ay;
            double d2;
            if (len2 > 0.0) {
                const double t = std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
                const double ex = px - t * dx, ey = py - t * dy;
                d2 = ex * ex + ey * ey;
            } else {
                d2 = px * px + py * py;
            }
            if (d2 > worst) {
                worst = d2;
                at = i;
            }
        }
        if (worst <= limit) {
            if (len2 <= maxSpan2) continue;
            // Straight in degrees is not straight on every projection (a parallel on the globe):
            // long spans are halved, so no edge spans more than a few pixels.
            at = a + (b - a) / 2;
        }
        kept[at] = 1;
        if (at - a > 1) spans.emplace_back(a, at);
        if (b - at > 1) spans.emplace_back(at, b);
    }
    for (size_t i = 0; i < n; ++i) {
        if (kept[i]) keep(i);
    }
}

// Every ring's copy thinned to `step`, in one vector: the copies stay with the set for as long as
// it is drawn.
void buildThinned(DecodedRings* out, size_t copy) {
    const double step = kThinnedDegrees[copy];
    std::vector<ThinPoint>& points = out->thinned[copy];
    std::vector<int32_t>& partners = out->thinnedPartners[copy];
    const bool shared = !out->partners.empty();
    for (DecodedRing& ring : out->rings) {
        const Point* full = out->points.data() + ring.first;
        const int32_t* fullPartners = shared && ring.sharesEdges ? out->partners.data() + ring.first : nullptr;
        PointSpan& span = ring.thinned[copy];
        span.first = points.size();
        thin(full, fullPartners, ring.count, step, [&](size_t i) {
            points.push_back(ThinPoint{static_cast<float>(full[i].lon), static_cast<float>(full[i].lat)});
            if (shared) partners.push_back(fullPartners ? fullPartners[i] : -1);
        });
        span.count = points.size() - span.first;
    }
    points.shrink_to_fit();
    partners.shrink_to_fit();
}

template <class P>
EdgeRuns edgeRunsOf(const P* points, size_t n, std::vector<RunBounds>* spans) {
    EdgeRuns runs;
    runs.first = spans->size();
    runs.bounds = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (size_t i = 0; i < n; ++i) {
        const double lon = points[i].lon;
        const double lat = points[i].lat;
        runs.finite = runs.finite && std::isfinite(lon) && std::isfinite(lat);
        runs.bounds.add(lon, lat);
    }
    if (!runs.finite) return runs;
    for (size_t start = 0; start < n; start += kEdgeRun) {
        const P& from = points[start == 0 ? n - 1 : start - 1];
        RunBounds span{from.lat, from.lat, from.lon, from.lon};
        for (size_t i = start; i < std::min(n, start + kEdgeRun); ++i) span.add(points[i].lon, points[i].lat);
        spans->push_back(span);
    }
    return runs;
}

void buildEdgeRuns(DecodedRings* out) {
    for (DecodedRing& ring : out->rings) {
        for (size_t c = 0; c < ring.thinned.size(); ++c) {
            const PointSpan& span = ring.thinned[c];
            ring.runs[c] = edgeRunsOf(out->thinned[c].data() + span.first, span.count, &out->edgeRuns);
        }
        ring.runs[kThinnedCopies] = edgeRunsOf(out->points.data() + ring.first, ring.count, &out->edgeRuns);
    }
    out->edgeRuns.shrink_to_fit();
}

void buildBandRecords(DecodedRings* out) {
    const size_t words = (out->records.size() + 63) / 64;
    out->recordWords = words;
    out->latBandRecords.assign(words * kLatBands, 0);
    out->lonBandRecords.assign(words * kLonBands, 0);
    for (size_t i = 0; i < out->records.size(); ++i) {
        const GeoBox& box = out->records[i];
        if (box.isEmpty) continue;
        const uint64_t bit = uint64_t{1} << (i % 64);
        const bool finite = std::isfinite(box.minLat) && std::isfinite(box.maxLat);
        const int first = finite ? latBand(box.minLat) : 0;
        const int last = finite ? latBand(box.maxLat) : kLatBands - 1;
        for (int band = first; band <= last; ++band)
            out->latBandRecords[static_cast<size_t>(band) * words + i / 64] |= bit;
        const LonBandSpan lon = lonBandsOf(box.minLon, box.maxLon);
        for (int k = 0; k < lon.count; ++k)
            out->lonBandRecords[static_cast<size_t>((lon.first + k) % kLonBands) * words + i / 64] |= bit;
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
    // Room for every point at once: growing a vector of a 10 m set step by step copies it several
    // times over, and fresh pages cost more than the decoding. A ring yields at most what its
    // count and the bytes after its start allow.
    size_t room = 0;
    for (const RingRecord& r : set.rings) {
        if (r.geometryOffset < set.geometry.size())
            room += std::min<size_t>(r.pointCount, (set.geometry.size() - r.geometryOffset) / 2);
    }
    out.points.reserve(room);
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
    findSharedEdges(&out);
    for (size_t c = 0; c < out.thinned.size(); ++c) buildThinned(&out, c);
    buildEdgeRuns(&out);
    out.records.resize(set.records.size());
    out.ringRecords.assign(out.rings.size(), -1);
    for (size_t i = 0; i < set.records.size(); ++i) {
        const CountryRecord& record = set.records[i];
        const size_t last = std::min<size_t>(out.rings.size(), size_t{record.firstRing} + record.ringCount);
        for (size_t r = record.firstRing; r < last; ++r) {
            out.records[i].add(out.rings[r].box);
            out.ringRecords[r] = static_cast<int32_t>(i);
        }
    }
    buildBandRecords(&out);
    return out;
}

namespace {

size_t copyIndex(int thinned) { return thinned < 0 ? kThinnedCopies : static_cast<size_t>(thinned); }

}  // namespace

const double* MercatorOrdinates::of(const DecodedRings& rings, int thinned) const {
    const size_t copy = copyIndex(thinned);
    std::call_once(once_[copy], [&] {
        std::vector<double>& values = values_[copy];
        if (thinned < 0) {
            values.reserve(rings.points.size());
            for (const Point& p : rings.points) values.push_back(Projector::mercatorOrdinate(p.lat));
        } else {
            values.reserve(rings.thinned[copy].size());
            for (const ThinPoint& p : rings.thinned[copy]) values.push_back(Projector::mercatorOrdinate(p.lat));
        }
    });
    return values_[copy].data();
}

const double* PointLatitudeAngles::of(const DecodedRings& rings, size_t ring, int thinned) const {
    const size_t index = copyIndex(thinned);
    Copy& copy = copies_[index];
    std::call_once(copy.once, [&] {
        const size_t points = thinned < 0 ? rings.points.size() : rings.thinned[index].size();
        copy.values = std::make_unique_for_overwrite<double[]>(2 * points);
        copy.rings = std::make_unique<std::once_flag[]>(rings.rings.size());
    });
    const DecodedRing& r = rings.rings[ring];
    const PointSpan span = thinned < 0 ? PointSpan{r.first, r.count} : r.thinned[index];
    double* values = copy.values.get() + 2 * span.first;
    std::call_once(copy.rings[ring], [&] {
        for (size_t i = 0; i < span.count; ++i) {
            const double lat = thinned < 0 ? rings.points[span.first + i].lat : rings.thinned[index][span.first + i].lat;
            Projector::latitudeAngles(lat, &values[2 * i], &values[2 * i + 1]);
        }
    });
    return values;
}

namespace {

// Calls visit(box) for every ring's box, then every record's: the order of the tables kept by box.
template <typename Visit>
void forEveryBox(const DecodedRings& rings, Visit visit) {
    for (const DecodedRing& ring : rings.rings) visit(ring.box);
    for (const GeoBox& box : rings.records) visit(box);
}

}  // namespace

const double* MercatorOrdinates::ofBoxSides(const DecodedRings& rings) const {
    std::call_once(sidesOnce_, [&] {
        sides_.reserve(2 * (rings.rings.size() + rings.records.size()));
        forEveryBox(rings, [&](const GeoBox& box) {
            for (int j = 0; j < 2; ++j) sides_.push_back(Projector::mercatorOrdinate(gridLat(box, j, 2)));
        });
    });
    return sides_.data();
}

const double* GridLatitudeAngles::of(const DecodedRings& rings, int lines) const {
    std::call_once(once_, [&] {
        lines_ = lines;
        values_.reserve(2 * static_cast<size_t>(lines) * (rings.rings.size() + rings.records.size()));
        forEveryBox(rings, [&](const GeoBox& box) {
            for (int j = 0; j < lines; ++j) {
                double cosPhi = 0.0;
                double sinPhi = 0.0;
                Projector::latitudeAngles(gridLat(box, j, lines), &cosPhi, &sinPhi);
                values_.push_back(cosPhi);
                values_.push_back(sinPhi);
            }
        });
    });
    return lines == lines_ ? values_.data() : nullptr;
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

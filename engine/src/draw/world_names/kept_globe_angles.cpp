/*
 * Keeps, for one reader, the globe angles of ring points and their projected offsets from a
 * projector centred at the origin, so the same land read again at other scales reuses that work.
 * startAt clears everything when the rings, the view's longitude or the shift change. atShape
 * finds or makes the entry for one radius, latitude, turn, tilt and focal length. of and offsetsOf
 * fill arrays found by the points' address, and endRound drops shapes unused for two rounds.
 * keptValues_ counts what is stored, so KeptGlobeAnglesStore can lend one cache per data and point
 * under a mutex and start afresh before passing its cap.
 */
#include "draw/world_names/kept_globe_angles.hpp"

#include <algorithm>
#include <cmath>

#include "core/decoded_rings.hpp"
#include "ot/view.hpp"

namespace ot {

void KeptGlobeAngles::startAt(const std::shared_ptr<const DecodedRings>& rings, const Projector& projector,
                              double shift) {
  // The comparisons are exact, so any change at all of the centre's longitude or the shift clears
  // every kept array and shape.
  if (rings == rings_ && projector.view.lon == centreLon_ && shift == shift_) return;
  kept_.clear();
  shapes_.clear();
  keptValues_ = 0;
  rings_ = rings;
  centreLon_ = projector.view.lon;
  shift_ = shift;
}

KeptGlobeAngles::AtShape& KeptGlobeAngles::atShape(const std::shared_ptr<const DecodedRings>& rings,
                                                   const Projector& projector, double shift) {
  startAt(rings, projector, shift);
  const View& view = projector.view;
  // Only these values, with the angles, decide a point's place before the centre is added; shapes
  // that compare equal share one AtShape.
  const Shape shape{projector.globeRadius, view.lat, view.rotation, view.tiltX, view.tiltY, projector.focalLength};
  for (const std::unique_ptr<AtShape>& at : shapes_)
    if (at->shape == shape) {
      at->lastRound = round_;
      return *at;
    }
  // The same scale and height give the same radius and focal length; half the frame's size
  // taken off puts the centre at exactly 0.
  View centred = view;
  centred.offsetX = -0.5;
  centred.offsetY = -0.5;
  // Each AtShape sits behind a unique_ptr, so the references handed out stay valid when shapes_
  // grows.
  shapes_.push_back(std::make_unique<AtShape>(shape, centred));
  shapes_.back()->lastRound = round_;
  return *shapes_.back();
}

void KeptGlobeAngles::endRound() {
  std::erase_if(shapes_, [&](const std::unique_ptr<AtShape>& at) {
    // A shape stays if it was asked for in this round or the one before: with round_ 5, lastRound
    // 4 or 5 keeps it and 3 drops it. Its values come off the total so keptValues matches what is
    // held.
    if (at->lastRound + 1 >= round_) return false;
    keptValues_ -= at->values;
    return true;
  });
  ++round_;
}

template <typename GeoPoint>
const Projector::GlobeAngles* KeptGlobeAngles::of(const std::shared_ptr<const DecodedRings>& rings,
                                                  const Projector& projector, double shift, const GeoPoint* points,
                                                  const double* latAngles, size_t count) {
  startAt(rings, projector, shift);
  // A new entry starts empty, so any count but 0 fills it; an entry whose size already equals
  // count is returned as it stands.
  std::vector<Projector::GlobeAngles>& angles = kept_[points];
  if (angles.size() != count) {
    keptValues_ -= angles.size();
    angles.clear();
    angles.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const double lon = double(points[i].lon) + shift;
      angles.push_back(latAngles ? projector.globeAngles(lon, latAngles[2 * i], latAngles[2 * i + 1])
                                 : projector.globeAngles(lon, points[i].lat));
    }
    keptValues_ += count;
  }
  return angles.data();
}

template <typename GeoPoint>
const KeptGlobeAngles::Offsets& KeptGlobeAngles::offsetsOf(const std::shared_ptr<const DecodedRings>& rings,
                                                           const Projector& projector, double shift,
                                                           const GeoPoint* points, const double* latAngles,
                                                           size_t count) {
  AtShape& at = atShape(rings, projector, shift);
  Offsets& offsets = at.offsets[points];
  // An entry whose point count matches is reused; otherwise its old values are taken off both
  // totals and it is rebuilt.
  if (offsets.points.size() == count) return offsets;
  const Projector::GlobeAngles* angles = of(rings, projector, shift, points, latAngles, count);
  const auto valuesOf = [](const Offsets& o) { return o.points.size() + 2 * (o.spans.size() + o.wideSpans.size()); };
  at.values -= valuesOf(offsets);
  keptValues_ -= valuesOf(offsets);
  offsets.seen = false;
  offsets.finite = true;
  offsets.points.resize(count);
  const Box none{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  offsets.bounds = none;
  for (size_t i = 0; i < count; ++i) {
    Vec2& p = offsets.points[i];
    // seen becomes true as soon as any one point projects on the near side.
    offsets.seen |= at.atOrigin.projectClamped(angles[i], &p.x, &p.y);
    offsets.finite = offsets.finite && std::isfinite(p.x) && std::isfinite(p.y);
    extend(&offsets.bounds, p);
  }
  offsets.spans.clear();
  // Each span also takes the point before its block (the last point for the first block), so it
  // bounds every edge of the block: with 40 points, blocks start at 0, 16 and 32, and the first
  // holds points 39 and 0..15.
  for (size_t first = 0; first < count; first += Offsets::kEdgeBlock) {
    Box span = none;
    extend(&span, offsets.points[first == 0 ? count - 1 : first - 1]);
    for (size_t i = first; i < std::min(count, first + Offsets::kEdgeBlock); ++i) extend(&span, offsets.points[i]);
    offsets.spans.push_back(span);
  }
  offsets.wideSpans.clear();
  // Each wide span unites up to 16 spans, so it covers up to 256 edges.
  for (size_t first = 0; first < offsets.spans.size(); first += Offsets::kWideBlocks) {
    Box wide = none;
    for (size_t k = first; k < std::min(offsets.spans.size(), first + Offsets::kWideBlocks); ++k)
      wide = unite(wide, offsets.spans[k]);
    offsets.wideSpans.push_back(wide);
  }
  at.values += valuesOf(offsets);
  keptValues_ += valuesOf(offsets);
  return offsets;
}

std::unique_ptr<KeptGlobeAngles> KeptGlobeAnglesStore::borrow(const void* data, double lon, double lat) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto found = kept_.find({data, lon, lat});
  // Taking the entry out of the map means no two readers ever hold the same cache; a miss gives a
  // fresh, empty one.
  if (found == kept_.end() || !found->second) return std::make_unique<KeptGlobeAngles>();
  std::unique_ptr<KeptGlobeAngles> kept = std::move(found->second);
  values_ -= kept->keptValues();
  kept_.erase(found);
  return kept;
}

void KeptGlobeAnglesStore::giveBack(const void* data, double lon, double lat, std::unique_ptr<KeptGlobeAngles> kept) {
  // endRound runs before the lock, while the caller alone holds the cache.
  kept->endRound();
  const std::lock_guard<std::mutex> lock(mutex_);
  // Another reader of the same point may have given its own back first: the later one stays.
  if (const auto found = kept_.find({data, lon, lat}); found != kept_.end()) {
    values_ -= found->second->keptValues();
    kept_.erase(found);
  }
  // A cache larger than the whole cap is dropped rather than stored.
  if (kept->keptValues() > mostValues_) return;
  // Where it does not fit beside the rest, every other cache is cleared: with a cap of 1000000,
  // 900000 held and 200000 given back, the store ends holding just those 200000.
  if (values_ + kept->keptValues() > mostValues_) {
    kept_.clear();
    values_ = 0;
  }
  values_ += kept->keptValues();
  kept_.emplace(Key{data, lon, lat}, std::move(kept));
}

// Both point types are instantiated here, since the template bodies are defined only in this file.
template const Projector::GlobeAngles* KeptGlobeAngles::of(const std::shared_ptr<const DecodedRings>&, const Projector&,
                                                           double, const Point*, const double*, size_t);
template const Projector::GlobeAngles* KeptGlobeAngles::of(const std::shared_ptr<const DecodedRings>&, const Projector&,
                                                           double, const ThinPoint*, const double*, size_t);
template const KeptGlobeAngles::Offsets& KeptGlobeAngles::offsetsOf(const std::shared_ptr<const DecodedRings>&,
                                                                    const Projector&, double, const Point*,
                                                                    const double*, size_t);
template const KeptGlobeAngles::Offsets& KeptGlobeAngles::offsetsOf(const std::shared_ptr<const DecodedRings>&,
                                                                    const Projector&, double, const ThinPoint*,
                                                                    const double*, size_t);

}  // namespace ot

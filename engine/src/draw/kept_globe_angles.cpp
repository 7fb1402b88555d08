/*
 * Keeps the projector's globe angles for each array of points, keyed by the array's address. All
 * kept angles are dropped when the rings, the centre's longitude or the shift change. An array is
 * worked out again only when its kept count differs from the one asked for.
 */
#include "draw/kept_globe_angles.hpp"

#include "core/decoded_rings.hpp"

namespace ot {

template <typename GeoPoint>
const Projector::GlobeAngles* KeptGlobeAngles::of(const std::shared_ptr<const DecodedRings>& rings,
                                                  const Projector& projector, double shift, const GeoPoint* points,
                                                  const double* latAngles, size_t count) {
  // Comparing the shared_ptrs compares which object they point to, not its contents.
  if (rings != rings_ || projector.view.lon != centreLon_ || shift != shift_) {
    kept_.clear();
    rings_ = rings;
    centreLon_ = projector.view.lon;
    shift_ = shift;
  }
  // A new array gets an empty entry here, which the size check below then fills.
  std::vector<Projector::GlobeAngles>& angles = kept_[points];
  if (angles.size() != count) {
    angles.clear();
    angles.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      const double lon = double(points[i].lon) + shift;
      // latAngles holds two values per point, at 2i and 2i + 1; without it the latitude is read
      // from the point.
      angles.push_back(latAngles ? projector.globeAngles(lon, latAngles[2 * i], latAngles[2 * i + 1])
                                 : projector.globeAngles(lon, points[i].lat));
    }
  }
  return angles.data();
}

// Instantiated for Point and ThinPoint, the two point types the callers pass.
template const Projector::GlobeAngles* KeptGlobeAngles::of(const std::shared_ptr<const DecodedRings>&, const Projector&,
                                                           double, const Point*, const double*, size_t);
template const Projector::GlobeAngles* KeptGlobeAngles::of(const std::shared_ptr<const DecodedRings>&, const Projector&,
                                                           double, const ThinPoint*, const double*, size_t);

}  // namespace ot

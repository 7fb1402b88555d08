#pragma once
// The globe's sines and cosines of the rings' points read around one centre, kept from one
// reading of the land to the next: a name's land is read at growing scales around the same
// point, and those angles depend on neither the scale nor the frame.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ot/projector.hpp"

namespace ot {

struct DecodedRings;

class KeptGlobeAngles {
 public:
  // Projector::globeAngles of points[0 .. count) of `rings`, each moved east by `shift`, around
  // the projector's centre, from their latitudes' `latAngles` (two a point) where given; worked
  // out the first time they are asked for there. What was kept for another centre's longitude,
  // shift or set of rings is dropped.
  template <typename GeoPoint>
  const Projector::GlobeAngles* of(const std::shared_ptr<const DecodedRings>& rings, const Projector& projector,
                                   double shift, const GeoPoint* points, const double* latAngles, size_t count);

 private:
  // Held so that the points the kept angles are found by stay where they are.
  std::shared_ptr<const DecodedRings> rings_;
  double centreLon_ = 0.0;
  double shift_ = 0.0;
  std::unordered_map<const void*, std::vector<Projector::GlobeAngles>> kept_;
};

}  // namespace ot

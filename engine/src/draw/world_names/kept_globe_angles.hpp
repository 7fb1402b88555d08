#pragma once
// The globe's sines and cosines of the rings' points read around one centre, kept from one
// reading of the land to the next: a name's land is read at growing scales around the same
// point, and those angles depend on neither the scale nor the frame. So are the points' places
// before the frame's centre is added, for each radius, turn and tilt they were asked for: the
// same name read again with a box of another size meets the same radii.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "ot/geometry2d.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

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

  // The same points projected clamped to the rim (Projector::projectClamped) by a projector
  // like `projector` whose centre lies at the frame's origin: adding the projector's centerX and
  // centerY gives, to the bit, where it puts them. `seen` tells whether any lies on the near side.
  // Where every point is finite, `bounds` bounds them and spans[k] the points that edges
  // kEdgeBlock k .. kEdgeBlock (k + 1) - 1 join (edge i runs from point i - 1, the last for i = 0,
  // to point i); wideSpans[k] those of kWideBlocks such blocks from block kWideBlocks k on.
  struct Offsets {
    static constexpr size_t kEdgeBlock = 16;
    static constexpr size_t kWideBlocks = 16;
    bool seen = false;
    bool finite = false;
    std::vector<Vec2> points;
    Box bounds;
    std::vector<Box> spans;
    std::vector<Box> wideSpans;
  };
  template <typename GeoPoint>
  const Offsets& offsetsOf(const std::shared_ptr<const DecodedRings>& rings, const Projector& projector, double shift,
                           const GeoPoint* points, const double* latAngles, size_t count);

  // The bounds of the finite points that `project` puts on a frame, given such a projector whose
  // centre lies at the frame's origin, kept as the bounds numbered `index` and moved to the
  // projector's centre: adding a number keeps the order of numbers, so they are the bounds the
  // projector's own points would have.
  template <typename Project>
  Box boundsOf(const std::shared_ptr<const DecodedRings>& rings, const Projector& projector, double shift, size_t index,
               Project project) {
    AtShape& at = atShape(rings, projector, shift);
    const auto [found, added] = at.bounds.try_emplace(index);
    if (added) {
      found->second = project(at.atOrigin);
      at.values += kValuesPerBounds;
      keptValues_ += kValuesPerBounds;
    }
    const Box& b = found->second;
    return {b.x0 + projector.centerX, b.y0 + projector.centerY, b.x1 + projector.centerX, b.y1 + projector.centerY};
  }

  // How many angles and points are kept, to bound a store of these.
  size_t keptValues() const { return keptValues_; }

  // Ends a round of readings (a name's readings at its scales): the places and bounds for a
  // radius, turn and tilt asked for in neither this round nor the one before are dropped. A name
  // whose size changes by a little meets the last round's again; one that changes on and on
  // meets ever new ones, and keeps only those of the last two rounds.
  void endRound();

 private:
  // A kept box's four numbers.
  static constexpr size_t kValuesPerBounds = 4;
  // What a point's place before the centre depends on besides its angles.
  struct Shape {
    double radius = 0.0;
    double lat = 0.0;
    double rotation = 0.0;
    double tiltX = 0.0;
    double tiltY = 0.0;
    double focalLength = 0.0;
    bool operator==(const Shape&) const = default;
  };
  struct AtShape {
    AtShape(const Shape& s, const View& centred) : shape(s), atOrigin(centred) {}
    Shape shape;
    Projector atOrigin;
    size_t lastRound = 0;
    size_t values = 0;
    std::unordered_map<const void*, Offsets> offsets;
    std::unordered_map<size_t, Box> bounds;
  };
  // Drops what was kept for another centre's longitude, shift or set of rings.
  void startAt(const std::shared_ptr<const DecodedRings>& rings, const Projector& projector, double shift);
  AtShape& atShape(const std::shared_ptr<const DecodedRings>& rings, const Projector& projector, double shift);

  // Held so that the points the kept angles are found by stay where they are.
  std::shared_ptr<const DecodedRings> rings_;
  double centreLon_ = 0.0;
  double shift_ = 0.0;
  std::unordered_map<const void*, std::vector<Projector::GlobeAngles>> kept_;
  std::vector<std::unique_ptr<AtShape>> shapes_;
  size_t keptValues_ = 0;
  size_t round_ = 0;
};

// KeptGlobeAngles for many points of the world, lent to one reader at a time: a name read again
// (its box grown or shrunk) finds what was kept around its point. Bounded: the store starts
// afresh when what it keeps grows large.
class KeptGlobeAnglesStore {
 public:
  // Some 20 bytes a value with the tables': about 20 MB at most.
  static constexpr size_t kMostValues = 1000000;
  explicit KeptGlobeAnglesStore(size_t mostValues = kMostValues) : mostValues_(mostValues) {}

  // What was kept for `data`'s land around lon, lat, or a new one; give it back when done (that
  // ends its round). A dataset loaded anew where an old one lay has other rings, for which
  // nothing kept is used.
  std::unique_ptr<KeptGlobeAngles> borrow(const void* data, double lon, double lat);
  void giveBack(const void* data, double lon, double lat, std::unique_ptr<KeptGlobeAngles> kept);

 private:
  using Key = std::tuple<const void*, double, double>;
  std::mutex mutex_;
  std::map<Key, std::unique_ptr<KeptGlobeAngles>> kept_;
  const size_t mostValues_;
  size_t values_ = 0;
};

}  // namespace ot

// The globe's angles of rings' points kept from one reading to the next, worked out from the
// points or from their latitudes' angles kept with the rings: projected from them, a point lands
// exactly where projecting it anew puts it, whatever the scale, frame, turn or tilt, and a new
// centre's longitude does not reuse the old one's. So does a point's place kept before the
// frame's centre, with the frame's centre added, on frames of any size and centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/decoded_rings.hpp"
#include "draw/world_names/kept_globe_angles.hpp"
#include "labels_fixture.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// A ring across the antimeridian, one round a pole's neighbourhood and one on the far side of
// most centres, each with points a tenth of a degree apart, so that every ring has thinned copies.
Dataset spreadLand() {
  const auto dense = [](double lon0, double lat0, double lon1, double lat1) {
    OtdRing ring;
    const int steps = 200;
    for (int i = 0; i < steps; ++i) ring.points.push_back({lon0 + (lon1 - lon0) * i / steps, lat0});
    for (int i = 0; i < steps; ++i) ring.points.push_back({lon1, lat0 + (lat1 - lat0) * i / steps});
    for (int i = 0; i < steps; ++i) ring.points.push_back({lon1 - (lon1 - lon0) * i / steps, lat1});
    for (int i = 0; i < steps; ++i) ring.points.push_back({lon0, lat1 - (lat1 - lat0) * i / steps});
    return ring;
  };
  OtdItem across = labelItem("Across", 180, -15, 1);
  across.rings.push_back(dense(170, -20, 190, -10));
  OtdItem polar = labelItem("Polar", 0, 88, 1);
  polar.rings.push_back(dense(-170, 86, 170, 89.95));
  OtdItem far = labelItem("Far", 0, 0, 1);
  far.rings.push_back(dense(-10, -5, 10, 5));
  return loadItems({across, polar, far});
}

struct Look {
  const char* what;
  double lon;
  double lat;
  double rotation;
  double tiltX;
};

const Look kLooks[] = {
    {"east of the antimeridian", -178.5, -12, 0, 0},
    {"west of it, turned", 176.25, -17, 30, 0},
    {"near the pole, tilted", 40, 84, 0, 0.4},
    {"far side of the globe", 180, 0, 0, 0},
};

View globeView(const Look& look, int width, int height, double scale) {
  View view;
  view.projection = kProjectionGlobe;
  view.width = width;
  view.height = height;
  view.scale = scale;
  view.lon = look.lon;
  view.lat = look.lat;
  view.rotation = look.rotation;
  view.tiltX = look.tiltX;
  return view;
}

TEST(KeptGlobeAngles, PointsProjectedFromKeptAnglesLieWhereProjectingAnewPutsThem) {
  const Dataset data = spreadLand();
  const std::shared_ptr<const DecodedRings> rings = data.decoded.get(data);
  ASSERT_EQ(rings->rings.size(), 3u);
  // One store for every look: each new centre must drop what was kept for the last. The second
  // works from the latitudes' angles kept with the rings.
  KeptGlobeAngles kept;
  KeptGlobeAngles keptFromTable;
  for (const Look& look : kLooks) {
    for (const double scale : {1.0, 3.7, 40.0}) {
      SCOPED_TRACE(std::string(look.what) + ", scale " + std::to_string(scale));
      const Projector projector(globeView(look, 320, 200, scale));
      size_t behind = 0;
      const auto expectSame = [&](const auto* points, const double* latAngles, size_t count) {
        const Projector::GlobeAngles* angles = kept.of(rings, projector, 0.0, points, nullptr, count);
        const Projector::GlobeAngles* fromTable = keptFromTable.of(rings, projector, 0.0, points, latAngles, count);
        for (size_t i = 0; i < count; ++i) {
          double x = 0, y = 0;
          const bool seen = projector.projectClamped(double(points[i].lon), points[i].lat, &x, &y);
          behind += !seen;
          for (const Projector::GlobeAngles* a : {angles, fromTable}) {
            double keptX = 0, keptY = 0;
            EXPECT_EQ(projector.projectClamped(a[i], &keptX, &keptY), seen);
            EXPECT_EQ(keptX, x) << "point " << i;
            EXPECT_EQ(keptY, y) << "point " << i;
          }
        }
      };
      for (size_t r = 0; r < rings->rings.size(); ++r) {
        const DecodedRing& ring = rings->rings[r];
        const PointSpan& thinned = ring.thinned[0];
        ASSERT_GT(thinned.count, 3u);
        expectSame(&rings->points[ring.first], rings->pointAngles->of(*rings, r, -1), ring.count);
        expectSame(&rings->thinned[0][thinned.first], rings->pointAngles->of(*rings, r, 0), thinned.count);
      }
      EXPECT_GT(behind, 0u) << "some points lie behind the globe, on its rim";
    }
  }
}

// The bounds of a ring's points as `projector` puts them, clamped to the rim.
template <typename GeoPoint>
Box projectedBounds(const Projector& projector, const GeoPoint* points, size_t count) {
  Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (size_t i = 0; i < count; ++i) {
    double x = 0, y = 0;
    projector.projectClamped(double(points[i].lon), points[i].lat, &x, &y);
    b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  }
  return b;
}

TEST(KeptGlobeAngles, PlacesKeptBeforeTheCentreLandWhereTheProjectorPutsThemOnFramesOfAnySize) {
  const Dataset data = spreadLand();
  const std::shared_ptr<const DecodedRings> rings = data.decoded.get(data);
  ASSERT_EQ(rings->rings.size(), 3u);
  struct Frame {
    int width;
    int height;
    double offsetX;
  };
  // Frames of one height share a radius at a scale: the later ones meet what the first kept.
  const Frame frames[] = {{320, 200, 0.0}, {333, 200, 0.0}, {320, 200, 0.1}, {320, 211, 0.0}};
  KeptGlobeAngles kept;
  for (const Look& look : kLooks) {
    size_t worked = 0;
    size_t asked = 0;
    for (const Frame& frame : frames) {
      for (const double scale : {1.0, 3.7}) {
        SCOPED_TRACE(std::string(look.what) + ", frame " + std::to_string(frame.width) + "x" +
                     std::to_string(frame.height) + " moved " + std::to_string(frame.offsetX) + ", scale " +
                     std::to_string(scale));
        View view = globeView(look, frame.width, frame.height, scale);
        view.offsetX = frame.offsetX;
        const Projector projector(view);
        const auto expectSame = [&](const auto* points, const double* latAngles, size_t count) {
          const KeptGlobeAngles::Offsets& offsets = kept.offsetsOf(rings, projector, 0.0, points, latAngles, count);
          ASSERT_EQ(offsets.points.size(), count);
          ASSERT_TRUE(offsets.finite);
          bool seen = false;
          for (size_t i = 0; i < count; ++i) {
            double x = 0, y = 0;
            seen |= projector.projectClamped(double(points[i].lon), points[i].lat, &x, &y);
            EXPECT_EQ(offsets.points[i].x + projector.centerX, x) << "point " << i;
            EXPECT_EQ(offsets.points[i].y + projector.centerY, y) << "point " << i;
          }
          EXPECT_EQ(offsets.seen, seen);
          const Box b = projectedBounds(projector, points, count);
          EXPECT_EQ(offsets.bounds.x0 + projector.centerX, b.x0);
          EXPECT_EQ(offsets.bounds.y0 + projector.centerY, b.y0);
          EXPECT_EQ(offsets.bounds.x1 + projector.centerX, b.x1);
          EXPECT_EQ(offsets.bounds.y1 + projector.centerY, b.y1);
          // Each block's span bounds the ends of its edges, a wide block's its blocks'.
          const size_t block = KeptGlobeAngles::Offsets::kEdgeBlock;
          const size_t wide = KeptGlobeAngles::Offsets::kWideBlocks;
          ASSERT_EQ(offsets.spans.size(), (count + block - 1) / block);
          ASSERT_EQ(offsets.wideSpans.size(), (offsets.spans.size() + wide - 1) / wide);
          const auto expectBounds = [](const Box& span, size_t k, const Box& expected) {
            EXPECT_EQ(span.x0, expected.x0) << "block " << k;
            EXPECT_EQ(span.y0, expected.y0) << "block " << k;
            EXPECT_EQ(span.x1, expected.x1) << "block " << k;
            EXPECT_EQ(span.y1, expected.y1) << "block " << k;
          };
          for (size_t k = 0; k < offsets.spans.size(); ++k) {
            Box ends{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            for (size_t i = k * block; i < std::min(count, (k + 1) * block); ++i)
              for (const size_t end : {i, i == 0 ? count - 1 : i - 1}) {
                const Vec2& p = offsets.points[end];
                ends = {std::min(ends.x0, p.x), std::min(ends.y0, p.y), std::max(ends.x1, p.x), std::max(ends.y1, p.y)};
              }
            expectBounds(offsets.spans[k], k, ends);
          }
          for (size_t k = 0; k < offsets.wideSpans.size(); ++k) {
            Box blocks{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            for (size_t j = k * wide; j < std::min(offsets.spans.size(), (k + 1) * wide); ++j) {
              const Box& b = offsets.spans[j];
              blocks = {std::min(blocks.x0, b.x0), std::min(blocks.y0, b.y0), std::max(blocks.x1, b.x1),
                        std::max(blocks.y1, b.y1)};
            }
            expectBounds(offsets.wideSpans[k], k, blocks);
          }
        };
        for (size_t r = 0; r < rings->rings.size(); ++r) {
          const DecodedRing& ring = rings->rings[r];
          const PointSpan& thinned = ring.thinned[0];
          expectSame(&rings->points[ring.first], rings->pointAngles->of(*rings, r, -1), ring.count);
          expectSame(&rings->thinned[0][thinned.first], rings->pointAngles->of(*rings, r, 0), thinned.count);
          // Bounds worked out by a projector centred at the origin, moved to this frame's centre.
          const Point* points = &rings->points[ring.first];
          const Box b = kept.boundsOf(rings, projector, 0.0, r, [&](const Projector& atOrigin) {
            ++worked;
            EXPECT_EQ(atOrigin.centerX, 0.0);
            EXPECT_EQ(atOrigin.centerY, 0.0);
            return projectedBounds(atOrigin, points, ring.count);
          });
          ++asked;
          const Box expected = projectedBounds(projector, points, ring.count);
          EXPECT_EQ(b.x0, expected.x0);
          EXPECT_EQ(b.y0, expected.y0);
          EXPECT_EQ(b.x1, expected.x1);
          EXPECT_EQ(b.y1, expected.y1);
        }
      }
    }
    // Worked out once for each radius: the frames of the first height share them.
    EXPECT_EQ(worked, asked / 2) << "bounds asked for " << asked << " times";
  }
}


TEST(KeptGlobeAnglesStore, LendsWhatWasKeptAroundAPointAndStartsAfreshBeyondItsBound) {
  const Dataset data = spreadLand();
  const std::shared_ptr<const DecodedRings> rings = data.decoded.get(data);
  const DecodedRing& ring = rings->rings[0];
  const Point* points = &rings->points[ring.first];
  // Keeps the angles of the first ring's points around `look` and gives the store back.
  const auto keepAround = [&](KeptGlobeAnglesStore& store, const Look& look) {
    std::unique_ptr<KeptGlobeAngles> kept = store.borrow(&data, look.lon, look.lat);
    EXPECT_EQ(kept->keptValues(), 0u) << "nothing kept around " << look.what;
    kept->of(rings, Projector(globeView(look, 320, 200, 1.0)), 0.0, points, nullptr, ring.count);
    const size_t values = kept->keptValues();
    store.giveBack(&data, look.lon, look.lat, std::move(kept));
    return values;
  };
  const auto keptAround = [&](KeptGlobeAnglesStore& store, const Look& look) {
    std::unique_ptr<KeptGlobeAngles> kept = store.borrow(&data, look.lon, look.lat);
    const size_t values = kept->keptValues();
    store.giveBack(&data, look.lon, look.lat, std::move(kept));
    return values;
  };
  const Look& first = kLooks[0];
  const Look& second = kLooks[1];
  KeptGlobeAnglesStore roomy;
  const size_t values = keepAround(roomy, first);
  ASSERT_EQ(values, ring.count);
  keepAround(roomy, second);
  EXPECT_EQ(keptAround(roomy, first), values);
  EXPECT_EQ(keptAround(roomy, second), values);
  // Lent out, a point's store is not lent again: a second reader gets a new one.
  std::unique_ptr<KeptGlobeAngles> lent = roomy.borrow(&data, first.lon, first.lat);
  EXPECT_EQ(roomy.borrow(&data, first.lon, first.lat)->keptValues(), 0u);
  roomy.giveBack(&data, first.lon, first.lat, std::move(lent));
  EXPECT_EQ(keptAround(roomy, first), values);

  // Room for one point's values: the second drops the first.
  KeptGlobeAnglesStore narrow(values + values / 2);
  keepAround(narrow, first);
  keepAround(narrow, second);
  EXPECT_EQ(keptAround(narrow, first), 0u);
  EXPECT_EQ(keptAround(narrow, second), values);
  // More than the whole store holds is not kept at all.
  KeptGlobeAnglesStore tiny(values - 1);
  keepAround(tiny, first);
  EXPECT_EQ(keptAround(tiny, first), 0u);
}


TEST(KeptGlobeAngles, PlacesForARadiusAskedForInNeitherOfTheLastTwoRoundsAreDropped) {
  const Dataset data = spreadLand();
  const std::shared_ptr<const DecodedRings> rings = data.decoded.get(data);
  const DecodedRing& ring = rings->rings[0];
  const Point* points = &rings->points[ring.first];
  const Projector near(globeView(kLooks[0], 320, 200, 1.0));
  const Projector close(globeView(kLooks[0], 320, 200, 2.0));
  KeptGlobeAngles kept;
  const auto placesAt = [&](const Projector& projector) {
    const KeptGlobeAngles::Offsets& o = kept.offsetsOf(rings, projector, 0.0, points, nullptr, ring.count);
    return o.points.size() + 2 * (o.spans.size() + o.wideSpans.size());
  };
  const size_t angles = ring.count;
  const size_t places = placesAt(near);
  EXPECT_EQ(kept.keptValues(), angles + places);
  kept.endRound();
  EXPECT_EQ(placesAt(close), places);
  kept.endRound();
  EXPECT_EQ(kept.keptValues(), angles + 2 * places) << "the first round's radius is kept one more round";
  placesAt(close);
  kept.endRound();
  EXPECT_EQ(kept.keptValues(), angles + places) << "the first round's radius is dropped";
  // Asked for again, its places are worked out anew.
  placesAt(near);
  EXPECT_EQ(kept.keptValues(), angles + 2 * places);
}

}  // namespace
}  // namespace ot::test

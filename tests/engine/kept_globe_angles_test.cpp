// The globe's angles of rings' points kept from one reading to the next, worked out from the
// points or from their latitudes' angles kept with the rings: projected from them, a point lands
// exactly where projecting it anew puts it, whatever the scale, frame, turn or tilt, and a new
// centre's longitude does not reuse the old one's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decoded_rings.hpp"
#include "draw/kept_globe_angles.hpp"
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

TEST(KeptGlobeAngles, PointsProjectedFromKeptAnglesLieWhereProjectingAnewPutsThem) {
  const Dataset data = spreadLand();
  const std::shared_ptr<const DecodedRings> rings = data.decoded.get(data);
  ASSERT_EQ(rings->rings.size(), 3u);
  const Look looks[] = {
      {"east of the antimeridian", -178.5, -12, 0, 0},
      {"west of it, turned", 176.25, -17, 30, 0},
      {"near the pole, tilted", 40, 84, 0, 0.4},
      {"far side of the globe", 180, 0, 0, 0},
  };
  // One store for every look: each new centre must drop what was kept for the last. The second
  // works from the latitudes' angles kept with the rings.
  KeptGlobeAngles kept;
  KeptGlobeAngles keptFromTable;
  for (const Look& look : looks) {
    for (const double scale : {1.0, 3.7, 40.0}) {
      SCOPED_TRACE(std::string(look.what) + ", scale " + std::to_string(scale));
      View view;
      view.projection = kProjectionGlobe;
      view.width = 320;
      view.height = 200;
      view.scale = scale;
      view.lon = look.lon;
      view.lat = look.lat;
      view.rotation = look.rotation;
      view.tiltX = look.tiltX;
      const Projector projector(view);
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

}  // namespace
}  // namespace ot::test

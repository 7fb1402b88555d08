// Whether the map's area holds the whole frame: where it says so, clearing what lies outside
// the map must leave every pixel as it was.

#include <gtest/gtest.h>

#include "draw/map/map_area.hpp"
#include "gfx_test_support.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"

namespace ot {
namespace {

// Each case checks mapAreaHoldsFrame against its expected answer, then against clearOutsideMap on
// the same view, so the two functions must agree.
TEST(MapArea, HoldsTheFrameOnlyWhereNothingIsOutside) {
  struct Case {
    const char* name;
    double lat, scale, rotation, tiltX, offsetY;
    int32_t projection;
    bool holds;
  };
  const Case cases[] = {
      {"whole world: the poles are inside the frame", 0, 1, 0, 0, 0, kProjectionEquirectangular, false},
      {"zoomed in at the equator", 0, 3, 0, 0, 0, kProjectionEquirectangular, true},
      {"zoomed in near the north pole", 80, 3, 0, 0, 0, kProjectionEquirectangular, false},
      {"zoomed in and turned", 20, 3, 30, 0, 0, kProjectionEquirectangular, true},
      {"turned until a corner meets the pole", 55, 3, 30, 0, 0, kProjectionEquirectangular, false},
      {"tilted towards the pole", 60, 2, 0, 0.8, 0, kProjectionEquirectangular, false},
      {"the map moved off the frame", 0, 1, 0, 0, -3, kProjectionEquirectangular, false},
      {"a globe", 0, 1, 0, 0, 0, kProjectionGlobe, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh frame view, so no setting carries over from the case before.
    View view = test::frameView(240, 135);
    view.lat = c.lat;
    view.scale = c.scale;
    view.rotation = c.rotation;
    view.tiltX = c.tiltX;
    view.offsetY = c.offsetY;
    view.projection = c.projection;
    const Projector projector(view);
    const bool holds = mapAreaHoldsFrame(projector, view.width, view.height);
    EXPECT_EQ(holds, c.holds);
    // The image is one opaque colour, so any pixel that clearOutsideMap reaches shows up as a byte
    // difference against a freshly filled copy.
    const uint32_t ground = 0xFF336699u;
    Image image = test::filledImage(view.width, view.height, ground);
    clearOutsideMap(image, projector);
    const bool untouched = test::sameBytes(image, test::filledImage(view.width, view.height, ground));
    // If the area holds the frame, no pixel may change; if it does not, at least one pixel must
    // have been cleared, so the test fails either way when the predicate and the clearing
    // disagree.
    EXPECT_EQ(untouched, holds);
  }
}

}  // namespace
}  // namespace ot

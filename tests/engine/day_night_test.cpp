/*
 * Tests the point under the sun and the night shading drawn over a map, together with the star
 * background. subsolarPoint gives that point for a date and hour; drawDayNight darkens the night
 * side in the style's colour on a flat map or a globe, with the darkness and twilight bands taken
 * from the style; drawStars draws only outside the globe disc. Each drawing test renders into a
 * fresh Image through a Context and reads the pixel's top byte as alpha.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gfx_test_support.hpp"
#include "ot/context.hpp"
#include "ot/day_night.hpp"
#include "ot/image.hpp"
#include "ot/projector.hpp"
#include "ot/stars.hpp"
#include "ot/style.hpp"
#include "ot/view.hpp"

namespace ot {
namespace {

TEST(SubsolarPoint, KnownDates) {
  struct Case {
    int year, month, day;
    double hour;
    double lon, lat;
  };
  // Expected degrees within 0.01: at hour 12 the sun is near longitude 0, south of the equator in
  // January and near 23.4 north at the June solstice.
  const Case cases[] = {
      {2000, 1, 1, 12, 0.83, -23.03},
      {2024, 6, 21, 12, 0.48, 23.43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const Point p = subsolarPoint(c.year, c.month, c.day, c.hour);
    EXPECT_NEAR(p.lon, c.lon, 0.01);
    EXPECT_NEAR(p.lat, c.lat, 0.01);
  }
  // Six hours later the sun stands about 90 degrees further west.
  const Point later = subsolarPoint(2024, 6, 21, 18);
  // Fifteen degrees an hour: six hours move it 6 × 15 = 90 degrees west, with a looser tolerance.
  EXPECT_NEAR(later.lon, 0.48 - 90.0, 0.2);
  // Longitudes stay in [-180, 180): around hour 0 the sun lies near the seam and must not leave
  // that range on either side.
  EXPECT_GE(subsolarPoint(2024, 6, 21, 0.01).lon, -180.0);
  EXPECT_LT(subsolarPoint(2024, 6, 21, 0.0).lon, 180.0);
}

// The tests read pixel (180, 90) of this 360 × 180 frame as noon on the equator and (5, 90) as
// midnight there.
View flatView() { return test::frameView(360, 180); }

// Fixes the date at the June solstice, hour 12, and the night colour at opaque black, so a pixel's
// alpha reflects only the shading.
MapStyle nightStyle(double darkness, double twilight) {
  MapStyle style;
  style.dayNight = true;
  style.dnYear = 2024;
  style.dnMonth = 6;
  style.dnDay = 21;
  style.dnHour = 12;
  style.dnDarkness = darkness;
  style.dnTwilight = twilight;
  style.dnColour = {0, 0, 0, 1};
  return style;
}

// The image is returned only after ctx.end(), so the drawing is complete when the caller reads
// pixels.
Image drawNight(const View& view, const MapStyle& style) {
  Image image(view.width, view.height);
  Projector projector(view);
  Context ctx(image);
  drawDayNight(ctx, projector, view, style);
  ctx.end();
  return image;
}

TEST(DayNight, FlatMapAtTheJuneSolstice) {
  // The sun stands near longitude 0 over 23.4 degrees north: the far meridians and the south pole lie in the night.
  const Image image = drawNight(flatView(), nightStyle(1.0, 0.0));
  // 0 is fully transparent: the day side is left untouched.
  EXPECT_EQ(image.pixelAt(180, 90), 0u);            // noon on the equator
  EXPECT_EQ(image.pixelAt(180, 5), 0u);             // midnight sun in the north
  EXPECT_EQ(image.pixelAt(5, 90), 0xFF000000u);     // midnight on the equator
  EXPECT_EQ(image.pixelAt(180, 175), 0xFF000000u);  // polar night in the south
}

TEST(DayNight, DarknessAndBands) {
  struct Case {
    const char* name;
    bool dayNight;
    double darkness;
    double twilight;
    uint32_t midnightAlpha;
  };
  const Case cases[] = {
      {"off", false, 1.0, 0.0, 0},
      {"no darkness", true, 0.0, 0.0, 0},
      {"half", true, 0.5, 0.0, 128},
      {"darkness above 1 counts as 1", true, 3.0, 0.5, 255},
      // Twelve bands of alpha 21 each: 1 − (1 − 21/255)^12 where all overlap.
      {"twelve bands", true, 1.0, 8.0, 164},
  };
  // Midnight alpha follows the darkness: 0.5 gives about 128 and 3.0 is clamped to 255; the noon
  // pixel stays 0 in every case, even with wide twilight.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapStyle style = nightStyle(c.darkness, c.twilight);
    style.dayNight = c.dayNight;
    const Image image = drawNight(flatView(), style);
    // Two steps of tolerance absorb rounding where bands overlap.
    EXPECT_NEAR(image.pixelAt(5, 90) >> 24, c.midnightAlpha, 2u);
    EXPECT_EQ(image.pixelAt(180, 90), 0u);
  }
}

TEST(DayNight, GlobeDarkensTheSideAwayFromTheSun) {
  const Point sun = subsolarPoint(2024, 3, 20, 12);
  View view;
  view.projection = kProjectionGlobe;
  view.lon = sun.lon + 90.0;  // the sun stands 90 degrees west of the centre
  view.lat = 0.0;
  view.width = 200;
  view.height = 200;
  const Image image = drawNight(view, nightStyle(1.0, 0.0));
  const Projector projector(view);
  const int cx = static_cast<int>(projector.centerX);
  const int cy = static_cast<int>(projector.centerY);
  const int r = static_cast<int>(projector.globeRadius);
  // With the sun 90 degrees west of the centre, the night half lies right of centre: half a radius
  // right is opaque black, half a radius left is untouched, and a pixel beyond the disc is never
  // shaded.
  EXPECT_EQ(image.pixelAt(cx + r / 2, cy), 0xFF000000u);
  EXPECT_EQ(image.pixelAt(cx - r / 2, cy), 0u);
  EXPECT_EQ(image.pixelAt(cx + r + 3, cy), 0u);  // outside the disc
}

TEST(Stars, SameStarsEveryFrameAndNoneOnTheGlobe) {
  View view;
  view.projection = kProjectionGlobe;
  view.width = 400;
  view.height = 300;
  MapStyle style;
  style.starsShow = true;
  style.starCount = 500;
  const Projector projector(view);
  // draw builds its own Projector from the view it is given, so the flat view below is drawn with
  // a Mercator projector.
  auto draw = [&](const View& v, const MapStyle& s) {
    Image image(v.width, v.height);
    Context ctx(image);
    drawStars(ctx, Projector(v), s);
    ctx.end();
    return image;
  };
  const Image first = draw(view, style);
  const Image second = draw(view, style);
  int lit = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      // Two draws must match pixel for pixel, so star placement cannot change between frames.
      ASSERT_EQ(first.pixelAt(x, y), second.pixelAt(x, y));
      if (first.pixelAt(x, y) == 0) continue;
      ++lit;
      // Every lit pixel's centre lies on or outside the globe radius, so no star covers the disc.
      EXPECT_GE(std::hypot(x + 0.5 - projector.centerX, y + 0.5 - projector.centerY), projector.globeRadius);
    }
  }
  // 500 stars must light more than 50 pixels, so an empty image cannot pass the checks above.
  EXPECT_GT(lit, 50);

  MapStyle off = style;
  off.starsShow = false;
  View flat = view;
  flat.projection = kProjectionMercator;
  // Neither stars switched off nor a flat Mercator view may draw anything; every third pixel in
  // each direction is checked.
  for (const Image& none : {draw(view, off), draw(flat, style)}) {
    for (int y = 0; y < view.height; y += 3) {
      for (int x = 0; x < view.width; x += 3) ASSERT_EQ(none.pixelAt(x, y), 0u);
    }
  }
}

}  // namespace
}  // namespace ot

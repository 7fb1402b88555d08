// Whose land lies under a label: a box over a border belongs to the country holding most of it,
// on every projection, and a copy asked again (its edges then sorted into strips) answers as it
// did the first time (its edges read in one pass, on a plain map straight from its degrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "draw/world_names/kept_globe_angles.hpp"
#include "draw/world_names/label_land.hpp"
#include "labels_fixture.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// A box's outline with a point every `step` degrees along its sides (0: its corners only).
OtdRing outline(double lon0, double lat0, double lon1, double lat1, double step) {
  if (step <= 0) return box(lon0, lat0, lon1, lat1);
  OtdRing ring;
  const Point corners[] = {{lon0, lat0}, {lon1, lat0}, {lon1, lat1}, {lon0, lat1}};
  for (int side = 0; side < 4; ++side) {
    const Point a = corners[side];
    const Point b = corners[(side + 1) % 4];
    const double length = std::max(std::fabs(b.lon - a.lon), std::fabs(b.lat - a.lat));
    const int steps = static_cast<int>(std::lround(length / step));
    for (int i = 0; i < steps; ++i)
      ring.points.push_back({a.lon + (b.lon - a.lon) * i / steps, a.lat + (b.lat - a.lat) * i / steps});
  }
  return ring;
}

// Two countries side by side, the border along the meridian `border` (which may lie past 180: the
// rings then run on across the antimeridian), from 10 degrees south of `lat` to 10 north of it.
// Westland has an island far off the frame as well, so that its box is not its mainland's.
Dataset neighbours(double step, double lat, double border) {
  OtdItem west = labelItem("Westland", border - 10, lat, 1);
  west.rings.push_back(outline(border - 20, lat - 10, border, lat + 10, step));
  const double island = lat > 0 ? lat - 35 : lat + 35;
  west.rings.push_back(outline(border - 16, island, border - 14, island + 2, step));
  OtdItem east = labelItem("Ostland", border + 10, lat, 1);
  east.rings.push_back(outline(border, lat - 10, border + 20, lat + 10, step));
  return loadItems({west, east});
}

constexpr uint32_t kWest = 0;
constexpr uint32_t kEast = 1;

struct Across {
  const char* what;
  double westLon;  // the box runs from here east to eastLon, from 2 S to 2 N
  double eastLon;
  bool westOwns;  // most of the land under it is Westland's
  bool eastOwns;
};

// Where the border lies in the data and where the map is centred: the countries' copies on the
// frame may lie a turn east or west of their rings.
struct Placing {
  const char* what;
  double border;
  double viewLon;
};

struct Map {
  const char* what;
  int projection;
  double rotation;
  double offsetX;
};

TEST(LandUnderLabels, ABoxOverABorderBelongsToTheCountryHoldingMostOfItAskedOnceOrAgain) {
  // Outlines of a few points, and of hundreds, whose edges the rows across a box pick from runs.
  // About the equator and far from it, where other bands of latitude hold the countries.
  const Placing placings[] = {
      {"on the meridian of 0", 0, 0},
      {"on the antimeridian", 180, 180},
      {"on the antimeridian, the map centred a turn west", 180, -180},
      {"a turn west of the antimeridian, the map across it", -180, 178},
  };
  for (const double step : {0.0, 0.25}) {
    for (const double lat : {0.0, 62.5, -52.5}) {
      for (const Placing& placing : placings) {
        const Dataset data = neighbours(step, lat, placing.border);
        // The border on the map's own turn.
        const double shown = placing.border + 360.0 * std::round((placing.viewLon - placing.border) / 360.0);
        const Across boxes[] = {
            {"wholly west", -4, -1, true, false},
            {"seven tenths west", -7, 3, true, false},
            {"even", -5, 5, false, false},
            {"three tenths west", -3, 7, false, true},
            {"wholly east", 1, 4, false, true},
        };
        const Map maps[] = {
            {"plain flat map", kProjectionEquirectangular, 0.0, 0.0},
            {"flat map moved aside", kProjectionEquirectangular, 0.0, 0.05},
            {"turned flat map", kProjectionEquirectangular, 180.0, 0.0},
            {"mercator", kProjectionMercator, 0.0, 0.0},
            {"globe", kProjectionGlobe, 0.0, 0.0},
        };
        for (const Map& map : maps) {
          View view;
          view.projection = map.projection;
          view.width = 1920;
          view.height = 1080;
          view.scale = 8.0;
          view.rotation = map.rotation;
          view.offsetX = map.offsetX;
          view.lat = lat;
          view.lon = placing.viewLon;
          const Projector projector(view);
          LandUnderLabels again(data, projector, view);
          for (const Across& across : boxes) {
            SCOPED_TRACE(std::string(map.what) + ", " + across.what + ", a point every " + std::to_string(step) +
                         " degrees, at " + std::to_string(lat) + ", " + placing.what);
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            projector.project(shown + across.westLon, lat + 2, &x0, &y0);
            projector.project(shown + across.eastLon, lat - 2, &x1, &y1);
            const Box b{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
            EXPECT_EQ(LandUnderLabels(data, projector, view).ownsMostOf(b, kWest), across.westOwns);
            EXPECT_EQ(LandUnderLabels(data, projector, view).ownsMostOf(b, kEast), across.eastOwns);
            // The same instance, asked box after box: its copies are read again from their strips.
            EXPECT_EQ(again.ownsMostOf(b, kWest), across.westOwns);
            EXPECT_EQ(again.ownsMostOf(b, kEast), across.eastOwns);
          }
        }
      }
    }
  }
}

TEST(LandUnderLabels, OnTheGlobeLandNearTheFramesSideFarFromItsCentreStillCounts) {
  // Far from the equator a degree of longitude is short: the border lies 18 to 24 degrees of
  // longitude from the frame's centre and still on the frame, near its left or right side.
  struct Look {
    const char* what;
    double lat;
    double lonFromBorder;  // the frame's centre, from the border
  };
  const Look looks[] = {
      {"north, from the west", 62.5, -24},
      {"north, from the east", 62.5, 22},
      {"south, from the west", -52.5, -18},
      {"north, from the west, moved aside", 62.5, -22},
  };
  for (const Look& look : looks) {
    const Dataset data = neighbours(0.25, look.lat, 0.0);
    View view;
    view.projection = kProjectionGlobe;
    view.width = 1920;
    view.height = 1080;
    view.scale = 8.0;
    view.lat = look.lat;
    view.lon = look.lonFromBorder;
    if (std::string(look.what).find("aside") != std::string::npos) view.offsetX = -0.05;
    const Projector projector(view);
    const Across boxes[] = {
        {"wholly west", -4, -1, true, false},
        {"seven tenths west", -7, 3, true, false},
        {"wholly east", 1, 4, false, true},
    };
    for (const Across& across : boxes) {
      SCOPED_TRACE(std::string(look.what) + ", " + across.what);
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      ASSERT_TRUE(projector.project(across.westLon, look.lat + 2, &x0, &y0));
      ASSERT_TRUE(projector.project(across.eastLon, look.lat - 2, &x1, &y1));
      const Box b{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
      ASSERT_TRUE(b.x0 > 0 && b.x1 < view.width && b.y0 > 0 && b.y1 < view.height) << "the box lies on the frame";
      EXPECT_EQ(LandUnderLabels(data, projector, view).ownsMostOf(b, kWest), across.westOwns);
      EXPECT_EQ(LandUnderLabels(data, projector, view).ownsMostOf(b, kEast), across.eastOwns);
    }
  }
}

TEST(LandUnderLabels, OnTheGlobeReadingsAtGrowingScalesAroundOnePointAnswerAsEachReadAlone) {
  // As a name's land is read: a small frame around the same point at scales a quarter octave
  // apart, the globe's angles and places kept from one reading to the next, here across the
  // antimeridian and far north, and then around a second point with the same store. Frames of
  // other sizes at the same scales (a name grown or shrunk) meet what was kept for the first.
  const Dataset data = neighbours(0.25, 62.5, 180.0);
  KeptGlobeAngles kept;
  struct Size {
    int width;
    int height;
  };
  for (const double centreLon : {179.0, -178.5}) {
    for (const Size size : {Size{240, 60}, Size{251, 60}, Size{240, 67}, Size{240, 60}}) {
      for (double scale = 4.0; scale < 64.0; scale *= std::pow(2.0, 0.25)) {
        View view;
        view.projection = kProjectionGlobe;
        view.width = size.width;
        view.height = size.height;
        view.scale = scale;
        view.lat = 62.5;
        view.lon = centreLon;
        const Projector projector(view);
        LandUnderLabels again(data, projector, view, &kept);
        // Boxes half the frame wide from a tenth of it to a little past its middle.
        for (const double left : {0.1, 0.25, 0.35, 0.45, 0.52}) {
          SCOPED_TRACE("centre " + std::to_string(centreLon) + ", frame " + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + ", scale " + std::to_string(scale) + ", box from " +
                       std::to_string(left) + " of the frame");
          const Box b{view.width * left, 10, view.width * (left + 0.45), 50};
          const bool west = LandUnderLabels(data, projector, view).ownsMostOf(b, kWest);
          const bool east = LandUnderLabels(data, projector, view).ownsMostOf(b, kEast);
          EXPECT_EQ(LandUnderLabels(data, projector, view, &kept).ownsMostOf(b, kWest), west);
          EXPECT_EQ(LandUnderLabels(data, projector, view, &kept).ownsMostOf(b, kEast), east);
          // The same instance, asked box after box: the kept places are read again from their strips.
          EXPECT_EQ(again.ownsMostOf(b, kWest), west);
          EXPECT_EQ(again.ownsMostOf(b, kEast), east);
        }
      }
    }
  }
}

}  // namespace
}  // namespace ot::test

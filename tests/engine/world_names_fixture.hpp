#pragma once
// Settings and items the tests of the world's names share.

#include <limits>

#include "labels_fixture.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"
#include "world_fixture.hpp"

namespace ot::test {

// Every place of `places` at every scale, on a 16:9 map of `projection`.
inline WorldNameSettings placeSettings(const Dataset& places, int projection = kProjectionEquirectangular) {
  WorldNameSettings s;
  s.projection = projection;
  s.aspect = 16.0 / 9.0;
  s.placesOn = true;
  s.places.placesMinPop = 0;
  s.placeLevels = {{&places, 0.0, std::numeric_limits<double>::infinity()}};
  return s;
}

// A country at (lon, 0), 120 degrees across: far larger than its name.
inline OtdItem landia(double lon = 0.0) {
  OtdItem country = labelItem("Landia", lon, 0, 1);
  country.rings.push_back(box(lon - 60, -60, lon + 60, 60));
  return country;
}

// A 1920 x 1080 view.
inline View hdView(int projection, double lon, double lat, double scale, double rotation = 0.0, double tiltX = 0.0) {
  View view;
  view.width = 1920;
  view.height = 1080;
  view.projection = projection;
  view.lon = lon;
  view.lat = lat;
  view.scale = scale;
  view.rotation = rotation;
  view.tiltX = tiltX;
  return view;
}

}  // namespace ot::test

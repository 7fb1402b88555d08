#pragma once
// Helpers of the text-layer tests: a loaded label font, world names placed as a frame places
// them, the box of the drawn ink, pixel counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gfx_test_support.hpp"
#include "ot/font.hpp"
#include "ot/image.hpp"
#include "ot/label_space.hpp"
#include "ot/otd_writer.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"

namespace ot::test {

inline FontFace labelFace() {
  FontFace face;
  std::string err;
  EXPECT_TRUE(loadFontFace(interFontPath(), &face, &err)) << err;
  return face;
}

// The country names of `countries` and the places of `places` (either may be null) on the frame of
// `view`, placed as the plug-in places them at one detail level: each over its range of map scales,
// then against the frame's taken space.
inline WorldNameLayers placeWorldNamesOn(const Dataset* countries, const Dataset* places, const View& view,
                                         const LabelStyle& labels, const PlaceStyle& placeStyle,
                                         const FontFace& face, LabelSpace& space,
                                         const std::string& markCountry = "") {
  WorldNameSettings s;
  s.projection = view.projection;
  if (view.width > 0 && view.height > 0) s.aspect = static_cast<double>(view.width) / view.height;
  s.labelsOn = countries != nullptr && labels.showLabels;
  s.labels = labels;
  s.markCountry = markCountry;
  if (countries) s.countryLevels = {{countries, 0.0, std::numeric_limits<double>::infinity()}};
  s.placesOn = places != nullptr && placeStyle.placesShow;
  s.places = placeStyle;
  if (places) s.placeLevels = {{places, 0.0, std::numeric_limits<double>::infinity()}};
  const std::shared_ptr<const WorldNameRanges> ranges = computeWorldNameRanges(s, face);
  return placeWorldNames(*ranges, Projector(view), view, labels, placeStyle, face, space, nullptr);
}

// Box around every pixel the predicate accepts; empty (x0 > x1) when none does.
struct InkBox {
  int x0 = std::numeric_limits<int>::max();
  int y0 = std::numeric_limits<int>::max();
  int x1 = -1;
  int y1 = -1;
  int pixels = 0;

  bool isEmpty() const { return pixels == 0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
  double centreX() const { return (x0 + x1) / 2.0; }
  double centreY() const { return (y0 + y1) / 2.0; }
};

inline InkBox inkWhere(const Image& image, const std::function<bool(uint32_t)>& accept) {
  InkBox box;
  for (int y = 0; y < image.height(); ++y) {
    const uint32_t* row = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
      if (!accept(row[x])) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x);
      box.y1 = std::max(box.y1, y);
      ++box.pixels;
    }
  }
  return box;
}

// Every pixel with some coverage.
inline InkBox inkOf(const Image& image) {
  return inkWhere(image, [](uint32_t p) { return alphaOf(p) > 0; });
}

// A world-map record carrying only what the labels read: names, label point, rank, and a box of
// `half` degrees to each side of the point, so that the country is larger on screen than its name.
// Without rings no other country's land lies under the name.
inline OtdItem labelItem(const std::string& name, double lon, double lat, float rank, double half = 20) {
  OtdItem item;
  item.name = name;
  item.labelLon = static_cast<float>(lon);
  item.labelLat = static_cast<float>(lat);
  item.rank = rank;
  item.minLon = static_cast<float>(lon - half);
  item.maxLon = static_cast<float>(lon + half);
  item.minLat = static_cast<float>(std::max(lat - half, -90.0));
  item.maxLat = static_cast<float>(std::min(lat + half, 90.0));
  return item;
}

// A country at its label point whose land spans west to east and south to north.
inline OtdItem landItemIn(const std::string& name, double lon, double lat, float rank, double west, double south,
                          double east, double north) {
  OtdItem item = labelItem(name, lon, lat, rank);
  item.minLon = static_cast<float>(west);
  item.maxLon = static_cast<float>(east);
  item.minLat = static_cast<float>(south);
  item.maxLat = static_cast<float>(north);
  item.rings.push_back(OtdRing{{{west, south}, {east, south}, {east, north}, {west, north}}, 0, 0});
  return item;
}

// A country at its label point whose land is the square of `half` degrees around it.
inline OtdItem landItem(const std::string& name, double lon, double lat, float rank, double half = 20) {
  return landItemIn(name, lon, lat, rank, lon - half, std::max(lat - half, -90.0), lon + half,
                    std::min(lat + half, 90.0));
}

}  // namespace ot::test

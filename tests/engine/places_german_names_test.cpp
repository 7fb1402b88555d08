// The shipped place sets carry German names for the great cities: the name lookup finds them by
// their German names at every level that has the city, and a frame writes that name.

#include <gtest/gtest.h>

#include <string>

#include "labels_fixture.hpp"
#include "ot/context.hpp"
#include "ot/labels.hpp"
#include "ot/label_style.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

struct City {
  const char* english;
  const char* german;
  const char* local;  // the name Natural Earth gives where it uses the local one
};
constexpr City kCities[] = {{"Naples", "Neapel", ""},         {"Milan", "Mailand", ""},
                            {"Florence", "Florenz", ""},      {"The Hague", "Den Haag", ""},
                            {"Copenhagen", "Kopenhagen", "København"}, {"Warsaw", "Warschau", ""},
                            {"Moscow", "Moskau", ""},         {"Beijing", "Peking", ""},
                            {"Rome", "Rom", ""}};

Dataset shippedPlaces(int level) {
  Dataset set;
  std::string err;
  EXPECT_TRUE(set.load(sourcePath("resources/ne_" + std::to_string(level) + "m_places.otd"), &err)) << err;
  return set;
}

// A 400 x 200 frame centred on the place, with its dot and name and nothing else.
Image drawnName(const Dataset& places, const std::string& only, float lon, float lat) {
  View view = frameView(400, 200);
  view.lon = lon;
  view.lat = lat;
  view.scale = 20;
  PlaceStyle style;
  style.placesOnly = only;
  style.placesMinPop = 0;
  style.placesNames = true;
  Image image(view.width, view.height);
  const FontFace face = labelFace();
  LabelSpace space;
  const TextLayer layer = placeWorldNamesOn(nullptr, &places, view, LabelStyle{}, style, face, space).places;
  EXPECT_EQ(layer.count, 1);
  Context ctx(image);
  drawTextLayer(ctx, face, layer);
  ctx.end();
  return image;
}

bool samePixels(const Image& a, const Image& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.row(y)[x] != b.row(y)[x]) return false;
  return true;
}

TEST(PlacesGermanNames, FoundAndDrawnAtEveryLevelThatHasTheCity) {
  for (const int level : {110, 50, 10}) {
    const Dataset places = shippedPlaces(level);
    ASSERT_FALSE(places.records.empty());
    for (const City& city : kCities) {
      SCOPED_TRACE(std::to_string(level) + " m: " + city.english);
      int index = places.findPlace(city.english, true);
      if (index < 0 && *city.local) index = places.findPlace(city.local, true);
      if (index < 0) {
        EXPECT_NE(level, 10) << "every city is in the 10 m set";
        continue;
      }
      const CountryRecord& record = places.records[size_t(index)];
      EXPECT_STREQ(places.str(record.localName), city.german);
      EXPECT_EQ(places.findPlace(city.german, true), index);

      // The frame of the shipped set writes what a set holding only the German name writes.
      const Image shipped = drawnName(places, city.german, record.labelLon, record.labelLat);
      const Dataset german = loadItems({place(city.german, 1, record.labelLon, record.labelLat)});
      const Dataset english = loadItems({place(city.english, 1, record.labelLon, record.labelLat)});
      EXPECT_TRUE(samePixels(shipped, drawnName(german, city.german, record.labelLon, record.labelLat)));
      EXPECT_FALSE(samePixels(shipped, drawnName(english, city.english, record.labelLon, record.labelLat)));
    }
  }
}

}  // namespace
}  // namespace ot::test

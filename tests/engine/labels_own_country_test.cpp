// A country's name stays on its own country: whatever frame shape, text size or case, a shown
// name covers its own label point and most of the land under it is its own country, or, where
// something else holds the point, lies almost wholly on its own land; a name with no such place
// free is left out. Whose land lies under a name is read with the
// information box's country lookup, point by point over the name's box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels_fixture.hpp"
#include "ot/case_fold.hpp"
#include "ot/label_space.hpp"
#include "ot/label_style.hpp"
#include "ot/labels.hpp"
#include "ot/overlays.hpp"
#include "ot/projector.hpp"
#include "world_fixture.hpp"

namespace ot::test {
namespace {

// A rectangle country named at its centre.
OtdItem patch(const std::string& name, double lon0, double lat0, double lon1, double lat1, float rank) {
  OtdItem item = labelItem(name, (lon0 + lon1) / 2, (lat0 + lat1) / 2, rank);
  item.rings.push_back(box(lon0, lat0, lon1, lat1));
  return item;
}

// A patchwork of neighbours around 8 E 46 N, thin ones between large ones, and a city by the
// point of each, which a name there must give way to.
Dataset patchwork() {
  return loadItems({
      patch("Westreich", -12, 40, 0, 52, 2),
      patch("Nordmark", 0, 48, 16, 56, 2),
      patch("Mittelberg", 0, 44, 8, 48, 4),
      patch("Ostheim", 8, 44, 16, 48, 4),
      patch("Suedland", 0, 36, 16, 44, 2),
      patch("Ostgrossreich", 16, 36, 34, 56, 1),
      patch("Inselreich", -10, 54, -2, 60, 3),
  });
}

Dataset cities() {
  return loadItems({place("Westburg", 5e6, -6.4, 46.3), place("Nordstadt", 4e6, 8.4, 52.3),
                    place("Mittelstadt", 3e6, 4.3, 46.2), place("Ostdorf", 2e6, 12.2, 46.3),
                    place("Suedhafen", 2e6, 8.3, 40.2), place("Grossstadt", 6e6, 25.4, 46.3)});
}

struct Look {
  const char* what;
  int width;
  int height;
  double scale;
  double labelSize;
  bool upper;
  bool boxes;
};

// The names of `labels` off their own country, each with its samples on its own land and on land.
std::string namesOffTheirCountry(const Dataset& countries, const Projector& projector, const View& view,
                                 const TextLayer& labels) {
  std::string off;
  for (const PlacedText& t : labels.texts) {
    int self = -1;
    for (size_t i = 0; i < countries.records.size(); ++i)
      if (upperUtf8(countries.str(countries.records[i].name)) == upperUtf8(t.text)) self = static_cast<int>(i);
    if (self < 0) return "unknown name " + t.text;
    const CountryRecord& r = countries.records[self];
    double px = 0;
    double py = 0;
    projector.project(r.labelLon, r.labelLat, &px, &py);
    const Box& b = t.box;
    const bool coversPoint = px >= b.x0 && px <= b.x1 && py >= b.y0 && py <= b.y1;
    int own = 0;
    int land = 0;
    for (int row = 0; row < 6; ++row) {
      for (int col = 0; col < 24; ++col) {
        const int at = countryAtScreenPoint(countries, projector, view, b.x0 + b.width() * (col + 0.5) / 24,
                                            b.y0 + b.height() * (row + 0.5) / 6);
        land += at >= 0;
        own += at == self;
      }
    }
    // Off its point, a name must lie almost wholly on its own land (the engine asks 80 % of its
    // rows; a quarter allows for the sampling here).
    const bool whollyOwn = 4 * own >= 3 * 6 * 24;
    if (!(coversPoint && 2 * own >= land) && !whollyOwn)
      off += " " + t.text + (coversPoint ? " " : " (off its point) ") + std::to_string(own) + "/" + std::to_string(land);
  }
  return off;
}

TEST(CountryLabelsOwnCountry, EveryShownNameStandsOnItsOwnCountry) {
  const Look looks[] = {
      {"landscape", 1920, 1080, 7, 1, false, false},
      {"portrait", 1080, 1920, 7, 1, false, false},
      {"square", 1080, 1080, 7, 1, false, false},
      {"landscape, names 2.5 in capitals", 1920, 1080, 5, 2.5, true, false},
      {"landscape, names 2 in capitals", 1920, 1080, 5, 2, true, false},
      {"portrait, names 1.6, boxed", 1080, 1920, 7, 1.6, false, true},
  };
  const Dataset countries = patchwork();
  const Dataset places = cities();
  const FontFace face = labelFace();
  for (const Look& look : looks) {
    SCOPED_TRACE(look.what);
    View view = frameView(look.width, look.height);
    view.lon = 8;
    view.lat = 46;
    view.scale = look.scale;
    const Projector projector(view);
    LabelStyle style;
    style.constantSize = true;
    style.labelSize = look.labelSize;
    style.labelUpper = look.upper;
    style.labelBoxes = look.boxes;
    style.labelOutline = look.upper ? 4 : 0;
    PlaceStyle placeStyle;
    placeStyle.placesTextSize = look.labelSize > 1 ? 2 : 1;
    LabelSpace space;
    const TextLayer labels = placeWorldNamesOn(&countries, &places, view, style, placeStyle, face, space).countries;
    EXPECT_GE(labels.count, 3);
    EXPECT_EQ(namesOffTheirCountry(countries, projector, view, labels), "");
  }
}

}  // namespace
}  // namespace ot::test

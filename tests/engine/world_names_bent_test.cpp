// World names on maps that bend or turn, and the room between names: along a zoom on the globe or
// on a tilted map no name comes up for a few frames only, and two names on one line stand at least
// three quarters of the larger one's text size apart at every scale and frame size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "labels_fixture.hpp"
#include "name_flashes.hpp"
#include "ot/label_space.hpp"
#include "ot/projector.hpp"
#include "ot/view.hpp"
#include "ot/world_names.hpp"
#include "world_fixture.hpp"
#include "world_names_fixture.hpp"

namespace ot::test {
namespace {

// Eighty places two degrees or so apart east of (60, 20), of falling population.
Dataset crowd() {
  std::vector<OtdItem> items;
  for (int k = 0; k < 80; ++k) {
    const double lon = 60.0 + 1.9 * (k % 10) + 0.13 * k;
    const double lat = 20.0 + 1.4 * (k / 10) - 0.17 * (k % 7);
    items.push_back(place("Ort" + std::to_string(k), 1e6 - 1000.0 * k, lon, lat));
  }
  return loadItems(items);
}

WorldNameLayers placed(const WorldNameRanges& r, const View& view) {
  LabelSpace space;
  return placeWorldNames(r, Projector(view), view, LabelStyle{}, PlaceStyle{}, labelFace(), space, nullptr);
}

// The flashes along frames of texts.
std::string flashes(const std::vector<std::vector<std::string>>& frames) {
  std::map<std::string, std::vector<bool>> shown;
  for (size_t f = 0; f < frames.size(); ++f)
    for (const std::string& text : frames[f]) {
      std::vector<bool>& flags = shown[text];
      flags.resize(frames.size(), false);
      flags[f] = true;
    }
  return nameflashes::flashes(shown);
}

TEST(WorldNamesBent, AZoomOnTheGlobeOrATiltedMapFlashesNoName) {
  // The crowd off the globe's middle, where the rim crowds it, and on the far side of a tilted
  // map; zoomed in over 72 frames.
  struct Case {
    const char* name;
    int projection;
    double lon, lat, tiltX, fromScale, toScale;
  };
  const Case cases[] = {
      {"globe", kProjectionGlobe, 20.0, 25.0, 0.0, 0.8, 2.4},
      {"tilted", kProjectionEquirectangular, 70.0, 18.0, 0.55, 1.0, 4.0},
  };
  const Dataset places = crowd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = computeWorldNameRanges(placeSettings(places, c.projection), labelFace());
    std::vector<std::vector<std::string>> frames;
    size_t most = 0;
    for (int f = 0; f < 72; ++f) {
      const double scale = c.fromScale * std::pow(c.toScale / c.fromScale, f / 71.0);
      const View view = hdView(c.projection, c.lon, c.lat, scale, 0.0, c.tiltX);
      std::vector<std::string> texts;
      for (const PlacedText& t : placed(*r, view).places.texts) texts.push_back(t.text);
      most = std::max(most, texts.size());
      frames.push_back(texts);
    }
    EXPECT_GT(most, 10u);
    EXPECT_EQ(flashes(frames), "");
  }
}

// The texts of the places' names on the frame of `view`.
std::vector<std::string> placeTexts(const WorldNameRanges& r, const View& view) {
  std::vector<std::string> texts;
  for (const PlacedText& t : placed(r, view).places.texts) texts.push_back(t.text);
  return texts;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(WorldNamesBent, ANameShowsOnlyWhereTwoNeighbouringStepsOfScaleAboutItShowItToo) {
  // Scales in steps of a sixth of a doubling: what shows over less than a step would come up for
  // a moment along a zoom. A view between steps k and k + 1 asks steps k - 1 to k + 2.
  struct Case {
    const char* name;
    int projection;
    double lon, lat, rotation, tiltX;
  };
  const Case cases[] = {
      {"globe", kProjectionGlobe, 20.0, 25.0, 0.0, 0.0},
      {"tilted", kProjectionEquirectangular, 70.0, 18.0, 0.0, 0.55},
      {"turned", kProjectionEquirectangular, 70.0, 22.0, 20.0, 0.0},
  };
  const Dataset places = crowd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = computeWorldNameRanges(placeSettings(places, c.projection), labelFace());
    int named = 0;
    for (int f = 0; f < 60; ++f) {
      // Off the steps 2^(k/6): five views between two steps.
      const double step = std::floor(f / 5.0);
      const double zoom = (step + (f % 5 + 0.5) / 5.0) / 6.0;
      const View view = hdView(c.projection, c.lon, c.lat, std::exp2(zoom), c.rotation, c.tiltX);
      std::vector<std::vector<std::string>> atSteps;
      for (int k = -1; k <= 2; ++k) {
        View at = view;
        at.scale = std::exp2((step + k) / 6.0);
        atSteps.push_back(placeTexts(*r, at));
      }
      for (const std::string& text : placeTexts(*r, view)) {
        ++named;
        bool held = false;
        for (size_t k = 0; k + 1 < atSteps.size(); ++k)
          held = held || (holds(atSteps[k], text) && holds(atSteps[k + 1], text));
        EXPECT_TRUE(held) << text << " at zoom " << zoom;
      }
    }
    EXPECT_GT(named, 100);
  }
}

TEST(WorldNamesBent, TwoNamesOnOneLineStandThreeQuartersOfTheLargerTextApart) {
  // A country's name and a row of places on its line, at every scale of a zoom, in HD and in 4K:
  // wherever two names' boxes share rows, the clear space between them across is at least three
  // quarters of the larger one's text size on the frame. On the globe the row lies off the middle,
  // where the globe crowds it closer than the flat map its ranges go by.
  struct Case {
    const char* name;
    int projection;
    double viewLon;
    double fromScale;
    double step;  // the zoom from one frame to the next
    int leastPairs;
  };
  const Case cases[] = {{"flat", kProjectionEquirectangular, 0.0, 2.0, 1.1, 40},
                         {"globe", kProjectionGlobe, -40.0, 1.5, 1.02, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Dataset countries = loadItems({landia(-4)});
    std::vector<OtdItem> row;
    const char* names[] = {"Ab", "Berg", "Cell", "Dorf", "Ems", "Furt", "Gau", "Hain"};
    for (int k = 0; k < 8; ++k) row.push_back(place(names[k], 1e6 - 1e5 * k, 0.6 * k, 0.02 * (k % 3)));
    const Dataset places = loadItems(row);
    WorldNameSettings s = placeSettings(places, c.projection);
    s.labelsOn = true;
    s.countryLevels = {{&countries, 0.0, std::numeric_limits<double>::infinity()}};
    const auto r = computeWorldNameRanges(s, labelFace());
    int pairs = 0;
    for (const int height : {1080, 2160}) {
      for (int step = 0; step < 40; ++step) {
        View view;
        view.projection = c.projection;
        view.height = height;
        view.width = height * 16 / 9;
        view.lon = c.viewLon;
        view.scale = c.fromScale * std::pow(c.step, step);
        const WorldNameLayers layers = placed(*r, view);
        std::vector<PlacedText> texts = layers.countries.texts;
        texts.insert(texts.end(), layers.places.texts.begin(), layers.places.texts.end());
        for (size_t a = 0; a < texts.size(); ++a)
          for (size_t b = a + 1; b < texts.size(); ++b) {
            const Box& p = texts[a].box;
            const Box& q = texts[b].box;
            if (!(p.y0 < q.y1 && q.y0 < p.y1)) continue;
            ++pairs;
            const double gap = std::max(q.x0 - p.x1, p.x0 - q.x1);
            EXPECT_GE(gap, 0.75 * std::max(texts[a].size, texts[b].size) - 1e-6)
                << texts[a].text << " / " << texts[b].text << " at view scale " << view.scale << ", " << height << " lines";
          }
      }
    }
    EXPECT_GT(pairs, c.leastPairs);
  }
}

}  // namespace
}  // namespace ot::test

/*
 * Tests the route-mode station list of OTImportApp. Stations are added from the selected search
 * row, up to 32. Rows whose coordinates became unusable are refused. Removing or moving stations
 * keeps a sensible selection. The mode and data-service switches are also covered. Every test
 * except the endpoint one builds AppHarness(true) and fills the results with searchWithAnswer over
 * features().
 */
#include <gtest/gtest.h>

#include "support.hpp"

namespace {

std::vector<OTJson> features(int count) {
  std::vector<OTJson> out;
  // Points run along longitude 10, 10.1, 10.2, … at latitude 50 and are named "Ort 0", "Ort 1",
  // and so on.
  for (int i = 0; i < count; ++i) out.push_back(pointFeature(10 + i * 0.1, 50, {{"name", "Ort " + std::to_string(i)}}));
  return out;
}

}  // namespace

TEST(SearchStations, AddUpToThirtyTwoThenRefuse) {
  AppHarness h(true);
  ASSERT_TRUE(h.searchWithAnswer("Ort", answerOf(features(2))));
  h.app->selectResult(0);
  h.app->addStation();
  // The first station is the start, and a single station cannot be downloaded yet.
  EXPECT_EQ(h.app->statusText(), "Start gesetzt. Suche jetzt dein Ziel und füge es als Station hinzu.");
  EXPECT_FALSE(h.app->controls().downloadEnabled);
  // The same row is added 31 more times, which brings the list to 32.
  for (int i = 1; i < 32; ++i) {
    h.app->selectResult(0);
    h.app->addStation();
  }
  EXPECT_EQ(h.app->statusText(), "Station hinzugefügt. Reihenfolge prüfen und Route berechnen.");
  ASSERT_EQ(h.app->stations().size(), 32u);
  EXPECT_EQ(h.app->stations()[0].name, h.app->stations()[1].name);  // repeats are allowed
  // The newest station is selected, here index 31.
  EXPECT_EQ(h.app->selectedStation(), 31);
  EXPECT_FALSE(h.app->controls().addStationEnabled);
  EXPECT_TRUE(h.app->controls().downloadEnabled);
  // A 33rd add changes nothing.
  h.app->addStation();
  EXPECT_EQ(h.app->stations().size(), 32u);
}

TEST(SearchStations, RefusesRowsWithoutUsableCoordinates) {
  AppHarness h(true);
  ASSERT_TRUE(h.searchWithAnswer("Ort", answerOf(features(1))));
  // Rows whose coordinates went bad after the search (the search itself drops such features).
  OTResultRow good = h.app->results()[0];
  for (OTJson coordinates : {OTJson{200, 10}, OTJson{10, 95}, OTJson{10}, OTJson{"10", "50"}}) {
    SCOPED_TRACE(coordinates.dump());
    // The row is changed inside the app through const_cast: longitude 200, latitude 95, a single
    // value, and strings.
    const_cast<OTResultRow&>(h.app->results()[0]).feature["geometry"]["coordinates"] = coordinates;
    h.app->selectResult(0);
    std::string before = h.app->statusText();
    h.app->addStation();
    EXPECT_TRUE(h.app->stations().empty());
    // A refused row adds no station and leaves the status text as it was.
    EXPECT_EQ(h.app->statusText(), before);
  }
}

TEST(SearchStations, RemoveAndMoveKeepASensibleSelection) {
  AppHarness h(true);
  ASSERT_TRUE(h.searchWithAnswer("Ort", answerOf(features(3))));
  for (int row = 0; row < 3; ++row) {
    h.app->selectResult(row);
    h.app->addStation();
  }
  EXPECT_EQ(h.app->stationTitle(2), "3 · \u2068Ort 2\u2069");

  h.app->selectStation(0);
  EXPECT_FALSE(h.app->controls().moveUpEnabled);
  // Moving the first station up does nothing.
  h.app->moveStation(-1);
  EXPECT_EQ(h.app->stations()[0].name, "Ort 0");
  // The selection follows the moved station, from index 0 to index 1.
  h.app->moveStationDown();
  EXPECT_EQ(h.app->stations()[1].name, "Ort 0");
  EXPECT_EQ(h.app->selectedStation(), 1);
  EXPECT_EQ(h.app->stationTitle(1), "2 · \u2068Ort 0\u2069");
  EXPECT_EQ(h.app->statusText(), "Reihenfolge geändert. Die Route wird in dieser Reihenfolge berechnet.");

  h.app->selectStation(2);
  EXPECT_FALSE(h.app->controls().moveDownEnabled);
  // Removing the last station selects the new last one, index 1.
  h.app->removeStation();  // the last one: the new last row is selected
  EXPECT_EQ(h.app->selectedStation(), 1);
  h.app->selectStation(0);
  h.app->removeStation();  // the first one: the new first row is selected
  EXPECT_EQ(h.app->selectedStation(), 0);
  h.app->removeStation();
  EXPECT_TRUE(h.app->stations().empty());
  // With no stations left, the selection is -1.
  EXPECT_EQ(h.app->selectedStation(), -1);
  EXPECT_EQ(h.app->statusText(), "Station entfernt. Mindestens zwei Stationen bilden eine Route.");
}

TEST(SearchStations, ModeSwitchKeepsSelectionAndEnablesThePlaceDownload) {
  AppHarness h(true);
  ASSERT_TRUE(h.searchWithAnswer("Ort", answerOf(features(2))));
  h.app->selectResult(1);
  EXPECT_FALSE(h.app->controls().downloadEnabled);
  // Mode 0 is place mode, where a selected result alone enables the download.
  h.app->setMode(0);
  EXPECT_EQ(h.app->selectedResult(), 1);
  EXPECT_TRUE(h.app->controls().downloadEnabled);
  EXPECT_EQ(h.app->statusText(), "Gib einen Ort ein und starte die Suche.");
  EXPECT_EQ(h.app->subtitle(), "Ortsdaten für deine Resolve-Karte");
}

TEST(SearchStations, DataServiceChoiceSetsTheAddress) {
  AppHarness h;
  // Choice 3 clears the address and unlocks the field for typing.
  h.app->setEndpoint(3);
  EXPECT_EQ(h.app->endpointText(), "");
  EXPECT_TRUE(h.app->controls().endpointFieldEditable);
  h.app->setEndpointText("https://mine.example.com/api/interpreter");
  // Choice 1 writes a fixed address and locks the field, replacing the typed one.
  h.app->setEndpoint(1);
  EXPECT_EQ(h.app->endpointText(), "https://overpass-api.de/api/interpreter");
  EXPECT_FALSE(h.app->controls().endpointFieldEditable);
  h.app->setEndpoint(3);
  // Going back to choice 3 clears the address again instead of restoring the typed one.
  EXPECT_EQ(h.app->endpointText(), "");
}

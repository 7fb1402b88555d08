/*
 * Checks OTDeriveControls over every combination of mode, activity, result selection, station
 * count, station selection and finished package. Each control's expected value is restated as its
 * own rule, so a change to one rule fails only that expectation.
 */
#include <gtest/gtest.h>

#include "otsearch/app.hpp"

// The control-state rules for every combination of mode and activity.
TEST(SearchControls, FollowTheRulesInEveryModeAndState) {
  for (bool route : {false, true}) {
    // Searching and importing are never set together.
    for (int activity = 0; activity < 3; ++activity) {  // idle, searching, importing
      // With 2 results only index 0 is tested as valid: -1 selects nothing and 2 is out of range.
      for (int selected : {-1, 0, 2}) {                  // 2 lies outside the two results
        for (int stations : {0, 1, 2, 32}) {
          // The candidates are none, the first, the last and one past the last; with 0 stations
          // they reduce to -1 and 0, neither valid.
          for (int station : {-1, 0, stations - 1, stations}) {
            for (bool completed : {false, true}) {
              OTControlInputs in;
              in.routeMode = route;
              in.searching = activity == 1;
              in.importing = activity == 2;
              // Index 3 is the only one with an editable field (see the last test), so here
              // editability depends on importing alone.
              in.endpointIndex = 3;
              in.resultCount = 2;
              in.selectedResult = selected;
              in.stationCount = stations;
              in.selectedStation = station;
              in.hasCompletedPackage = completed;
              SCOPED_TRACE(::testing::Message() << "route " << route << " activity " << activity << " selected "
                                                << selected << " stations " << stations << " station " << station);
              OTControls c = OTDeriveControls(in);
              bool busy = activity != 0;
              bool importing = activity == 2;
              bool resultValid = selected == 0;
              bool stationValid = station >= 0 && station < stations;
              EXPECT_EQ(c.modeEnabled, !busy);
              EXPECT_EQ(c.languageEnabled, !busy);
              EXPECT_EQ(c.searchEnabled, !busy);
              EXPECT_EQ(c.queryEnabled, !importing);
              EXPECT_EQ(c.radiusEnabled, !importing);
              EXPECT_EQ(c.endpointEnabled, !importing);
              EXPECT_EQ(c.endpointFieldEnabled, !importing);
              EXPECT_EQ(c.endpointFieldEditable, !importing);
              EXPECT_EQ(c.tableEnabled, !importing);
              EXPECT_EQ(c.stationTableEnabled, !importing);
              EXPECT_EQ(c.routeEndpointEnabled, !importing);
              EXPECT_EQ(c.routeMapEnabled, !importing);
              // Adding stops at 32 stations.
              EXPECT_EQ(c.addStationEnabled, !busy && resultValid && stations < 32);
              EXPECT_EQ(c.removeStationEnabled, !importing && stationValid);
              EXPECT_EQ(c.moveUpEnabled, !importing && stationValid && station > 0);
              EXPECT_EQ(c.moveDownEnabled, !importing && stationValid && station < stations - 1);
              // Route mode needs at least two stations to download; place mode needs a valid
              // result.
              EXPECT_EQ(c.downloadEnabled, route ? !busy && stations >= 2 : !busy && resultValid);
              EXPECT_EQ(c.cancelHidden, !busy);
              EXPECT_EQ(c.spinnerRunning, busy);
              EXPECT_EQ(c.finderHidden, !completed);
              // For example, 2 stations give "Stationen · 2 / 32".
              EXPECT_EQ(c.stationHint, "Stationen · " + std::to_string(stations) + " / 32");
              const char* title =
                  importing ? (route ? "Berechnet …" : "Lädt …") : (route ? "Route berechnen" : "Ortsdaten laden");
              EXPECT_EQ(c.downloadTitle, title);
            }
          }
        }
      }
    }
  }
}

TEST(SearchControls, AddressFieldIsEditableOnlyForTheOwnService) {
  // All other inputs keep their defaults, so only the endpoint index varies.
  for (int index = 0; index < 4; ++index) {
    OTControlInputs in;
    in.endpointIndex = index;
    EXPECT_EQ(OTDeriveControls(in).endpointFieldEditable, index == 3) << index;
  }
}

#include <gtest/gtest.h>

#include "otsearch/app.hpp"

// The control-state rules for every combination of mode and activity.
TEST(SearchControls, FollowTheRulesInEveryModeAndState) {
  for (bool route : {false, true}) {
    for (int activity = 0; activity < 3; ++activity) {  // idle, searching, importing
      for (int selected : {-1, 0}) {
        for (int stations : {0, 1, 2, 32}) {
          for (bool completed : {false, true}) {
            OTControlInputs in;
            in.routeMode = route;
            in.searching = activity == 1;
            in.importing = activity == 2;
            in.endpointIndex = 3;
            in.resultCount = 2;
            in.selectedResult = selected;
            in.stationCount = stations;
            in.selectedStation = stations > 0 ? 0 : -1;
            in.hasCompletedPackage = completed;
            SCOPED_TRACE(::testing::Message() << "route " << route << " activity " << activity << " selected "
                                              << selected << " stations " << stations);
            OTControls c = OTDeriveControls(in);
            bool busy = activity != 0;
            bool importing = activity == 2;
            EXPECT_EQ(c.modeEnabled, !busy);
            EXPECT_EQ(c.languageEnabled, !busy);
            EXPECT_EQ(c.searchEnabled, !busy);
            EXPECT_EQ(c.queryEnabled, !importing);
            EXPECT_EQ(c.tableEnabled, !importing);
            EXPECT_EQ(c.endpointFieldEditable, !importing);
            EXPECT_EQ(c.routeMapEnabled, !importing);
            EXPECT_EQ(c.addStationEnabled, !busy && selected == 0 && stations < 32);
            EXPECT_EQ(c.removeStationEnabled, !importing && stations > 0);
            EXPECT_FALSE(c.moveUpEnabled);  // the first row is selected
            EXPECT_EQ(c.moveDownEnabled, !importing && stations > 1);
            EXPECT_EQ(c.downloadEnabled, route ? !busy && stations >= 2 : !busy && selected == 0);
            EXPECT_EQ(c.cancelHidden, !busy);
            EXPECT_EQ(c.spinnerRunning, busy);
            EXPECT_EQ(c.finderHidden, !completed);
            EXPECT_EQ(c.stationHint, "Stationen · " + std::to_string(stations) + " / 32");
            const char* title = importing ? (route ? "Berechnet …" : "Lädt …") : (route ? "Route berechnen" : "Ortsdaten laden");
            EXPECT_EQ(c.downloadTitle, title);
          }
        }
      }
    }
  }
}

TEST(SearchControls, AddressFieldIsEditableOnlyForTheOwnService) {
  for (int index = 0; index < 4; ++index) {
    OTControlInputs in;
    in.endpointIndex = index;
    EXPECT_EQ(OTDeriveControls(in).endpointFieldEditable, index == 3) << index;
  }
}

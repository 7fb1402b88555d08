/*
 * Tests how a failed import's or route's log becomes the shown message. OTPlaceFailureMessage uses
 * the text after the last "FEHLER:" marker, and OTRouteFailureMessage the rest of that marker's
 * line. An empty rest, invalid UTF-8 or a missing file gives the generic text instead. The cases
 * also cover replacement of web addresses with [Datendienst], length limits, and reading only the
 * log's tail.
 */
#include <gtest/gtest.h>

#include "otsearch/jobs.hpp"
#include "support.hpp"

namespace {

const std::string placeGeneric =
    "Die Ortsdaten konnten nicht geladen werden. Prüfe Verbindung und Datendienst oder wähle einen kleineren Umkreis.";
const std::string routeGeneric =
    "Die Route konnte nicht berechnet werden. Prüfe Internet, Stationen und Routingdienst. Zwischen allen Stationen muss eine befahrbare Verbindung bestehen.";
const std::string routeMapGeneric =
    "Route und Straßenkarte konnten nicht vollständig geladen werden. Prüfe Internet und Stationen. Du kannst »Straßenkarte mitladen« ausschalten und nur die Route berechnen.";

// The message for a usable detail: a prefix, the detail, and a hint on a second line.
std::string placeDetail(const std::string& detail) {
  return "Download fehlgeschlagen: " + detail + "\nVersuche einen kleineren Umkreis oder einen anderen Datendienst.";
}

}  // namespace

TEST(PlaceFailureDetail, TakesTheRestAfterTheLastMarker) {
  struct Case {
    std::string log;
    std::string message;
  } cases[] = {
      {"  nur Text ohne Marke \n", placeDetail("nur Text ohne Marke")},
      {"FEHLER: eins\nFEHLER: zwei\nund drei\n", placeDetail("zwei\nund drei")},
      {"FEHLER: eins\nFEHLER:   \n\n", placeGeneric},
      {"", placeGeneric},
      {"FEHLER: \xFF kaputt", placeGeneric},
      {"FEHLER: Abruf von HTTPS://Api.Example.org/x?y=1 fehlgeschlagen", placeDetail("Abruf von [Datendienst] fehlgeschlagen")},
      {"FEHLER: " + std::string(700, 'a') + "z", placeDetail(std::string(649, 'a') + "z")},
      // The cut shortens the scheme, so that address stays as it is.
      {"FEHLER: https://example.org/" + std::string(633, 'b'), placeDetail("ps://example.org/" + std::string(633, 'b'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log.substr(0, 40));
    TempDir dir;
    writeText(dir / "import.log", c.log);
    EXPECT_EQ(OTPlaceFailureMessage(dir / "import.log"), c.message);
  }
  // A missing log gives the generic text.
  EXPECT_EQ(OTPlaceFailureMessage("/nonexistent/import.log"), placeGeneric);
}

TEST(PlaceFailureDetail, ReadsOnlyTheEndOfAHugeLog) {
  TempDir dir;
  // The early marker lies more than 1 MiB before the end, so only the late one is seen.
  std::string log = "FEHLER: früh\n" + std::string(3 * 1024 * 1024, 'x') + "\nFEHLER: spät\n";
  writeText(dir / "import.log", log);
  EXPECT_EQ(OTPlaceFailureMessage(dir / "import.log"), placeDetail("spät"));
  // The 1 MiB window may start inside a character; that character is dropped, not the whole text.
  std::string umlauts;
  while (umlauts.size() < 1024 * 1024 + 1) umlauts += "ü";
  writeText(dir / "umlauts.log", "x" + umlauts);
  // The log has no marker, so its whole tail is the detail; the check requires that this does not
  // fall back to the generic text.
  std::string message = OTPlaceFailureMessage(dir / "umlauts.log");
  EXPECT_NE(message, placeGeneric);
}

// The detail stops at the line's end, or at a carriage return. It is cut to 500 characters: 499
// a's and an e make 500, and the e keeps its two combining accents while the x after them is
// dropped.
TEST(RouteFailureDetail, TakesTheRestOfTheLastMarkersLine) {
  struct Case {
    std::string log;
    bool withMap;
    std::string message;
  } cases[] = {
      {"FEHLER: Keine Verbindung zwischen Station 2 und 3\nweiter\n", false,
       "Berechnung fehlgeschlagen: Keine Verbindung zwischen Station 2 und 3"},
      {"nur Text\n", false, routeGeneric},
      {"nur Text\n", true, routeMapGeneric},
      {"FEHLER:\nmehr\n", false, routeGeneric},
      {"FEHLER: via https://r.example/x und HTTPS://R.example/y\n", false,
       "Berechnung fehlgeschlagen: via [Datendienst] und HTTPS://R.example/y"},
      {"FEHLER: " + std::string(600, 'a') + "\n", false, "Berechnung fehlgeschlagen: " + std::string(500, 'a')},
      {"FEHLER: " + std::string(499, 'a') + "e\u0301\u0301x\n", false,
       "Berechnung fehlgeschlagen: " + std::string(499, 'a') + "e\u0301\u0301"},
      {"FEHLER: A\r\nB", false, "Berechnung fehlgeschlagen: A"},
      {"FEHLER: \xFF\n", false, routeGeneric},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log.substr(0, 40));
    TempDir dir;
    writeText(dir / "route.log", c.log);
    EXPECT_EQ(OTRouteFailureMessage(dir / "route.log", c.withMap), c.message);
  }
}

TEST(RouteFailureDetail, LooksOnlyAtTheLast16KiB) {
  TempDir dir;
  std::string filler(20000, 'x');
  writeText(dir / "late.log", filler + "\nFEHLER: spät\n");
  EXPECT_EQ(OTRouteFailureMessage(dir / "late.log", false), "Berechnung fehlgeschlagen: spät");
  writeText(dir / "early.log", "FEHLER: früh\n" + filler + "\n");
  EXPECT_EQ(OTRouteFailureMessage(dir / "early.log", false), routeGeneric);
  // The partial first line of the window is dropped, so a marker cut off at its start is not seen.
  std::string partial = "FEHLER: abgeschnitten\n";
  // The log is 100 + 22 + 16367 + 1 = 16490 bytes, so the 16384-byte window starts at byte 106, 6
  // bytes into the marker line, and that partial line is dropped.
  std::string log = std::string(100, 'y') + partial + std::string(16384 - partial.size() + 5, 'z') + "\n";
  writeText(dir / "partial.log", log);
  EXPECT_EQ(OTRouteFailureMessage(dir / "partial.log", false), routeGeneric);
}
